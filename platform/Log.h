// Log: the engine's diagnostic lines (information and warning). Never shown on screen.
//
// Lines go to standard error ("[info] ..." / "[warn] ...") unless quietened, and to every live
// LogCapture, which tests use to read exactly what the game wrote:
//
//   engine::LogCapture log;
//   ... run something ...
//   EXPECT_TRUE(log.Contains("Expand is impossible! ..."));
//
// Main thread only, like everything the game calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
// Turns the standard-error echo off or on (captures still receive every line).
void SetEcho(bool on);
}  // namespace Log

// Records every line written while it lives. Captures nest; each sees all lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // True when some line equals `text` exactly (at any level, or at the given one).
  bool Has(std::string_view text) const;
  bool HasWarning(std::string_view text) const;
  // True when some line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  friend void AppendToCaptures(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
};

}  // namespace engine

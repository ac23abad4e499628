/*
 * Info and Warning share one Write, which echoes the line to standard error unless the echo is
 * off, then copies it into each registered LogCapture. A capture registers in its constructor and
 * leaves in its destructor, through a shared list that has no lock.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
// Built on first use, so a capture or log call during another file's static initialisation still
// finds a constructed list.
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
bool g_echo = true;
}  // namespace

// Kept outside the unnamed namespace so that it is the function LogCapture befriends; inside, it
// could not reach lines_.
void AppendToCaptures(LogLevel level, std::string_view text) {
  for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(text)});
}

namespace {
void Write(LogLevel level, std::string_view text) {
  if (g_echo) {
    // The explicit length matters because a string_view need not end in NUL.
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Info ? "[info]" : "[warn]",
                 static_cast<int>(text.size()), text.data());
  }
  AppendToCaptures(level, text);
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::SetEcho(bool on) { g_echo = on; }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Has(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}
bool LogCapture::HasWarning(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.level == LogLevel::Warning && l.text == text; });
}
bool LogCapture::Contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}
int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace engine

// Fault rules of the content server: what to do wrong, chosen per request path.
//
// A rule is PATH=FAULT. PATH is an exact request path ("/slow.json") or a prefix ending in '*'
// ("/pictures/*"); an exact path wins over prefixes, a longer prefix over a shorter one. FAULT is
// one or more of these, joined by commas:
//
//   delay:MS         wait MS milliseconds before answering
//   status:CODE      answer CODE with a short text body instead of the file (the file need not exist)
//   truncate:N       announce the whole file's Content-Length, send N body bytes, close the connection
//   drip:MS[:BYTES]  send the body BYTES (default 64) at a time, waiting MS between pieces
//   chunked          send the body without Content-Length, in chunks
//   huge:BYTES       answer BYTES bytes of filler instead of the file (made as it is sent, so the
//                    size may be far beyond memory); with chunked, no size is announced
//   bomb:BYTES       answer gzip (Content-Encoding: gzip) that inflates to BYTES zero bytes: about
//                    a thousandth of that on the wire, announced in Content-Length
//   redirect:URL     answer 302 with Location URL
//   nofill           an ad request (AdRequests.h) is answered {"fill": false}
//   after:N          the rule spares the first N requests it matches (they are served as usual)
//                    and applies from the next one on; setting the rule again counts anew
//
// For example "delay:500,drip:50:16". Rules may also come from a JSON file: an object of
// PATH: FAULT strings.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace content_server {

struct Fault {
  int delayMs = 0;
  int status = 0;                 // 0: serve the file
  long long truncateAt = -1;      // -1: send the whole body
  int dripMs = 0;                 // 0: send at full speed
  size_t dripBytes = 64;
  bool chunked = false;
  long long hugeBytes = -1;       // -1: the file (or status text) is the body
  long long bombBytes = -1;       // -1: no gzip bomb
  std::string redirect;
  bool noFill = false;
  long long after = 0;            // requests spared before the fault applies
  std::string text;               // as written, for the log
};

// Parses FAULT; on failure returns nothing and says why in `error`.
std::optional<Fault> ParseFault(const std::string& text, std::string& error);
// Parses PATH=FAULT.
bool ParseRule(const std::string& rule, std::string& path, Fault& fault, std::string& error);

// The rules in force. Requests read them from many threads while the control endpoint may
// replace them.
class FaultTable {
 public:
  void Set(const std::string& path, Fault fault);
  void Clear();
  // The fault for a request of `path`; each call counts as one request against its rule's after:N.
  std::optional<Fault> Find(const std::string& path);
  // One PATH=FAULT per line.
  std::string Describe() const;
  // Reads rules from a JSON object of PATH: FAULT; false with `error` on a bad file.
  bool LoadJson(const std::string& text, std::string& error);
  // Replaces every rule by the PATH=FAULT lines of `text` (blank lines and # comments skipped).
  bool ReplaceFromLines(const std::string& text, std::string& error);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Fault> rules_;  // key as written, with the '*' of prefixes
  std::map<std::string, long long> matched_;  // requests each rule has matched since it was set
};

}  // namespace content_server

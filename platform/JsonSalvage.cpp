#include "platform/JsonSalvage.h"

#include <cstdint>

namespace engine {

namespace {

// Length of the UTF-8 sequence at `i`, or 0 when it is not a valid one (overlong forms,
// surrogates and code points past U+10FFFF included).
size_t Utf8Length(std::string_view s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t c = at(i);
  if (c < 0x80) return 1;
  size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  const uint8_t c1 = at(i + 1);
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
    return 0;
  return n;
}

void SkipSpace(std::string_view s, size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
}

// From an opening quote: the position after the closing one, or npos.
size_t StringEnd(std::string_view s, size_t i) {
  for (++i; i < s.size(); ++i) {
    if (s[i] == '\\') ++i;
    else if (s[i] == '"') return i + 1;
  }
  return std::string_view::npos;
}

// The end of the value starting at `i`: the first ',' or '}' outside strings and brackets.
size_t ValueEnd(std::string_view s, size_t i) {
  int depth = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      i = StringEnd(s, i);
      if (i == std::string_view::npos) return s.size();
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if ((c == '}' || c == ']') && depth > 0) --depth;
    else if ((c == ',' || c == '}') && depth == 0) return i;
    ++i;
  }
  return i;
}

}  // namespace

std::string JsonSalvage::RepairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (size_t n = Utf8Length(text, i)) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

std::optional<JsonValue> JsonSalvage::Object(std::string_view text, int* dropped) {
  if (dropped) *dropped = 0;
  const std::string repaired = RepairUtf8(text);
  if (JsonValue whole = Json::Parse(repaired); whole.isObject()) return whole;

  const std::string_view s = repaired;
  size_t i = 0;
  SkipSpace(s, i);
  if (i >= s.size() || s[i] != '{') return std::nullopt;
  ++i;
  std::string kept = "{";
  while (true) {
    SkipSpace(s, i);
    if (i >= s.size() || s[i] != '"') break;
    const size_t keyEnd = StringEnd(s, i);
    if (keyEnd == std::string_view::npos) break;
    const std::string_view key = s.substr(i, keyEnd - i);
    i = keyEnd;
    SkipSpace(s, i);
    if (i >= s.size() || s[i] != ':') break;
    const size_t valueStart = ++i, valueEnd = ValueEnd(s, i);
    const std::string_view value = s.substr(valueStart, valueEnd - valueStart);
    // Each part is checked on its own, so one bad member cannot spoil the rebuilt object.
    if (Json::Parse(key).isString() && Json::Parse(value).ok()) {
      if (kept.size() > 1) kept += ',';
      kept.append(key).append(":").append(value);
    } else if (dropped) {
      ++*dropped;
    }
    if (valueEnd >= s.size() || s[valueEnd] != ',') break;
    i = valueEnd + 1;
  }
  kept += '}';
  JsonValue doc = Json::Parse(kept);
  if (!doc.isObject()) return std::nullopt;
  return doc;
}

}  // namespace engine

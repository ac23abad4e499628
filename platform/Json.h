// Json: a small read-only reader for JSON documents (downloaded configuration, feeds, the
// engine's own small files).
//
//   engine::JsonValue doc = engine::Json::Parse(text);
//   if (!doc.ok()) { ... malformed: nothing to read ... }
//   std::string v = doc["interstitial"]["admob"].text();   // "" when any step is missing
//   int w = doc["interstitial"]["admob"].AsInt(-1);
//
// Nothing here throws. A malformed document parses to an empty value (ok() false). Indexing a
// missing member, a non-object by key or a non-array by position gives an empty value as well
// (exists() false), so chains of lookups never need checks in between.
//
// text() is the value's text form as the game reads it:
//   string        its contents                      "abc" -> abc
//   integer       decimal                            3 -> 3, -12 -> -12
//   other number  shortest C-locale form that reads back to the same double
//                                                    2.5 -> 2.5, 3.0 -> 3, 1e-7 -> 1e-07
//   true / false  "True" / "False"
//   null          ""
//   object/array  its compact JSON text, members in document order
//   missing       ""
//
// Objects keep their members in document order (keys(), members()); a key repeated within one
// object keeps its first position and its last value. Lookups by key scan the object, which suits
// the small documents read here.
//
// Limits, so a hostile document cannot hang or exhaust the app: documents larger than
// Json::kMaxBytes or nested deeper than Json::kMaxDepth are rejected, as are numbers beyond the
// range of a double. A raw NUL byte, which JSON never allows, makes the document malformed (it
// is not taken for the end of the text).
//
// JsonValue is a cheap handle: copies share the parsed document, which lives as long as any value
// taken from it. Safe to use from any one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class JsonValue {
 public:
  JsonValue() = default;  // the empty value: missing

  bool exists() const { return node_ != nullptr; }
  // On a Parse result: the text was a well-formed document. Elsewhere the same as exists().
  bool ok() const { return exists(); }

  bool isObject() const;
  bool isArray() const;
  bool isString() const;
  bool isNumber() const;
  bool isBool() const;
  bool isNull() const;

  // Members of an object, elements of an array; 0 for anything else.
  std::size_t size() const;

  // Member by key (objects only) and element by position (arrays only); empty otherwise.
  JsonValue operator[](std::string_view key) const;
  JsonValue operator[](std::size_t index) const;
  JsonValue operator[](int index) const;
  bool has(std::string_view key) const { return (*this)[key].exists(); }

  // An object's keys, and its members, in document order; empty for anything else.
  std::vector<std::string> keys() const;
  std::vector<std::pair<std::string, JsonValue>> members() const;

  std::string text() const;

  // The text form read as a whole decimal integer (optional sign, digits only, within 32 bits):
  // the numbers 7 and 7.0 and the string "7" give 7; 2.5, "7.0", "7x", true and missing give
  // the default.
  int AsInt(int defaultValue = 0) const;
  // A number, or a string that is wholly a finite decimal number ("2.5", "-1e3"); otherwise, and
  // beyond a float's range, the default.
  float AsFloat(float defaultValue = 0.0f) const;
  // The same, keeping a double's precision.
  double AsDouble(double defaultValue = 0.0) const;
  // AsInt and AsDouble without a default: nothing when the value does not qualify.
  std::optional<int> TryInt() const;
  std::optional<double> TryDouble() const;

 private:
  friend struct JsonAccess;
  using Node = nlohmann::ordered_json;
  JsonValue(std::shared_ptr<const Node> doc, const Node* node) : doc_(std::move(doc)), node_(node) {}
  std::shared_ptr<const Node> doc_;
  const Node* node_ = nullptr;
};

namespace Json {
inline constexpr std::size_t kMaxBytes = 16u << 20;  // 16 MiB
inline constexpr int kMaxDepth = 512;                // nested objects and arrays

// Parses a whole document (any JSON value at the top). On failure returns the empty value and,
// when `error` is given, stores a one-line reason there.
JsonValue Parse(std::string_view text, std::string* error = nullptr);

// The shortest C-locale decimal text that reads back as exactly `value` ("2.5", "3", "1e-07").
std::string NumberText(double value);
}  // namespace Json

}  // namespace engine

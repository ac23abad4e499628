#include "platform/Json.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace engine {

using Node = nlohmann::ordered_json;

// Lets the free functions below make values without widening the public constructor.
struct JsonAccess {
  static JsonValue Make(std::shared_ptr<const Node> doc, const Node* node) { return JsonValue(std::move(doc), node); }
};

namespace {

// Builds the document tree from the parser's events. The library's own tree builder for ordered
// objects checks every new key against all earlier ones, which turns a large object into
// quadratic work; here each open object keeps a hash index of its keys instead. The parser itself
// is iterative, and the depth cap below keeps the recursive parts of the library (copying,
// printing) away from hostile nesting.
class TreeBuilder final : public nlohmann::json_sax<Node> {
 public:
  Node root;
  std::string error;

  bool null() override { return Put(Node(nullptr)) != nullptr; }
  bool boolean(bool v) override { return Put(Node(v)) != nullptr; }
  bool number_integer(number_integer_t v) override { return Put(Node(v)) != nullptr; }
  bool number_unsigned(number_unsigned_t v) override { return Put(Node(v)) != nullptr; }
  bool number_float(number_float_t v, const string_t& literal) override {
    if (!std::isfinite(v)) {
      error = "number out of range: " + literal.substr(0, 40);
      return false;
    }
    return Put(Node(v)) != nullptr;
  }
  bool string(string_t& v) override { return Put(Node(std::move(v))) != nullptr; }
  bool binary(binary_t&) override {
    error = "binary values are not JSON";
    return false;
  }
  bool start_object(std::size_t) override { return Open(Node::object()); }
  bool key(string_t& k) override {
    open_.back().pendingKey = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Node::array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    // The library's text starts with its own "[json.exception.parse_error.101] " tag.
    std::string what = ex.what();
    size_t tag = what.find("] ");
    error = tag == std::string::npos ? what : what.substr(tag + 2);
    return false;
  }

 private:
  struct Open_ {
    Node* container;
    std::unordered_map<std::string, size_t> index;  // objects: key -> position
    std::string pendingKey;
  };
  std::vector<Open_> open_;

  // Places a finished value where the parser is, returning where it now lives.
  Node* Put(Node value) {
    if (open_.empty()) {
      root = std::move(value);
      return &root;
    }
    Open_& top = open_.back();
    if (top.container->is_array()) {
      auto& array = top.container->get_ref<Node::array_t&>();
      array.push_back(std::move(value));
      return &array.back();
    }
    auto& object = top.container->get_ref<Node::object_t&>();
    auto [it, fresh] = top.index.try_emplace(top.pendingKey, object.size());
    if (!fresh) {
      // A repeated key: the last value wins, in the first one's place.
      Node& slot = (object.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
      slot = std::move(value);
      return &slot;
    }
    object.emplace_back(std::move(top.pendingKey), std::move(value));
    return &object.back().second;
  }

  bool Open(Node container) {
    if (static_cast<int>(open_.size()) >= Json::kMaxDepth) {
      error = "nested deeper than " + std::to_string(Json::kMaxDepth) + " levels";
      return false;
    }
    // The parent is not touched again until this container closes, so the pointer stays valid.
    Node* placed = Put(std::move(container));
    open_.push_back({placed, {}, {}});
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }
};

// printf and strtod follow the C locale's decimal point; the texts here always use '.'.
char LocaleDecimalPoint() {
  const char* p = std::localeconv()->decimal_point;
  return (p && p[0] && !p[1]) ? p[0] : '.';
}

bool ParseWholeInt(const std::string& s, int* out) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i == s.size()) return false;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ParseWholeDouble(std::string s, double* out) {
  if (s.empty() || s.size() > 400) return false;
  for (char c : s) {
    bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!allowed) return false;  // no spaces, hex, "inf" or "nan"
  }
  char point = LocaleDecimalPoint();
  if (point != '.') {
    for (char& c : s) {
      if (c == '.') c = point;
    }
  }
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace

std::string Json::NumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char point = LocaleDecimalPoint();
  auto normalise = [point](char* s) {
    if (point == '.') return;
    for (char* p = s; *p; ++p) {
      if (*p == point) *p = '.';
    }
  };
  // The fewest significant digits that read back as the same double.
  char sci[40];
  int digits = 1;
  for (; digits <= 17; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
    if (std::strtod(sci, nullptr) == value) break;
  }
  if (digits > 17) digits = 17;
  std::snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
  const char* e = std::strchr(sci, 'e');
  int exponent = e ? std::atoi(e + 1) : 0;
  // Plain decimals for everyday magnitudes, exponent form (as printf's %g writes it) otherwise.
  if (exponent < -4 || exponent >= 17) {
    normalise(sci);
    return sci;
  }
  char fixed[64];
  int decimals = digits - 1 - exponent;
  std::snprintf(fixed, sizeof fixed, "%.*f", decimals > 0 ? decimals : 0, value);
  normalise(fixed);
  return fixed;
}

JsonValue Json::Parse(std::string_view text, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return JsonValue();
  };
  if (text.size() > kMaxBytes) {
    return fail("document too large (" + std::to_string(text.size()) + " bytes, limit " + std::to_string(kMaxBytes) + ")");
  }
  // The library's lexer takes a NUL byte for the end of input and would ignore whatever follows;
  // a raw NUL is never valid in JSON text (inside strings it must be escaped).
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    return fail("NUL byte at offset " + std::to_string(nul));
  }
  try {
    TreeBuilder builder;
    bool parsed = Node::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                  /*strict=*/true, /*ignore_comments=*/false);
    if (!parsed) return fail(builder.error.empty() ? "malformed document" : builder.error);
    auto doc = std::make_shared<const Node>(std::move(builder.root));
    if (error) error->clear();
    const Node* top = doc.get();
    return JsonAccess::Make(std::move(doc), top);
  } catch (const std::exception& ex) {
    // Only resource exhaustion gets here; the parser reports bad input through the builder.
    return fail(std::string("cannot parse: ") + ex.what());
  }
}

bool JsonValue::isObject() const { return node_ && node_->is_object(); }
bool JsonValue::isArray() const { return node_ && node_->is_array(); }
bool JsonValue::isString() const { return node_ && node_->is_string(); }
bool JsonValue::isNumber() const { return node_ && node_->is_number(); }
bool JsonValue::isBool() const { return node_ && node_->is_boolean(); }
bool JsonValue::isNull() const { return node_ && node_->is_null(); }

std::size_t JsonValue::size() const {
  if (!node_ || !(node_->is_object() || node_->is_array())) return 0;
  return node_->size();
}

JsonValue JsonValue::operator[](std::string_view key) const {
  if (!isObject()) return {};
  for (const auto& member : node_->get_ref<const Node::object_t&>()) {
    if (member.first == key) return JsonValue(doc_, &member.second);
  }
  return {};
}

JsonValue JsonValue::operator[](std::size_t index) const {
  if (!isArray()) return {};
  const auto& array = node_->get_ref<const Node::array_t&>();
  if (index >= array.size()) return {};
  return JsonValue(doc_, &array[index]);
}

JsonValue JsonValue::operator[](int index) const {
  if (index < 0) return {};
  return (*this)[static_cast<std::size_t>(index)];
}

std::vector<std::string> JsonValue::keys() const {
  std::vector<std::string> out;
  if (!isObject()) return out;
  for (const auto& member : node_->get_ref<const Node::object_t&>()) out.push_back(member.first);
  return out;
}

std::vector<std::pair<std::string, JsonValue>> JsonValue::members() const {
  std::vector<std::pair<std::string, JsonValue>> out;
  if (!isObject()) return out;
  for (const auto& member : node_->get_ref<const Node::object_t&>()) out.emplace_back(member.first, JsonValue(doc_, &member.second));
  return out;
}

std::string JsonValue::text() const {
  if (!node_) return "";
  switch (node_->type()) {
    case Node::value_t::string:
      return node_->get_ref<const std::string&>();
    case Node::value_t::boolean:
      return node_->get<bool>() ? "True" : "False";
    case Node::value_t::number_integer:
      return std::to_string(node_->get<std::int64_t>());
    case Node::value_t::number_unsigned:
      return std::to_string(node_->get<std::uint64_t>());
    case Node::value_t::number_float:
      return Json::NumberText(node_->get<double>());
    case Node::value_t::object:
    case Node::value_t::array:
      // Parsed strings are valid UTF-8, so nothing is replaced; the handler only rules out a throw.
      return node_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    default:
      return "";
  }
}

std::optional<int> JsonValue::TryInt() const {
  if (!isNumber() && !isString()) return std::nullopt;
  int v;
  if (!ParseWholeInt(text(), &v)) return std::nullopt;
  return v;
}

std::optional<double> JsonValue::TryDouble() const {
  if (isNumber()) return node_->get<double>();
  double v;
  if (isString() && ParseWholeDouble(node_->get_ref<const std::string&>(), &v)) return v;
  return std::nullopt;
}

int JsonValue::AsInt(int defaultValue) const { return TryInt().value_or(defaultValue); }

double JsonValue::AsDouble(double defaultValue) const { return TryDouble().value_or(defaultValue); }

float JsonValue::AsFloat(float defaultValue) const {
  std::optional<double> v = TryDouble();
  if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return defaultValue;
  return static_cast<float>(*v);
}

}  // namespace engine

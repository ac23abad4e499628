// Fuzz target: any text through the JSON reader and the salvage of damaged objects, reading
// every value the way the game does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Json.h"
#include "platform/JsonSalvage.h"

namespace {
void Walk(const engine::JsonValue& v, int depth) {
  (void)v.text();
  (void)v.AsInt();
  (void)v.AsDouble();
  if (depth > 8) return;
  for (const auto& [key, member] : v.members()) Walk(member, depth + 1);
  for (size_t i = 0; i < v.size() && i < 64; ++i) Walk(v[i], depth + 1);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Walk(engine::Json::Parse(text), 0);
  int dropped = 0;
  if (auto kept = engine::JsonSalvage::Object(text, &dropped)) {
    if (!kept->isObject()) __builtin_trap();
    Walk(*kept, 0);
  }
  return 0;
}

// JsonSalvage: the readable members of a damaged JSON object, such as a stored file that was
// torn, cut short, or had a byte changed on disk.
//
//   std::optional<JsonValue> kept = JsonSalvage::Object(text);  // an object, or nothing at all
//
// First bytes that are not UTF-8 (a Latin-1 "é" written by another program) become U+FFFD and
// the text is parsed again. If it still is not a whole object, the top-level members are read one
// by one from the opening brace: each `"key": value` whose value parses on its own is kept, one
// whose value does not is dropped, and reading stops where the layout itself is lost (a key
// without quotes, a missing colon, the end of a torn file). Later members win over earlier ones
// with the same key, as in a parse.
//
// Nothing when not even the opening brace is there. Safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Json.h"

namespace engine {

namespace JsonSalvage {
// `text` with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string RepairUtf8(std::string_view text);
// What can be kept of a damaged object; `dropped`, when given, counts the members left out.
std::optional<JsonValue> Object(std::string_view text, int* dropped = nullptr);
}  // namespace JsonSalvage

}  // namespace engine

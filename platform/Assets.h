// Assets: files shipped with the game, found by a path without extension.
//
// The asset root is a folder (desktop: the project's assets/ folder, or $JIGSAW_ASSETS; web: the
// preloaded /assets of the virtual file system). "audio/1" finds the first of
// audio/1.ogg, audio/1.wav, ... that exists, in the order of the extensions asked for.
// Loaders for each kind (textures, audio clips, fonts) build on FindFile/ReadBytes and return
// nothing when the asset is missing or is not of their kind.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace Assets {
void SetRoot(std::string folder);
const std::string& root();
// Full path of `path` + one of `extensions` (each with its dot), or of `path` itself when it
// already names a file; nothing when none exists.
std::optional<std::string> FindFile(std::string_view path, std::initializer_list<std::string_view> extensions);
std::optional<std::vector<uint8_t>> ReadBytes(const std::string& fullPath);
}  // namespace Assets

}  // namespace engine

// Assets: files shipped with the game, found by a path without extension.
//
// The asset root is a folder (desktop: the project's assets/ folder, or $JIGSAW_ASSETS; web: the
// preloaded /assets of the virtual file system). "audio/1" finds the first of
// audio/1.ogg, audio/1.wav, ... that exists, in the order of the extensions asked for.
// Loaders for each kind (textures, audio clips, fonts) build on FindFile/ReadBytes and return
// nothing when the asset is missing or is not of their kind.
//
// Not every asset need be there at start: the web build ships the splash's few files first and
// the rest in a package that arrives while the splash shows. arrived() tells how far that is,
// from 0 to 1, and is 1 when every asset is in (always, on the desktop and headless). The backend
// that stages assets sets the probe; a screen that needs the later assets waits for 1.
#pragma once

#include <functional>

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
// The share of the staged assets that has arrived, in [0, 1]; 1 without a probe.
float arrived();
// Installs the backend's probe (nullptr: every asset is in).
void SetArrivalProbe(std::function<float()> probe);
}  // namespace Assets

}  // namespace engine

// WebAudioDecode: the sound files in the asset folder at start (the first package's music and
// click), decoded by the browser before the game starts, off the main thread (decodeAudioData on
// an OfflineAudioContext at the mixer's rate), so that loading them costs the main thread a copy
// instead of the long decode of a whole tune in WebAssembly.
//
//   DecodeAssetAudio("/assets", [] { /* start the game */ });
//
// Every .ogg and .wav under the folder is decoded; `done` runs once each has been decoded or has
// failed, or after kDecodeWaitMs at the latest (a browser that never answers does not hold the game
// back). From then on AudioClip::Load takes a decoded clip for its file when there is one, and
// decodes the file itself when there is not (no Web Audio, a file the browser could not decode, a
// file of a later package). Main thread only; call once.
#pragma once

#include <functional>
#include <string>

namespace engine::web {

inline constexpr int kDecodeWaitMs = 4000;

void DecodeAssetAudio(const std::string& folder, std::function<void()> done);

}  // namespace engine::web

// WebImageDecode: the game's JPEG assets decoded by the browser, off the main thread
// (createImageBitmap), so that loading them costs the main thread a copy instead of a decode in
// WebAssembly: the splash's picture before the game starts, and the later package's small
// pictures (the menu's thumbnails, at most kSmallJpegBytes each) when it arrives, before the game
// is told it is in. The large pictures of the puzzles are decoded by the game when one opens.
//
//   DecodeAssetImages("/assets", 0, [] { /* start the game */ });
//   Assets::SetArrivalProbe([] { return LaterAssetsArrived(pageShare); });
//
// DecodeAssetImages decodes every .jpg and .jpeg under the folder that it has not decoded before
// (up to `maxBytes` each; 0: any size) and calls `done` once each is in or has failed, or after
// kImageWaitMs at the latest. ImageCodec::Decode then takes the decoded texture for the bytes of
// its file, once, and decodes the bytes itself otherwise (no createImageBitmap, a file the browser
// refused, a second load of the same file).
//
// LaterAssetsArrived(share) passes the page's share of the later package on, held at 0.99 from
// the package's arrival until its small pictures are decoded.
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine::web {

inline constexpr int kImageWaitMs = 4000;
inline constexpr size_t kSmallJpegBytes = 64 * 1024;

void DecodeAssetImages(const std::string& folder, size_t maxBytes, std::function<void()> done);
float LaterAssetsArrived(float pageShare);

}  // namespace engine::web

// WebImageDecode: the game's JPEG assets decoded by the browser, off the main thread (in a
// worker, createImageBitmap and an OffscreenCanvas; without one, createImageBitmap and a canvas
// of the page), so that loading them costs the main thread a copy, a few rows per task, instead of
// a decode in WebAssembly: the splash's picture before the game starts, and the later package's small
// pictures (the menu's thumbnails, at most kSmallJpegBytes each, and, on a portrait screen, the
// splash's pictures of any size: its tall one comes in it) when it arrives, before the game is told it is in. The large pictures of the puzzles are decoded by the game when one opens.
// The PNGs the first screens draw are decoded ahead too, by the game's own decoder, a file per
// task (PrepareLaterPngs): the browser would hand them over premultiplied through a 2D canvas,
// which changes translucent pixels.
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
// the package's arrival until its small pictures are decoded and the PNGs named by
// PrepareLaterPngs are too; their decoding starts in a task of its own.
//
// PrepareLaterPngs([] { return std::vector<std::string>{"ui/icons", "stickers/board_icon.png"}; })
// names the PNG assets (files, or every .png in a folder, under the asset root) that the first
// screens after the splash draw, asked when the later package is in (the game runs by then, its
// stored preferences read): once the later package's JPEGs are in, they are decoded by the game's
// own decoder (so their pixels are exactly as ever) one file per task, instead of all together in
// the first frame that shows them; ImageCodec::Decode takes each for its bytes, once. Call before
// the package arrives. preparedPngs() counts them.
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine::web {

inline constexpr int kImageWaitMs = 4000;
inline constexpr size_t kSmallJpegBytes = 64 * 1024;

void DecodeAssetImages(const std::string& folder, size_t maxBytes, std::function<void()> done);
float LaterAssetsArrived(float pageShare);
void PrepareLaterPngs(std::function<std::vector<std::string>()> assetPaths);

// PrepareLaterPngs' files: how many were decoded ahead, and how many of those Decode took (tests).
struct PreparedPngs {
  int decoded = 0;
  int taken = 0;
};
PreparedPngs preparedPngs();

}  // namespace engine::web

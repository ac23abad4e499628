#include "platform/web/WebImageDecode.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/Assets.h"
#include "platform/ImageCodec.h"
#include "platform/Texture.h"

// The page side (WebImageDecode.js): decodes the JPEGs under the folder, hands each to
// jigsaw_web_image (one per task), then calls jigsaw_web_images_done(token).
extern "C" void jigsaw_decode_images(const char* folder, double maxBytes, int waitMs, int token);

namespace engine::web {

namespace {

struct Images {
  std::map<std::string, TexturePtr> ready;  // by full path, until loaded
  std::map<int, std::function<void()>> done;
  int tokens = 0;
  int later = 0;  // the later package: 0 not in, 1 its pictures decoding, 2 done
};

Images& I() {
  static Images i;
  return i;
}

}  // namespace

void DecodeAssetImages(const std::string& folder, size_t maxBytes, std::function<void()> done) {
  Images& i = I();
  ImageCodec::SetDecodedSource([](const std::string& file) -> TexturePtr {
    auto it = I().ready.find(file);
    if (it == I().ready.end()) return nullptr;
    TexturePtr t = std::move(it->second);
    I().ready.erase(it);
    return t;
  });
  int token = ++i.tokens;
  i.done[token] = std::move(done);
  jigsaw_decode_images(folder.c_str(), static_cast<double>(maxBytes), kImageWaitMs, token);
}

float LaterAssetsArrived(float pageShare) {
  Images& i = I();
  if (pageShare < 1) return std::min(pageShare, 0.99f);
  if (i.later == 0) {
    i.later = 1;
    DecodeAssetImages(Assets::root(), kSmallJpegBytes, [] { I().later = 2; });
  }
  return i.later == 2 ? 1.0f : 0.99f;
}

}  // namespace engine::web

using namespace engine;

// One decoded picture: w × h RGBA pixels, top row first, in `rgba` (allocated by the page with
// malloc; freed here).
extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_web_image(const char* path, int w, int h, uint8_t* rgba) {
  std::unique_ptr<uint8_t, decltype(&std::free)> owned(rgba, &std::free);
  if (!path || !rgba || w <= 0 || h <= 0 || w > ImageCodec::kMaxSide || h > ImageCodec::kMaxSide ||
      int64_t{w} * h > ImageCodec::kMaxPixels)
    return;
  std::string file = path;
  size_t slash = file.find_last_of('/'), dot = file.find_last_of('.');
  std::string name = file.substr(slash + 1, dot != std::string::npos && dot > slash + 1 ? dot - slash - 1 : std::string::npos);
  auto t = std::make_shared<Texture>(w, h, std::move(name), Texture::Uninitialized{});
  // The texture's rows go bottom-up: the picture's top row is its highest y.
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(&t->at(0, h - 1 - y), rgba + y * row, row);
  t->Apply();
  web::I().ready[file] = std::move(t);
}

extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_web_images_done(int token) {
  auto& done = web::I().done;
  auto it = done.find(token);
  if (it == done.end()) return;
  std::function<void()> f = std::move(it->second);
  done.erase(it);
  if (f) f();
}

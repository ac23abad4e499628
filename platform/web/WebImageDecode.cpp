#include "platform/web/WebImageDecode.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Assets.h"
#include "platform/ImageCodec.h"
#include "platform/Screen.h"
#include "platform/Texture.h"

// The page side (WebImageDecode.js): decodes the JPEGs under the folder, copies each in a band of
// rows per task (jigsaw_web_image_begin, then _end), then calls jigsaw_web_images_done(token).
extern "C" void jigsaw_decode_images(const char* folder, double maxBytes, int waitMs, int token);

namespace engine::web {

namespace {

// A decoded picture with the bytes of its file: Decode is asked by bytes, and takes the picture
// for exactly these bytes.
struct Ready {
  std::vector<uint8_t> bytes;
  TexturePtr texture;
  bool png = false;  // one of PrepareLaterPngs' files
};

struct Images {
  std::vector<Ready> ready;  // until decoded
  std::map<int, std::function<void()>> done;
  int tokens = 0;
  int later = 0;  // the later package: 0 not in, 1 its pictures decoding, 2 done
  std::function<std::vector<std::string>()> laterPngs;  // asset paths (PrepareLaterPngs)
  std::vector<std::string> pngQueue;   // full paths of the files still to decode
  PreparedPngs pngs;
};

Images& I() {
  static Images i;
  return i;
}

// The PNGs of PrepareLaterPngs, full paths, in name order.
std::vector<std::string> LaterPngFiles() {
  std::vector<std::string> files;
  if (!I().laterPngs) return files;
  for (const std::string& path : I().laterPngs()) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::path(Assets::root()) / path;
    if (std::filesystem::is_directory(full, ec)) {
      std::vector<std::string> here;
      for (const auto& entry : std::filesystem::directory_iterator(full, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".png") here.push_back(entry.path().string());
      std::sort(here.begin(), here.end());
      files.insert(files.end(), here.begin(), here.end());
    } else if (std::filesystem::is_regular_file(full, ec)) {
      files.push_back(full.string());
    }
  }
  return files;
}

// Decodes the next queued PNG, then yields to the browser before the one after.
void DecodeNextPng(void*) {
  Images& i = I();
  if (i.pngQueue.empty()) {
    i.later = 2;
    return;
  }
  std::string file = std::move(i.pngQueue.back());
  i.pngQueue.pop_back();
  if (std::optional<std::vector<uint8_t>> bytes = Assets::ReadBytes(file)) {
    if (TexturePtr t = ImageCodec::Decode(*bytes, file)) {
      i.ready.push_back({std::move(*bytes), std::move(t), true});
      ++i.pngs.decoded;
    }
  }
  emscripten_async_call(DecodeNextPng, nullptr, 0);
}

}  // namespace

void PrepareLaterPngs(std::function<std::vector<std::string>()> assetPaths) { I().laterPngs = std::move(assetPaths); }

PreparedPngs preparedPngs() { return I().pngs; }

void DecodeAssetImages(const std::string& folder, size_t maxBytes, std::function<void()> done) {
  Images& i = I();
  ImageCodec::SetDecodedSource([](const uint8_t* bytes, size_t size) -> TexturePtr {
    std::vector<Ready>& ready = I().ready;
    for (auto it = ready.begin(); it != ready.end(); ++it) {
      if (it->bytes.size() != size || std::memcmp(it->bytes.data(), bytes, size) != 0) continue;
      TexturePtr t = std::move(it->texture);
      if (it->png) ++I().pngs.taken;
      ready.erase(it);
      return t;
    }
    return nullptr;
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
    // In a task of its own: whoever asked (a frame, the game's start) is not held up by it.
    emscripten_async_call(
        [](void*) {
          DecodeAssetImages(Assets::root(), kSmallJpegBytes, [] {
            auto pngs = [] {
              std::vector<std::string> files = LaterPngFiles();
              I().pngQueue.assign(files.rbegin(), files.rend());
              emscripten_async_call(DecodeNextPng, nullptr, 0);  // not in the last picture's task
            };
            // The splash's pictures at any size: a portrait screen's comes in this package. A
            // landscape screen never shows it, and a picture decoded ahead stays until taken.
            if (Screen::height() > Screen::width())
              DecodeAssetImages(Assets::root() + "/splash", 0, pngs);
            else
              pngs();
          });
        },
        nullptr, 0);
  }
  return i.later == 2 ? 1.0f : 0.99f;
}

}  // namespace engine::web

using namespace engine;

namespace {
// The picture being copied in, a band of rows at a time.
struct Arriving {
  std::string file;
  TexturePtr texture;
};
Arriving& A() {
  static Arriving a;
  return a;
}
}  // namespace

// A decoded picture of w × h pixels begins to arrive: the texture's pixels (RGBA, rows bottom-up)
// for the page to write into, or null.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* jigsaw_web_image_begin(const char* path, int w, int h) {
  A() = Arriving{};
  if (!path || w <= 0 || h <= 0 || w > ImageCodec::kMaxSide || h > ImageCodec::kMaxSide ||
      int64_t{w} * h > ImageCodec::kMaxPixels)
    return nullptr;
  std::string file = path;
  size_t slash = file.find_last_of('/'), dot = file.find_last_of('.');
  std::string name = file.substr(slash + 1, dot != std::string::npos && dot > slash + 1 ? dot - slash - 1 : std::string::npos);
  A() = {file, std::make_shared<Texture>(w, h, std::move(name), Texture::Uninitialized{})};
  return reinterpret_cast<uint8_t*>(A().texture->data());
}

// Every row is in (`complete`), or the copy was given up.
extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_web_image_end(int complete) {
  Arriving a = std::exchange(A(), Arriving{});
  if (!complete || !a.texture) return;
  a.texture->Apply();
  std::optional<std::vector<uint8_t>> bytes = Assets::ReadBytes(a.file);
  if (bytes) web::I().ready.push_back({std::move(*bytes), std::move(a.texture)});
}

extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_web_images_done(int token) {
  auto& done = web::I().done;
  auto it = done.find(token);
  if (it == done.end()) return;
  std::function<void()> f = std::move(it->second);
  done.erase(it);
  if (f) f();
}

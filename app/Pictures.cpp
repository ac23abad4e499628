#include "app/Pictures.h"

#include <algorithm>
#include <string_view>

#include "platform/Assets.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/Log.h"

using namespace engine;

namespace app {

namespace {
constexpr size_t kCachedPictures = 2;

TexturePtr Load(const std::string& relative, const std::string& name) {
  auto path = Assets::FindFile(relative, {});
  if (!path) {
    Log::Warning("Picture " + relative + " is missing");
    return nullptr;
  }
  auto bytes = Assets::ReadBytes(*path);
  if (!bytes) return nullptr;
  return ImageCodec::Decode(*bytes, name);
}
}  // namespace

PictureLibrary& PictureLibrary::Get() {
  static PictureLibrary library;
  return library;
}

void PictureLibrary::Reset() {
  loaded_ = false;
  list_.clear();
  cache_.clear();
}

const std::vector<PictureInfo>& PictureLibrary::pictures() {
  if (loaded_) return list_;
  loaded_ = true;
  auto path = Assets::FindFile("pictures/pictures", {".json"});
  auto bytes = path ? Assets::ReadBytes(*path) : std::nullopt;
  if (!bytes) {
    Log::Warning("The picture list pictures/pictures.json is missing");
    return list_;
  }
  JsonValue doc = Json::Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  JsonValue items = doc["pictures"];
  for (size_t i = 0; i < items.size(); ++i) {
    JsonValue p = items[i];
    PictureInfo info{p["name"].text(), p["puzzle"].text(), p["file"].text(), p["thumb"].text()};
    if (info.puzzle.empty() || info.file.empty()) continue;
    list_.push_back(std::move(info));
  }
  if (list_.empty()) Log::Warning("The picture list pictures/pictures.json names no pictures");
  return list_;
}

TexturePtr PictureLibrary::Full(int index) {
  if (index < 0 || index >= count()) return nullptr;
  auto hit = std::find_if(cache_.begin(), cache_.end(), [index](const Cached& c) { return c.index == index; });
  if (hit != cache_.end()) {
    Cached c = *hit;
    cache_.erase(hit);
    cache_.push_back(c);
    return c.texture;
  }
  TexturePtr t = Load(list_[index].file, list_[index].puzzle);
  if (!t) return nullptr;
  cache_.push_back({index, t});
  if (cache_.size() > kCachedPictures) cache_.erase(cache_.begin());
  return t;
}

TexturePtr PictureLibrary::Thumbnail(int index) {
  if (index < 0 || index >= count()) return nullptr;
  return Load(list_[index].thumb, list_[index].puzzle + "_thumb");
}

}  // namespace app

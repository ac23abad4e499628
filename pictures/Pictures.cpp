#include "pictures/Pictures.h"

#include <dirent.h>

#include <algorithm>
#include <string_view>

#include "pictures/Photos.h"
#include "pictures/StandIns.h"
#include "platform/Assets.h"
#include "platform/Files.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/Log.h"

using namespace engine;

namespace app {

namespace {
constexpr size_t kCachedPictures = 2;

// The size of the shipped pictures (the puzzle screen is laid out for it) and of their thumbnails.
constexpr int kGentleWidth = 1600, kGentleHeight = 1200, kGentleThumbWidth = 216, kGentleThumbHeight = 162;

// The picture, or the gentle stand-in (with a warning) when it cannot be opened.
TexturePtr Load(const std::string& relative, bool inDataFolder, const std::string& name, int standInWidth,
                int standInHeight) {
  if (relative.empty()) return GentlePicture(name, standInWidth, standInHeight);  // a stand-in entry
  TexturePtr t;
  if (inDataFolder) {
    if (auto bytes = Files::ReadBytes(relative)) t = ImageCodec::Decode(*bytes, name);
  } else if (auto path = Assets::FindFile(relative, {})) {
    if (auto bytes = Assets::ReadBytes(*path)) t = ImageCodec::Decode(*bytes, name);
  }
  if (t) return t;
  Log::Warning("Picture " + relative + " cannot be opened; a gentle picture takes its place");
  return GentlePicture(name, standInWidth, standInHeight);
}

// Without a usable list: the picture files themselves, in name order, each with the thumbnail
// of the same name.
std::vector<PictureInfo> PicturesInFolder() {
  std::vector<PictureInfo> found;
  DIR* dir = ::opendir((Assets::root() + "/pictures").c_str());
  if (!dir) return found;
  while (dirent* e = ::readdir(dir)) {
    const std::string file = e->d_name;
    const size_t dot = file.find_last_of('.');
    const std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    if (dot == 0 || (ext != ".jpg" && ext != ".jpeg" && ext != ".png")) continue;
    const std::string stem = file.substr(0, dot);
    found.push_back({stem, stem, "pictures/" + file, "thumbs/" + file});
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(), [](const PictureInfo& a, const PictureInfo& b) { return a.file < b.file; });
  return found;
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
  } else {
    JsonValue doc = Json::Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    JsonValue items = doc["pictures"];
    for (size_t i = 0; i < items.size(); ++i) {
      JsonValue p = items[i];
      PictureInfo info{p["name"].text(), p["puzzle"].text(), p["file"].text(), p["thumb"].text()};
      if (info.puzzle.empty() || info.file.empty()) continue;
      list_.push_back(std::move(info));
    }
    if (list_.empty()) Log::Warning("The picture list pictures/pictures.json names no pictures");
  }
  if (list_.empty()) {
    list_ = PicturesInFolder();
    if (!list_.empty())
      Log::Warning("Showing the " + std::to_string(list_.size()) + " pictures found in pictures/ instead");
  }
  if (list_.empty()) {
    Log::Warning("No pictures at all; the menu shows a gentle picture");
    list_.push_back({"Sunny hill", "gentle_hill", "", ""});
  }
  builtIn_ = static_cast<int>(list_.size());
  int n = 0;
  for (const Photo& photo : Photos::All())
    list_.push_back({"Photo " + std::to_string(++n), photo.id, Photos::PictureFile(photo.id), Photos::ThumbFile(photo.id),
                     Photos::StickerFile(photo.id), true});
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
  const PictureInfo& p = list_[index];
  TexturePtr t = Load(p.file, p.inDataFolder, p.puzzle, kGentleWidth, kGentleHeight);
  cache_.push_back({index, t});
  if (cache_.size() > kCachedPictures) cache_.erase(cache_.begin());
  return t;
}

TexturePtr PictureLibrary::Thumbnail(int index) {
  if (index < 0 || index >= count()) return nullptr;
  const PictureInfo& p = list_[index];
  return Load(p.thumb, p.inDataFolder, p.puzzle + "_thumb", kGentleThumbWidth, kGentleThumbHeight);
}

bool PictureLibrary::IsPhoto(const std::string& puzzle) {
  for (const PictureInfo& p : pictures())
    if (p.puzzle == puzzle) return p.inDataFolder;
  return false;
}

int PictureLibrary::builtIn() {
  pictures();
  return builtIn_;
}

TexturePtr PictureLibrary::Sticker(const std::string& puzzle) {
  for (const PictureInfo& p : pictures()) {
    if (p.puzzle != puzzle || !p.inDataFolder) continue;
    auto bytes = Files::ReadBytes(p.sticker);
    return bytes ? ImageCodec::Decode(*bytes, puzzle) : nullptr;
  }
  return ImageCodec::LoadTextureAsset("stickers/" + puzzle);
}

}  // namespace app

#include "pictures/Photos.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "pictures/PhotoImport.h"
#include "pictures/Pictures.h"
#include "platform/Files.h"
#include "platform/ImageCodec.h"
#include "platform/KeyValueFile.h"
#include "platform/Log.h"

using namespace engine;
namespace PhotoImport = app::PhotoImport;

namespace Photos {

namespace {

constexpr int kQuality = 90;
constexpr int kStraySeconds = 600;

struct Codec {
  static std::optional<Photo> Read(const JsonValue& v) {
    if (!v.isObject()) return std::nullopt;
    Photo p;
    const JsonValue crop = v["crop"];
    if (crop.isNumber()) p.crop = std::clamp(crop.AsFloat(0.5f), 0.0f, 1.0f);
    return p;
  }
  static nlohmann::json Write(const Photo& p) { return {{"crop", p.crop}}; }
};

KeyValueFile<Photo, Codec>& Store() {
  static KeyValueFile<Photo, Codec> store(kFileName, "Photos");
  return store;
}

// An id as NewId makes it: it names files, so nothing else (a hand-edited or damaged record, a
// word on the command line) may reach a path through it.
bool WellFormed(std::string_view id) {
  if (id.size() < 8 || id.size() > 40 || id.substr(0, 6) != "photo_") return false;
  return std::all_of(id.begin() + 6, id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '_'; });
}

// Ids sort in the order the photos were added: the time in milliseconds as 12 hex digits.
std::string NewId(const std::vector<uint8_t>& bytes) {
  uint32_t tag = 2166136261u;  // FNV-1a of the bytes, so two photos added in one millisecond differ
  for (uint8_t b : bytes) tag = (tag ^ b) * 16777619u;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  for (;; ++ms) {
    char id[40];
    std::snprintf(id, sizeof id, "photo_%012llx_%04x", static_cast<unsigned long long>(ms), tag & 0xFFFFu);
    if (!Store().Has(id) && !Files::Exists(PictureFile(id))) return id;
  }
}

// The picture's three files cut from the source at `crop`; false (and a warning) when a write failed.
bool WriteCut(const std::string& id, const Texture& source, float crop, TexturePtr* picture) {
  TexturePtr cut = PhotoImport::Crop(source, crop);
  const bool ok = Files::WriteBytes(PictureFile(id), ImageCodec::EncodeJpeg(*cut, kQuality)) &&
                  Files::WriteBytes(ThumbFile(id), ImageCodec::EncodeJpeg(*PhotoImport::Thumbnail(*cut), kQuality)) &&
                  Files::WriteBytes(StickerFile(id), ImageCodec::EncodePng(*PhotoImport::Sticker(*cut)));
  if (picture) *picture = cut;
  return ok;
}

// Files under photos/ that no record names: what an add killed before its record was written left
// behind (a removal deletes its record first). Only those untouched for a while go: another
// window on the same folder may be adding that photo right now.
void SweepStrays() {
  const std::string folder = Files::Resolve(kFolder);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const time_t now = ::time(nullptr);
  std::vector<std::string> strays;
  while (dirent* e = ::readdir(dir)) {
    const std::string file = e->d_name;
    if (file.rfind("photo_", 0) != 0) continue;
    const std::string id = file.substr(0, file.find_first_of("-.", 0));
    struct stat st;
    if (Store().Has(id) || ::stat((folder + file).c_str(), &st) != 0 || now - st.st_mtime < kStraySeconds) continue;
    strays.push_back(file);
  }
  ::closedir(dir);
  for (const std::string& file : strays) Files::Delete(std::string(kFolder) + file);
  if (!strays.empty()) Log::Info("Photos: cleared " + std::to_string(strays.size()) + " file(s) of an add that did not finish");
}

void DeleteFiles(const std::string& id) {
  for (const std::string& f : {PictureFile(id), ThumbFile(id), StickerFile(id), SourceFile(id)})
    if (Files::Exists(f)) Files::Delete(f);
}

}  // namespace

std::string PictureFile(std::string_view id) { return std::string(kFolder) + std::string(id) + ".jpg"; }
std::string SourceFile(std::string_view id) { return std::string(kFolder) + std::string(id) + "-source.jpg"; }
std::string ThumbFile(std::string_view id) { return std::string(kFolder) + std::string(id) + "-thumb.jpg"; }
std::string StickerFile(std::string_view id) { return std::string(kFolder) + std::string(id) + "-sticker.png"; }

Added Add(const std::vector<uint8_t>& bytes) {
  Added a;
  PhotoImport::Prepared p = PhotoImport::Prepare(bytes);
  if (!p.source) {
    a.message = p.message;
    Log::Info("Photo refused: " + p.message);
    return a;
  }
  SweepStrays();
  const std::string id = NewId(bytes);
  if (!Files::WriteBytes(SourceFile(id), ImageCodec::EncodeJpeg(*p.source, kQuality)) ||
      !WriteCut(id, *p.source, 0.5f, &a.picture)) {
    DeleteFiles(id);
    a.picture.reset();
    a.message = "The photo could not be stored: the game's data folder cannot be written.";
    return a;
  }
  Store().Set(id, Photo{id, 0.5f});
  a.id = id;
  app::PictureLibrary::Get().Reset();
  Log::Info("Photo added: " + id + " (" + std::to_string(p.width) + " x " + std::to_string(p.height) + ")");
  return a;
}

bool Remove(std::string_view id) {
  if (!WellFormed(id) || !Store().Has(id)) return false;
  const std::string name(id);
  Store().Erase(name);
  DeleteFiles(name);
  app::PictureLibrary::Get().Reset();
  Log::Info("Photo removed: " + name);
  return true;
}

TexturePtr Source(std::string_view id) {
  if (!WellFormed(id)) return nullptr;
  auto bytes = Files::ReadBytes(SourceFile(id));
  return bytes ? ImageCodec::Decode(*bytes, std::string(id)) : nullptr;
}

bool SetCrop(std::string_view id, float crop) {
  if (!WellFormed(id) || !Store().Has(id) || !std::isfinite(crop)) return false;
  TexturePtr source = Source(id);
  if (!source) return false;
  crop = std::clamp(crop, 0.0f, 1.0f);
  const std::string name(id);
  if (!WriteCut(name, *source, crop, nullptr)) return false;
  Store().Set(name, Photo{name, crop});
  app::PictureLibrary::Get().Reset();
  return true;
}

std::vector<Photo> All() {
  std::vector<Photo> out;
  for (const auto& [id, p] : Store().All()) {
    if (!WellFormed(id) || !Files::Exists(PictureFile(id))) continue;  // not ours, or its files were lost
    Photo photo = p;
    photo.id = id;
    out.push_back(std::move(photo));
  }
  return out;  // the map keeps the ids sorted: the order they were added
}

const Photo* Find(std::string_view id) { return Store().Find(id); }

void Reload() {
  Store().Reload();
  app::PictureLibrary::Get().Reset();
}

}  // namespace Photos

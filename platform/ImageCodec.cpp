#include "platform/ImageCodec.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <array>
#include <climits>
#include <cstring>

#include "platform/Assets.h"
#include "platform/Log.h"

namespace engine {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool IsPng(const uint8_t* b, size_t n) { return n >= 8 && std::memcmp(b, kPngSignature, 8) == 0; }
bool IsJpeg(const uint8_t* b, size_t n) { return n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

uint32_t ReadBE32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

uint32_t Crc32(const uint8_t* p, size_t n) {
  const auto& t = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = t[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The decoder trusts a PNG's structure more than it should (it does not check CRCs), so the
// chunk layout is checked first. Returns an empty string when the file is sound, else the fault.
std::string CheckPngChunks(const uint8_t* b, size_t n) {
  size_t pos = 8;
  bool first = true, sawData = false;
  while (true) {
    if (n - pos < 12) return "truncated chunk";
    uint32_t len = ReadBE32(b + pos);
    if (len > 0x7FFFFFFFu || len > n - pos - 12) return "truncated chunk";
    const uint8_t* type = b + pos + 4;
    for (int i = 0; i < 4; ++i) {
      uint8_t ch = type[i];
      if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) return "bad chunk type";
    }
    if (Crc32(type, size_t{len} + 4) != ReadBE32(type + 4 + len)) return "bad chunk checksum";
    if (first && (std::memcmp(type, "IHDR", 4) != 0 || len != 13)) return "no header";
    first = false;
    if (std::memcmp(type, "IDAT", 4) == 0) sawData = true;
    if (std::memcmp(type, "IEND", 4) == 0) return sawData ? "" : "no image data";
    pos += size_t{len} + 12;
  }
}

// The JPEG decoder builds each Huffman table into a fixed array of 256 codes without checking a
// table's declared code count against it, so a hostile file could write past it. The segments
// are walked first and such tables refused; everything else is left to the decoder.
std::string CheckJpegSegments(const uint8_t* b, size_t n) {
  size_t pos = 2;  // after FF D8
  while (pos < n) {
    if (b[pos] != 0xFF) {
      ++pos;  // entropy-coded data of the last scan, or stray bytes: look for the next marker
      continue;
    }
    while (pos < n && b[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) break;
    uint8_t marker = b[pos++];
    if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;  // no length
    if (marker == 0xD9) break;  // end of image
    if (n - pos < 2) return marker == 0xC4 ? "bad Huffman table" : "";
    size_t len = (size_t{b[pos]} << 8) | b[pos + 1];
    if (len < 2) return "bad segment length";
    if (len > n - pos) return marker == 0xC4 ? "bad Huffman table" : "";  // truncated (read as zeros)
    if (marker == 0xC4) {
      size_t at = pos + 2, end = pos + len;
      while (at < end) {
        if (end - at < 17) return "bad Huffman table";
        size_t count = 0;
        for (int i = 1; i <= 16; ++i) count += b[at + i];
        if (count > 256 || end - at - 17 < count) return "bad Huffman table";
        at += 17 + count;
      }
    }
    pos += len;
  }
  return "";
}

TexturePtr Refuse(const std::string& name, const std::string& why) {
  Log::Warning("Cannot decode the image " + (name.empty() ? std::string("(unnamed)") : name) + ": " + why);
  return nullptr;
}

}  // namespace

TexturePtr ImageCodec::Decode(const uint8_t* bytes, size_t size, std::string name) {
  if (!bytes || size == 0) return Refuse(name, "no data");
  if (size > static_cast<size_t>(INT_MAX)) return Refuse(name, "file too large");
  bool png = IsPng(bytes, size);
  if (!png && !IsJpeg(bytes, size)) return Refuse(name, "neither PNG nor JPEG");
  std::string fault = png ? CheckPngChunks(bytes, size) : CheckJpegSegments(bytes, size);
  if (!fault.empty()) return Refuse(name, fault);
  int len = static_cast<int>(size);
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(bytes, len, &w, &h, &comp) || w <= 0 || h <= 0) {
    const char* why = stbi_failure_reason();
    return Refuse(name, why ? why : "unreadable header");
  }
  if (w > kMaxSide || h > kMaxSide || static_cast<int64_t>(w) * h > kMaxPixels)
    return Refuse(name, std::to_string(w) + "x" + std::to_string(h) + " is larger than allowed");

  int dw = 0, dh = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes, len, &dw, &dh, &comp, 4);
  if (!pixels) {
    const char* why = stbi_failure_reason();
    return Refuse(name, why ? why : "corrupt image");
  }
  if (dw != w || dh != h) {
    stbi_image_free(pixels);
    return Refuse(name, "size changed while decoding");
  }
  auto tex = MakeTexture(w, h, std::move(name));
  // The file's rows run top-down; the texture's bottom-up.
  size_t rowBytes = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<void*>(&tex->at(0, h - 1 - y)), pixels + static_cast<size_t>(y) * rowBytes, rowBytes);
  stbi_image_free(pixels);
  tex->Apply();
  return tex;
}

std::vector<uint8_t> ImageCodec::EncodePng(const Texture& texture) {
  std::vector<uint8_t> out;
  int w = texture.width(), h = texture.height();
  if (w <= 0 || h <= 0) return out;
  std::vector<uint8_t> topDown(static_cast<size_t>(w) * h * 4);
  size_t rowBytes = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(topDown.data() + static_cast<size_t>(y) * rowBytes, &texture.at(0, h - 1 - y), rowBytes);
  auto append = [](void* ctx, void* data, int n) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    v->insert(v->end(), p, p + n);
  };
  if (!stbi_write_png_to_func(append, &out, w, h, 4, topDown.data(), static_cast<int>(rowBytes))) {
    Log::Warning("Cannot encode the texture " + texture.name() + " as PNG");
    out.clear();
  }
  return out;
}

TexturePtr ImageCodec::LoadTextureAsset(std::string_view path) {
  auto file = Assets::FindFile(path, {".png", ".jpg", ".jpeg"});
  if (!file) {
    Log::Warning("Missing texture asset " + std::string(path));
    return nullptr;
  }
  auto bytes = Assets::ReadBytes(*file);
  if (!bytes) {
    Log::Warning("Cannot read the texture asset " + *file);
    return nullptr;
  }
  std::string name = *file;
  if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return Decode(*bytes, std::move(name));
}

}  // namespace engine

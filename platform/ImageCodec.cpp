#include "platform/ImageCodec.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <array>
#include <climits>
#include <cstring>
#include <utility>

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
// table's declared code count against it, so a hostile file could write past it; and it decodes
// a scan with whatever table slot the scan names, defined or not, reading uninitialised memory
// as the table. The segments are walked first: oversized tables are refused, and so is a scan
// that uses a table not defined before it (a baseline scan uses its components' DC and AC
// tables; a progressive scan the DC tables for a first DC pass, the AC tables for an AC pass).
// Everything else is left to the decoder.
// `width` and `height` receive the frame header's size when there is one.
std::string CheckJpegSegments(const uint8_t* b, size_t n, int& width, int& height) {
  size_t pos = 2;  // after FF D8
  unsigned definedDc = 0, definedAc = 0;  // one bit per table slot 0..3
  bool progressive = false;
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
    // A truncated table or scan header is read as zeros by the decoder: table slot 0, defined
    // or not.
    const bool vital = marker == 0xC4 || marker == 0xDA;
    const char* truncated = marker == 0xC4 ? "bad Huffman table" : "truncated scan header";
    if (n - pos < 2) return vital ? truncated : "";
    size_t len = (size_t{b[pos]} << 8) | b[pos + 1];
    if (len < 2) return "bad segment length";
    if (len > n - pos) return vital ? truncated : "";
    if (marker == 0xC2) progressive = true;
    if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && len >= 7) {
      height = (int{b[pos + 3]} << 8) | b[pos + 4];
      width = (int{b[pos + 5]} << 8) | b[pos + 6];
    }
    if (marker == 0xC4) {
      size_t at = pos + 2, end = pos + len;
      while (at < end) {
        if (end - at < 17) return "bad Huffman table";
        size_t count = 0;
        for (int i = 1; i <= 16; ++i) count += b[at + i];
        if (count > 256 || end - at - 17 < count) return "bad Huffman table";
        const unsigned tableClass = b[at] >> 4, slot = b[at] & 15;
        if (slot < 4 && tableClass == 0) definedDc |= 1u << slot;
        if (slot < 4 && tableClass == 1) definedAc |= 1u << slot;
        at += 17 + count;
      }
    }
    if (marker == 0xDA) {
      const size_t components = len >= 3 ? b[pos + 2] : 0;
      if (len < 6 + 2 * components) return "truncated scan header";
      const uint8_t* tail = b + pos + 3 + 2 * components;  // Ss, Se, Ah/Al
      const bool firstDcPass = tail[0] == 0 && (tail[2] >> 4) == 0;
      const bool usesDc = !progressive || firstDcPass, usesAc = !progressive || tail[0] > 0;
      for (size_t c = 0; c < components; ++c) {
        const unsigned dc = b[pos + 4 + 2 * c] >> 4, ac = b[pos + 4 + 2 * c] & 15;
        if ((usesDc && (dc > 3 || !(definedDc & (1u << dc)))) || (usesAc && (ac > 3 || !(definedAc & (1u << ac)))))
          return "a scan uses a Huffman table the file does not define";
      }
    }
    pos += len;
  }
  return "";
}

TexturePtr Refuse(const std::string& name, const std::string& why, std::string* reason) {
  Log::Warning("Cannot decode the image " + (name.empty() ? std::string("(unnamed)") : name) + ": " + why);
  if (reason) *reason = why;
  return nullptr;
}

bool TooLarge(int64_t w, int64_t h) { return w > ImageCodec::kMaxSide || h > ImageCodec::kMaxSide || w * h > ImageCodec::kMaxPixels; }

std::string TooLargeReason(int64_t w, int64_t h) {
  return std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than allowed (at most " +
         std::to_string(ImageCodec::kMaxSide) + " a side and " + std::to_string(ImageCodec::kMaxPixels) + " in all)";
}

}  // namespace

namespace {
std::function<TexturePtr(const uint8_t*, size_t)>& DecodedSource() {
  static std::function<TexturePtr(const uint8_t*, size_t)> source;
  return source;
}
}  // namespace

void ImageCodec::SetDecodedSource(std::function<TexturePtr(const uint8_t* bytes, size_t size)> source) {
  DecodedSource() = std::move(source);
}

TexturePtr ImageCodec::Decode(const uint8_t* bytes, size_t size, std::string name, std::string* why) {
  if (!bytes || size == 0) return Refuse(name, "no data", why);
  if (DecodedSource()) {
    if (TexturePtr ready = DecodedSource()(bytes, size)) {
      ready->set_name(std::move(name));
      return ready;
    }
  }
  if (size > ImageCodec::kMaxFileBytes || size > static_cast<size_t>(INT_MAX)) return Refuse(name, "file too large", why);
  bool png = IsPng(bytes, size);
  if (!png && !IsJpeg(bytes, size)) return Refuse(name, "neither PNG nor JPEG", why);
  // The size as the header declares it, read here so that a huge claim is reported as such (the
  // decoder's own check would call it an unknown image type).
  int declaredW = 0, declaredH = 0;
  std::string fault = png ? CheckPngChunks(bytes, size) : CheckJpegSegments(bytes, size, declaredW, declaredH);
  if (!fault.empty()) return Refuse(name, fault, why);
  if (png) {
    const uint32_t pw = ReadBE32(bytes + 16), ph = ReadBE32(bytes + 20);  // IHDR, checked above
    if (TooLarge(pw, ph)) return Refuse(name, TooLargeReason(pw, ph), why);
  } else if (TooLarge(declaredW, declaredH)) {
    return Refuse(name, TooLargeReason(declaredW, declaredH), why);
  }
  int len = static_cast<int>(size);
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(bytes, len, &w, &h, &comp) || w <= 0 || h <= 0) {
    const char* reason = stbi_failure_reason();
    return Refuse(name, reason ? reason : "unreadable header", why);
  }
  if (TooLarge(w, h)) return Refuse(name, TooLargeReason(w, h), why);

  int dw = 0, dh = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes, len, &dw, &dh, &comp, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return Refuse(name, reason ? reason : "corrupt image", why);
  }
  if (dw != w || dh != h) {
    stbi_image_free(pixels);
    return Refuse(name, "size changed while decoding", why);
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

namespace {
// The texture's rows top row first, as the encoders take them.
std::vector<uint8_t> TopDown(const Texture& texture) {
  const int w = texture.width(), h = texture.height();
  std::vector<uint8_t> topDown(static_cast<size_t>(w) * h * 4);
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(topDown.data() + static_cast<size_t>(y) * rowBytes, &texture.at(0, h - 1 - y), rowBytes);
  return topDown;
}

void Append(void* ctx, void* data, int n) {
  auto* v = static_cast<std::vector<uint8_t>*>(ctx);
  const auto* p = static_cast<const uint8_t*>(data);
  v->insert(v->end(), p, p + n);
}
}  // namespace

std::vector<uint8_t> ImageCodec::EncodePng(const Texture& texture) {
  std::vector<uint8_t> out;
  int w = texture.width(), h = texture.height();
  if (w <= 0 || h <= 0) return out;
  std::vector<uint8_t> topDown = TopDown(texture);
  if (!stbi_write_png_to_func(Append, &out, w, h, 4, topDown.data(), w * 4)) {
    Log::Warning("Cannot encode the texture " + texture.name() + " as PNG");
    out.clear();
  }
  return out;
}

std::vector<uint8_t> ImageCodec::EncodeJpeg(const Texture& texture, int quality) {
  std::vector<uint8_t> out;
  int w = texture.width(), h = texture.height();
  if (w <= 0 || h <= 0) return out;
  std::vector<uint8_t> topDown = TopDown(texture);
  if (!stbi_write_jpg_to_func(Append, &out, w, h, 4, topDown.data(), quality < 1 ? 1 : quality > 100 ? 100 : quality)) {
    Log::Warning("Cannot encode the texture " + texture.name() + " as JPEG");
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

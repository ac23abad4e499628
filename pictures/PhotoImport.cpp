#include "pictures/PhotoImport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ImageCodec.h"

using namespace engine;

namespace app::PhotoImport {

namespace {

bool IsJpeg(const uint8_t* b, size_t n) { return n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }
bool IsPng(const uint8_t* b, size_t n) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return n >= 8 && std::memcmp(b, kSignature, 8) == 0;
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The orientation tag of an APP1 segment's body ("Exif\0\0" and a TIFF structure); 1 without one.
int ExifOrientation(const uint8_t* b, size_t n) {
  if (n < 14 || std::memcmp(b, "Exif\0\0", 6) != 0) return 1;
  const uint8_t* tiff = b + 6;
  const size_t size = n - 6;
  bool little;
  if (tiff[0] == 'I' && tiff[1] == 'I') little = true;
  else if (tiff[0] == 'M' && tiff[1] == 'M') little = false;
  else return 1;
  auto u16 = [&](size_t at) -> uint32_t {
    return little ? uint32_t{tiff[at]} | uint32_t{tiff[at + 1]} << 8 : uint32_t{tiff[at]} << 8 | uint32_t{tiff[at + 1]};
  };
  auto u32 = [&](size_t at) -> uint32_t { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
  if (u16(2) != 42) return 1;
  const uint32_t ifd = u32(4);
  if (ifd > size || size - ifd < 2) return 1;
  const uint32_t entries = u16(ifd);
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t at = ifd + 2 + size_t{i} * 12;
    if (at > size || size - at < 12) return 1;
    if (u16(at) != 0x0112) continue;
    if (u16(at + 2) != 3 || u32(at + 4) < 1) return 1;  // a SHORT, held in the entry itself
    const uint32_t value = u16(at + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

struct JpegWalk {
  int orientation = 1;
  bool complete = false;
  int width = 0, height = 0;  // the frame header's
};

// Segment by segment (each by its length) and through each scan's coded bytes to the next real
// marker, to the end-of-image marker.
JpegWalk Walk(const uint8_t* b, size_t n) {
  JpegWalk w;
  if (!IsJpeg(b, n)) return w;
  bool exifSeen = false;
  size_t pos = 2;
  while (pos < n) {
    if (b[pos] != 0xFF) return w;
    while (pos < n && b[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) return w;
    const uint8_t marker = b[pos++];
    if (marker == 0xD9) {
      w.complete = true;
      return w;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (n - pos < 2) return w;
    const size_t len = (size_t{b[pos]} << 8) | b[pos + 1];
    if (len < 2 || len > n - pos) return w;
    if (marker == 0xE1 && !exifSeen && len >= 8 && std::memcmp(b + pos + 2, "Exif\0\0", 6) == 0) {
      exifSeen = true;
      w.orientation = ExifOrientation(b + pos + 2, len - 2);
    }
    if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && len >= 7 && w.width == 0) {
      w.height = (int{b[pos + 3]} << 8) | b[pos + 4];
      w.width = (int{b[pos + 5]} << 8) | b[pos + 6];
    }
    pos += len;
    if (marker != 0xDA) continue;
    // The coded bytes: a 0xFF in them is followed by 0x00 (a stuffed byte), a restart marker or
    // more 0xFF; anything else is the next segment's marker.
    while (pos < n) {
      if (b[pos] != 0xFF) {
        ++pos;
        continue;
      }
      if (pos + 1 >= n) return w;
      const uint8_t next = b[pos + 1];
      if (next == 0xFF) ++pos;
      else if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) pos += 2;
      else break;
    }
  }
  return w;
}

bool TooLarge(int64_t w, int64_t h) {
  return w > ImageCodec::kMaxSide || h > ImageCodec::kMaxSide || w * h > ImageCodec::kMaxPixels;
}

std::string Size(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h) + " pixels"; }

// Pixel (x, y) counted from the top-left.
Rgba8 TopDown(const Texture& t, int x, int y) { return t.at(x, t.height() - 1 - y); }

}  // namespace

int Orientation(const uint8_t* bytes, size_t size) { return Walk(bytes, size).orientation; }

bool JpegComplete(const uint8_t* bytes, size_t size) { return Walk(bytes, size).complete; }

TexturePtr Upright(const Texture& stored, int orientation) {
  const int w = stored.width(), h = stored.height();
  const bool sideways = orientation >= 5 && orientation <= 8;
  const int ow = sideways ? h : w, oh = sideways ? w : h;
  TexturePtr out = MakeUninitializedTexture(ow, oh, stored.name());
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      int sx = x, sy = y;  // the stored pixel seen at (x, y), both from the top-left
      switch (orientation) {
        case 2: sx = w - 1 - x; break;
        case 3: sx = w - 1 - x, sy = h - 1 - y; break;
        case 4: sy = h - 1 - y; break;
        case 5: sx = y, sy = x; break;
        case 6: sx = y, sy = h - 1 - x; break;
        case 7: sx = w - 1 - y, sy = h - 1 - x; break;
        case 8: sx = w - 1 - y, sy = x; break;
        default: break;
      }
      Rgba8 p = TopDown(stored, sx, sy);
      if (p.a != 255) {  // a see-through PNG lies on white paper
        auto over = [a = p.a](uint8_t c) { return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255); };
        p = {over(p.r), over(p.g), over(p.b), 255};
      }
      out->at(x, oh - 1 - y) = p;
    }
  out->Apply();
  return out;
}

TexturePtr Resized(const Texture& from, int w, int h) {
  TexturePtr out = MakeUninitializedTexture(w, h, from.name());
  const int fw = from.width(), fh = from.height();
  if (w > fw || h > fh) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        out->at(x, y) = ToRgba8(from.GetPixelBilinear((x + 0.5f) / w, (y + 0.5f) / h));
  } else {
    std::vector<int> xs(w + 1), ys(h + 1);  // each output pixel's box of input pixels
    for (int x = 0; x <= w; ++x) xs[x] = static_cast<int>(int64_t{x} * fw / w);
    for (int y = 0; y <= h; ++y) ys[y] = static_cast<int>(int64_t{y} * fh / h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t r = 0, g = 0, b = 0, a = 0, n = 0;
        for (int sy = ys[y]; sy < std::max(ys[y + 1], ys[y] + 1); ++sy)
          for (int sx = xs[x]; sx < std::max(xs[x + 1], xs[x] + 1); ++sx, ++n) {
            const Rgba8 p = from.at(sx, sy);
            r += p.r, g += p.g, b += p.b, a += p.a;
          }
        out->at(x, y) = {static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n),
                         static_cast<uint8_t>((b + n / 2) / n), static_cast<uint8_t>((a + n / 2) / n)};
      }
  }
  out->Apply();
  return out;
}

Prepared Prepare(const std::vector<uint8_t>& bytes) {
  Prepared p;
  const uint8_t* b = bytes.data();
  const size_t n = bytes.size();
  if (n == 0) {
    p.message = "The file is empty: there is no picture in it.";
    return p;
  }
  const bool jpeg = IsJpeg(b, n), png = IsPng(b, n);
  if (!jpeg && !png) {
    p.message = "This file is not a picture the game can open: choose a photo (JPEG or PNG).";
    return p;
  }
  if (n > ImageCodec::kMaxFileBytes) {
    p.message = "This file is too large for a photo (more than " + std::to_string(ImageCodec::kMaxFileBytes >> 20) + " MB).";
    return p;
  }
  // The size the header declares, before anything is decoded.
  JpegWalk walk = jpeg ? Walk(b, n) : JpegWalk{};
  if (png && n >= 24) walk.width = static_cast<int>(std::min<uint32_t>(BigEndian32(b + 16), 1u << 30)),
                      walk.height = static_cast<int>(std::min<uint32_t>(BigEndian32(b + 20), 1u << 30));
  if (TooLarge(walk.width, walk.height)) {
    p.message = "This picture is too large: " + Size(walk.width, walk.height) + " (at most " +
                std::to_string(ImageCodec::kMaxSide) + " a side and " + std::to_string(ImageCodec::kMaxPixels) +
                " pixels in all).";
    return p;
  }
  if (jpeg && !walk.complete) {
    p.message = "This picture is damaged or cut short: the file ends before the picture does.";
    return p;
  }
  std::string why;
  TexturePtr stored = ImageCodec::Decode(bytes, "photo", &why);
  if (!stored) {
    p.message = "This picture is damaged and cannot be opened (" + why + ").";
    return p;
  }
  TexturePtr seen = Upright(*stored, jpeg ? walk.orientation : 1);
  stored.reset();
  p.width = seen->width(), p.height = seen->height();
  if (std::min(p.width, p.height) < kMinShortSide) {
    p.message = "This picture is too small for a puzzle: " + Size(p.width, p.height) + " (the shorter side needs " +
                std::to_string(kMinShortSide) + ").";
    return p;
  }
  // Just covering the picture's shape: one side exactly, the other at least as long.
  int sw = kWidth, sh = kHeight;
  if (int64_t{p.width} * kHeight > int64_t{p.height} * kWidth)
    sw = static_cast<int>(std::lround(double(p.width) * kHeight / p.height));
  else
    sh = static_cast<int>(std::lround(double(p.height) * kWidth / p.width));
  sw = std::max(sw, kWidth), sh = std::max(sh, kHeight);
  p.source = Resized(*seen, sw, sh);
  p.source->set_name("photo");
  return p;
}

TexturePtr Crop(const Texture& source, float at) {
  at = std::isfinite(at) ? std::clamp(at, 0.0f, 1.0f) : 0.5f;
  const int sw = source.width(), sh = source.height();
  const int w = std::min(sw, kWidth), h = std::min(sh, kHeight);
  const int x0 = static_cast<int>(std::lround(at * (sw - w)));
  const int top = static_cast<int>(std::lround(at * (sh - h)));
  const int y0 = sh - h - top;  // rows run bottom-up
  TexturePtr out = MakeUninitializedTexture(w, h, source.name());
  for (int y = 0; y < h; ++y) std::memcpy(&out->at(0, y), &source.at(x0, y0 + y), size_t(w) * sizeof(Rgba8));
  out->Apply();
  return out;
}

TexturePtr Thumbnail(const Texture& picture) { return Resized(picture, kThumbWidth, kThumbHeight); }

TexturePtr Sticker(const Texture& picture) {
  const int side = std::min(picture.width(), picture.height());
  TexturePtr square = MakeUninitializedTexture(side, side);
  const int x0 = (picture.width() - side) / 2, y0 = (picture.height() - side) / 2;
  for (int y = 0; y < side; ++y) std::memcpy(&square->at(0, y), &picture.at(x0, y0 + y), size_t(side) * sizeof(Rgba8));
  TexturePtr out = Resized(*square, kStickerSide, kStickerSide);
  // A round sticker with a white rim, soft at its edge.
  const float r = kStickerSide / 2.0f, rim = kStickerSide / 22.0f;
  for (int y = 0; y < kStickerSide; ++y)
    for (int x = 0; x < kStickerSide; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      Rgba8& p = out->at(x, y);
      const float white = std::clamp(d - (r - rim - 1), 0.0f, 1.0f);
      auto mix = [white](uint8_t c) { return static_cast<uint8_t>(std::lround(c + (255 - c) * white)); };
      p = {mix(p.r), mix(p.g), mix(p.b), ToByte(std::clamp(r - 0.5f - d, 0.0f, 1.0f))};
    }
  out->Apply();
  return out;
}

}  // namespace app::PhotoImport

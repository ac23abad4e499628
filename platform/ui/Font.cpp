// The one translation unit that compiles stb_truetype.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#endif
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/Assets.h"
#include "platform/Log.h"

namespace engine::ui {

namespace {
// Bitmaps kept before the cache starts over: plenty for a few sizes of a UI's worth of text.
constexpr size_t kCacheBudgetBytes = 8u << 20;
constexpr int kMaxPixelSize = 512;
}  // namespace

struct Font::Impl {
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  std::unordered_map<uint64_t, Glyph> cache;
  size_t cacheBytes = 0;
  float ScaleFor(float px) const { return stbtt_ScaleForMappingEmToPixels(&info, px); }
};

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path) {
  auto bytes = Assets::ReadBytes(path);
  if (!bytes || bytes->empty()) return nullptr;
  std::unique_ptr<Font> f(new Font());
  f->impl_ = std::make_unique<Impl>();
  f->impl_->data = std::move(*bytes);
  const unsigned char* d = f->impl_->data.data();
  int offset = stbtt_GetFontOffsetForIndex(d, 0);
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, d, offset)) return nullptr;
  stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
  return f;
}

Font* Font::Get(FontStyle style) {
  static std::unique_ptr<Font> fonts[2];
  static bool tried[2] = {false, false};
  int i = style == FontStyle::Bold ? 1 : 0;
  if (!tried[i]) {
    tried[i] = true;
    const char* file = i ? "Andika-Bold" : "Andika-Regular";
    if (auto path = Assets::FindFile(std::string("fonts/") + file, {".ttf"})) fonts[i] = Load(*path);
    if (!fonts[i]) fonts[i] = Load(std::string("/usr/share/fonts/truetype/andika/") + file + ".ttf");
    if (!fonts[i]) Log::Warning(std::string("Font ") + file + " not found: text is not drawn");
  }
  return fonts[i].get();
}

float Font::Ascent(float px) const { return impl_->ascent * impl_->ScaleFor(px); }
float Font::Descent(float px) const { return -impl_->descent * impl_->ScaleFor(px); }
float Font::LineHeight(float px) const {
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->ScaleFor(px);
}
float Font::Kerning(uint32_t a, uint32_t b, float px) const {
  return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b)) * impl_->ScaleFor(px);
}
bool Font::HasGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

const Glyph& Font::GetGlyph(uint32_t cp, int px) {
  px = std::clamp(px, 1, kMaxPixelSize);
  uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
  auto it = impl_->cache.find(key);
  if (it != impl_->cache.end()) return it->second;
  if (impl_->cacheBytes > kCacheBudgetBytes) {
    impl_->cache.clear();
    impl_->cacheBytes = 0;
  }
  Glyph g;
  float scale = impl_->ScaleFor(static_cast<float>(px));
  int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
  int advance = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, index, &advance, &lsb);
  g.advance = advance * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&impl_->info, index, scale, scale, &x0, &y0, &x1, &y1);
  g.width = std::max(0, x1 - x0);
  g.height = std::max(0, y1 - y0);
  g.xoff = x0;
  g.yoff = y0;
  if (g.width > 0 && g.height > 0) {
    g.bitmap.resize(static_cast<size_t>(g.width) * g.height);
    stbtt_MakeGlyphBitmap(&impl_->info, g.bitmap.data(), g.width, g.height, g.width, scale, scale, index);
  }
  impl_->cacheBytes += g.bitmap.size() + sizeof(Glyph);
  return impl_->cache.emplace(key, std::move(g)).first->second;
}

float Font::MeasureLine(std::u32string_view line, int px) {
  float w = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (i > 0) w += Kerning(line[i - 1], line[i], static_cast<float>(px));
    w += GetGlyph(line[i], px).advance;
  }
  return w;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

void PopUtf8(std::string& text) {
  if (text.empty()) return;
  size_t i = text.size() - 1;
  // Step back over at most three continuation bytes to the lead byte.
  int steps = 0;
  while (i > 0 && steps < 3 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
    --i;
    ++steps;
  }
  text.erase(i);
}

std::vector<std::u32string> WrapText(Font& font, std::u32string_view text, int px, float maxWidth, bool wrap) {
  std::vector<std::u32string> lines;
  const float limit = maxWidth + 0.5f;  // tolerate rounding at the edge
  size_t start = 0;
  while (true) {
    size_t nl = text.find(U'\n', start);
    std::u32string_view para = text.substr(start, nl == std::u32string_view::npos ? std::u32string_view::npos : nl - start);
    std::u32string paragraph;
    for (char32_t c : para)
      if (c != U'\r') paragraph.push_back(c);
    if (!wrap) {
      lines.push_back(paragraph);
    } else {
      std::u32string line;
      size_t pos = 0;
      bool any = false;
      while (pos <= paragraph.size()) {
        size_t sp = paragraph.find(U' ', pos);
        if (sp == std::u32string::npos) sp = paragraph.size();
        std::u32string word = paragraph.substr(pos, sp - pos);
        pos = sp + 1;
        std::u32string candidate = any ? line + U" " + word : word;
        if (font.MeasureLine(candidate, px) <= limit) {
          line = std::move(candidate);
          any = true;
          continue;
        }
        if (any) lines.push_back(line);
        line.clear();
        any = false;
        // The word alone: break it between characters wherever it runs past the width.
        std::u32string piece;
        for (char32_t c : word) {
          std::u32string next = piece + c;
          if (!piece.empty() && font.MeasureLine(next, px) > limit) {
            lines.push_back(piece);
            piece.assign(1, c);
          } else {
            piece = std::move(next);
          }
        }
        line = std::move(piece);
        any = true;
      }
      lines.push_back(line);
    }
    if (nl == std::u32string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace engine::ui

// Font: the Andika typeface, rasterised with stb_truetype, and the text layout the UI uses.
//
// Font::Get(style) loads assets/fonts/Andika-Regular.ttf or Andika-Bold.ttf (through Assets)
// the first time it is asked for, falling back to the system copy in
// /usr/share/fonts/truetype/andika/; nullptr (and one warning) when neither exists. Fonts live
// for the whole process.
//
// Sizes are pixel sizes of the em square (a size of 32 gives about 32 px between the top of the
// tallest accent and the bottom of the descenders, and a line height of ~1.6 × 32 for Andika's
// generous line metrics). Glyph bitmaps are rasterised once per font, integer pixel size and
// code point and kept in a bounded cache (cleared whole when it outgrows its budget).
//
// Layout: WrapText breaks UTF-8 text into lines no wider than `maxWidth` pixels: at explicit
// line breaks, then between words (spaces); a word wider than a line is broken between
// characters. Invalid UTF-8 bytes read as U+FFFD; code points the font lacks draw its
// missing-glyph box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

enum class FontStyle { Regular, Bold };

struct Glyph {
  int width = 0, height = 0;  // bitmap size
  int xoff = 0, yoff = 0;     // bitmap top-left relative to the pen on the baseline (y down)
  float advance = 0;          // pixels
  std::vector<uint8_t> bitmap;
};

class Font {
 public:
  static Font* Get(FontStyle style);
  // Loads a TrueType file; nullptr when it cannot be read or parsed.
  static std::unique_ptr<Font> Load(const std::string& path);
  ~Font();

  float Ascent(float px) const;   // above the baseline, positive
  float Descent(float px) const;  // below the baseline, positive
  float LineHeight(float px) const;
  float Kerning(uint32_t a, uint32_t b, float px) const;
  bool HasGlyph(uint32_t codePoint) const;
  // The glyph at an integer pixel size (clamped to 1..512).
  const Glyph& GetGlyph(uint32_t codePoint, int px);
  // Width of one line of text in pixels (advances and kerning).
  float MeasureLine(std::u32string_view line, int px);

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
// Removes the last UTF-8 character (an incomplete trailing sequence counts as one).
void PopUtf8(std::string& text);

std::vector<std::u32string> WrapText(Font& font, std::u32string_view text, int px, float maxWidth, bool wrap);

}  // namespace engine::ui

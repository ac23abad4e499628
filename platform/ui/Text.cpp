#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Screen.h"

namespace engine::ui {

Text::Text() {
  raycastTarget = false;
  color = Color{0.2f, 0.17f, 0.15f, 1.0f};
}

const Text::Layout& Text::Arrange(const Frame& frame) const {
  Rect r = frame.screenRect();
  LayoutKey key{text_, r.width, r.height, std::fabs(frame.scale.y), fontSize, minFontSize, lineSpacing,
                fontStyle, wrap, bestFit};
  if (!(key == cachedKey_) || !cached_.font) {
    cached_ = Compute(frame);
    cachedKey_ = std::move(key);
  }
  return cached_;
}

Text::Layout Text::Compute(const Frame& frame) const {
  Layout L;
  L.font = Font::Get(fontStyle);
  if (!L.font) return L;
  Rect r = frame.screenRect();
  float s = std::fabs(frame.scale.y);
  std::u32string text = DecodeUtf8(text_);
  auto fit = [&](int px) {
    L.px = px;
    L.lineHeight = L.font->LineHeight(static_cast<float>(px)) * lineSpacing;
    L.lines = WrapText(*L.font, text, px, r.width, wrap);
  };
  int px = std::clamp(static_cast<int>(std::lround(fontSize * s)), 1, 512);
  fit(px);
  if (bestFit) {
    auto fits = [&]() {
      if (L.lines.size() * L.lineHeight > r.height + 0.5f) return false;
      for (auto& line : L.lines)
        if (L.font->MeasureLine(line, L.px) > r.width + 0.5f) return false;
      return true;
    };
    if (!fits()) {
      // Largest size that fits, by bisection between the minimum and the asked-for size.
      int lo = std::clamp(static_cast<int>(std::lround(minFontSize * s)), 1, px), hi = px - 1;
      int best = lo;
      while (lo <= hi) {
        int mid = (lo + hi) / 2;
        fit(mid);
        if (fits()) {
          best = mid;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
      fit(best);
    }
  }
  return L;
}

std::vector<std::string> Text::Lines() const {
  const Layout& L = Arrange(FrameOf(gameObject(), Screen::width(), Screen::height()));
  std::vector<std::string> out;
  for (auto& l : L.lines) out.push_back(EncodeUtf8(l));
  return out;
}

int Text::shownPixelSize() const { return Arrange(FrameOf(gameObject(), Screen::width(), Screen::height())).px; }

void Text::Draw(const DrawContext& ctx) {
  if (text_.empty()) return;
  const Layout& L = Arrange(ctx.frame);
  if (!L.font || L.lines.empty()) return;
  Font& font = *L.font;
  Rect r = ctx.ToFb(ctx.frame.screenRect());
  float px = static_cast<float>(L.px);
  float ascent = font.Ascent(px), descent = font.Descent(px);
  float blockH = L.lines.size() * L.lineHeight;
  int row = static_cast<int>(alignment) / 3, col = static_cast<int>(alignment) % 3;
  float top = row == 0 ? r.y : row == 1 ? r.y + (r.height - blockH) * 0.5f : r.y + r.height - blockH;
  float s = std::fabs(ctx.frame.scale.y);

  auto pass = [&](Vector2 offset, Color c) {
    if (c.a <= 0) return;
    for (size_t i = 0; i < L.lines.size(); ++i) {
      const std::u32string& line = L.lines[i];
      float width = font.MeasureLine(line, L.px);
      float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - width) * 0.5f : r.x + r.width - width;
      float baseline = top + i * L.lineHeight + (L.lineHeight - ascent - descent) * 0.5f + ascent;
      float pen = x + offset.x;
      int by = static_cast<int>(std::lround(baseline + offset.y));
      for (size_t k = 0; k < line.size(); ++k) {
        if (k > 0) pen += font.Kerning(line[k - 1], line[k], px);
        const Glyph& g = font.GetGlyph(line[k], L.px);
        if (!g.bitmap.empty())
          ClippedMask(ctx, static_cast<int>(std::lround(pen)) + g.xoff, by + g.yoff, g.bitmap.data(), g.width, g.height, c);
        pen += g.advance;
      }
    }
  };
  pass({shadowOffset.x * s, -shadowOffset.y * s}, ctx.Tinted(shadowColor));
  pass({0, 0}, ctx.Tinted(color));
}

}  // namespace engine::ui

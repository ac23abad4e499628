// Text: a label drawn inside its object's rectangle with the Andika font (see Font.h).
//
//   auto* label = go->AddComponent<ui::Text>();
//   label->set_text("4 Pieces");
//   label->fontSize = 40;                      // canvas units (em size)
//   label->alignment = ui::TextAnchor::MiddleCenter;
//
// The text is UTF-8; "\n" breaks lines. With `wrap` on (the default) lines break between words
// to fit the rectangle's width; off, each line runs on past the edge. The block of lines is
// placed by `alignment` (nine ways) and may overflow the rectangle's height, unless `bestFit`
// is on: then the size shrinks (down to `minFontSize`) until the wrapped text fits the rectangle.
// Drawn text scales with the canvas (and the objects' y scale) and is never mirrored.
// `shadowColor` (alpha > 0) draws a copy offset by `shadowOffset` canvas units underneath.
//
// Text does not catch the pointer by default (raycastTarget = false), so labels over the world
// never swallow a press; a label on a button is part of the button's press anyway.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

class Text : public Graphic {
 public:
  Text();

  const std::string& text() const { return text_; }
  void set_text(std::string t) { text_ = std::move(t); }

  float fontSize = 32;
  FontStyle fontStyle = FontStyle::Regular;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bestFit = false;
  float minFontSize = 12;
  float lineSpacing = 1.0f;  // multiplies the font's line height
  Color shadowColor = Color::clear();
  Vector2 shadowOffset{2, -2};

  // The lines as laid out for the current Screen (what Draw shows at that size).
  std::vector<std::string> Lines() const;
  int lineCount() const { return static_cast<int>(Lines().size()); }
  // The size the letters are drawn at for the current Screen, in screen pixels (after bestFit).
  int shownPixelSize() const;

  void Draw(const DrawContext& ctx) override;

 private:
  struct Layout {
    Font* font = nullptr;
    int px = 0;
    float lineHeight = 0;
    std::vector<std::u32string> lines;
  };
  // What the last layout was made from; the same inputs reuse it (labels rarely change).
  struct LayoutKey {
    std::string text;
    float width = -1, height = -1, scale = 0, fontSize = 0, minFontSize = 0, lineSpacing = 0;
    FontStyle style = FontStyle::Regular;
    bool wrap = false, bestFit = false;
    bool operator==(const LayoutKey&) const = default;
  };
  const Layout& Arrange(const Frame& frame) const;
  Layout Compute(const Frame& frame) const;
  std::string text_;
  mutable LayoutKey cachedKey_;
  mutable Layout cached_;
};

}  // namespace engine::ui

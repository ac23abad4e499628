// PuzzleElement: one cell of the puzzle grid before it becomes a piece: its four edge kinds and
// its outline.
//
// The outline is a texture in template pixels: an opaque black B × B square (B the base size),
// with a knob added outside the square on each tab edge and a socket cut into it on each blank
// edge. Edge kinds: 0 flat (a border), 1 tab, 2 blank; any other value is flat too. Neighbours
// always carry k and 3 - k on their shared edge, so a tab meets a blank.
//
// The knobs and sockets come from eight edge strips derived once per puzzle from the tab
// template (w wide, h high, one tab pointing up with its root along the bottom row, w <= B,
// h <= B, h <= w):
//   top1 = the template            top2 = InvertTransparency(down)     (w × h)
//   left1 = the tab pointing left  left2 = InvertTransparency(right)   (h × w)
//   bottom1 = down                 bottom2 = InvertTransparency(template)
//   right1 = right                 right2 = InvertTransparency(left)
// where down is the template flipped vertically, left is the h × w left part of the template
// placed at the top of a w × w square and rotated by 90°, and right is left flipped
// horizontally. MakeEdgeStrips builds them; strips ending in 1 add a knob, those ending in 2 cut
// a socket. Only their alpha matters downstream.
//
// Construction builds the outline at once, with the result of these steps (T the texture, halves
// truncated, "write" = replace a block, no blending):
//   T = B × B opaque black; pixelOffset = (0, 0, 0, 0)
//   top:    blank: write top2 at ((B - w)/2, B - h)
//           tab:   grow T by h transparent rows on top, write top1 at ((B - w)/2, H_T - h), offset.y = h
//   bottom: blank: write bottom2 at ((B - w)/2, 0)
//           tab:   grow by h rows below, write bottom1 at ((B - w)/2, 0), offset.height = h
//   left:   (b = offset.height) blank: write left2 at (0, b + (B - w)/2)
//           tab:   grow by h columns on the left, write left1 at (0, b + (B - w)/2), offset.x = h
//   right:  (l = offset.x) blank: write right2 at (B + l - h, b + (B - w)/2)
//           tab:   grow by h columns on the right, write right1 at (B + l, b + (B - w)/2), offset.width = h
// Grown areas are transparent red (1, 0, 0, 0). Later writes win where strips overlap (order top,
// bottom, left, right). The constructors compose the final texture in one pass, with the same
// bytes as growing it step by step; a strip that would not fit (a template larger than B) throws
// std::out_of_range, a strip with too few pixels std::invalid_argument, a missing template
// std::invalid_argument.
//
// pixelOffset carries the four extensions beyond the square, not a position and size:
// x = left, y = top, width = right, height = bottom, each 0 or h. The generator later replaces
// `texture` with the piece's picture and sets `pivot`; the constructor leaves pivot at (0, 0).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "generation/TextureUtility.h"
#include "platform/Math.h"
#include "platform/Texture.h"

// An outline's alpha alone, one byte a pixel, rows bottom-up: what the outline texture holds in
// its alpha channel (the generator masks with nothing else).
struct OutlineAlpha {
  int width = 0, height = 0;
  std::unique_ptr<uint8_t[]> alpha;  // width × height
};

// The eight edge strips as textures (committed; top1 is the template itself, shared).
struct EdgeStrips {
  engine::TexturePtr top1, top2, left1, left2, bottom1, bottom2, right1, right2;

  // The strips read out as pixel arrays, for the constructor that takes arrays.
  struct Arrays {
    TextureUtility::Pixels top1, top2, left1, left2, bottom1, bottom2, right1, right2;
  };
  Arrays ToArrays() const;
};

// Derives the eight strips from the tab template with TextureUtility's operations. A template
// higher than wide makes Expand refuse (with its warning), and the next step then throws
// std::invalid_argument.
EdgeStrips MakeEdgeStrips(const engine::TexturePtr& _subElement);

class PuzzleElement {
 public:
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  engine::TexturePtr texture;
  engine::Vector2 pivot;
  engine::Rect pixelOffset;

  // _subElement is the tab template: only its width w and height h are read. The strips are
  // pixel arrays, rows bottom-up, as laid out in the top comment.
  PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize, const engine::TexturePtr& _subElement,
                const TextureUtility::Pixels& _top1Pixels, const TextureUtility::Pixels& _top2Pixels,
                const TextureUtility::Pixels& _left1Pixels, const TextureUtility::Pixels& _left2Pixels,
                const TextureUtility::Pixels& _bottom1Pixels, const TextureUtility::Pixels& _bottom2Pixels,
                const TextureUtility::Pixels& _right1Pixels, const TextureUtility::Pixels& _right2Pixels);

  // The same outline from the strip textures, copied byte for byte: identical to passing
  // _strips.ToArrays() to the constructor above, without the Color arrays.
  PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize, const engine::TexturePtr& _subElement,
                const EdgeStrips& _strips);

  // The same cell with only its outline's alpha, written to _alpha; `texture` stays empty.
  PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize, const engine::TexturePtr& _subElement,
                const EdgeStrips& _strips, OutlineAlpha& _alpha);

 private:
  PuzzleElement(int _top, int _left, int _bottom, int _right, int _baseSize, const engine::TexturePtr& _subElement,
                const EdgeStrips& _strips, OutlineAlpha* _alpha);
};

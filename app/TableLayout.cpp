#include "app/TableLayout.h"

#include <algorithm>

#include "app/Look.h"
#include "generation/CutSettings.h"

using namespace engine;

namespace app {

namespace {

constexpr float kPictureWidth = 9.0f, kPictureHeight = 6.75f;
const int kBasePixelsPerUnit = CutSettings{}.pixelsPerUnit;  // the cut at which a picture is 9 units wide
// A knob reaches this share of a cell beyond the cell (tab template height / base size).
constexpr float kKnob = 55.0f / 200.0f;
constexpr float kShadow = 0.12f;  // the drop shadow's reach beyond a piece
constexpr float kGap = 0.5f;      // between a tray and the board
constexpr float kFrame = 0.45f;   // the wooden board's rim beyond the picture, at scale 1
constexpr float kMargin = 0.4f;   // around everything, inside the band
// Loose pieces cover at most this share of their trays (all pieces together are the board's
// area): beyond it they lie in deep piles and a child sees little of each.
constexpr float kDensity = 0.5f;

// The left zone's fixed corner ranges (see PuzzleController::DecomposePuzzle).
constexpr float kLeftMinX = -7, kLeftMaxX = -1, kSideMinY = -6.5f, kSideMaxY = 2;

struct Box {
  float left, right, bottom, top;
  void Add(const Box& o) {
    left = std::min(left, o.left);
    right = std::max(right, o.right);
    bottom = std::min(bottom, o.bottom);
    top = std::max(top, o.top);
  }
  Rect rect() const { return {left, bottom, right - left, top - bottom}; }
};

// What pieces whose top-left corners lie in [x0, x1] × [y0, y1] can cover.
Box Covered(float x0, float x1, float y0, float y1, float cw, float ch) {
  return {std::min(x0, x1) - kKnob * cw - kShadow, std::max(x0, x1) + (1 + kKnob) * cw + kShadow,
          std::min(y0, y1) - (1 + kKnob) * ch - kShadow, std::max(y0, y1) + kKnob * ch + kShadow};
}

struct Candidate {
  TableLayout layout;
  float boardPx = 0;
};

// `extend` > 0: the top zone, placed as the tray's left-hand extension (corners x from
// -7 - extend to -7, y as the left zone's), widens the tray; `bottom`: the bottom zone as a
// strip under everything. The two share the controller's zone settings, so not both.
Candidate Try(float s, bool bottom, float extend, float w, float h, const Rect& band, int cols, int rows) {
  Candidate c;
  TableLayout& l = c.layout;
  l.scale = s;
  l.boardWidth = kPictureWidth * s;
  l.boardHeight = kPictureHeight * s;
  l.bandPx = band;
  const float cw = l.boardWidth / cols, ch = l.boardHeight / rows;
  Box tray = Covered(kLeftMinX, kLeftMaxX, kSideMinY, kSideMaxY, cw, ch);
  Box wing = tray;
  if (extend > 0) {
    wing = Covered(kLeftMinX - extend, kLeftMinX, kSideMinY, kSideMaxY, cw, ch);
    tray.Add(wing);
  }
  float boardLeft = tray.right + kGap;
  float boardTop = (tray.top + tray.bottom) / 2 + l.boardHeight / 2;
  l.boardTopLeft = {boardLeft, boardTop, 0};
  // The wooden board drawn under the picture reaches kFrame beyond it on every side.
  const float frame = kFrame * s;
  boardLeft += frame;
  l.boardTopLeft = {boardLeft, boardTop, 0};
  Box all = tray;
  all.Add({boardLeft - frame, boardLeft + l.boardWidth + frame, boardTop - l.boardHeight - frame, boardTop + frame});
  l.tray = tray.rect();
  l.toBottom = bottom;
  l.toTop = extend > 0;
  if (extend > 0) {
    // Top zone: x = c.x - dd.x/2 - do.x/2 .. c.x + dd.x/2 - do.x/2, y = max.y + do.y .. + dd.y.
    float cx = boardLeft + l.boardWidth / 2;
    float x0 = kLeftMinX - extend, x1 = kLeftMinX;
    l.decomposeDistance = {x1 - x0, kSideMaxY - kSideMinY};
    l.decomposeOffset = {2 * (cx - (x0 + x1) / 2), kSideMinY - boardTop};
  }
  Box strip{0, 0, 0, 0};
  if (bottom) {
    // A strip one piece deep under the board and the tray: corners from the tray's left to the
    // board's right, at most a piece's height (plus a little) apart in y.
    float stripTop = all.bottom - kGap;                      // highest point a piece may reach
    float y0 = stripTop - kKnob * ch - kShadow;              // highest corner
    float depth = ch * 0.5f;
    float x0 = all.left + kKnob * cw + kShadow, x1 = all.right - (1 + kKnob) * cw - kShadow;
    if (x1 <= x0) return c;  // no room: not a candidate
    // The controller's bottom zone: x = c.x - dd.x/2 - do.x/2 .. c.x + dd.x/2 - do.x/2,
    // y = min.y - do.y .. min.y - size.y - dd.y - do.y (c, min, size of the board).
    float cx = boardLeft + l.boardWidth / 2, minY = boardTop - l.boardHeight;
    l.decomposeDistance = {x1 - x0, depth - l.boardHeight};
    l.decomposeOffset = {2 * (cx - (x0 + x1) / 2), minY - y0};
    strip = Covered(x0, x1, y0 - depth, y0, cw, ch);
    all.Add(strip);
  }
  // Each zone gets its share of the pieces (the controller picks a side per piece uniformly).
  auto area = [](const Box& b) { return (b.right - b.left) * (b.top - b.bottom); };
  float pieces = l.boardWidth * l.boardHeight;
  Box left = Covered(kLeftMinX, kLeftMaxX, kSideMinY, kSideMaxY, cw, ch);
  l.density = bottom       ? std::max(pieces / 2 / area(left), pieces / 2 / area(strip))
              : extend > 0 ? std::max(pieces / 2 / area(left), pieces / 2 / area(wing))
                           : pieces / area(left);
  if (l.density > kDensity) return c;
  l.pieceArea = all.rect();
  all = {all.left - kMargin, all.right + kMargin, all.bottom - kMargin, all.top + kMargin};
  // Fit into the band: world units per pixel from whichever way is tighter.
  float perPx = std::max((all.right - all.left) / band.width, (all.top - all.bottom) / band.height);
  l.orthographicSize = perPx * h / 2;
  // The band's centre in world units, placed on the middle of the layout.
  float bandCx = band.x + band.width / 2 - w / 2, bandCy = band.y + band.height / 2 - h / 2;
  l.cameraCentre = {(all.left + all.right) / 2 - bandCx * perPx, (all.top + all.bottom) / 2 - bandCy * perPx};
  c.boardPx = l.boardHeight / perPx;
  return c;
}

}  // namespace

TableLayout LayoutTable(int width, int height, int cols, int rows) {
  float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  cols = std::max(cols, 1);
  rows = std::max(rows, 1);
  // The canvas scale the UI uses (expand from 1280 × 720) gives the top bar and banner in pixels.
  float ui = std::min(w / 1280.0f, h / 720.0f);
  float top = look::kTopBar * ui, bottom = look::kBannerReserve * ui;
  Rect band{0, bottom, w, std::max(h * 0.3f, h - top - bottom)};
  Candidate best;
  struct Zones {
    bool bottom;
    float extend;
  };
  for (Zones z : {Zones{false, 0}, Zones{true, 0}, Zones{false, 3}, Zones{false, 6}})
    for (int ppu = kBasePixelsPerUnit * 10 / 6; ppu >= kBasePixelsPerUnit / 3; --ppu) {
      float s = static_cast<float>(kBasePixelsPerUnit) / ppu;
      Candidate c = Try(s, z.bottom, z.extend, w, h, band, cols, rows);
      c.layout.pixelsPerUnit = ppu;
      // A second zone must pay for itself: a board at least 5 % larger.
      float bar = z.bottom || z.extend > 0 ? best.boardPx * 1.05f : best.boardPx;
      if (c.boardPx > bar) best = c;
    }
  return best.layout;
}

}  // namespace app

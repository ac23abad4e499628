#include "table/TableLayout.h"

#include <algorithm>
#include <cmath>

#include "look/Look.h"
#include "platform/ui/Canvas.h"
#include "generation/CutSettings.h"
#include "play/PuzzleController.h"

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
// Resting pieces keep this share of a knob's depth clear on each side of their bodies: a
// neighbour's knob reaches at most half its depth over a body, and only where the two knobs
// face each other. More spacing costs board size: at 4 pieces on a phone the tray's two rows of
// pieces are what limits the board.
constexpr float kSpread = 0.25f;

// The coarsest cut: the controller finds its corner pieces with a tolerance of 0.01 world units,
// and one pixel of a cut at fewer pixels per unit is more than that, so a piece a pixel narrower
// than its neighbour would be missed and the finished picture drawn at the wrong size.
constexpr int kMinPixelsPerUnit = 110;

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
  float width() const { return right - left; }
  float height() const { return top - bottom; }
  Rect rect() const { return {left, bottom, right - left, top - bottom}; }
};

// What pieces whose top-left corners lie in `z` can cover.
Box Covered(const Rect& z, float cw, float ch) {
  return {z.x - kKnob * cw - kShadow, z.xMax() + (1 + kKnob) * cw + kShadow, z.y - (1 + kKnob) * ch - kShadow,
          z.yMax() + kKnob * ch + kShadow};
}

// What pieces resting in the slots of `zones` cover (the spread sends every piece to a slot
// before it is drawn, so no piece shows anywhere else in the zones).
Box SlotsCovered(const std::vector<Rect>& zones, Vector2 cell, Vector2 footprint) {
  std::vector<Vector2> slots = TraySlots(zones, cell, footprint);
  if (slots.empty()) return {0, 0, 0, 0};
  Box b = Covered({slots[0].x, slots[0].y, 0, 0}, cell.x, cell.y);
  for (Vector2 p : slots) b.Add(Covered({p.x, p.y, 0, 0}, cell.x, cell.y));
  return b;
}

// How many footprints fit along a range of corners `span` long.
int Fit(float span, float step) { return span < 0 ? 0 : static_cast<int>(std::floor(span / step + 1e-3f)) + 1; }

enum class Kind { Wing, Strip, Corner, Side, Below };

struct Candidate {
  TableLayout layout;
  float boardPx = 0;
  float fill = 0;  // the share of the band the layout covers
};

// One arrangement at board scale `s`: `a`, `b` are its sizes (wing: extra columns; strip: rows;
// side and below: columns and rows of the free zone).
Candidate Try(Kind kind, int a, int b, float s, float w, float h, const Rect& band, int cols, int rows) {
  Candidate c;
  TableLayout& l = c.layout;
  l.scale = s;
  l.boardWidth = kPictureWidth * s;
  l.boardHeight = kPictureHeight * s;
  l.bandPx = band;
  const float cw = l.boardWidth / cols, ch = l.boardHeight / rows;
  const float fw = cw * (1 + 2 * kSpread * kKnob), fh = ch * (1 + 2 * kSpread * kKnob);
  l.cell = {cw, ch};
  l.footprint = {fw, fh};
  const float frame = kFrame * s;
  const float frameH = l.boardHeight + 2 * frame;
  const Rect left{kLeftMinX, kSideMinY, kLeftMaxX - kLeftMinX, kSideMaxY - kSideMinY};

  // The tray beside the board (wing, strip, side) or the zone under it (below).
  Box tray{0, 0, 0, 0};
  Rect free{};  // the top or bottom zone's corners
  bool hasFree = false;
  switch (kind) {
    case Kind::Wing:
    case Kind::Strip:
    case Kind::Corner:
      l.toLeft = true;
      l.zones.push_back(left);
      if (kind == Kind::Wing && a > 0) {
        free = {kLeftMinX - a * fw, kSideMinY, (a - 1) * fw, kSideMaxY - kSideMinY};
        hasFree = true;
        tray = SlotsCovered({left, free}, l.cell, l.footprint);
      } else {
        tray = SlotsCovered({left}, l.cell, l.footprint);
      }
      break;
    case Kind::Side: {
      free = {0, 0, (a - 1) * fw, (b - 1) * fh};
      Box z = Covered(free, cw, ch);
      if (z.height() < frameH) {  // as tall as the board: the same pieces, further apart
        free.y -= (frameH - z.height()) / 2;
        free.height += frameH - z.height();
      }
      hasFree = true;
      tray = SlotsCovered({free}, l.cell, l.footprint);
      break;
    }
    case Kind::Below:
      break;
  }
  // The board: right of the tray, level with its middle; or alone (below).
  float boardLeft = kind == Kind::Below ? 0 : tray.right + kGap + frame;
  float boardTop = kind == Kind::Below    ? 0
                   : kind == Kind::Corner ? tray.top - frame
                                          : (tray.top + tray.bottom) / 2 + l.boardHeight / 2;
  l.boardTopLeft = {boardLeft, boardTop, 0};
  const Box board{boardLeft - frame, boardLeft + l.boardWidth + frame, boardTop - l.boardHeight - frame,
                  boardTop + frame};
  Box all = board;
  if (kind != Kind::Below) all.Add(tray);
  if (kind == Kind::Strip || kind == Kind::Corner || kind == Kind::Below) {
    // Rows of pieces under everything (under the board alone, beside the tray, for a corner):
    // the highest corner keeps a knob, the shadow and kGap below.
    int rowsUnder = kind == Kind::Below ? b : a;
    const Box& over = kind == Kind::Corner ? board : all;
    float yTop = over.bottom - kGap - kKnob * ch - kShadow;
    float x0 = over.left + kKnob * cw + kShadow, x1 = over.right - (1 + kKnob) * cw - kShadow;
    if (kind == Kind::Below) {
      float span = (a - 1) * fw, mid = boardLeft + l.boardWidth / 2 - cw / 2;
      if (span > x1 - x0) x0 = mid - span / 2, x1 = mid + span / 2;  // wider than the board
    }
    if (x1 < x0) return c;  // no room: not a candidate
    free = {x0, yTop - (rowsUnder - 1) * fh, x1 - x0, (rowsUnder - 1) * fh};
    hasFree = true;
    Box z = SlotsCovered({free}, l.cell, l.footprint);
    if (kind == Kind::Below) tray = z;
    all.Add(z);
  }
  l.tray = tray.rect();
  l.toBottom = kind == Kind::Strip || kind == Kind::Corner || kind == Kind::Below;
  l.toTop = hasFree && !l.toBottom;
  l.toLeft = kind == Kind::Wing || kind == Kind::Strip || kind == Kind::Corner;
  if (hasFree) {
    l.zones.push_back(free);
    // The controller's top and bottom zones: x = c.x - dd.x/2 - do.x/2 .. c.x + dd.x/2 - do.x/2;
    // top y = max.y + do.y .. max.y + do.y + dd.y; bottom y = min.y - do.y .. min.y - size.y -
    // dd.y - do.y (c, min, max, size of the board).
    float cx = boardLeft + l.boardWidth / 2, minY = boardTop - l.boardHeight;
    float ddx = free.width, dox = 2 * (cx - free.center().x);
    if (l.toTop) {
      l.decomposeDistance = {ddx, free.height};
      l.decomposeOffset = {dox, free.y - boardTop};
    } else {
      l.decomposeDistance = {ddx, free.height - l.boardHeight};
      l.decomposeOffset = {dox, minY - free.yMax()};
    }
  }
  l.capacity = static_cast<int>(TraySlots(l.zones, l.cell, l.footprint).size());
  if (l.capacity < cols * rows) return c;
  float spread = 0;
  for (const Rect& z : l.zones) {
    Box b = Covered(z, cw, ch);
    spread += b.width() * b.height();
  }
  l.density = l.boardWidth * l.boardHeight / spread;
  const char* names[] = {"wing", "strip", "corner", "side", "below"};
  l.arrangement = names[static_cast<int>(kind)];
  l.pieceArea = all.rect();
  all = {all.left - kMargin, all.right + kMargin, all.bottom - kMargin, all.top + kMargin};
  // Fit into the band: world units per pixel from whichever way is tighter.
  float perPx = std::max(all.width() / band.width, all.height() / band.height);
  l.orthographicSize = perPx * h / 2;
  // The band's centre in world units, placed on the middle of the layout.
  float bandCx = band.x + band.width / 2 - w / 2, bandCy = band.y + band.height / 2 - h / 2;
  l.cameraCentre = {(all.left + all.right) / 2 - bandCx * perPx, (all.top + all.bottom) / 2 - bandCy * perPx};
  c.boardPx = l.boardHeight / perPx;
  c.fill = all.width() * all.height() / (perPx * perPx * band.width * band.height);
  return c;
}

}  // namespace

std::vector<Vector2> TraySlots(const std::vector<Rect>& zones, Vector2 /*cell*/, Vector2 footprint) {
  std::vector<Vector2> slots;
  if (footprint.x <= 0 || footprint.y <= 0) return slots;
  auto overlaps = [&](Vector2 a, Vector2 b) {
    return std::abs(a.x - b.x) < footprint.x - 1e-3f && std::abs(a.y - b.y) < footprint.y - 1e-3f;
  };
  for (const Rect& z : zones) {
    int nx = Fit(z.width, footprint.x), ny = Fit(z.height, footprint.y);
    float px = nx > 1 ? z.width / (nx - 1) : 0, py = ny > 1 ? z.height / (ny - 1) : 0;
    size_t earlier = slots.size();
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        Vector2 p{z.x + i * px, z.yMax() - j * py};
        bool clear = true;
        for (size_t k = 0; k < earlier && clear; ++k) clear = !overlaps(p, slots[k]);
        if (clear) slots.push_back(p);
      }
  }
  return slots;
}

Vector2 WorldToPixels(const TableLayout& l, Vector2 world, int width, int height) {
  const float perPx = 2 * l.orthographicSize / std::max(1, height);  // world units per pixel
  return {(world.x - l.cameraCentre.x) / perPx + width / 2.0f, (world.y - l.cameraCentre.y) / perPx + height / 2.0f};
}

float CanvasPerPixel(int width, int height) {
  return 1.0f / engine::ui::ExpandScale(static_cast<float>(width), static_cast<float>(height));
}

Vector2 WorldToCanvas(const TableLayout& l, Vector2 world, int width, int height) {
  return WorldToPixels(l, world, width, height) * CanvasPerPixel(width, height);
}

Rect BandInWorld(const TableLayout& l, int width, int height) {
  const float perPx = 2 * l.orthographicSize / std::max(1, height);
  return {l.cameraCentre.x + (l.bandPx.x - width / 2.0f) * perPx, l.cameraCentre.y + (l.bandPx.y - height / 2.0f) * perPx,
          l.bandPx.width * perPx, l.bandPx.height * perPx};
}

WonPlaces PlaceWonInTray(const TableLayout& l, int width, int height, Vector2 next, Vector2 sticker, float gap) {
  const Vector2 c0 = WorldToCanvas(l, {l.tray.x, l.tray.y}, width, height);
  const Vector2 c1 = WorldToCanvas(l, {l.tray.xMax(), l.tray.yMax()}, width, height);
  const Vector2 middle = (c0 + c1) * 0.5f, room = c1 - c0;
  const Vector2 sideBySide{next.x + gap + sticker.x, std::max(next.y, sticker.y)};
  const Vector2 stacked{std::max(next.x, sticker.x), next.y + gap + sticker.y};
  if (room.y / stacked.y >= room.x / sideBySide.x) {
    const float top = middle.y + stacked.y / 2;
    return {{middle.x, top - next.y / 2}, {middle.x, top - next.y - gap - sticker.y / 2}};
  }
  const float left = middle.x - sideBySide.x / 2;
  return {{left + next.x / 2, middle.y}, {left + next.x + gap + sticker.x / 2, middle.y}};
}

void ScatterAsLaidOut(PuzzleController& puzzle, const TableLayout& l, float snapDistance) {
  puzzle.decomposeToLeft = l.toLeft;
  puzzle.decomposeToRight = false;
  puzzle.decomposeToTop = l.toTop;
  puzzle.decomposeToBottom = l.toBottom;
  puzzle.decomposeDistance = l.decomposeDistance;
  puzzle.decomposeOffset = l.decomposeOffset;
  puzzle.allowedDistance = snapDistance * l.scale;
}

TableLayout LayoutTable(int width, int height, int cols, int rows) {
  float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  cols = std::max(cols, 1);
  rows = std::max(rows, 1);
  const int pieces = cols * rows;
  // The canvas scale the UI uses (expand from 1280 × 720, turned upright) gives the top bar and
  // banner in pixels.
  float ui = engine::ui::ExpandScale(w, h);
  float top = look::kTopBar * ui, bottom = look::kBannerReserve * ui;
  Rect band{0, bottom, w, std::max(h * 0.3f, h - top - bottom)};
  struct Shape {
    Kind kind;
    int a, b;
  };
  std::vector<Shape> shapes;
  for (int e = 0; e <= 4; ++e) shapes.push_back({Kind::Wing, e, 0});
  for (int r = 1; r <= 4; ++r) {
    shapes.push_back({Kind::Strip, r, 0});
    shapes.push_back({Kind::Corner, r, 0});
  }
  // Free trays with no spare row or column.
  for (int c = 1; c <= pieces; ++c)
    for (int r = 1; r <= pieces; ++r)
      if (c * r >= pieces && (c - 1) * r < pieces && c * (r - 1) < pieces) {
        shapes.push_back({Kind::Side, c, r});
        shapes.push_back({Kind::Below, c, r});
      }
  // The largest board; among boards within kCloseEnough of it, the layout that fills most of the
  // band (pieces further apart, no empty third under a tray beside the board).
  constexpr float kCloseEnough = 0.99f;
  std::vector<Candidate> all;
  float largest = 0;
  for (const Shape& shape : shapes)
    for (int ppu = kBasePixelsPerUnit * 10 / 6; ppu >= kMinPixelsPerUnit; --ppu) {
      float s = static_cast<float>(kBasePixelsPerUnit) / ppu;
      Candidate c = Try(shape.kind, shape.a, shape.b, s, w, h, band, cols, rows);
      c.layout.pixelsPerUnit = ppu;
      if (c.boardPx <= 0) continue;
      largest = std::max(largest, c.boardPx);
      all.push_back(std::move(c));
    }
  const Candidate* best = nullptr;
  for (const Candidate& c : all)
    if (c.boardPx >= largest * kCloseEnough && (!best || c.fill > best->fill)) best = &c;
  return best ? best->layout : TableLayout{};
}

}  // namespace app

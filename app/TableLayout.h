// TableLayout: where the puzzle screen puts the board, which scatter zones it turns on, and how
// the camera frames them, for one screen shape and one grid.
//
// The puzzle controller's left and right zones are fixed world rectangles (the top-left corners
// of loose pieces land in x -7..-1 or 10..14.5, y -6.5..2), so a board between the two could
// only be as wide as the 11-unit gap between them minus a piece, and every piece would still
// reach onto it. Instead the screen uses the left zone as a tray and puts the board to its
// right, scaled up as far as the band between the top bar and the banner strip allows:
//
//   - the tray: every point a loose piece can cover from the left zone (its knobs and shadow
//     included), for the grid's piece size at the chosen board scale;
//   - the board: the assembled picture (9 × 6.75 world units at scale 1), `kGap` right of the
//     tray, its middle level with the tray's middle;
//   - the camera: the smallest view that holds tray and board with a margin inside the band.
//
// What limits the board is the tray's height (its corners span 8.5 units plus a piece) on wide
// screens, and the band's width on squarer ones; the scale is the largest that fits, in steps of
// whole pixels per unit of the cut.
// The board's area is held to kDensity of the tray's, or the pieces would lie in deep piles. A
// second zone makes room for a larger board where the band has it: on wide screens the top zone
// placed as the tray's left-hand extension (its x and y ranges are settings relative to the
// board), on tablets the bottom zone as a shallow strip under tray and board. The pieces then
// split between the two (the controller picks a side per piece).
//
// All coordinates are world units unless named `px` (screen pixels, y up from the bottom).
#pragma once

#include "platform/Math.h"

namespace app {

struct TableLayout {
  float scale = 1;             // board world size / (9 × 6.75)
  // The board is scaled by cutting at fewer pixels per unit (scale = the game's usual cut's
  // pixels per unit / this), not by scaling the puzzle object: under a scaled parent the world
  // positions of gliding pieces round too coarsely for a glide ever to count as arrived.
  int pixelsPerUnit = 178;
  engine::Vector3 boardTopLeft;  // world position of the puzzle object (the picture's top-left)
  float boardWidth = 9, boardHeight = 6.75f;
  // Scatter settings for the puzzle controller.
  bool toTop = false;     // the top zone, used as the tray's left-hand extension
  bool toBottom = false;
  engine::Vector2 decomposeDistance{5, 5};
  engine::Vector2 decomposeOffset{1, 1};
  // Everything loose pieces can cover, and the tray of the left zone alone (world rectangles:
  // x, y = bottom-left).
  engine::Rect pieceArea, tray;
  float density = 0;  // the board's area over the trays' (per zone, for its share of pieces)
  // The camera.
  float orthographicSize = 5;
  engine::Vector2 cameraCentre;
  // The band between the top bar and the banner strip, in screen pixels (y up).
  engine::Rect bandPx;

  engine::Vector3 boardCentre() const {
    return {boardTopLeft.x + boardWidth / 2, boardTopLeft.y - boardHeight / 2, boardTopLeft.z};
  }
  // The board's height on the screen, in pixels, at the starting view.
  float BoardPixelHeight(int screenHeight) const { return boardHeight * screenHeight / (2 * orthographicSize); }
};

// The layout for a screen of width × height pixels and a grid of cols × rows.
TableLayout LayoutTable(int width, int height, int cols, int rows);

}  // namespace app

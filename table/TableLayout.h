// TableLayout: where the puzzle screen puts the board, which scatter zones it turns on, how the
// camera frames them and where in the zones the pieces come to rest, for one screen shape and one
// grid.
//
// The puzzle controller's left and right zones are fixed world rectangles (the top-left corners
// of loose pieces land in x -7..-1 or 10..14.5, y -6.5..2); its top and bottom zones are free
// rectangles set relative to the board (only one of them at a time here: they share their
// settings). The right zone is never on: its fixed place lies where the board goes. The layout
// tries these arrangements and keeps the one with the largest board on the screen:
//
//   - "wing": the left zone as the tray, optionally widened to the left by the top zone (whole
//     columns of pieces), the board to its right (wide screens);
//   - "strip": the left zone beside the board and the bottom zone as rows of pieces under both
//     (tall screens);
//   - "corner": the same, with the board level with the tray's top and the rows under the board
//     alone, beside the tray's lower end;
//   - "side": the top zone alone as a tray of columns × rows of pieces left of the board (the
//     left zone off), for boards whose pieces are too large for the left zone's fixed span;
//   - "below": the bottom zone alone as rows of pieces under the board (the left zone off), for
//     screens taller than the board and its tray side by side.
//
// Each arrangement must hold every piece without one body covering another: the zones are laid
// out as slots (`TraySlots`) one `footprint` apart, a piece's body plus half a knob on each side
// (so neighbours' knobs may meet, their bodies never), and the layout keeps only arrangements
// with a slot for every piece. LoosePieces moves the scattered pieces to such slots before they
// are drawn, so what the camera must frame is what pieces in the slots cover. The board is
// scaled by cutting at fewer pixels per unit, in whole-pixel steps, as far as the band between
// the top bar and the banner strip allows; what limits it is that band's height on wide screens
// (tray and board stand side by side) and its width on squarer ones.
//
// All coordinates are world units unless named `px` (screen pixels, y up from the bottom).
#pragma once

#include <vector>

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
  bool toLeft = true;
  bool toTop = false;
  bool toBottom = false;
  engine::Vector2 decomposeDistance{5, 5};
  engine::Vector2 decomposeOffset{1, 1};
  // Everything loose pieces can cover, and the tray where the start button and the buttons of
  // the win stand (the zone beside the board, or under it) (world rectangles: x, y = bottom-left).
  engine::Rect pieceArea, tray;
  float density = 0;  // the board's area over the area the pieces may cover
  // Where pieces rest: the enabled zones' ranges of top-left corners (x, y = bottom-left), one
  // piece's cell, the spacing of slots, and how many slots the zones hold (at least the pieces).
  std::vector<engine::Rect> zones;
  engine::Vector2 cell, footprint;
  int capacity = 0;
  const char* arrangement = "wing";  // "wing", "strip", "corner", "side" or "below"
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

// The mapping between the world at the layout's starting view (camera on cameraCentre, at
// orthographicSize) and a width × height screen: screen pixels (y up) of a world point, canvas
// units per pixel (the canvas expands from 1280 × 720), and both together: a world point in
// canvas units from the screen's bottom-left.
engine::Vector2 WorldToPixels(const TableLayout& l, engine::Vector2 world, int width, int height);
float CanvasPerPixel(int width, int height);
engine::Vector2 WorldToCanvas(const TableLayout& l, engine::Vector2 world, int width, int height);
// The band between the top bar and the banner strip (bandPx) in world units at the starting view.
engine::Rect BandInWorld(const TableLayout& l, int width, int height);

// Where a won screen with two items, Next and the new sticker (`next` and `sticker` their sizes
// in canvas units), puts them: together in the middle of the tray, which is empty once the
// pieces are home and clear of the picture, `gap` apart, one above the other (Next on top) or
// side by side (Next on the left), whichever leaves the tray more room around them. Centres, in
// canvas units from the screen's bottom-left.
struct WonPlaces {
  engine::Vector2 next, sticker;
};
WonPlaces PlaceWonInTray(const TableLayout& l, int width, int height, engine::Vector2 next, engine::Vector2 sticker,
                         float gap);

// The top-left corners at which pieces of `cell` size rest in `zones` with their footprints
// (`footprint` wide and high, centred on the body) apart: a grid per zone, spread evenly over
// its range, leaving out slots that would overlap one of an earlier zone.
std::vector<engine::Vector2> TraySlots(const std::vector<engine::Rect>& zones, engine::Vector2 cell,
                                       engine::Vector2 footprint);

}  // namespace app

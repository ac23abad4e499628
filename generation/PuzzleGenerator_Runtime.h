// PuzzleGenerator_Runtime: cuts a picture into a grid of jigsaw pieces at run time and builds
// them in the scene as a playable puzzle.
//
// CreatePuzzle(), in order:
//   1. reseeds engine::Random with Random::NewSeed() (the engine's one seed source: the clock's
//      millisecond, pinned in the headless World), or with `seedOverride` when one is set (a
//      tool's seed, or the seed of a puzzle in progress cut again); kept in `seedUsed`;
//   2. clamps `pixelsPerUnit` to 10..1024 and `cols`, `rows` to 2..35, writing them back;
//   3. starts a new `puzzleGrid`;
//   4. GeneratePuzzlePieces: the eight edge strips are derived once from the tab template
//      (MakeEdgeStrips); then cell by cell, row by row from the top, left to right: the top and left
//      edges are the complements (3 - k) of the neighbours' bottom and right, the bottom and then the
//      right edge are drawn (Random::Range(1, 3): 1 tab, 2 blank) unless they lie on the border
//      (0, flat); the cell's outline is built (PuzzleElement); its pixels are lifted out of the
//      picture through the outline; its pivot is set to the cell's top-left corner;
//   5. CreateSceneObjects: a root "Puzzle_<picture>_<cols>x<rows>" at the origin with one child
//      "piece_<x>x<y>" per cell in grid order, each showing sprite "piece_<i>" at
//      (cell.x·x, -cell.y·y, 0); with `useShadows` each piece gets a first child
//      "<piece>_Shadow", a copy of it at `shadowOffset`, tinted `shadowColor`, sorting order -1;
//      `material`, when set, goes on the pieces (after the copy, so shadows keep the default);
//   6. adds a PuzzleController to the root and keeps it in `puzzle`;
//   7. prepares it.
// Steps 4 to 7 are guarded: a failure (a missing picture or template, a template higher than
// wide, a texture operation that refused, ...) logs "SOMETHING WENT WRONG! " with a line break
// and the failure's text, and CreatePuzzle returns whatever `puzzle` then holds. What was built
// before the failure stays in the scene; every call adds a new root and releases nothing.
//
// Grid and units: cell (x, y) is column x from the left, row y from the TOP of the picture, at
// puzzleGrid[y·cols + x]. Outlines are in template pixels (a cell is `elementBaseSize` wide); the
// size ratio ((W / cols) / base, (H / rows) / base) scales them to picture pixels, and a cell is
// ((W / cols) / ppu, (H / rows) / ppu) world units.
//
// Speed: the pixels never go through Color arrays. Cells with the same four edge kinds have the
// same outline, so each distinct outline is built once per generation and shared (at most 81),
// and only as its alpha (OutlineAlpha: the outline texture's alpha channel, byte for byte).
// A piece's pixels are read straight from the picture into its texture: where the stretched
// outline is uniform (the opaque square, the empty bands) a row segment is copied with a fixed
// alpha, and only the texels near the outline's edges are blended (four at a time where the
// target has SSE2, in the same single-precision steps); the bytes are those of reading the
// block with GetPixels and masking it with the pixel-array TextureUtility::ApplyMask
// (ExtractFromImage uses TextureUtility::ApplyMaskToBlock, the same bytes again). Nothing is kept
// between generations. The edges, outlines and blocks are worked out cell by cell first; the
// masking, most of the time, then spreads over worker threads (engine::ParallelFor), each piece
// read only from the picture and its outline.
//
// Main thread only (the workers touch nothing but the pieces' pixels).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generation/PuzzleElement.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Texture.h"
#include "play/PuzzleController.h"

class PuzzleGenerator_Runtime : public engine::Component {
 public:
  engine::TexturePtr image;          // the picture; its name names the puzzle
  engine::TexturePtr subElement;     // the tab template (pointing up, root on the bottom row)
  engine::MaterialPtr material;      // optional; the pieces' material
  int cols = 2;                      // clamped to 2..35 by CreatePuzzle
  int rows = 2;                      // clamped to 2..35 by CreatePuzzle
  int elementBaseSize = 200;         // a cell's side in template pixels
  int pixelsPerUnit = 100;           // clamped to 10..1024 by CreatePuzzle
  bool useShadows = false;
  engine::Vector3 shadowOffset{0.1f, -0.1f, 1};
  engine::Color shadowColor{0, 0, 0, 0.5f};
  std::vector<PuzzleElement> puzzleGrid;  // the cells of the last generation, rows × cols
  engine::Ref<PuzzleController> puzzle;   // the controller of the last generated puzzle

  // Tools that need a repeatable cut (`jigsaw cut --seed N`) set this; the game leaves it empty
  // and every generation takes a fresh seed from Random::NewSeed().
  std::optional<int32_t> seedOverride;
  // The seed the last CreatePuzzle cut with: cutting again with it as `seedOverride` gives the
  // same pieces (the puzzle in progress comes back this way).
  int32_t seedUsed = 0;
  // Threads that mask the pieces (natively; the browser uses one): 0 takes engine::FreeCores().
  // The pieces are the same bytes whatever the count.
  int workerThreads = 0;

  PuzzleController* CreatePuzzle();
  // Fills puzzleGrid and returns the size ratio.
  engine::Vector2 GeneratePuzzlePieces(int _cols, int _rows, const engine::TexturePtr& _subElement,
                                       int _elementBaseSize, const engine::TexturePtr& _image);
  // One piece's pixels: the cell's rectangle of the picture grown by the outline's extensions
  // (`_elementBaseOffset`, in template pixels, scaled by the ratio), with the outline's alpha.
  static engine::TexturePtr ExtractFromImage(const engine::TexturePtr& _image, const engine::TexturePtr& _maskTexture,
                                             int _x, int _y, int _elementBaseSize, engine::Rect _elementBaseOffset,
                                             engine::Vector2 _elementSizeRatio);
  engine::GameObject* CreateSceneObjects();

  // "Puzzle_" + picture + "_" + cols + "x" + rows: the root's name and its progress key.
  static std::string PuzzleName(const std::string& picture, int cols, int rows);
  // ((width / cols) / base, (height / rows) / base) in floats.
  static engine::Vector2 SizeRatio(int width, int height, int cols, int rows, int base);
  // ((width / cols) / ppu, (height / rows) / ppu) in floats: one cell in world units.
  static engine::Vector2 CellSize(int width, int height, int cols, int rows, int ppu);
};

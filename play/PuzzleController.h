// PuzzleController: one jigsaw puzzle while it is played.
//
// A component on the puzzle object, whose direct children are the pieces (in the cutter's order,
// row by row from the top-left). Prepare() makes one PuzzlePiece record per child — the child's
// local position and rotation are its home — and works out the picture's outline. The game
// controller then scatters it (DecomposePuzzle) or, under inverted rules, marks every piece as
// moved without moving it (NonrandomPuzzle), and calls ProcessPuzzle once per frame with the
// world pointer position, whether dragging is held and whether rotating is held.
//
// Two lists of piece indices drive play: `movedPieces` (away from their places) and
// `piecesInMovement` (gliding). Both keep insertion order and accept duplicates. The puzzle is
// assembled exactly when both exist and are empty, so the game learns of completion one frame
// after the last glide ended.
//
// Per frame, ProcessPuzzle: glides the moving pieces (stopping at the first arrival), picks up the
// first moved piece under the pointer while drag is held and nothing is held (so sliding a held
// pointer onto a loose piece picks it up), makes the held piece follow the pointer, turns and
// tilts it, and on release either sends it home (close enough, or inverted rules) or leaves it
// where it was dropped (rescued to y = -5 when dropped too low).
//
// Where pieces land may be left to the table (its hooks below): a scatter's places, given the
// random ones, and where a piece released away from its place glides to. Unset, the rules above
// hold as they stand.
//
// Tap-to-place (`tapToPlace`, off unless the screen turns it on) sits beside the drag: a press
// that moves less than `tapSlopMillimetres` is a tap. A tap on a loose piece lifts it
// (`liftedPiece`, drawn as held); a tap on the lifted piece's place, or within
// `tapNearMillimetres` of it, sends it home as a guided placement (GuidedPlacement.h); a tap
// elsewhere on the table drops it there; a tap on another loose piece lifts that one instead; a
// drag of any piece ends the lift. A tap far off is only a drop.
//
// Snap growth: a release outside the snap distance but within `nearMissFactor` times
// `allowedDistance` of home is a near miss; each one widens that piece's snap distance by
// `snapGrowthFactor` times `allowedDistance`, up to `snapLimitFactor` times it, and placing the
// piece sets it back. Every first try has `allowedDistance` itself.
//
// Placed pieces are saved as text: every index not on the moved list, in increasing order, each
// followed by "|" (e.g. "0|2|").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "play/PuzzlePiece.h"
#include "play/PuzzleState.h"

class PuzzleController : public engine::Component {
 public:
  // Settings.
  bool decomposeToLeft = true;
  bool decomposeToRight = true;
  bool decomposeToTop = false;
  bool decomposeToBottom = false;
  engine::Vector2 decomposeDistance{5, 5};   // width (x) and depth (y) of the top and bottom zones
  bool calculateDecomposeOffset = false;     // Prepare sets decomposeOffset = maxPieceSize / 2
  engine::Vector2 decomposeOffset{1, 1};     // gap to the top/bottom zones (y); zones shift left by x/2
  bool randomizeRotation = false;
  float movementTime = 0.1f;                 // smoothing time of a glide, seconds
  float rotationSpeed = 10;                  // × 10 degrees per second while rotate is held
  float dragOffsetZ = 0;                     // how far a held piece is lifted toward the viewer
  float dragTiltSpeed = 0;                   // 0: no tilt
  float mobileDragOffsetY = 0.5f;            // kept for scene compatibility; nothing reads it
  static constexpr float kAllowedDistance = 0.5f;
  float allowedDistance = kAllowedDistance;  // in place when closer than this to home (x, y)
  float allowedRotation = 10;                // and turned less than this from the home turn
  float finalTransparency = 1.0f;            // alpha of the assembled material
  bool invertedRules = true;                 // every release counts as placed; the game sets it

  // Hooks: where pieces land, decided by the table. Unset, a scatter keeps its random places and
  // a dropped piece stays where it was dropped.
  // The places the pieces of a scatter glide to, given the random ones (one per piece, in piece
  // order; a list of another length is ignored).
  std::function<std::vector<engine::Vector3>(const std::vector<engine::Vector3>& random)> scatterPlaces;
  // Where piece `id`, released away from its place and left at `at` (world, after the bottom-edge
  // rescue), glides to; `at` itself leaves it there.
  std::function<engine::Vector3(int id, engine::Vector3 at)> dropPlace;
  float dropGlideTime = 0.12f;               // smoothing time of that glide, seconds

  // Tap-to-place. 5 mm: a child's finger rolls and slides a few millimetres in a tap, while a drag
  // that brings a piece anywhere travels further; a short drag taken as a tap only lifts the
  // piece where it lies, so the generous side costs nothing.
  bool tapToPlace = false;
  float tapSlopMillimetres = 5;
  // How far outside its place (the piece's opaque part at home) a tap still sends it home: about
  // a fingertip's width, the scale of a young child's miss; never half the place or more.
  float tapNearMillimetres = 8;
  // The smoothing time of a guided placement's glide: slow enough for the eye to follow it home.
  float guideGlideTime = 0.2f;
  int liftedPiece = -1;                      // lifted by a tap, -1 when none

  // Snap growth, in multiples of `allowedDistance`.
  float nearMissFactor = 3;
  float snapGrowthFactor = 0.5f;
  float snapLimitFactor = 2;

  // A piece that GuidedPlacement asked to send home; sent at the start of the next frame.
  int guidedPiece = -1;

  // Run-time state.
  PuzzleState state = PuzzleState::None;
  engine::Bounds puzzleBounds;               // the picture's outline with the current rotations
  engine::Bounds puzzleDefaultBounds;        // the same, unrotated
  int topLeftPiece = -1;
  int bottomRightPiece = -1;
  engine::Vector2 maxPieceSize{0, 0};
  std::optional<std::vector<PuzzlePiece>> pieces;     // absent until Prepare
  std::optional<std::vector<int>> movedPieces;        // away from their places
  std::optional<std::vector<int>> piecesInMovement;   // gliding
  int currentPiece = -1;                     // the held piece, -1 when none
  engine::Vector2 pieceCenterOffset;
  engine::Vector2 oldPointerPosition;
  engine::MaterialPtr pieceMaterial_assembled;
  engine::Vector3 offset;                    // held piece position minus pointer at pick-up

  void Prepare();
  PuzzleState ProcessPuzzle(engine::Vector3 _pointerPosition, bool _dragInput, bool _rotateInput);
  void DecomposePuzzle();
  void NonrandomPuzzle();
  void CalculateBounds();
  bool IsPieceInPlace(int _id, float _allowedDistance, float _allowedRotation) const;
  int GetPointedPieceId(engine::Vector3 _pointerPosition, bool _onlyMoved) const;
  engine::Vector2 GetPieceCenterOffset(int _id) const;
  int GetPieceId(const PuzzlePiece* _piece) const;
  PuzzlePiece* GetCurrentPiece();
  void MovePiece(int _id, engine::Vector3 _targetPosition, bool _useLocalSpace, float _movementTime);
  void ReturnPiece(int _id, float _movementTime);
  void ReturnPiece(int _id) { ReturnPiece(_id, movementTime); }
  void ReturnCurrentPiece(float _movementTime);
  void ReturnAll(float _movementTime);
  void SetPiecesActive(bool isActive);
  bool IsAssembled() const;
  void SaveProgress(const std::string& _saveKey) const;
  void LoadProgress(const std::string& _saveKey);

  // The distance within which piece `id` snaps home now (grown after its near misses).
  float SnapDistance(int _id) const;
  int NearMisses(int _id) const;
  // Whether a tap at `_pointerPosition` (world) is on piece `_id`'s place or near it.
  bool IsNearHome(int _id, engine::Vector3 _pointerPosition) const;

  // The progress text as SaveProgress stores it.
  std::string ProgressText() const;

 private:
  int pieceCount() const { return pieces ? static_cast<int>(pieces->size()) : 0; }
  bool validIndex(int id) const { return id >= 0 && id < pieceCount(); }
  // Sends loose piece `id` home on a guided glide; false when it is not loose.
  bool SendHome(int id);
  // The held piece back in the plane of the loose pieces, untilted.
  void SetDown(engine::Transform& t) const;
  // A tap on the table with a piece lifted: home when near its place, else dropped there.
  PuzzleState TapTable(engine::Vector3 pointer);
  float WorldPerMillimetre() const;

  std::vector<int> nearMisses_;               // per piece, since it was last placed
  bool pointerDown_ = false;                  // drag input of the last frame
  engine::Vector2 pressStart_;                // world, where the current press began
  bool pressMoved_ = false;                   // it went beyond the tap slop
  int pressPicked_ = -1;                      // the piece picked up on the press frame
};

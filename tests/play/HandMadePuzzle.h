// Hand-made puzzles and scene pieces for the play tests.
//
// BuildHandMadePuzzle lays out a grid of plain coloured tiles exactly as the cutter does: a root
// "Puzzle_" + picture + "_" + cols + "x" + rows at the origin, one child per cell in row order from
// the top-left named "piece_" + x + "x" + y, each a sprite with its pivot at the cell's top-left
// corner at world position (cell.x·x, −cell.y·y, 0). With shadows, every piece gets a first child
// "<piece>_Shadow". MakeHandMadePuzzle also adds the PuzzleController and prepares it.
//
// The test camera ("Main Camera", orthographic size 5 at (4, −2, −10)) on a 1024×512 screen maps
// whole pixels to world points that floats hold exactly (1/256 steps), so a press and a release at
// the same pixel leave a dragged piece exactly where it was.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/MessageBus.h"
#include "platform/SpriteRenderer.h"
#include "play/PuzzleController.h"
#include "catalogue/Messages.h"

// Readable states in test failures.
inline void PrintTo(PuzzleState s, std::ostream* os) {
  static const char* const names[] = {"None",        "DragPiece",       "ReturnPiece", "DropPiece",
                                      "RotatePiece", "PuzzleAssembled", "LiftPiece"};
  int i = static_cast<int>(s);
  *os << (i >= 0 && i < 7 ? names[i] : "?");
}

namespace handmade {

inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 512;
inline constexpr float kPixelsPerUnit = 16;

engine::GameObject* BuildHandMadePuzzle(const std::string& picture, int cols, int rows,
                                        engine::Vector2 cell = {2, 2}, bool shadows = false);
// The cutter's sequence: build, add the controller, Prepare.
PuzzleController* MakeHandMadePuzzle(const std::string& picture, int cols, int rows, engine::Vector2 cell = {2, 2},
                                     bool shadows = false);
// A whole-picture sprite of width × height world units with the given pivot, on its own object.
engine::SpriteRenderer* MakePicture(const std::string& name, engine::Vector2 size, engine::Vector2 pivot);

// "Main Camera" with a Camera (orthographic size 5 at (4, −2, −10)).
engine::Camera* MakeMainCamera(engine::Vector3 position = {4, -2, -10}, float size = 5);

// The whole pixel nearest to where `world` appears through the main camera.
engine::Vector2 ScreenPoint(engine::Vector3 world);
// World centre of a piece's cell (its pivot is the top-left corner).
engine::Vector3 PieceCentre(const PuzzleController& puzzle, int id);
engine::Vector3 PiecePosition(const PuzzleController& puzzle, int id);
engine::Vector3 HomePosition(const PuzzleController& puzzle, int id);

// A clip of `frames` mono samples, all equal to `level`, at 48 kHz.
engine::AudioClipPtr MakeClip(const std::string& name, float level, int frames = 480);

// Listens for "QUESTIONOVER" while enabled and keeps every value it received.
class QuestionOverRecorder : public engine::Component {
 public:
  std::vector<float> values;
  void OnEnable() override {
    engine::MessageBus::AddListener(msg::QUESTIONOVER, engine::Listener::Of(this, &QuestionOverRecorder::OnMessage));
  }
  void OnDisable() override {
    engine::MessageBus::RemoveListener(msg::QUESTIONOVER,
                                       engine::Listener::Of(this, &QuestionOverRecorder::OnMessage));
  }
  void OnMessage(const engine::Message& m) { values.push_back(m.AsFloat()); }
};

}  // namespace handmade

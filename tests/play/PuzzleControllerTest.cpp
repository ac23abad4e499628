#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HandMadePuzzle.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/headless/World.h"
#include "play/GuidedPlacement.h"
#include "play/PuzzleController.h"

using namespace engine;
using namespace handmade;

namespace {

// The frame length the tilt and rotation checks count with; their expected numbers hold only while
// one world step lasts a thirtieth of a second.
constexpr float kDt = 1.0f / 30.0f;

// Feeds the puzzle one frame of pointer input, as the game controller does, and keeps the results.
class PuzzleDriver : public Component {
 public:
  Ref<PuzzleController> puzzle;
  // Gains one entry per Update and is not cleared, so after Step(2) last() shows only the second
  // of the two answers.
  std::vector<PuzzleState> states;
  void Update() override {
    Vector3 mouse = Input::mousePosition();
    // Fixed so that the pixel alone decides the world point; the pick ignores the pointer's depth
    // anyway, as LookupsByPointerIdentityAndCentre checks.
    mouse.z = 0;
    Vector3 pointer = Camera::main()->ScreenToWorldPoint(mouse);
    // Both flags stay true for as long as a button is down. ProcessPuzzle is not told about a
    // fresh press, which is why a held pointer can slide onto a piece and pick it up.
    states.push_back(puzzle->ProcessPuzzle(pointer, Input::GetMouseButton(0), Input::GetMouseButton(1)));
  }
  // None before the first frame too, so None alone does not prove that an Update has run.
  PuzzleState last() const { return states.empty() ? PuzzleState::None : states.back(); }
};

bool Has(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

class PuzzleControllerTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so the world exists before
  // MakeMainCamera creates its object. Keep it first.
  World world{kScreenWidth, kScreenHeight};
  Camera* camera = MakeMainCamera();
  PuzzleController* puzzle = nullptr;
  PuzzleDriver* driver = nullptr;

  // Pieces are numbered row by row from the top left, and a piece's position is its top-left
  // corner: with 2×2 cells in a 3×3 puzzle, piece 4 has its home at (2, -2) and piece 8 at (4,
  // -4). A second call only overwrites the two pointers, so a test that loops must destroy the old
  // objects itself.
  void Make(int cols = 3, int rows = 3, Vector2 cell = {2, 2}, bool invertedRules = false) {
    puzzle = MakeHandMadePuzzle("sea", cols, rows, cell);
    puzzle->invertedRules = invertedRules;
    driver = GameObject::Create("driver")->AddComponent<PuzzleDriver>();
    driver->puzzle = puzzle;
  }
  Transform& T(int id) { return *(*puzzle->pieces)[id].transform(); }
  // The limit keeps a glide that never ends from hanging the run. Reaching it is not reported, so
  // a test that depends on stillness has to check the list.
  void StepUntilStill(int limit = 600) {
    for (int i = 0; i < limit && !puzzle->piecesInMovement->empty(); ++i) world.Step();
  }
  // Takes piece `id` off its place and leaves it exactly at `pos` (world), on the moved list.
  void Loosen(int id, Vector3 pos) {
    // MovePiece is what enters the id in movedPieces; setting the transform alone would leave the
    // piece counted as placed. The set_position after the glide then removes any remainder, which
    // the exact comparisons and the cases on the 0.5 edge rely on.
    puzzle->MovePiece(id, pos, false, 0.0f);
    StepUntilStill();
    T(id).set_position(pos);
  }
  void Press(Vector2 screen, int button = 0) {
    // The input is set before the step so that the driver sees it in that very frame. A test that
    // needs two buttons in one frame calls MouseDown itself for the first and Press for the
    // second.
    world.MouseDown(screen, button);
    world.Step();
  }
  void MoveTo(Vector2 screen) {
    world.MouseMove(screen);
    world.Step();
  }
  void Release(Vector2 screen, int button = 0) {
    world.MouseUp(screen, button);
    world.Step();
  }
  // Press and release on the same pixel over the piece: it is dropped exactly where it lies.
  PuzzleState PickAndDropInPlace(int id) {
    Vector2 s = ScreenPoint(PieceCentre(*puzzle, id));
    Press(s);
    // Checked here so that a missed pick-up fails at once instead of showing up later as a
    // puzzling release state.
    EXPECT_EQ(driver->last(), PuzzleState::DragPiece);
    EXPECT_EQ(puzzle->currentPiece, id);
    Release(s);
    return driver->last();
  }
};

// ---- Prepare and outline --------------------------------------------------------------------

TEST_F(PuzzleControllerTest, PrepareBuildsRecordsCornersOutlineAndAssembledMaterial) {
  // Built without Prepare, so that the transparency, the offset flag and the shared material are
  // all in place when Prepare reads them.
  GameObject* root = BuildHandMadePuzzle("sea", 3, 3, {3, 2});
  auto* p = root->AddComponent<PuzzleController>();
  p->finalTransparency = 0.75f;
  p->calculateDecomposeOffset = true;
  MaterialPtr shared = Material::Copy(Material{"tiles", Color(0.2f, 0.4f, 0.6f, 1)});
  for (Transform* c : root->transform().children()) c->gameObject().GetComponent<SpriteRenderer>()->set_material(shared);
  p->Prepare();

  ASSERT_TRUE(p->pieces.has_value());
  ASSERT_EQ(p->pieces->size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ((*p->pieces)[i].renderer->sortingOrder, 2);
  EXPECT_EQ(p->topLeftPiece, 0);
  EXPECT_EQ(p->bottomRightPiece, 8);
  EXPECT_FLOAT_EQ(p->maxPieceSize.x, 3);
  EXPECT_FLOAT_EQ(p->maxPieceSize.y, 2);
  // The offset is half the largest piece: 3 / 2 = 1.5 across and 2 / 2 = 1 down.
  EXPECT_FLOAT_EQ(p->decomposeOffset.x, 1.5f);
  EXPECT_FLOAT_EQ(p->decomposeOffset.y, 1.0f);
  // The puzzle hangs down and to the right from its origin: three columns of 3 reach x = 9 and
  // three rows of 2 reach y = -6.
  EXPECT_TRUE(p->puzzleDefaultBounds.min() == Vector3(0, -6, 0));
  EXPECT_TRUE(p->puzzleDefaultBounds.max() == Vector3(9, 0, 0));
  EXPECT_TRUE(p->puzzleBounds.center == Vector3(4.5f, -3, 0));

  ASSERT_TRUE(p->pieceMaterial_assembled);
  // The assembled look has to be a copy. Writing the 0.75 alpha into the shared material would
  // fade the loose pieces as well.
  EXPECT_NE(p->pieceMaterial_assembled, shared);
  EXPECT_EQ(p->pieceMaterial_assembled->color, Color(0.2f, 0.4f, 0.6f, 0.75f));
  EXPECT_EQ(shared->color.a, 1.0f);

  // The lists are optional values: Prepare must create them, and create them empty, before
  // IsAssembled can be true.
  EXPECT_TRUE(p->movedPieces && p->movedPieces->empty());
  EXPECT_TRUE(p->piecesInMovement && p->piecesInMovement->empty());
  EXPECT_TRUE(p->IsAssembled());
  // -1 stands for no piece held.
  EXPECT_EQ(p->currentPiece, -1);
}

TEST_F(PuzzleControllerTest, PrepareOnATurnedPuzzleMeasuresItUnturnedAndPutsTheTurnBack) {
  GameObject* root = BuildHandMadePuzzle("sea", 2, 2);
  Quaternion turn = Quaternion::Euler(0, 0, 90);
  root->transform().set_rotation(turn);
  auto* p = root->AddComponent<PuzzleController>();
  p->Prepare();
  // Compared exactly: a turn undone by rotating back and forth could leave rounding errors, so the
  // old value itself has to return.
  EXPECT_TRUE(root->transform().rotation().ExactlyEqual(turn));
  EXPECT_TRUE(p->puzzleDefaultBounds.min() == Vector3(0, -4, 0));
  EXPECT_TRUE(p->puzzleDefaultBounds.max() == Vector3(4, 0, 0));
  // With the turn, the bottom-right corner (4, -4) lies at (4, 4).
  EXPECT_NEAR(p->puzzleBounds.max().x, 4, 1e-4);
  // A quarter turn maps (x, y) to (-y, x), so the turned square covers y from 0 to 4. puzzleBounds
  // takes min.y from the turned bottom-right corner, which makes it 4 here: on a turned puzzle min
  // is not the lowest point.
  EXPECT_NEAR(p->puzzleBounds.min().y, 4, 1e-4);
}

TEST_F(PuzzleControllerTest, ChildlessPuzzleIsAssembledFromTheStart) {
  auto* p = GameObject::Create("Puzzle_empty_2x2")->AddComponent<PuzzleController>();
  EXPECT_FALSE(p->IsAssembled());  // nothing prepared yet
  p->Prepare();
  EXPECT_TRUE(p->pieces && p->pieces->empty());
  // The assembled material comes from a piece's material, and here there is no piece to take it
  // from.
  EXPECT_FALSE(p->pieceMaterial_assembled);
  EXPECT_TRUE(p->IsAssembled());
  // The assembled answer comes before any look at the pointer, so a held button makes no
  // difference.
  EXPECT_EQ(p->ProcessPuzzle({0, 0, 0}, true, false), PuzzleState::PuzzleAssembled);
  EXPECT_EQ(p->topLeftPiece, -1);
}

// ---- Release: snap or stay ---------------------------------------------------------------

struct SnapCase {
  Vector3 away;  // from home
  bool snaps;
};

TEST_F(PuzzleControllerTest, ReleaseSnapsOnlyStrictlyWithinTheAllowedDistance) {
  // The limit is 0.5 and the limit itself fails. (0.3, 0.39) lies about 0.492 from home and snaps;
  // (-0.25, 0.5) lies about 0.559 away and stays. Halves and quarters are exact in floating point,
  // so the edge cases are not blurred by rounding.
  const SnapCase cases[] = {
      {{0.49f, 0, 0}, true}, {{0.5f, 0, 0}, false}, {{0, -0.5f, 0}, false}, {{0.3f, 0.39f, 0}, true},
      {{-0.25f, 0.5f, 0}, false},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "away " << c.away.x << ", " << c.away.y);
    Make();
    Vector3 dropAt = HomePosition(*puzzle, 4) + c.away;
    Loosen(4, dropAt);
    PuzzleState released = PickAndDropInPlace(4);
    if (c.snaps) {
      // ReturnPiece is reported on release, while the way home is still ahead: the id leaves
      // movedPieces at once and stays in piecesInMovement until the glide ends.
      EXPECT_EQ(released, PuzzleState::ReturnPiece);
      EXPECT_FALSE(Has(*puzzle->movedPieces, 4));  // placed at once
      EXPECT_TRUE(Has(*puzzle->piecesInMovement, 4));
      StepUntilStill();
      EXPECT_NEAR(T(4).position().x, 2, 1e-4);
      EXPECT_NEAR(T(4).position().y, -2, 1e-4);
      EXPECT_EQ((*puzzle->pieces)[4].renderer->material(), puzzle->pieceMaterial_assembled);
    } else {
      EXPECT_EQ(released, PuzzleState::DropPiece);
      EXPECT_TRUE(Has(*puzzle->movedPieces, 4));
      EXPECT_TRUE(T(4).position().ExactlyEqual(dropAt));
    }
    // Both outcomes must let go of the piece, or the next press would carry on with the old one.
    EXPECT_EQ(puzzle->currentPiece, -1);
    GameObject::Destroy(&puzzle->gameObject());
    GameObject::Destroy(&driver->gameObject());
    // Gives the destruction a frame to take effect, so that the old driver and puzzle are gone
    // before the next case builds a pair under the same names.
    world.Step();
  }
}

TEST_F(PuzzleControllerTest, TurnCountsAgainstTheQuaternionZDifference) {
  Make();
  // A quarter unit is well inside the 0.5 limit, so only the turn decides the checks below.
  Loosen(1, HomePosition(*puzzle, 1) + Vector3(0.25f, 0, 0));
  auto turnBy = [&](float zDegrees) {
    // Writes the figure into z as if it were radians, not as the sine of half the angle, because
    // the check compares z components scaled by 57.29578. A figure of 10 gives z of about 0.1745,
    // which is a real turn of about 20 degrees. w is chosen to keep the quaternion at unit length.
    float z = zDegrees / 57.29578f;
    T(1).set_localRotation({0, 0, z, std::sqrt(1 - z * z)});
  };
  turnBy(9.9f);
  EXPECT_TRUE(puzzle->IsPieceInPlace(1, 0.5f, 10));
  turnBy(10.1f);
  EXPECT_FALSE(puzzle->IsPieceInPlace(1, 0.5f, 10));
  // The size of the difference counts, not its sign.
  turnBy(-10.1f);
  EXPECT_FALSE(puzzle->IsPieceInPlace(1, 0.5f, 10));
  // An id beyond the nine pieces answers false instead of reading past the end.
  EXPECT_FALSE(puzzle->IsPieceInPlace(99, 0.5f, 10));

  // Released turned too far: dropped. Turned a little: snaps and takes its home turn at once.
  turnBy(12);
  EXPECT_EQ(PickAndDropInPlace(1), PuzzleState::DropPiece);
  turnBy(5);
  // The earlier drop left piece 1 on the moved list, which is why it can be picked up again
  // without another Loosen.
  EXPECT_EQ(PickAndDropInPlace(1), PuzzleState::ReturnPiece);
  EXPECT_TRUE(T(1).localRotation().ExactlyEqual(Quaternion::identity()));
}

TEST_F(PuzzleControllerTest, AssembledOnlyOneFrameAfterTheLastGlideEnds) {
  Make(2, 2);
  Loosen(3, {-4, 1, 0});
  Vector3 grab = PieceCentre(*puzzle, 3);
  // The pointer holds the centre while home is a corner, so the offset from corner to centre is
  // added: the home corner (2, -2) of piece 3 becomes the pointer target (3, -3).
  Vector3 home = HomePosition(*puzzle, 3) + (grab - PiecePosition(*puzzle, 3));
  Press(ScreenPoint(grab));
  MoveTo(ScreenPoint((grab + home) * 0.5f));
  // The previous frame left the piece half way, several units from home. Only if the pointer's
  // last move counts before the snap is judged can this release bring it home.
  Release(ScreenPoint(home));
  ASSERT_EQ(driver->last(), PuzzleState::ReturnPiece);
  EXPECT_TRUE(puzzle->movedPieces->empty());
  EXPECT_FALSE(puzzle->IsAssembled());

  int frames = 0;
  while (!puzzle->piecesInMovement->empty() && frames < 300) {
    world.Step();
    ++frames;
    EXPECT_NE(driver->last(), PuzzleState::PuzzleAssembled);
  }
  ASSERT_TRUE(puzzle->piecesInMovement->empty());
  // More than one frame shows that the piece really glides and the loop above had frames to check.
  EXPECT_GT(frames, 1);
  // Whether the puzzle is assembled is settled before the glides advance. In the frame of arrival
  // the list still held the piece at that moment, so the answer changes one frame later.
  EXPECT_EQ(driver->last(), PuzzleState::None);  // the frame of arrival
  world.Step();
  EXPECT_EQ(driver->last(), PuzzleState::PuzzleAssembled);
  EXPECT_EQ(puzzle->state, PuzzleState::None);  // not touched by the assembled answer
}

// ---- Pick-up -------------------------------------------------------------------------------

TEST_F(PuzzleControllerTest, OverlappingLoosePiecesArePickedInMovedListOrder) {
  // Run with the ids both ways round, so that neither a lower nor a higher id can explain which
  // piece is picked.
  for (bool twoFirst : {true, false}) {
    SCOPED_TRACE(twoFirst ? "2 entered first" : "5 entered first");
    Make();
    int first = twoFirst ? 2 : 5, second = twoFirst ? 5 : 2;
    Loosen(first, {-5, 1, 0});
    Loosen(second, {-4.5f, 0.5f, 0});
    // The later one is nearer the viewer, so it is drawn on top; it is not picked all the same.
    T(second).set_position({-4.5f, 0.5f, -1});
    // The point lies in both pieces: the first covers x from -5 to -3 and y from -1 to 1, the
    // second x from -4.5 to -2.5 and y from -1.5 to 0.5.
    Press(ScreenPoint({-3.75f, -0.25f, 0}));
    EXPECT_EQ(puzzle->currentPiece, first);
    Release(ScreenPoint({-3.75f, -0.25f, 0}));
    GameObject::Destroy(&puzzle->gameObject());
    GameObject::Destroy(&driver->gameObject());
    world.Step();
  }
}

TEST_F(PuzzleControllerTest, SlidingAHeldPointerPicksUpLoosePiecesButNotPlacedOnes) {
  Make();
  Loosen(0, {-4, 1, 0});
  Press(ScreenPoint({-2, -5, 0}));  // empty space
  EXPECT_EQ(driver->last(), PuzzleState::None);
  EXPECT_EQ(puzzle->currentPiece, -1);

  // The button stays down from the press above through the moves that follow; piece 8 is refused
  // because it is not on the moved list.
  MoveTo(ScreenPoint(PieceCentre(*puzzle, 8)));  // a placed piece
  EXPECT_EQ(driver->last(), PuzzleState::None);
  EXPECT_EQ(puzzle->currentPiece, -1);
  EXPECT_TRUE(T(8).position().ExactlyEqual({4, -4, 0}));

  Vector2 onLoose = ScreenPoint(PieceCentre(*puzzle, 0));
  MoveTo(onLoose);
  EXPECT_EQ(driver->last(), PuzzleState::DragPiece);
  EXPECT_EQ(puzzle->currentPiece, 0);

  // It follows the pointer from where it was grabbed.
  Vector2 further = onLoose + Vector2(64, -32);
  MoveTo(further);
  // DragPiece marks only the frame of the pick-up. While the piece is carried the answer is None,
  // so None does not mean that nothing is held.
  EXPECT_EQ(driver->last(), PuzzleState::None);
  // Both pixels go through the camera and are subtracted, which keeps the expected shift
  // independent of the view's scale and position.
  Vector3 moved = camera->ScreenToWorldPoint(Vector3(further)) - camera->ScreenToWorldPoint(Vector3(onLoose));
  EXPECT_TRUE(T(0).position() == Vector3(-4 + moved.x, 1 + moved.y, 0));
  Release(further);
  EXPECT_EQ(driver->last(), PuzzleState::DropPiece);
}

TEST_F(PuzzleControllerTest, PressOverNothingReturnsNoneAndReleaseWithoutAPieceToo) {
  Make();
  Loosen(0, {-4, 1, 0});
  Press(ScreenPoint({12, 0, 0}));
  EXPECT_EQ(driver->last(), PuzzleState::None);
  // With nothing held a release must not count as a drop, or the lift and tilt clean-up would run
  // without a piece.
  Release(ScreenPoint({12, 0, 0}));
  EXPECT_EQ(driver->last(), PuzzleState::None);
  EXPECT_TRUE(T(0).position().ExactlyEqual({-4, 1, 0}));
}

// ---- Drop: tilt, lift and the bottom-edge rescue -------------------------------------------

struct RescueCase {
  Vector2 cell;
  float y;
  bool rescued;
  // The two log lines expected on each drop, whether the piece is rescued or not: its y with half
  // the cell height, then the figure that decides the rescue.
  std::string firstLine, secondLine;
};

TEST_F(PuzzleControllerTest, DroppedTooLowComesBackToMinusFive) {
  // The second logged figure decides: -7 counts as too low, -6.75 does not. For cells 2 high it
  // equals y. For cells 8 high it is 2 lower, so a drop at -5 gives -7 and is rescued, while -4.75
  // gives -6.75 and stays.
  const RescueCase cases[] = {
      {{2, 2}, -7.0f, true, "-7 1", "-7"},
      {{2, 2}, -6.75f, false, "-6.75 1", "-6.75"},
      {{2, 2}, -9.5f, true, "-9.5 1", "-9.5"},
      {{2, 8}, -5.0f, true, "-5 4", "-7"},
      {{2, 8}, -4.75f, false, "-4.75 4", "-6.75"},
  };
  for (const RescueCase& c : cases) {
    SCOPED_TRACE(c.firstLine);
    Make(2, 2, c.cell);
    puzzle->dragOffsetZ = 0.5f;
    Loosen(0, {-4, c.y, 0});
    // Started after Loosen, so the count of two covers the pick-up and the drop alone.
    LogCapture log;
    EXPECT_EQ(PickAndDropInPlace(0), PuzzleState::DropPiece);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, c.firstLine);
    EXPECT_EQ(log.lines()[1].text, c.secondLine);
    Vector3 p = T(0).position();
    EXPECT_FLOAT_EQ(p.x, -4);
    if (c.rescued) {
      // y is set outright, not shifted: drops at -7 and at -9.5 both end at -5, and x is kept.
      EXPECT_FLOAT_EQ(p.y, -5.0f);
      EXPECT_FLOAT_EQ(p.z, 0.5f);  // one lift behind the other loose pieces
    } else {
      EXPECT_FLOAT_EQ(p.y, c.y);
      EXPECT_FLOAT_EQ(p.z, 0.0f);
    }
    GameObject::Destroy(&puzzle->gameObject());
    GameObject::Destroy(&driver->gameObject());
    world.Step();
  }
}

TEST_F(PuzzleControllerTest, HeldPieceIsLiftedAndTiltedAndADropClearsBoth) {
  Make();
  puzzle->dragOffsetZ = 0.25f;
  puzzle->dragTiltSpeed = 2;
  Loosen(0, {-4, 1, 0});
  Vector2 s = ScreenPoint(PieceCentre(*puzzle, 0));
  Press(s);
  // A diagonal move, so that both tilt axes are driven. It needs its own frame, because the
  // pick-up frame has no movement to follow.
  MoveTo(s + Vector2(40, 20));
  // Smaller z is nearer the viewer, so the lift is subtracted.
  EXPECT_FLOAT_EQ(T(0).position().z, -0.25f);
  Quaternion tilted = T(0).localRotation();
  EXPECT_NE(tilted.x, 0.0f);
  EXPECT_NE(tilted.y, 0.0f);
  Release(s + Vector2(40, 20));
  EXPECT_EQ(driver->last(), PuzzleState::DropPiece);
  Quaternion q = T(0).localRotation();
  // Exactly zero: the drop assigns the two components instead of easing them back.
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_FLOAT_EQ(T(0).position().z, 0.0f);
}

// A sideways drag tilts the piece about y, an upward one about x, each against the motion; the
// other axis only eases back towards level.
TEST_F(PuzzleControllerTest, TiltFollowsTheDragOnItsOwnAxis) {
  struct Case {
    const char* what;
    Vector2 move;  // screen pixels
    bool aboutX;
  } cases[] = {{"right", {60, 0}, false}, {"left", {-60, 0}, false}, {"up", {0, 40}, true}, {"down", {0, -40}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make();
    puzzle->dragTiltSpeed = 2;
    Loosen(0, {-4, 1, 0});
    const Vector2 s = ScreenPoint(PieceCentre(*puzzle, 0));
    Press(s);
    MoveTo(s);  // held still: the last pointer is now s
    // Taken after the still frame as the starting point, so the checks hold whatever tilt the
    // pick-up may have left.
    const Quaternion q0 = T(0).localRotation();
    MoveTo(s + c.move);
    const Quaternion q = T(0).localRotation();
    const Vector3 w0 = camera->ScreenToWorldPoint(Vector3(s)), w1 = camera->ScreenToWorldPoint(Vector3(s + c.move));
    // Old minus new, so the sign runs against the motion: a move to the right gives a negative
    // value.
    const float along = c.aboutX ? (w0.y - w1.y) : (w0.x - w1.x);
    const float tilted = c.aboutX ? q.x : q.y, level = c.aboutX ? q.y : q.x;
    const float tilted0 = c.aboutX ? q0.x : q0.y, level0 = c.aboutX ? q0.y : q0.x;
    // The target is the pointer's world step times dragTiltSpeed, and one frame goes a thirtieth
    // of the way there. Starting level, a step of -1 aims at -2 and gives a tilt of about -0.067.
    // The sum works on raw quaternion components, not on degrees.
    EXPECT_FLOAT_EQ(tilted, Mathf::Lerp(tilted0, along * 2, kDt));
    EXPECT_FLOAT_EQ(level, Mathf::Lerp(level0, 0.0f, kDt));
    // Makes sure that there was a tilt to measure; for a tiny move the two equalities above would
    // say little.
    EXPECT_GT(std::fabs(tilted - tilted0), 1e-3f);
    Release(s + c.move);
    GameObject::Destroy(&puzzle->gameObject());
    GameObject::Destroy(&driver->gameObject());
    world.Step();
  }
}

TEST_F(PuzzleControllerTest, RotateHeldTurnsOnlyAPieceThatIsAlreadyTurned) {
  Make();
  Loosen(0, {-4, 1, 0});
  Loosen(1, {-4, -3, 0});
  Quaternion turned = Quaternion::Euler(0, 0, 30);
  T(1).set_localRotation(turned);

  Vector2 s0 = ScreenPoint(PieceCentre(*puzzle, 0));
  Press(s0);
  // The rotate button is now down together with the drag button, but piece 0 is level, so its turn
  // stays exactly as it was.
  Press(s0, 1);
  EXPECT_EQ(driver->last(), PuzzleState::None);
  EXPECT_TRUE(T(0).localRotation().ExactlyEqual(Quaternion::identity()));
  Release(s0, 1);
  Release(s0);

  Vector2 s1 = ScreenPoint(PieceCentre(*puzzle, 1));
  // Not stepped yet: Press sets the other button and steps, so both buttons arrive in the same
  // frame.
  world.MouseDown(s1, 1);
  Press(s1);
  EXPECT_EQ(driver->last(), PuzzleState::RotatePiece);  // picked up and turned in one frame
  world.Step(2);
  EXPECT_EQ(driver->last(), PuzzleState::RotatePiece);
  float degrees = Quaternion::Angle(turned, T(1).localRotation());
  // The pick-up frame turns the piece as well, which makes three frames: 3 × 10 × 10 / 30 = 10
  // degrees.
  EXPECT_NEAR(degrees, 3 * 10 * 10 * kDt, 0.05f);  // rotationSpeed × 10 degrees a second
  Release(s1, 1);
  Release(s1);
}

// ---- Inverted rules -----------------------------------------------------------------------

TEST_F(PuzzleControllerTest, InvertedRulesCountEveryReleaseAndLeaveThePieceWhereItLies) {
  Make(2, 2, {2, 2}, /*invertedRules=*/true);
  puzzle->dragOffsetZ = 0.5f;
  puzzle->dragTiltSpeed = 1;
  // Puts the ids on the moved list without moving a piece. Without it the puzzle would count as
  // assembled and no piece could be picked up.
  puzzle->NonrandomPuzzle();
  EXPECT_EQ(*puzzle->movedPieces, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(puzzle->piecesInMovement->empty());
  EXPECT_TRUE(T(3).position().ExactlyEqual({2, -2, 0}));

  for (int id = 0; id < 4; ++id) {
    SCOPED_TRACE(id);
    Vector2 s = ScreenPoint(PieceCentre(*puzzle, id));
    Press(s);
    ASSERT_EQ(puzzle->currentPiece, id);
    MoveTo(s + Vector2(100, -60));
    Release(s + Vector2(150, -60));
    // Reported as returned although the piece is far from home. Under these rules a release only
    // takes the id off the moved list and starts no glide.
    EXPECT_EQ(driver->last(), PuzzleState::ReturnPiece);
    EXPECT_FALSE(Has(*puzzle->movedPieces, id));
    EXPECT_TRUE(puzzle->piecesInMovement->empty());
    Vector3 p = T(id).position();
    EXPECT_FLOAT_EQ(p.z, -0.5f);  // still lifted
    EXPECT_GT(p.x, PiecePosition(*puzzle, id).x - 1);  // and where it was let go
    Quaternion q = T(id).localRotation();
    EXPECT_TRUE(q.x != 0 || q.y != 0);  // and still tilted
    if (id < 3) {
      world.Step();
      // The ids still on the moved list hold the assembled answer back.
      EXPECT_NE(driver->last(), PuzzleState::PuzzleAssembled);
    }
  }
  // No glide has to end, so the very next frame after the last release answers.
  world.Step();
  EXPECT_EQ(driver->last(), PuzzleState::PuzzleAssembled);
}

TEST_F(PuzzleControllerTest, NonrandomPuzzleMarksPiecesOnlyWhenAssembledOrInverted) {
  Make(2, 2, {2, 2}, false);
  Loosen(1, {-3, 0, 0});
  puzzle->NonrandomPuzzle();  // neither assembled nor inverted
  EXPECT_EQ(*puzzle->movedPieces, std::vector<int>{1});
  puzzle->invertedRules = true;
  puzzle->NonrandomPuzzle();
  // The ids are appended without clearing the list or looking for duplicates, so piece 1, already
  // away, is now listed twice.
  EXPECT_EQ(*puzzle->movedPieces, (std::vector<int>{1, 0, 1, 2, 3}));
}

// ---- Scatter ------------------------------------------------------------------------------

struct Scatter {
  std::vector<Vector3> targets;
  // Raw z components of the quaternion, not degrees; 0 where rotation is not randomised.
  std::vector<float> turns;
};

// The scatter the controller draws after seeding with `seed`: per piece a side from the enabled
// ones (left, top, right, bottom), then x, then y, then the turn.
Scatter ScatterFor(int seed, const PuzzleController& p) {
  // Reseeds the shared generator, so a caller loses its place in the random sequence. The draws
  // below must match the controller's in number and order: one draw too many or too few shifts the
  // values after it.
  Random::InitState(seed);
  std::vector<int> sides;
  if (p.decomposeToLeft) sides.push_back(0);
  if (p.decomposeToTop) sides.push_back(1);
  if (p.decomposeToRight) sides.push_back(2);
  if (p.decomposeToBottom) sides.push_back(3);
  const Bounds& b = p.puzzleBounds;
  Vector2 dd = p.decomposeDistance, dof = p.decomposeOffset;
  Scatter out;
  for (size_t i = 0; i < p.pieces->size(); ++i) {
    // The upper end of the integer range is excluded, so the index stays within the list. At least
    // one side must be enabled, or there is nothing to index.
    int side = sides[static_cast<size_t>(Random::Range(0, static_cast<int>(sides.size())))];
    float x, y;
    if (side == 0 || side == 2) {
      // The left and right bands are fixed world coordinates and take no account of the puzzle's
      // size; only the top and bottom bands follow its bounds.
      x = side == 0 ? Random::Range(-7.0f, -1.0f) : Random::Range(10.0f, 14.5f);
      y = Random::Range(-6.5f, 2.0f);
    } else {
      x = Random::Range(b.center.x - dd.x / 2 - dof.x / 2, b.center.x + dd.x / 2 - dof.x / 2);
      y = side == 1 ? Random::Range(b.max().y + dof.y, b.max().y + dof.y + dd.y)
                    : Random::Range(b.min().y - dof.y, b.min().y - b.size().y - dd.y - dof.y);
    }
    out.targets.push_back({x, y, 0});
    // Draws only when rotation is randomised; an extra draw would spoil the match from the second
    // piece on.
    out.turns.push_back(p.randomizeRotation ? Random::rotationUniform().z : 0.0f);
  }
  return out;
}

TEST_F(PuzzleControllerTest, DecomposeScattersEveryPieceFromTheEnginesSeed) {
  struct Sides {
    bool left, top, right, bottom;
  };
  for (Sides s : {Sides{true, false, true, false}, Sides{true, true, true, true}, Sides{false, true, false, true}}) {
    SCOPED_TRACE(testing::Message() << s.left << s.top << s.right << s.bottom);
    Make();
    puzzle->decomposeToLeft = s.left;
    puzzle->decomposeToTop = s.top;
    puzzle->decomposeToRight = s.right;
    puzzle->decomposeToBottom = s.bottom;
    puzzle->randomizeRotation = s.top;
    puzzle->DecomposePuzzle();

    EXPECT_EQ(*puzzle->movedPieces, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(*puzzle->piecesInMovement, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    for (const PuzzlePiece& piece : *puzzle->pieces) {
      // The targets are world positions, so they can be compared with the bands below without the
      // puzzle's transform.
      EXPECT_FALSE(piece.useLocalSpace);
      EXPECT_FLOAT_EQ(piece.movementTime, 0.05f);
      Vector3 t = piece.targetPosition;
      bool left = t.x >= -7 && t.x <= -1 && t.y >= -6.5f && t.y <= 2;
      bool right = t.x >= 10 && t.x <= 14.5f && t.y >= -6.5f && t.y <= 2;
      // These are ScatterFor's limits for a distance of 5 and an offset of 1: x from 3 - 2.5 - 0.5
      // = 0 to 3 + 2.5 - 0.5 = 5, and y from 0 + 1 = 1 to 1 + 5 = 6.
      bool top = t.x >= 0 && t.x <= 5 && t.y >= 1 && t.y <= 6;        // c.x 3, max.y 0
      // The far edge also takes off the puzzle's own height: from -6 - 1 = -7 down to -6 - 6 - 5 -
      // 1 = -18, a deeper band than the one above the puzzle.
      bool bottom = t.x >= 0 && t.x <= 5 && t.y >= -18 && t.y <= -7;  // min.y -6, height 6
      EXPECT_TRUE((s.left && left) || (s.right && right) || (s.top && top) || (s.bottom && bottom))
          << t.x << ", " << t.y;
      EXPECT_EQ(t.z, 0.0f);
    }

    // Exactly one millisecond seed reproduces the whole scatter, turns included: the one the
    // headless world pins (outside it, the clock's millisecond).
    std::vector<Vector3> got;
    // Read before any step: the turn is applied at once, while the positions are still only
    // targets.
    std::vector<float> turns;
    for (const PuzzlePiece& piece : *puzzle->pieces) {
      got.push_back(piece.targetPosition);
      turns.push_back(piece.transform()->localRotation().z);
    }
    int matches = 0, matched = -1;
    for (int seed = 0; seed < 1000; ++seed) {
      Scatter want = ScatterFor(seed, *puzzle);
      bool same = true;
      for (size_t i = 0; i < got.size() && same; ++i)
        same = got[i].ExactlyEqual(want.targets[i]) && turns[i] == want.turns[i];
      matches += same;
      if (same) matched = seed;
    }
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(matched, 1);
    if (s.top) {
      Quaternion q = T(4).localRotation();
      EXPECT_EQ(q.x, 0.0f);
      EXPECT_EQ(q.y, 0.0f);
      EXPECT_EQ(q.w, 1.0f);  // only z is replaced
    }

    StepUntilStill();
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(T(i).position() == (*puzzle->pieces)[i].targetPosition);
    GameObject::Destroy(&puzzle->gameObject());
    GameObject::Destroy(&driver->gameObject());
    world.Step();
  }
}

TEST_F(PuzzleControllerTest, DecomposeRefusesAPuzzleThatIsNotAssembled) {
  Make();
  Loosen(2, {-3, 0, 0});
  Random::InitState(5000);
  // The first value after this seed serves as a fingerprint: if DecomposePuzzle drew a number or
  // reseeded, the value read after it would differ.
  float untouched = Random::value();

  Random::InitState(5000);
  puzzle->DecomposePuzzle();  // a piece is away
  EXPECT_EQ(*puzzle->movedPieces, std::vector<int>{2});
  EXPECT_TRUE(puzzle->piecesInMovement->empty());
  EXPECT_EQ(Random::value(), untouched);  // not even reseeded

  // The first refusal came from movedPieces. This call empties that list and fills
  // piecesInMovement, so the second condition is tested on its own.
  puzzle->ReturnPiece(2);  // now nothing is away, but piece 2 glides
  ASSERT_TRUE(puzzle->movedPieces->empty());
  Random::InitState(5000);
  puzzle->DecomposePuzzle();
  EXPECT_EQ(*puzzle->piecesInMovement, std::vector<int>{2});
  EXPECT_TRUE(puzzle->movedPieces->empty());
  EXPECT_EQ(Random::value(), untouched);
}

TEST_F(PuzzleControllerTest, DecomposeWithEverySideOffOnlyReseeds) {
  Make();
  puzzle->decomposeToLeft = puzzle->decomposeToRight = false;
  std::vector<float> firstOfSeed;
  for (int seed = 0; seed < 1000; ++seed) {
    Random::InitState(seed);
    // The first value that each possible millisecond seed produces.
    firstOfSeed.push_back(Random::value());
  }
  Random::InitState(5000);
  float unseeded = Random::value();
  // Without this guard the search below could succeed even if nothing had been reseeded.
  ASSERT_EQ(std::count(firstOfSeed.begin(), firstOfSeed.end(), unseeded), 0);

  Random::InitState(5000);
  puzzle->DecomposePuzzle();
  float next = Random::value();
  // Finding it among the first values shows two things: the generator was reseeded, and no number
  // was drawn afterwards.
  EXPECT_NE(std::find(firstOfSeed.begin(), firstOfSeed.end(), next), firstOfSeed.end());
  EXPECT_TRUE(puzzle->movedPieces->empty());
  EXPECT_TRUE(puzzle->piecesInMovement->empty());
  EXPECT_TRUE(puzzle->IsAssembled());
}

// The table's scatter hook decides where the pieces go: it sees the random places and the pieces
// glide to what it gives back, all still away from home, even one sent to a world place with the
// coordinates of its local home (the puzzle moved off the origin, piece 0 to the origin); a list
// of the wrong length leaves the random places.
TEST_F(PuzzleControllerTest, TheScatterHookMovesThePieces) {
  Make(2, 2);
  puzzle->transform().set_position({30, 0, 0});
  const Vector3 home0 = (*puzzle->pieces)[0].startPosition;
  std::vector<Vector3> seen;
  const Vector3 shift{-20, 3, 0};
  puzzle->scatterPlaces = [&](const std::vector<Vector3>& random) {
    seen = random;
    std::vector<Vector3> places;
    for (const Vector3& p : random) places.push_back(p + shift);
    places[0] = home0;
    return places;
  };
  puzzle->DecomposePuzzle();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(*puzzle->movedPieces, (std::vector<int>{0, 1, 2, 3}));
  StepUntilStill();
  EXPECT_TRUE(T(0).position() == home0);
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(T(i).position() == seen[static_cast<size_t>(i)] + shift) << i;
  EXPECT_FALSE(puzzle->IsAssembled());

  GameObject::Destroy(&puzzle->gameObject());
  GameObject::Destroy(&driver->gameObject());
  world.Step();
  Make(2, 2);
  puzzle->scatterPlaces = [](const std::vector<Vector3>&) { return std::vector<Vector3>{{1, 1, 0}}; };
  LogCapture log;
  puzzle->DecomposePuzzle();
  StepUntilStill();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(T(i).position() == Vector3(1, 1, 0)) << i;
  EXPECT_EQ(*puzzle->movedPieces, (std::vector<int>{0, 1, 2, 3}));
}

// The drop hook decides where a piece released away from home ends up: it is asked with the
// piece and where the release (and the bottom-edge rescue) left it, and the piece glides to its
// answer, still loose and listed once; an answer of the same place leaves it there.
TEST_F(PuzzleControllerTest, TheDropHookMovesADroppedPiece) {
  Make(2, 2);
  puzzle->dropGlideTime = 0.05f;
  std::vector<std::pair<int, Vector3>> asked;
  Vector3 answer{-3, -2, 0};
  puzzle->dropPlace = [&](int id, Vector3 at) {
    asked.push_back({id, at});
    return answer;
  };
  Loosen(1, {-4, -8, 0});  // too low: the rescue puts it at y -5 first
  EXPECT_EQ(PickAndDropInPlace(1), PuzzleState::DropPiece);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, 1);
  EXPECT_FLOAT_EQ(asked[0].second.x, -4);
  EXPECT_FLOAT_EQ(asked[0].second.y, -5);
  StepUntilStill();
  EXPECT_TRUE(T(1).position() == answer);
  EXPECT_EQ(*puzzle->movedPieces, std::vector<int>{1});

  answer = {-6, 1, 0};
  Loosen(2, answer);
  EXPECT_EQ(PickAndDropInPlace(2), PuzzleState::DropPiece);
  EXPECT_TRUE(puzzle->piecesInMovement->empty());
  EXPECT_TRUE(T(2).position() == answer);
}

TEST_F(PuzzleControllerTest, PieceScatteredNextToItsHomeLooksPlacedButStaysMoved) {
  Make();
  // About 0.07 from home. The look is decided by distance on arrival, the moved list is not, so
  // the material cannot tell which pieces are still away.
  puzzle->MovePiece(6, HomePosition(*puzzle, 6) + Vector3(0.05f, 0.05f, 0), false, 0.05f);
  StepUntilStill();
  EXPECT_TRUE(Has(*puzzle->movedPieces, 6));
  EXPECT_EQ((*puzzle->pieces)[6].renderer->material(), puzzle->pieceMaterial_assembled);
}

// ---- Moving, returning, showing -------------------------------------------------------------

TEST_F(PuzzleControllerTest, MoveAndReturnKeepTheListsAsPlainLists) {
  Make(2, 2);
  // With four pieces the valid ids are 0 to 3; both calls are ignored without touching either
  // list.
  puzzle->MovePiece(-1, {-3, 0, 0}, false, 0.1f);
  puzzle->MovePiece(4, {-3, 0, 0}, false, 0.1f);
  EXPECT_TRUE(puzzle->movedPieces->empty());
  EXPECT_TRUE(puzzle->piecesInMovement->empty());

  puzzle->MovePiece(1, {-3, 0, 0}, false, 0.1f);
  puzzle->MovePiece(1, {-4, 0, 0}, false, 0.1f);
  EXPECT_EQ(*puzzle->movedPieces, (std::vector<int>{1, 1}));  // duplicates are kept
  EXPECT_EQ(*puzzle->piecesInMovement, (std::vector<int>{1, 1}));
  // A target equal to the start position, in local space, counts as going home. It takes off one
  // entry only, so a piece listed twice still keeps the puzzle from being assembled.
  puzzle->MovePiece(1, (*puzzle->pieces)[1].startPosition, true, 0.1f);
  EXPECT_EQ(*puzzle->movedPieces, std::vector<int>{1});  // one occurrence removed
  StepUntilStill();

  puzzle->ReturnPiece(4);  // beyond the pieces
  EXPECT_TRUE(puzzle->piecesInMovement->empty());
  T(1).set_localRotation(Quaternion::Euler(0, 0, 40));
  puzzle->ReturnPiece(-1);  // a random moved piece: the only one is 1
  EXPECT_TRUE(puzzle->movedPieces->empty());
  EXPECT_EQ(*puzzle->piecesInMovement, std::vector<int>{1});
  EXPECT_TRUE(T(1).localRotation().ExactlyEqual(Quaternion::identity()));
  StepUntilStill();
  puzzle->ReturnPiece(2);  // nothing is away: nothing happens
  EXPECT_TRUE(puzzle->piecesInMovement->empty());
  puzzle->ReturnCurrentPiece(0.1f);  // nothing held
  EXPECT_TRUE(puzzle->piecesInMovement->empty());

  // Sends the pieces home whether or not they are away: movedPieces is empty here and all four
  // still start to glide.
  puzzle->ReturnAll(0.1f);
  EXPECT_EQ(*puzzle->piecesInMovement, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(puzzle->movedPieces->empty());
}

TEST_F(PuzzleControllerTest, GlideWalkStopsAtTheFirstArrival) {
  Make(2, 2);
  // With no glide time the pieces arrive as fast as they can, so the number of frames reflects the
  // walk through the list and not the distances.
  puzzle->MovePiece(0, {-5, 0, 0}, false, 0.0f);
  puzzle->MovePiece(1, {-3, 0, 0}, false, 0.0f);
  puzzle->MovePiece(2, {-1, 0, 0}, false, 0.0f);
  int frames = 0;
  while (!puzzle->piecesInMovement->empty() && frames < 20) {
    world.Step();
    ++frames;
  }
  // Each arrives within two frames of gliding, but one arrival ends a frame's walk.
  EXPECT_GE(frames, 3);
  EXPECT_TRUE(T(2).position() == Vector3(-1, 0, 0));
}

TEST_F(PuzzleControllerTest, SetPiecesActiveLooksOnlyAtTheFirstPiece) {
  Make(2, 2);
  T(2).gameObject().SetActive(false);
  puzzle->SetPiecesActive(true);  // the first is already active: nothing to do
  EXPECT_FALSE(T(2).gameObject().activeSelf());
  // The first piece is active, which differs from the request, so the whole set is switched. A
  // single piece changed on its own, like piece 2 above, goes unnoticed while the first one
  // already matches.
  puzzle->SetPiecesActive(false);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(T(i).gameObject().activeSelf());
  puzzle->SetPiecesActive(true);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(T(i).gameObject().activeSelf());
}

TEST_F(PuzzleControllerTest, LookupsByPointerIdentityAndCentre) {
  Make(2, 2);
  EXPECT_EQ(puzzle->GetPointedPieceId({3, -3, -10}, false), 3);  // the pointer's depth is ignored
  // With true only pieces on the moved list are considered, and piece 3 is in its place.
  EXPECT_EQ(puzzle->GetPointedPieceId({3, -3, 0}, true), -1);
  EXPECT_EQ(puzzle->GetPointedPieceId({9, 9, 0}, false), -1);
  EXPECT_EQ(puzzle->GetPieceId(&(*puzzle->pieces)[2]), 2);
  // Shares piece 0's transform and is still not found, because the lookup goes by the record's
  // address and not by its contents.
  PuzzlePiece stranger(T(0), nullptr);
  EXPECT_EQ(puzzle->GetPieceId(&stranger), -1);
  // The offset runs from the piece's corner to its centre: half a cell of 2 to the right and half
  // a cell down.
  Vector2 c = puzzle->GetPieceCenterOffset(1);
  EXPECT_FLOAT_EQ(c.x, 1);
  EXPECT_FLOAT_EQ(c.y, -1);
  EXPECT_EQ(puzzle->GetCurrentPiece(), nullptr);
}

// ---- Progress text --------------------------------------------------------------------------

TEST_F(PuzzleControllerTest, ProgressSavesPlacedPiecesAndLoadsThemIntoAFreshScatter) {
  Make(2, 2);
  EXPECT_EQ(puzzle->ProgressText(), "0|1|2|3|");
  puzzle->DecomposePuzzle();
  EXPECT_EQ(puzzle->ProgressText(), "");
  StepUntilStill();
  // Returned with 3 first, yet saved as "1|3|": the text follows the order of the ids, not the
  // order of placing.
  puzzle->ReturnPiece(3);
  puzzle->ReturnPiece(1);
  StepUntilStill();
  puzzle->SaveProgress("Puzzle_sea_2x2");
  EXPECT_EQ(Prefs::GetString("Puzzle_sea_2x2"), "1|3|");

  GameObject::Destroy(&puzzle->gameObject());
  GameObject::Destroy(&driver->gameObject());
  world.Step();
  Make(2, 2);
  // The scatter has to come first: loading only brings the saved pieces home and does not send the
  // others away.
  puzzle->DecomposePuzzle();
  puzzle->LoadProgress("Puzzle_sea_2x2");
  // Checked before stepping, since the loaded pieces leave the moved list at once and glide
  // afterwards.
  EXPECT_EQ(*puzzle->movedPieces, (std::vector<int>{0, 2}));
  StepUntilStill();
  for (int id : {1, 3}) {
    EXPECT_NEAR(T(id).localPosition().x, (*puzzle->pieces)[id].startPosition.x, 1e-4);
    EXPECT_NEAR(T(id).localPosition().y, (*puzzle->pieces)[id].startPosition.y, 1e-4);
    EXPECT_EQ((*puzzle->pieces)[id].renderer->material(), puzzle->pieceMaterial_assembled);
  }
  for (int id : {0, 2}) EXPECT_NE((*puzzle->pieces)[id].renderer->material(), puzzle->pieceMaterial_assembled);
}

TEST_F(PuzzleControllerTest, LoadProgressSkipsWhatItCannotUse) {
  struct Case {
    const char* text;
    std::vector<int> stillAway;
  };
  // An entry that cannot be used is passed over and reading goes on: 7 is beyond the four pieces,
  // x is no number, and 2.5 is not cut down to 2. An empty entry between two bars does no harm,
  // and a last entry without its bar still counts.
  const Case cases[] = {
      {"", {0, 1, 2, 3}},      {"7|1|", {0, 2, 3}},   {"x|2|", {0, 1, 3}},
      {"1|3", {0, 2, 3}},      {"0||2|", {1, 3}},     {"2.5|3|", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Make(2, 2);
    puzzle->DecomposePuzzle();
    Prefs::SetString("progress", c.text);
    puzzle->LoadProgress("progress");
    EXPECT_EQ(*puzzle->movedPieces, c.stillAway);
    GameObject::Destroy(&puzzle->gameObject());
    GameObject::Destroy(&driver->gameObject());
    world.Step();
  }
  Make(2, 2);
  puzzle->DecomposePuzzle();
  // A missing key differs from the empty text in the first case: it is logged, and the scatter
  // stays as it is.
  Prefs::DeleteKey("nothing here");
  LogCapture log;
  puzzle->LoadProgress("nothing here");
  EXPECT_TRUE(log.Has("No saved data found for: nothing here"));
  EXPECT_EQ(puzzle->movedPieces->size(), 4u);
}

// ---- Snap growth after near misses ----------------------------------------------------------

// One release of piece 4, `away` to the right of its home; what it did and the snap after it.
struct MissCase {
  float away;
  bool placed;
  float snapAfter;
};

TEST_F(PuzzleControllerTest, NearMissesWidenOnePiecesSnapUpToTheLimitAndPlacingResetsIt) {
  Make();
  ASSERT_FLOAT_EQ(puzzle->allowedDistance, 0.5f);
  const MissCase releases[] = {
      {0.6f, false, 0.75f},  // the first try has the normal distance; a near miss widens it
      {0.7f, true, 0.5f},    // inside the widened snap: placed, and the snap is back
      {0.6f, false, 0.75f},  // after placing, the normal distance again
      {1.2f, false, 1.0f},   // the next near miss widens it further
      {1.4f, false, 1.0f},   // never beyond twice the normal distance
      {1.6f, false, 1.0f},   // beyond three times: not a near miss, nothing changes
      {3.0f, false, 1.0f},
      {1.05f, false, 1.0f},  // the limit holds: just outside it is still a miss
      {0.95f, true, 0.5f},
  };
  for (const MissCase& c : releases) {
    SCOPED_TRACE(testing::Message() << "released " << c.away << " from home");
    // Still loose from the last miss it is only moved, as a child's hand would.
    Vector3 at = HomePosition(*puzzle, 4) + Vector3(c.away, 0, 0);
    if (Has(*puzzle->movedPieces, 4)) T(4).set_position(at);
    else Loosen(4, at);
    PuzzleState released = PickAndDropInPlace(4);
    EXPECT_EQ(released, c.placed ? PuzzleState::ReturnPiece : PuzzleState::DropPiece);
    EXPECT_EQ(Has(*puzzle->movedPieces, 4), !c.placed);
    EXPECT_FLOAT_EQ(puzzle->SnapDistance(4), c.snapAfter);
    StepUntilStill();
  }
  // Another piece's first try still has the normal distance.
  Loosen(4, HomePosition(*puzzle, 4) + Vector3(1.2f, 0, 0));
  PickAndDropInPlace(4);
  Loosen(3, HomePosition(*puzzle, 3) + Vector3(0.6f, 0, 0));
  EXPECT_EQ(PickAndDropInPlace(3), PuzzleState::DropPiece);
  EXPECT_FLOAT_EQ(puzzle->SnapDistance(4), 0.75f);
}

// ---- Tap-to-place and guided placement -----------------------------------------------------

class TapToPlaceTest : public PuzzleControllerTest {
 protected:
  void SetUp() override {
    Make();
    puzzle->tapToPlace = true;
    Loosen(0, {-4, 1, 0});
    Loosen(1, {-4, -3, 0});
  }
  PuzzleState Tap(Vector3 world) {
    Vector2 s = ScreenPoint(world);
    Press(s);
    Release(s);
    return driver->last();
  }
  // Where piece `id`'s cell is now, centre.
  Vector3 Centre(int id) { return PieceCentre(*puzzle, id); }
  Vector3 HomeCentre(int id) { return HomePosition(*puzzle, id) + Vector3(1, -1, 0); }
  // The world point of the whole pixel a tap at `world` lands on.
  static Vector3 ScreenToWorld(Vector3 world) {
    Vector2 s = ScreenPoint(world);
    return Camera::main()->ScreenToWorldPoint({s.x, s.y, 0});
  }
};

TEST_F(TapToPlaceTest, ATapLiftsAPieceWhereItLiesAndATapOnItsPlaceSendsItHome) {
  EXPECT_EQ(Tap(Centre(0)), PuzzleState::LiftPiece);
  EXPECT_EQ(puzzle->liftedPiece, 0);
  EXPECT_EQ(puzzle->currentPiece, -1);
  EXPECT_TRUE(T(0).position().ExactlyEqual({-4, 1, 0}));

  EXPECT_EQ(Tap(HomeCentre(0)), PuzzleState::ReturnPiece);
  EXPECT_EQ(puzzle->liftedPiece, -1);
  EXPECT_FALSE(Has(*puzzle->movedPieces, 0));
  StepUntilStill();
  EXPECT_NEAR(T(0).position().x, 0, 1e-4);
  EXPECT_NEAR(T(0).position().y, 0, 1e-4);
  EXPECT_EQ((*puzzle->pieces)[0].renderer->material(), puzzle->pieceMaterial_assembled);
}

TEST_F(TapToPlaceTest, ATapOnAnotherPieceSwapsTheLiftAndADragEndsIt) {
  EXPECT_EQ(Tap(Centre(0)), PuzzleState::LiftPiece);
  EXPECT_EQ(Tap(Centre(1)), PuzzleState::LiftPiece);
  EXPECT_EQ(puzzle->liftedPiece, 1);
  // The place of the one lifted before is only table now: piece 1 is dropped there, not home.
  EXPECT_EQ(Tap(HomeCentre(0)), PuzzleState::DropPiece);
  EXPECT_TRUE(Has(*puzzle->movedPieces, 0));
  EXPECT_TRUE(Has(*puzzle->movedPieces, 1));
  StepUntilStill();

  EXPECT_EQ(Tap(Centre(0)), PuzzleState::LiftPiece);
  Vector2 from = ScreenPoint(Centre(1)), to = from + Vector2{60, 0};
  Press(from);
  MoveTo(to);
  Release(to);
  EXPECT_EQ(driver->last(), PuzzleState::DropPiece);
  EXPECT_EQ(puzzle->liftedPiece, -1);
}

// Where a tap lands with piece 4 lifted, from the right edge of its place (2 .. 4, -4 .. -2).
struct TapCase {
  Vector3 at;
  PuzzleState result;
  const char* what;
};

TEST_F(TapToPlaceTest, ATapNearThePlaceSendsThePieceHomeAndOneFarOffDropsItThere) {
  // The test screen has 96 dots an inch and 51.2 pixels a world unit: 8 mm are 0.59 units.
  const TapCase cases[] = {
      {{3, -3, 0}, PuzzleState::ReturnPiece, "the middle of its place"},
      {{2.1f, -3.9f, 0}, PuzzleState::ReturnPiece, "a corner of its place"},
      {{4.5f, -3, 0}, PuzzleState::ReturnPiece, "half a unit (7 mm) beside it"},
      {{4.7f, -3, 0}, PuzzleState::DropPiece, "0.7 units (9 mm) beside it"},
      {{9, -6, 0}, PuzzleState::DropPiece, "far off on the table"},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.what);
    Loosen(4, {-4, -6, 0});
    ASSERT_EQ(Tap(Centre(4)), PuzzleState::LiftPiece);
    EXPECT_EQ(Tap(c.at), c.result);
    StepUntilStill();
    EXPECT_EQ(puzzle->liftedPiece, -1);
    if (c.result == PuzzleState::DropPiece) {
      // Put down with its middle under the tap, still loose; nothing else happens.
      EXPECT_TRUE(Has(*puzzle->movedPieces, 4));
      EXPECT_NEAR(Centre(4).x, ScreenToWorld(c.at).x, 0.05f);
      EXPECT_NEAR(Centre(4).y, ScreenToWorld(c.at).y, 0.05f);
    } else {
      EXPECT_FALSE(Has(*puzzle->movedPieces, 4));
      EXPECT_NEAR(T(4).position().x, 2, 1e-4);
    }
  }
}

TEST_F(PuzzleControllerTest, OnSmallPlacesNearIsLessThanHalfAPlaceSoANeighboursMiddleNeverCounts) {
  // Places 0.8 units (11 mm) wide: near shrinks from 8 mm (0.59 units) to half a place, 0.4.
  Make(3, 3, {0.8f, 0.8f});
  puzzle->tapToPlace = true;
  const struct {
    float beside;  // from the right edge of piece 4's place (0.8 .. 1.6)
    bool home;
  } cases[] = {{0.3f, true}, {0.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.beside << " beside the place");
    Loosen(4, {-4, -3, 0});
    Vector2 piece = ScreenPoint(PieceCentre(*puzzle, 4)), at = ScreenPoint({1.6f + c.beside, -1.2f, 0});
    Press(piece);
    Release(piece);
    ASSERT_EQ(puzzle->liftedPiece, 4);
    Press(at);
    Release(at);
    EXPECT_EQ(driver->last(), c.home ? PuzzleState::ReturnPiece : PuzzleState::DropPiece);
    StepUntilStill();
  }
}

TEST_F(TapToPlaceTest, APressThatMovesLessThanTheSlopIsATapAndMoreIsADrag) {
  // 5 mm at 96 dots an inch: 18.9 pixels.
  struct Case {
    float pixels;
    PuzzleState result;
  } cases[] = {{12, PuzzleState::LiftPiece}, {30, PuzzleState::DropPiece}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixels << " pixels");
    puzzle->liftedPiece = -1;
    Vector2 from = ScreenPoint(Centre(0)), to = from + Vector2{c.pixels, 0};
    Press(from);
    MoveTo(to);
    Release(to);
    EXPECT_EQ(driver->last(), c.result);
    EXPECT_EQ(puzzle->liftedPiece, c.result == PuzzleState::LiftPiece ? 0 : -1);
  }
}

TEST_F(TapToPlaceTest, WithTapToPlaceOffATapOnlyDropsThePieceWhereItLies) {
  puzzle->tapToPlace = false;
  EXPECT_EQ(Tap(Centre(0)), PuzzleState::DropPiece);
  EXPECT_EQ(puzzle->liftedPiece, -1);
  EXPECT_EQ(Tap(HomeCentre(0)), PuzzleState::None);
  EXPECT_TRUE(Has(*puzzle->movedPieces, 0));
}

TEST_F(PuzzleControllerTest, AGuidedPlacementSendsALoosePieceHomeOnTheNextFrameOnly) {
  Make();
  Loosen(2, {-4, 1, 0});
  EXPECT_FALSE(play::GuideHome(*puzzle, 5));   // placed already
  EXPECT_FALSE(play::GuideHome(*puzzle, 99));  // no such piece
  ASSERT_TRUE(play::GuideHome(*puzzle, 2));
  EXPECT_TRUE(Has(*puzzle->movedPieces, 2));   // nothing yet: the puzzle's own frame does it
  world.Step();
  EXPECT_EQ(driver->last(), PuzzleState::ReturnPiece);
  EXPECT_FALSE(Has(*puzzle->movedPieces, 2));
  world.Step();
  EXPECT_NE(driver->last(), PuzzleState::ReturnPiece);  // once
  StepUntilStill();
  EXPECT_NEAR(T(2).position().x, 4, 1e-4);
  EXPECT_EQ((*puzzle->pieces)[2].renderer->material(), puzzle->pieceMaterial_assembled);

  // A piece under the finger is the finger's.
  Loosen(1, {-4, 1, 0});
  Press(ScreenPoint(PieceCentre(*puzzle, 1)));
  EXPECT_FALSE(play::GuideHome(*puzzle, 1));
}

}  // namespace

// The puzzle table on the screens the game is played on, at every piece count (the larger ones a
// grown-up can add included): after the scatter every piece lies on the screen, off the board,
// clear of every control and all but uncovered by the others; the larger counts' pieces are
// near-square; the board is at least as large as the old framing gave; no control overlaps
// another or the board; on the win screen neither do the banner, the sticker and the chosen
// grid, and the finished picture fills the board; a piece dropped out of reach comes back; a
// press on a pile lifts the piece drawn on top; a control's tap followed by a tap on the table
// does not zoom; paused, a tap anywhere plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <string>
#include <vector>

#include "automation/Automation.h"
#include "app/Game.h"
#include "automation/LayoutReport.h"
#include "look/Look.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "catalogue/Names.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/UIRect.h"
#include "play/CameraController.h"
#include "play/GameController.h"
#include "shell/MainAppManager.h"
#include "shell/OnPuzzleStart.h"
#include "shell/PieceCounts.h"
#include "table/LoosePieces.h"

using namespace engine;
using app::layout::Report;
using app::layout::ScreenBox;

namespace {

struct Shape {
  const char* name;
  int w, h;
};
const Shape kShapes[] = {{"phone", 2532, 1170}, {"tablet", 2048, 1536}, {"desktop", 1920, 1080},
                         {"phone_css", 844, 390},  {"w16_10", 1280, 800},  {"w4_3", 1024, 768}};

// Every piece count's grid: the five first, then the larger ones.
const OnPuzzleStart::PieceStep& Grid(int step) { return *OnPuzzleStart::StepFor(step); }

// The board's height on the screen as the earlier framing gave it: both side zones in fixed
// world units around a 9 × 6.75 board, fitted between the top bar and the banner strip.
float EarlierBoardPixels(int w, int h, int cols, int rows) {
  const float k = 55.0f / 200.0f, cw = 9.0f / cols, ch = 6.75f / rows;
  float left = -7.0f - k * cw, right = 14.5f + (1 + k) * cw, top = 2.0f + k * ch, bottom = -6.5f - (1 + k) * ch;
  float scale = std::min(w / 1280.0f, h / 720.0f);
  float band = std::max(0.3f, 1.0f - (app::look::kTopBar + app::look::kBannerReserve) * scale / h);
  float size = std::max((top - bottom) / (2.0f * band), (right - left) / (2.0f * (float(w) / h)));
  return 6.75f * h / (2 * size);
}

// Boots into the puzzle screen with picture `picture` at piece step `step` (a larger count with
// the grown-ups' choice on).
void EnterPuzzleScreen(World& world, int picture, int step) {
  Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::SetLargerCounts(step > OnPuzzleStart::kFirstSteps);
  app::Boot({"", app::kMenuScene});
  world.Step();
  MainAppManager::Instance()->PiecesNumber = step;
  auto button = app::automation::WhereIs("Picture " + std::to_string(picture + 1));
  ASSERT_TRUE(button) << "Picture " << picture + 1 << " is not on the first page";
  world.Tap(*button);
  world.Step(2);
}

void StartAndSettle(World& world) {
  world.Tap(*app::automation::WhereIs("Start"));
  for (int i = 0; i < 120 && app::automation::LoosePieces().size() < size_t(app::automation::PieceCount()); ++i)
    world.Step();
}

// No control overlaps another (nested ones aside) or the board.
void CheckControls(const Report& r, const std::string& where) {
  ScreenBox screen{0, 0, float(r.width), float(r.height)};
  for (size_t i = 0; i < r.controls.size(); ++i) {
    const auto& a = r.controls[i];
    EXPECT_TRUE(a.box.Inside(screen)) << where << ": " << a.name << " leaves the screen";
    if (r.board) {
      EXPECT_FALSE(a.box.Overlaps(*r.board)) << where << ": " << a.name << " covers the board";
    }
    for (size_t j = i + 1; j < r.controls.size(); ++j) {
      const auto& b = r.controls[j];
      bool nested = a.name.rfind(b.name + "/", 0) == 0 || b.name.rfind(a.name + "/", 0) == 0;
      if (!nested) {
        EXPECT_FALSE(a.box.Overlaps(b.box)) << where << ": " << a.name << " overlaps " << b.name;
      }
    }
  }
}

void Solve(World& world);

// The mean share of each loose piece's drawn area (its opaque pixels) that another loose piece
// also covers, sampled on a grid of world points.
float MeanCoveredShare() {
  auto* game = GameObject::FindObjectOfType<GameController>();
  if (!game || !game->puzzle || !game->puzzle->pieces) return 0;
  std::vector<const SpriteRenderer*> loose;
  for (int i : *game->puzzle->movedPieces)
    if (const SpriteRenderer* r = (*game->puzzle->pieces)[i].renderer.get()) loose.push_back(r);
  auto opaque = [](const SpriteRenderer& r, float x, float y) {
    Bounds b = r.bounds();
    if (x < b.min().x || x >= b.max().x || y < b.min().y || y >= b.max().y) return false;
    const Texture& t = *r.sprite->texture;
    int px = int((x - b.min().x) / b.size().x * t.width()), py = int((y - b.min().y) / b.size().y * t.height());
    return t.GetPixel(px, py).a > 0.5f;
  };
  float total = 0;
  for (const SpriteRenderer* r : loose) {
    Bounds b = r->bounds();
    int mine = 0, covered = 0;
    for (int gy = 0; gy < 40; ++gy)
      for (int gx = 0; gx < 40; ++gx) {
        float x = b.min().x + (gx + 0.5f) * b.size().x / 40, y = b.min().y + (gy + 0.5f) * b.size().y / 40;
        if (!opaque(*r, x, y)) continue;
        ++mine;
        for (const SpriteRenderer* o : loose)
          if (o != r && opaque(*o, x, y)) {
            ++covered;
            break;
          }
      }
    total += mine ? float(covered) / mine : 0;
  }
  return loose.empty() ? 0 : total / loose.size();
}

class TableLayoutTest : public ::testing::TestWithParam<Shape> {};

TEST_P(TableLayoutTest, EveryPieceCountScattersInReachOffTheBoardAndClearOfControls) {
  const Shape shape = GetParam();
  for (int step = 1; step <= OnPuzzleStart::StepCount(); ++step)
    for (int run = 0; run < 3; ++run) {  // a few cuts and scatters each, from seeds of their own
      World world(shape.w, shape.h);
      Random::PinSeed(1 + 7919 * run + 31 * step);
      EnterPuzzleScreen(world, (step + run) % 6, step);
      std::string where = std::string(shape.name) + " step " + std::to_string(step) + " run " + std::to_string(run);
      Report before = app::layout::Take();
      ASSERT_TRUE(before.board) << where;
      CheckControls(before, where + " before start");
      if (step <= OnPuzzleStart::kFirstSteps) {  // the counts the old framing had
        float earlier = EarlierBoardPixels(shape.w, shape.h, Grid(step).cols, Grid(step).rows);
        EXPECT_GE(before.board->height, earlier - 1) << where;
      }

      StartAndSettle(world);
      world.StepSeconds(0.5f);  // the spread's glides
      Report r = app::layout::Take();
      ASSERT_EQ(int(r.pieces.size()), Grid(step).cols * Grid(step).rows) << where;
      if (step > OnPuzzleStart::kFirstSteps) {
        // A piece's body as cut from this picture, width over height.
        auto* table = GameObject::FindObjectOfType<app::LoosePieces>();
        ASSERT_TRUE(table) << where;
        float aspect = table->cell.x / table->cell.y;
        EXPECT_TRUE(aspect > 0.85f && aspect < 1.18f) << where << ": pieces " << aspect << " times as wide as tall";
      }
      float covered = MeanCoveredShare();
      EXPECT_LT(covered, 0.08f) << where << ": the pieces lie in piles";
      CheckControls(r, where + " playing");
      ScreenBox screen{0, 0, float(r.width), float(r.height)};
      for (const auto& p : r.pieces) {
        std::string piece = where + " piece " + std::to_string(p.index);
        EXPECT_EQ(p.state, "loose") << piece;
        EXPECT_TRUE(p.box.Inside(screen)) << piece << " leaves the screen";
        EXPECT_FALSE(p.box.Overlaps(*r.board)) << piece << " lies on the board";
        for (const auto& c : r.controls) EXPECT_FALSE(p.box.Overlaps(c.box)) << piece << " is under " << c.name;
      }
    }
}

TEST_P(TableLayoutTest, ChooserOpenCoversNeitherBoardNorStart) {
  // With the five counts, and with the larger ones' row too.
  for (int step : {OnPuzzleStart::kFirstSteps, OnPuzzleStart::StepCount()}) {
    World world(GetParam().w, GetParam().h);
    EnterPuzzleScreen(world, 0, step);
    world.Tap(*app::automation::WhereIs("Arrow"));
    world.StepSeconds(0.7f);
    for (int k = 1; k <= app::HighestStep(); ++k)
      EXPECT_TRUE(app::automation::WhereIs("Grid " + std::to_string(k))) << "Grid " << k << " cannot be tapped";
    EXPECT_EQ(bool(app::automation::WhereIs("Grid " + std::to_string(OnPuzzleStart::kFirstSteps + 1))),
              step > OnPuzzleStart::kFirstSteps);
    CheckControls(app::layout::Take(), std::string(GetParam().name) + " chooser open at step " + std::to_string(step));
  }
}

TEST_P(TableLayoutTest, APieceDroppedOutOfReachComesBack) {
  World world(GetParam().w, GetParam().h);
  EnterPuzzleScreen(world, 1, 3);
  StartAndSettle(world);
  const float w = float(Screen::width()), h = float(Screen::height());
  // Into each corner: under the home and next buttons at the top, over the banner below.
  const Vector2 corners[] = {{w - 5, h - 5}, {5, h - 5}, {w - 5, 5}, {5, 5}};
  for (Vector2 corner : corners) {
    auto loose = app::automation::LoosePieces();
    ASSERT_FALSE(loose.empty());
    world.MouseDown(loose.front().grab);
    world.Step();
    for (int i = 1; i <= 8; ++i) {
      world.MouseMove(loose.front().grab + (corner - loose.front().grab) * (i / 8.0f));
      world.Step();
    }
    world.MouseUp(corner);
    world.StepSeconds(1.5f);
    Report r = app::layout::Take();
    ScreenBox screen{0, 0, w, h};
    for (const auto& p : r.pieces) {
      if (p.index != loose.front().index) continue;
      EXPECT_TRUE(p.box.Inside(screen)) << "corner " << corner.x << "," << corner.y;
      for (const auto& c : r.controls) EXPECT_FALSE(p.box.Overlaps(c.box)) << "under " << c.name;
    }
  }
  // The rescued pieces still count: the puzzle can be finished.
  Solve(world);
  auto* game = GameObject::FindObjectOfType<GameController>();
  std::string moved;
  for (int i : *game->puzzle->movedPieces) moved += std::to_string(i) + " ";
  for (int i : *game->puzzle->piecesInMovement) moved += "(gliding " + std::to_string(i) + ") ";
  EXPECT_TRUE(app::automation::PuzzleSolved()) << "moved: " << moved << " loose " << app::automation::LoosePieces().size();
}

// Drags every loose piece home through the pointer.
void Solve(World& world) {
  for (int guard = 0; guard < 200 && !app::automation::PuzzleSolved(); ++guard) {
    auto loose = app::automation::LoosePieces();
    if (loose.empty()) {
      world.Step();
      continue;
    }
    world.MouseDown(loose.front().grab);
    world.Step();
    for (int i = 1; i <= 6; ++i) {
      world.MouseMove(loose.front().grab + (loose.front().drop - loose.front().grab) * (i / 6.0f));
      world.Step();
    }
    world.MouseUp(loose.front().drop);
    world.Step(2);
  }
  world.StepSeconds(1);
}

// The drawn rectangle of the visible UI object `name` (under `parent`), from the top-left.
std::optional<ScreenBox> Shown(const std::string& parent, const std::string& name) {
  GameObject* p = GameObject::Find(parent);
  Transform* t = p ? p->transform().Find(name) : nullptr;
  if (!t || !t->gameObject().activeInHierarchy()) return std::nullopt;
  auto* r = t->gameObject().GetComponent<ui::UIRect>();
  if (!r) return std::nullopt;
  Rect s = r->ScreenRect();
  return ScreenBox{s.x, float(Screen::height()) - s.yMax(), s.width, s.height};
}

// Everything the win screen shows: the controls, the banner, the sticker and the chosen grid
// overlap neither each other nor the board, and stay on the screen.
TEST_P(TableLayoutTest, TheWinScreenAtEveryPieceCount) {
  for (int step = 1; step <= OnPuzzleStart::StepCount(); ++step) {
    World world(GetParam().w, GetParam().h);
    EnterPuzzleScreen(world, step % 8, step);  // a picture of the first page
    StartAndSettle(world);
    Solve(world);
    ASSERT_TRUE(app::automation::IsActive("WinPanel")) << step;
    std::string where = std::string(GetParam().name) + " won at step " + std::to_string(step);
    Report r = app::layout::Take();
    CheckControls(r, where);
    std::vector<app::layout::NamedBox> shown;
    const char* parts[][2] = {{"WinPanel", "Banner"}, {"WinPanel", "NewSticker"}, {"PiecesMenu", "CurrentGrid"}};
    for (auto [parent, name] : parts) {
      auto box = Shown(parent, name);
      ASSERT_TRUE(box) << where << ": " << name << " is not shown";
      shown.push_back({name, *box});
    }
    // The finished picture fills the board (the cut's corner pieces were found): 4:3, and 9 of
    // the wooden board's 9.9 units wide.
    GameObject* picture = GameObject::Find("Picture");
    GameObject* backdrop = GameObject::Find("PuzzleBackdrop");
    ASSERT_TRUE(picture && backdrop) << where;
    Vector3 size = picture->GetComponent<SpriteRenderer>()->bounds().size();
    Vector3 wood = backdrop->GetComponent<SpriteRenderer>()->bounds().size();
    EXPECT_NEAR(size.x / size.y, 4.0f / 3, 0.01f) << where << ": the finished picture is out of shape";
    EXPECT_NEAR(size.x, wood.x * 9 / 9.9f, wood.x * 0.01f) << where << ": the finished picture misses the board";
    ScreenBox screen{0, 0, float(r.width), float(r.height)};
    for (size_t i = 0; i < shown.size(); ++i) {
      const auto& a = shown[i];
      EXPECT_TRUE(a.box.Inside(screen)) << where << ": " << a.name << " leaves the screen";
      EXPECT_FALSE(a.box.Overlaps(*r.board)) << where << ": " << a.name << " covers the board";
      for (const auto& c : r.controls) EXPECT_FALSE(a.box.Overlaps(c.box)) << where << ": " << a.name << " covers " << c.name;
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(a.box.Overlaps(shown[j].box)) << where << ": " << a.name << " covers " << shown[j].name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TableLayoutTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// Drags every loose piece onto one spot, then presses there: the piece lifted is the piece
// whose quad the renderer draws last at that point.
TEST(PileTest, APressOnAPileLiftsThePieceDrawnOnTop) {
  World world(1920, 1080);
  EnterPuzzleScreen(world, 2, 3);
  StartAndSettle(world);
  Vector2 spot{Screen::width() * 0.12f, Screen::height() * 0.5f};
  for (int round = 0; round < 4; ++round) {
    auto loose = app::automation::LoosePieces();
    for (size_t k = 0; k < loose.size(); ++k) {
      world.MouseDown(loose[k].grab);
      world.Step();
      for (int i = 1; i <= 6; ++i) {
        world.MouseMove(loose[k].grab + (spot - loose[k].grab) * (i / 6.0f));
        world.Step();
      }
      world.MouseUp(spot);
      world.Step(8);
    }
    // The topmost piece quad at the spot, in the renderer's own list.
    DrawList list;
    SoftwareRenderer::BuildDrawList(Screen::width(), Screen::height(), list);
    Vector2 fb{spot.x, Screen::height() - spot.y};
    const Texture* top = nullptr;
    auto* game = GameObject::FindObjectOfType<GameController>();
    ASSERT_TRUE(game && game->puzzle);
    auto isPiece = [&](const Texture* t) {
      for (const auto& p : *game->puzzle->pieces)
        if (p.renderer && p.renderer->sprite && p.renderer->sprite->texture.get() == t)
          return true;
      return false;
    };
    for (const auto& q : list.quads) {
      // Inside the parallelogram (the pick test, too, uses the piece's whole rectangle); the
      // shadows share the piece's texture and are told apart by their tint.
      Vector2 d = fb - q.origin;
      float det = q.axisU.x * q.axisV.y - q.axisU.y * q.axisV.x;
      float u = (d.x * q.axisV.y - d.y * q.axisV.x) / det, v = (q.axisU.x * d.y - q.axisU.y * d.x) / det;
      if (u < 0 || u > 1 || v < 0 || v > 1 || q.tint.a < 0.99f || !isPiece(q.texture)) continue;
      top = q.texture;
    }
    ASSERT_NE(top, nullptr);
    world.MouseDown(spot);
    world.Step();
    PuzzlePiece* held = game->puzzle->GetCurrentPiece();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->renderer->sprite->texture.get(), top) << "round " << round;
    world.MouseUp(spot);
    world.Step(8);
  }
}

// Paused, a tap anywhere plays on (a child who cannot read taps the picture, not the word).
TEST(PauseTest, ATapAnywherePlaysOn) {
  World world(2048, 1536);
  EnterPuzzleScreen(world, 0, 1);
  StartAndSettle(world);
  const Vector2 places[] = {{Screen::width() * 0.5f, Screen::height() * 0.5f}, {40, Screen::height() * 0.5f},
                            {Screen::width() - 40.0f, 200}};
  for (Vector2 at : places) {
    world.Tap(*app::automation::WhereIs("Pause"));
    world.Step();
    ASSERT_TRUE(app::automation::IsActive("PausePanel"));
    EXPECT_EQ(Time::timeScale(), 0);
    world.Tap(at);
    world.Step();
    EXPECT_FALSE(app::automation::IsActive("PausePanel")) << at.x << "," << at.y;
    EXPECT_EQ(Time::timeScale(), 1);
    // A drumming child's next tap, on the pause button under the layer that went, plays on.
    world.Tap(*app::automation::WhereIs("Pause"));
    world.Step();
    EXPECT_FALSE(app::automation::IsActive("PausePanel")) << "a tap straight after the one that played on";
    world.StepSeconds(engine::ui::kTapGuardSeconds);
  }
}

// With double-tap zoom switched on, a control's tap and then a tap on the table within the
// double-tap window is not a double tap.
TEST(ZoomTest, AControlTapThenATableTapDoesNotZoom) {
  World world(1920, 1080);
  EnterPuzzleScreen(world, 0, 1);
  auto* zoom = GameObject::FindObjectOfType<CameraController>();
  ASSERT_NE(zoom, nullptr);
  zoom->doubleClickZooming = true;
  float size = Camera::main()->orthographicSize;
  Vector2 table{Screen::width() * 0.5f, Screen::height() * 0.2f};
  world.Tap(*app::automation::WhereIs("Start"));
  world.Tap(table);
  world.Step(2);
  EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, size) << "Start then the table";
  world.StepSeconds(0.5f);
  world.Tap(*app::automation::WhereIs("Pause"));
  world.Tap(*app::automation::WhereIs("Resume"));
  world.Tap(table);
  world.Step(2);
  EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, size) << "Resume then the table";
  // Two taps on the table do zoom: the window itself still works.
  world.StepSeconds(0.5f);
  world.Tap(table);
  world.Tap(table);
  world.Step(2);
  EXPECT_LT(Camera::main()->orthographicSize, size);
}

}  // namespace

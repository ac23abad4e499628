// Picture cutting: the worked 1200 × 900 example, every piece against the plain masking of its
// outline on real cuts, the edge layout and the order of the random draws, clamping, the scene
// objects and their names, shadows, failures, and the generation entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "generation/PuzzleElement.h"
#include "generation/PuzzleGenerator_Runtime.h"
#include "generation/RuntimeGeneration.h"
#include "generation/TextureUtility.h"
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Material.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"
#include "platform/headless/World.h"
#include "play/GameController.h"

using namespace engine;
using TU = TextureUtility;

namespace {

// Cuts made-up and asset pictures with the generator and compares grid, textures, scene objects
// and log with values worked out separately, then drives the same generator through the generation
// entry. Most tests take a generator from NewGenerator, call CreatePuzzle and read puzzleGrid and
// the objects under the puzzle's root. A failed cut returns a puzzle pointer like a good one, so
// the log is what tells them apart. Random is global state shared by the helpers and the
// generator: Draws reseeds it, so its place before or after a cut matters.
const std::string kWentWrong = "SOMETHING WENT WRONG! \n";

// A knob pointing up with its root along the bottom row: a neck and a round head, opaque inside
// with a one-texel soft rim, so the bilinear stretching has something to blend.
TexturePtr MakeTab(int w, int h) {
  TexturePtr t = MakeTexture(w, h, "tab");
  // For a 60 × 40 tab this gives cx = 29.5, r = 13.2 and cy = 25.3. The head ends at 38.5, so the
  // top row, 39, stays fully transparent.
  const float cx = (w - 1) / 2.0f, r = h * 0.33f, cy = h - r - 1.5f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
      // The distance from the head's edge becomes alpha: half a texel inside gives 1, half a texel
      // outside gives 0, and the values between form the soft rim.
      float head = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
      // At width 60 the neck reaches 7.2 texels either side of the middle, columns 23 to 36, and
      // runs up into the head, so there is no gap between the two.
      float neck = (std::fabs(x - cx) <= w * 0.12f && y <= cy) ? 1.0f : 0.0f;
      // Taking the larger value joins the two shapes without the sum passing 1 where they overlap.
      t->at(x, y) = {255, 255, 255, ToByte(std::max(head, neck))};
    }
  t->Apply();
  return t;
}

// Gradients plus noise: no two neighbouring texels alike, so a shifted block shows.
TexturePtr MakePicture(int w, int h, const std::string& name, unsigned seed = 3) {
  TexturePtr t = MakeTexture(w, h, name);
  // A fixed seed gives the same noise on each run. Blue carries this noise, which is why the tests
  // compare blue where a shift by one pixel has to be noticed; the red and green gradients can
  // repeat between neighbours.
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t->at(x, y) = {static_cast<uint8_t>(x * 255 / std::max(w - 1, 1)), static_cast<uint8_t>(y * 255 / std::max(h - 1, 1)),
                     static_cast<uint8_t>(rng() & 0xFF), 255};
  t->Apply();
  return t;
}

TexturePtr LoadAsset(const std::string& path) {
  // The root points into the source tree, so the tests do not depend on the folder they are
  // started from. Callers must check the result for null.
  Assets::SetRoot(std::string(JIGSAW_SOURCE_DIR) + "/assets");
  return ImageCodec::LoadTextureAsset(path);
}

// Returns the first n edge kinds a cut with this seed should draw, each 1 for a tab or 2 for a
// blank. It reseeds the shared Random and leaves it n draws further on, so calling it ends
// whatever sequence was in progress.
std::vector<int> Draws(int seed, int n) {
  Random::InitState(seed);
  std::vector<int> d;
  for (int i = 0; i < n; ++i) d.push_back(Random::Range(1, 3));
  return d;
}

// The first seed whose draw sequence has the given values at the given positions.
std::optional<int> SeedWith(const std::vector<std::pair<int, int>>& wanted, int n) {
  // Searching for a seed keeps the worked example free of a hard-coded one that would go stale if
  // Random changed. With four wanted values of two kinds, about one seed in sixteen fits, so a
  // thousand tries are plenty.
  for (int seed = 0; seed < 1000; ++seed) {
    std::vector<int> d = Draws(seed, n);
    bool ok = true;
    // The positions are used as indexes without a check, so n must be greater than the largest
    // wanted position.
    for (auto [i, v] : wanted) ok = ok && d[static_cast<size_t>(i)] == v;
    if (ok) return seed;
  }
  return std::nullopt;
}

bool SameBytes(const Texture& a, const Texture& b) {
  // The sizes are compared first, and the && stops there if they differ, so memcmp never reads
  // beyond the smaller texture. Colours under fully transparent texels count as well.
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.data(), b.data(), static_cast<size_t>(a.width()) * a.height() * sizeof(Rgba8)) == 0;
}

class Cutting : public ::testing::Test {
 protected:
  World world;
  LogCapture log;

  // Settings not passed here stay at the component's defaults, and the expected numbers rest on
  // them: 100 pixels per unit, a base cell of 200 and no shadows. Passing nullopt as the seed
  // leaves the choice to the engine.
  PuzzleGenerator_Runtime* NewGenerator(TexturePtr picture, TexturePtr tab, int cols, int rows,
                                        std::optional<int> seed = 1) {
    auto* gen = GameObject::Create("Generator")->AddComponent<PuzzleGenerator_Runtime>();
    gen->image = std::move(picture);
    gen->subElement = std::move(tab);
    gen->cols = cols;
    gen->rows = rows;
    gen->seedOverride = seed;
    return gen;
  }

  bool WentWrong() const {
    // The text must be longer than the prefix, so a warning that gives no cause after it does not
    // count.
    for (const LogLine& l : log.lines())
      if (l.level == LogLevel::Warning && l.text.rfind(kWentWrong, 0) == 0 && l.text.size() > kWentWrong.size())
        return true;
    return false;
  }
};

// ---- The worked example ------------------------------------------------------------------------

TEST_F(Cutting, WorkedExampleOfA1200x900PictureCut3x3) {
  // Draws of a 3 × 3 cut: 0 bottom(0,0), 1 right(0,0), 2 bottom(1,0), 3 right(1,0), 4 bottom(2,0),
  // 5 bottom(0,1), 6 right(0,1), ... Cell (1,0): blank left, tab bottom, blank right; cell (1,1):
  // tab left.
  std::optional<int> seed = SeedWith({{1, 1}, {2, 1}, {3, 2}, {6, 2}}, 12);
  // Twelve draws cover the 3·2 + 3·2 inner edges of a 3 × 3 cut. Draw 1 puts a tab on the right of
  // cell (0,0), so cell (1,0) gets 3 - 1 = 2, a blank, on its left; draw 6 is a blank and gives
  // cell (1,1) a tab on its left in the same way.
  ASSERT_TRUE(seed);
  auto* gen = NewGenerator(MakePicture(1200, 900, "sea"), MakeTab(60, 40), 3, 3, *seed);
  ASSERT_NE(gen->CreatePuzzle(), nullptr);
  EXPECT_FALSE(WentWrong());

  // A cell is 400 × 300 pixels. Divided by the base cell of 200 that is a ratio of 2 and 1.5;
  // divided by 100 pixels per unit it is 4 × 3 units.
  EXPECT_TRUE(PuzzleGenerator_Runtime::SizeRatio(1200, 900, 3, 3, 200).ExactlyEqual({2, 1.5f}));
  EXPECT_TRUE(PuzzleGenerator_Runtime::CellSize(1200, 900, 3, 3, 100).ExactlyEqual({4, 3}));

  const PuzzleElement& c10 = gen->puzzleGrid[1];
  ASSERT_EQ(c10.top, 0);
  ASSERT_EQ(c10.left, 2);
  ASSERT_EQ(c10.bottom, 1);
  ASSERT_EQ(c10.right, 2);
  // The offset holds how far tabs stick out, in base pixels: x left, y top, width right, height
  // bottom. Only the bottom has a tab here, so the texture is 200·2 = 400 wide and (200 + 40)·1.5
  // = 360 high.
  EXPECT_EQ(c10.pixelOffset, Rect(0, 0, 0, 40));
  EXPECT_EQ(c10.texture->width(), 400);
  EXPECT_EQ(c10.texture->height(), 360);
  EXPECT_TRUE(c10.pivot.ExactlyEqual({0, 1}));
  // Its rectangle x = 400, y = 540: the piece's opaque middle holds those picture pixels.
  const TexturePtr& picture = gen->image;
  // Rows count from the bottom: the cell starts at 900 - 300 = 600 and its tab reaches 60 pixels
  // lower, to 540. Texel (200, 200) is therefore picture pixel (400 + 200, 540 + 200).
  EXPECT_EQ(c10.texture->at(200, 200).r, picture->at(600, 740).r);
  EXPECT_EQ(c10.texture->at(200, 200).b, picture->at(600, 740).b);
  EXPECT_EQ(c10.texture->at(200, 200).a, 255);

  const PuzzleElement& c11 = gen->puzzleGrid[4];
  ASSERT_EQ(c11.left, 1);
  EXPECT_EQ(c11.pixelOffset.x, 40);
  const int w11 = c11.texture->width();
  EXPECT_EQ(w11, static_cast<int>((40 + 200 + c11.pixelOffset.width) * 2));
  // The left tab takes 40·2 = 80 pixels, and the pivot skips them so that it lies on the cell's
  // own left edge and not on the tip of the tab.
  EXPECT_FLOAT_EQ(c11.pivot.x, 80.0f / w11);
  // Rectangle x = (200 - 40)·2 = 320: texel (80, ·) is picture column 400, the cell's left edge.
  const int row = static_cast<int>(c11.texture->height() / 2);
  // This is the bottom row of the piece's rectangle in the picture: 300 with a flat or blank
  // bottom edge, 240 when a tab hangs 40·1.5 = 60 pixels below the cell.
  const float y11 = 900 - 2 * 200 * 1.5f - c11.pixelOffset.height * 1.5f;
  EXPECT_EQ(c11.texture->at(80, row).b, picture->at(400, static_cast<int>(y11) + row).b);

  // The piece of cell (1, 0) sits at (4, 0, 0); every piece at (4x, -3y, 0).
  Transform& root = gen->puzzle->transform();
  ASSERT_EQ(root.childCount(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_TRUE(root.GetChild(i)->position().ExactlyEqual({4.0f * (i % 3), -3.0f * (i / 3), 0})) << i;
}

// ---- Every piece is the plain masking of its own outline ---------------------------------------

struct RealCut {
  const char* picture;  // asset path, or "" for a generated picture of the given size
  // The asset cuts leave width and height at 0, because the loaded picture brings its own size.
  int width, height, cols, rows;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base next to the one from Cutting.
class CuttingIsExact : public Cutting, public ::testing::WithParamInterface<RealCut> {};

TEST_P(CuttingIsExact, EveryPieceEqualsThePlainPathThroughItsOutline) {
  const RealCut c = GetParam();
  TexturePtr tab = LoadAsset("tab");
  ASSERT_TRUE(tab) << "assets/tab.png";
  TexturePtr picture = *c.picture ? LoadAsset(c.picture) : MakePicture(c.width, c.height, "generated");
  if (!picture) GTEST_SKIP() << "no picture asset " << c.picture;

  // One thread and several: the pieces are masked in parallel natively, each must still be exact.
  for (auto [seed, threads] : {std::pair{5, 1}, std::pair{5, 4}, std::pair{611, 1}, std::pair{611, 3}}) {
    auto* gen = NewGenerator(picture, tab, c.cols, c.rows, seed);
    gen->workerThreads = threads;
    ASSERT_NE(gen->CreatePuzzle(), nullptr);
    ASSERT_FALSE(WentWrong());
    ASSERT_EQ(gen->puzzleGrid.size(), static_cast<size_t>(c.cols * c.rows));

    const EdgeStrips::Arrays strips = MakeEdgeStrips(tab).ToArrays();
    const float rx = static_cast<float>(picture->width()) / c.cols / 200.0f;
    const float ry = static_cast<float>(picture->height()) / c.rows / 200.0f;
    for (int y = 0; y < c.rows; ++y)
      for (int x = 0; x < c.cols; ++x) {
        const PuzzleElement& cell = gen->puzzleGrid[static_cast<size_t>(y * c.cols + x)];
        // The outline from the Color arrays, the rectangle, GetPixels and the pixel-array ApplyMask.
        PuzzleElement outline(cell.top, cell.left, cell.bottom, cell.right, 200, tab, strips.top1, strips.top2,
                              strips.left1, strips.left2, strips.bottom1, strips.bottom2, strips.right1,
                              strips.right2);
        ASSERT_EQ(outline.pixelOffset, cell.pixelOffset);
        const Rect o = outline.pixelOffset;
        const float rxp = (200 * x - o.x) * rx;
        const float ryp = picture->height() - (y + 1) * 200 * ry - o.height * ry;
        const float rw = (o.x + 200 + o.width) * rx;
        const float rh = (o.y + 200 + o.height) * ry;
        std::vector<Color> block = picture->GetPixels(static_cast<int>(rxp), static_cast<int>(ryp),
                                                      static_cast<int>(rw), static_cast<int>(rh));
        TexturePtr plain = MakeTexture(static_cast<int>(std::floor(rw)), static_cast<int>(std::floor(rh)));
        TU::ApplyMask(block, outline.texture, plain);
        ASSERT_TRUE(SameBytes(*cell.texture, *plain))
            << "seed " << seed << ", " << threads << " threads, cell " << x << "," << y;

        TexturePtr extracted =
            PuzzleGenerator_Runtime::ExtractFromImage(picture, outline.texture, x, y, 200, o, {rx, ry});
        ASSERT_TRUE(SameBytes(*extracted, *plain)) << "cell " << x << "," << y;

        EXPECT_EQ(cell.pivot.x, rx * o.x / plain->width());
        EXPECT_EQ(cell.pivot.y, 1 - ry * o.y / plain->height());
      }
    GameObject::Destroy(&gen->gameObject());
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, CuttingIsExact,
                         ::testing::Values(RealCut{"pictures/01_lion", 0, 0, 3, 5},  // 533.33-pixel columns
                                           RealCut{"pictures/06_cat", 0, 0, 2, 2},
                                           RealCut{"", 1001, 777, 7, 9},             // fractional both ways
                                           RealCut{"", 640, 480, 35, 35}),           // tiny cells
                         [](const ::testing::TestParamInfo<RealCut>& i) {
                           // Dropping the nine characters of "pictures/" leaves names like
                           // "01_lion_3x5". GoogleTest does not accept a slash in a parameter
                           // name.
                           std::string picture = *i.param.picture ? std::string(i.param.picture).substr(9)
                                                                  : std::to_string(i.param.width) + "x" +
                                                                        std::to_string(i.param.height);
                           return picture + "_" + std::to_string(i.param.cols) + "x" + std::to_string(i.param.rows);
                         });

// ---- Edges and draws ---------------------------------------------------------------------------

TEST_F(Cutting, BordersAreFlatAndInnerEdgesPairATabWithABlank) {
  const int cols = 5, rows = 4;
  for (int seed : {0, 1, 77, 999}) {
    auto* gen = NewGenerator(MakePicture(500, 400, "p"), MakeTab(60, 40), cols, rows, seed);
    ASSERT_NE(gen->CreatePuzzle(), nullptr);
    int tabs = 0, blanks = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x) {
        const PuzzleElement& e = gen->puzzleGrid[static_cast<size_t>(y * cols + x)];
        if (y == 0) {
          EXPECT_EQ(e.top, 0);
        }
        if (x == 0) {
          EXPECT_EQ(e.left, 0);
        }
        if (y == rows - 1) {
          EXPECT_EQ(e.bottom, 0);
        }
        if (x == cols - 1) {
          EXPECT_EQ(e.right, 0);
        }
        if (y < rows - 1) {
          const PuzzleElement& below = gen->puzzleGrid[static_cast<size_t>((y + 1) * cols + x)];
          EXPECT_TRUE(e.bottom == 1 || e.bottom == 2);
          // Subtracting from 3 swaps 1 and 2, so a tab always meets a blank. Each inner edge is
          // counted once, from the cell above it or to its left.
          EXPECT_EQ(below.top, 3 - e.bottom);
          (e.bottom == 1 ? tabs : blanks)++;
        }
        if (x < cols - 1) {
          const PuzzleElement& next = gen->puzzleGrid[static_cast<size_t>(y * cols + x + 1)];
          EXPECT_TRUE(e.right == 1 || e.right == 2);
          EXPECT_EQ(next.left, 3 - e.right);
          (e.right == 1 ? tabs : blanks)++;
        }
      }
    // For 5 × 4 cells this is 3·5 + 4·4 = 31 inner edges.
    EXPECT_EQ(tabs + blanks, (rows - 1) * cols + rows * (cols - 1));
    EXPECT_GT(tabs, 0);
    EXPECT_GT(blanks, 0);
  }
}

TEST_F(Cutting, ATwoByTwoCutDrawsFourTimesInGridOrder) {
  for (int seed : {3, 42, 500, 998}) {
    // Taken before the cut, because Draws reseeds Random; after it, the closing check of the fifth
    // value would no longer show where the cut had stopped. Cell (0,0) uses two draws, (1,0) one
    // for its bottom, (0,1) one for its right, and (1,1) none.
    const std::vector<int> d = Draws(seed, 5);
    auto* gen = NewGenerator(MakePicture(300, 200, "p"), MakeTab(60, 40), 2, 2, seed);
    ASSERT_NE(gen->CreatePuzzle(), nullptr);
    const auto& g = gen->puzzleGrid;
    EXPECT_EQ(g[0].bottom, d[0]);
    EXPECT_EQ(g[0].right, d[1]);
    EXPECT_EQ(g[1].bottom, d[2]);
    EXPECT_EQ(g[2].right, d[3]);
    EXPECT_EQ(g[1].right, 0);
    EXPECT_EQ(g[2].bottom, 0);
    EXPECT_EQ(g[3].top, 3 - d[2]);
    EXPECT_EQ(g[3].left, 3 - d[3]);
    EXPECT_EQ(g[3].bottom, 0);
    EXPECT_EQ(g[3].right, 0);
    // Nothing else drew: the generator's next value is the fifth of the sequence.
    EXPECT_EQ(Random::Range(1, 3), d[4]) << "seed " << seed;
  }
}

TEST_F(Cutting, WithoutAnOverrideTheCutTakesTheEnginesSeed) {
  auto kindsOf = [](const PuzzleGenerator_Runtime& gen) {
    // Reading bottom before right, cell by cell, repeats the order of the draws. Border edges are
    // 0 and are left out, since nothing was drawn for them.
    std::vector<int> kinds;
    for (const PuzzleElement& e : gen.puzzleGrid) {
      if (e.bottom) kinds.push_back(e.bottom);
      if (e.right) kinds.push_back(e.right);
    }
    return kinds;
  };
  // The headless world pins the seed source: the same cut every time.
  auto* pinned = NewGenerator(MakePicture(300, 200, "p"), MakeTab(60, 40), 4, 3, std::nullopt);
  ASSERT_NE(pinned->CreatePuzzle(), nullptr);
  // A cut of 4 columns and 3 rows has 2·4 + 3·3 = 17 inner edges.
  ASSERT_EQ(kindsOf(*pinned).size(), 17u);
  EXPECT_EQ(kindsOf(*pinned), Draws(1, 17));

  // Unpinned, as in the game: the clock's millisecond.
  Random::UnpinSeed();
  auto msNow = [] {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count() %
                            1000);
  };
  auto* gen = NewGenerator(MakePicture(300, 200, "p"), MakeTab(60, 40), 4, 3, std::nullopt);
  // The clock is read right before and right after the cut, so building the picture does not widen
  // the range of seeds to try.
  const int before = msNow();
  ASSERT_NE(gen->CreatePuzzle(), nullptr);
  const int after = msNow();
  std::vector<int> kinds = kindsOf(*gen);
  ASSERT_EQ(kinds.size(), 17u);
  bool matched = false;
  // The millisecond wraps at 1000: from 998 to 1 the loop tries 998, 999, 0 and 1. The end test
  // comes after the comparison, so one seed is tried even when both readings are equal.
  for (int ms = before;; ms = (ms + 1) % 1000) {
    matched = matched || Draws(ms, 17) == kinds;
    if (ms == after) break;
  }
  EXPECT_TRUE(matched) << "no seed between " << before << " and " << after << " gives this layout";
}

// ---- Clamping ----------------------------------------------------------------------------------

TEST_F(Cutting, CountsAndDensityAreClampedAndWrittenBack) {
  // Counts are held to 2..35 and the density to 10..1024. The rows step just past these limits,
  // land on them, and include one that must pass through unchanged.
  struct Case {
    int cols, rows, ppu, wantCols, wantRows, wantPpu;
  } cases[] = {{1, 0, 5, 2, 2, 10}, {40, 35, 5000, 35, 35, 1024}, {-3, 2, 10, 2, 2, 10}, {35, 36, 1024, 35, 35, 1024},
               {3, 4, 100, 3, 4, 100}};
  for (const Case& c : cases) {
    auto* gen = NewGenerator(MakePicture(700, 350, "sea"), MakeTab(60, 40), c.cols, c.rows);
    gen->pixelsPerUnit = c.ppu;
    PuzzleController* p = gen->CreatePuzzle();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gen->cols, c.wantCols);
    EXPECT_EQ(gen->rows, c.wantRows);
    EXPECT_EQ(gen->pixelsPerUnit, c.wantPpu);
    EXPECT_EQ(gen->puzzleGrid.size(), static_cast<size_t>(c.wantCols * c.wantRows));
    EXPECT_EQ(p->gameObject().name(),
              "Puzzle_sea_" + std::to_string(c.wantCols) + "x" + std::to_string(c.wantRows));
    Transform& last = *p->transform().GetChild(p->transform().childCount() - 1);
    // Worked out from the clamped values: the first case becomes 2 × 2 at density 10, so a cell is
    // 35 × 17.5 units and the last piece sits at (35, -17.5).
    const float cellX = 700.0f / c.wantCols / c.wantPpu, cellY = 350.0f / c.wantRows / c.wantPpu;
    EXPECT_TRUE(last.position().ExactlyEqual({cellX * (c.wantCols - 1), -cellY * (c.wantRows - 1), 0}));
    EXPECT_EQ(last.gameObject().GetComponent<SpriteRenderer>()->sprite->pixelsPerUnit, c.wantPpu);
    // The puzzle's root has no parent, so it is destroyed on its own, apart from the generator.
    // Both go before the next case builds its objects.
    GameObject::Destroy(&p->gameObject());
    GameObject::Destroy(&gen->gameObject());
    world.Step();
  }
}

// ---- Scene objects -----------------------------------------------------------------------------

TEST_F(Cutting, TheRootHoldsOnePieceSpritePerCellInGridOrder) {
  auto* gen = NewGenerator(MakePicture(900, 800, "sea"), MakeTab(60, 40), 3, 4);
  PuzzleController* p = gen->CreatePuzzle();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(gen->puzzle.get(), p);
  GameObject& root = p->gameObject();
  EXPECT_EQ(root.name(), "Puzzle_sea_3x4");
  EXPECT_EQ(root.transform().parent(), nullptr);
  EXPECT_TRUE(root.transform().position().ExactlyEqual({0, 0, 0}));
  EXPECT_EQ(root.GetComponent<PuzzleController>(), p);
  ASSERT_TRUE(p->pieces);  // prepared
  EXPECT_EQ(p->pieces->size(), 12u);
  EXPECT_EQ(p->topLeftPiece, 0);
  EXPECT_EQ(p->bottomRightPiece, 11);

  ASSERT_EQ(root.transform().childCount(), 12);
  for (int i = 0; i < 12; ++i) {
    const int x = i % 3, y = i / 3;
    GameObject& piece = root.transform().GetChild(i)->gameObject();
    EXPECT_EQ(piece.name(), "piece_" + std::to_string(x) + "x" + std::to_string(y));
    EXPECT_EQ(piece.transform().childCount(), 0);  // no shadows
    auto* r = piece.GetComponent<SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->sprite);
    EXPECT_EQ(r->sprite->name, "piece_" + std::to_string(i));
    EXPECT_EQ(r->sprite->texture, gen->puzzleGrid[static_cast<size_t>(i)].texture);
    EXPECT_EQ(r->sprite->rect, Rect(0, 0, static_cast<float>(r->sprite->texture->width()),
                                    static_cast<float>(r->sprite->texture->height())));
    EXPECT_TRUE(r->sprite->pivot.ExactlyEqual(gen->puzzleGrid[static_cast<size_t>(i)].pivot));
    EXPECT_EQ(r->sprite->pixelsPerUnit, 100);
    EXPECT_EQ(r->sortingOrder, 2);  // set by Prepare
    EXPECT_EQ(r->material(), Material::Default());
    EXPECT_TRUE(piece.transform().position().ExactlyEqual({3.0f * x, -2.0f * y, 0}));
    // The pivot is the cell's top-left corner: the opaque square begins there.
    Bounds b = r->bounds();
    const PuzzleElement& e = gen->puzzleGrid[static_cast<size_t>(i)];
    // A cell of 300 × 200 pixels gives ratios of 1.5 and 1. A left tab of 40 base pixels thus
    // reaches 0.6 units past the cell's corner and a top tab 0.4 units, while flat and blank edges
    // start right at it.
    EXPECT_NEAR(b.min().x, 3.0f * x - e.pixelOffset.x * 1.5f / 100, 1e-5);
    EXPECT_NEAR(b.max().y, -2.0f * y + e.pixelOffset.y * 1.0f / 100, 1e-5);
  }
  // The assembled picture spans (0, 0) to (9, -8).
  EXPECT_NEAR(p->puzzleDefaultBounds.min().x, 0, 1e-4);
  // Outer edges are flat, so no tab widens the bounds beyond 3·3 by 4·2 units.
  EXPECT_NEAR(p->puzzleDefaultBounds.max().y, 0, 1e-4);
  EXPECT_NEAR(p->puzzleDefaultBounds.max().x, 9, 1e-4);
  EXPECT_NEAR(p->puzzleDefaultBounds.min().y, -8, 1e-4);
}

TEST_F(Cutting, ShadowsAreTintedCopiesBehindTheirPiecesAndKeepTheDefaultMaterial) {
  auto* gen = NewGenerator(MakePicture(600, 400, "sea"), MakeTab(60, 40), 2, 2);
  // Shadows, offset, colour and material have to be set before CreatePuzzle, which builds the
  // objects from them.
  gen->useShadows = true;
  gen->shadowOffset = {0.25f, -0.5f, 2};
  gen->shadowColor = Color(0.1f, 0.2f, 0.3f, 0.4f);
  auto material = std::make_shared<Material>();
  material->name = "Pieces";
  gen->material = material;
  PuzzleController* p = gen->CreatePuzzle();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->transform().childCount(), 4);  // shadows are not pieces
  EXPECT_EQ(p->pieces->size(), 4u);
  for (int i = 0; i < 4; ++i) {
    GameObject& piece = p->transform().GetChild(i)->gameObject();
    auto* r = piece.GetComponent<SpriteRenderer>();
    EXPECT_EQ(r->material(), material);
    // The tint belongs to the shadow alone; the piece keeps plain white, which leaves the
    // picture's colours as they are.
    EXPECT_EQ(r->color, Color::white());
    ASSERT_EQ(piece.transform().childCount(), 1);
    GameObject& shadow = piece.transform().GetChild(0)->gameObject();
    EXPECT_EQ(shadow.name(), piece.name() + "_Shadow");
    EXPECT_TRUE(shadow.transform().localPosition().ExactlyEqual({0.25f, -0.5f, 2}));
    auto* s = shadow.GetComponent<SpriteRenderer>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sprite, r->sprite);
    EXPECT_EQ(s->color, Color(0.1f, 0.2f, 0.3f, 0.4f));
    // The pieces are sorted at 2, so at -1 a shadow lies behind its neighbours as well as its own
    // piece.
    EXPECT_EQ(s->sortingOrder, -1);
    EXPECT_EQ(s->material(), Material::Default());
    EXPECT_EQ(shadow.transform().childCount(), 0);
  }
  EXPECT_EQ(p->transform().GetChild(0)->GetChild(0)->gameObject().name(), "piece_0x0_Shadow");
  // The assembled material is made from the pieces' own.
  EXPECT_EQ(p->pieceMaterial_assembled->name, "Pieces");
}

// ---- Failures ----------------------------------------------------------------------------------

TEST_F(Cutting, AFailedCutLogsAndReturnsWhatThePuzzleHeld) {
  auto* gen = NewGenerator(MakePicture(400, 300, "sea"), MakeTab(60, 40), 2, 2);
  struct Case {
    const char* what;
    TexturePtr picture, tab;
    int base;
  };
  // Each row spoils the cut in one way. In the last one the template is fine, but the base cell
  // shrinks to 50, less than the template's width of 60.
  const std::vector<Case> cases = {
      {"template higher than wide", gen->image, MakeTab(40, 60), 200},
      {"no picture", nullptr, gen->image, 200},
      {"no template", gen->image, nullptr, 200},
      {"template wider than the cell", gen->image, MakeTab(60, 40), 50},
  };
  // On the first generation the controller held nothing; after a good one, that one.
  for (bool afterAGoodCut : {false, true}) {
    PuzzleController* previous = nullptr;
    if (afterAGoodCut) {
      previous = gen->CreatePuzzle();
      ASSERT_NE(previous, nullptr);
    }
    // Kept so that the good settings can be put back after each case; otherwise one failure would
    // carry over into the next.
    const TexturePtr picture = gen->image, tab = gen->subElement;
    for (const Case& c : cases) {
      log.Clear();
      const size_t objectsBefore = AllGameObjects().size();
      gen->image = c.picture;
      gen->subElement = c.tab;
      gen->elementBaseSize = c.base;
      // Callers get the earlier puzzle back, or null if there was none, so a non-null result does
      // not prove that this cut worked.
      EXPECT_EQ(gen->CreatePuzzle(), previous) << c.what;
      EXPECT_TRUE(WentWrong()) << c.what;
      EXPECT_EQ(AllGameObjects().size(), objectsBefore) << c.what;  // failed before building
      gen->image = picture;
      gen->subElement = tab;
      gen->elementBaseSize = 200;
    }
  }
  // The template higher than wide is refused by Expand first, with its own warning.
  log.Clear();
  gen->subElement = MakeTab(40, 60);
  gen->CreatePuzzle();
  EXPECT_TRUE(log.HasWarning("Expand is impossible! New size should be bigger than _source rect"));
}

// ---- The entry ---------------------------------------------------------------------------------

class Entry : public Cutting {
 protected:
  RuntimeGeneration* entry = nullptr;
  PuzzleGenerator_Runtime* gen = nullptr;
  GameController* game = nullptr;

  void SetUp() override {
    gen = NewGenerator(MakePicture(400, 300, "sea"), MakeTab(60, 40), 2, 2, 9);
    game = GameObject::Create("GameController")->AddComponent<GameController>();  // no puzzle: switches off
    entry = GameObject::Create("Generation")->AddComponent<RuntimeGeneration>();
    entry->puzzleGenerator = gen;
    entry->gameController = game;
    // Adding the controller without a puzzle logs warnings of its own. Clearing them here means
    // that what a test finds in the log comes from its own calls.
    log.Clear();
  }
};

TEST_F(Entry, WithoutItsReferencesItOnlyWarns) {
  for (int missing = 0; missing < 3; ++missing) {
    log.Clear();
    Prefs::SetString("Puzzle_sea_3x3", "0|");
    // The three rounds leave out both references, then the generator, then the controller.
    entry->puzzleGenerator = missing == 2 ? gen : nullptr;
    entry->gameController = missing == 1 ? game : nullptr;
    entry->rows = entry->cols = 3;
    entry->GeneratePuzzle();
    EXPECT_TRUE(log.HasWarning("Please assign puzzleGenerator and gameController to GenerationRuntimeGenerator"));
    EXPECT_EQ(gen->cols, 2);
    EXPECT_EQ(gen->rows, 2);
    // The stored game and the generator's counts of 2 are untouched, which shows that the entry
    // stops before it deletes or sets anything.
    EXPECT_TRUE(Prefs::HasKey("Puzzle_sea_3x3"));
    EXPECT_EQ(GameObject::Find("Puzzle_sea_3x3"), nullptr);
    EXPECT_FALSE(game->enabled());
  }
}

TEST_F(Entry, DeletesOnlyTheKeyOfItsOwnUnclampedCounts) {
  for (const char* key : {"Puzzle_sea_0x0", "Puzzle_sea_0x0_hints", "Puzzle_sea_0x0_timer", "Puzzle_sea_0x00",
                          "Puzzle_sea_2x2"})
    Prefs::SetString(key, "0|1|");
  // The key is built from the counts as given, while the generator raises 0 to 2. So the 0x0 key
  // goes and the 2x2 key stays, although the new puzzle bears that name. The 0x00 key shows that
  // the whole name has to match, not just its beginning.
  entry->rows = entry->cols = 0;
  entry->GeneratePuzzle();
  EXPECT_FALSE(Prefs::HasKey("Puzzle_sea_0x0"));
  for (const char* key : {"Puzzle_sea_0x0_hints", "Puzzle_sea_0x0_timer", "Puzzle_sea_0x00", "Puzzle_sea_2x2"})
    EXPECT_TRUE(Prefs::HasKey(key)) << key;
  ASSERT_TRUE(game->puzzle);
  EXPECT_EQ(game->puzzle->gameObject().name(), "Puzzle_sea_2x2");

  // Within 2..35 the key is the new root's name: an old game of this picture and size is dropped.
  Prefs::SetString("Puzzle_sea_3x4", "0|1|");
  entry->cols = 3;
  entry->rows = 4;
  entry->GeneratePuzzle();
  EXPECT_FALSE(Prefs::HasKey("Puzzle_sea_3x4"));
  EXPECT_TRUE(Prefs::HasKey("Puzzle_sea_2x2"));
}

TEST_F(Entry, HandsTheNewPuzzleToTheGameControllerAndStartsIt) {
  ASSERT_FALSE(game->enabled());
  entry->cols = 3;
  entry->rows = 2;
  entry->GeneratePuzzle();
  EXPECT_EQ(gen->cols, 3);
  EXPECT_EQ(gen->rows, 2);
  ASSERT_TRUE(gen->puzzle);
  EXPECT_EQ(game->puzzle.get(), gen->puzzle.get());
  EXPECT_TRUE(game->enabled());
  // Started: scattered (every piece away and gliding), normal rules.
  PuzzleController& p = *gen->puzzle;
  EXPECT_EQ(p.movedPieces->size(), 6u);
  EXPECT_EQ(p.piecesInMovement->size(), 6u);
  EXPECT_FALSE(p.invertedRules);
  // Sixty steps let the glide end. The pieces then rest where they were scattered and still count
  // as moved, because coming to rest does not place them.
  world.Step(60);
  EXPECT_TRUE(p.piecesInMovement->empty());
  EXPECT_EQ(p.movedPieces->size(), 6u);
}

TEST_F(Entry, AFailedCutStillReachesTheGameController) {
  gen->subElement = MakeTab(40, 60);
  entry->cols = entry->rows = 2;
  entry->GeneratePuzzle();
  EXPECT_TRUE(WentWrong());
  // This first cut failed with no earlier puzzle to fall back on, so the controller was handed
  // null.
  EXPECT_FALSE(game->puzzle);
  EXPECT_TRUE(log.HasWarning("PuzzleController should be assigned to puzzle property of GameController - check GameController"));
  EXPECT_FALSE(game->enabled());  // nothing to play: it switched itself off again

  // A missing picture: no key to drop, the cut reports it, the previous puzzle is handed over.
  gen->subElement = MakeTab(60, 40);
  entry->GeneratePuzzle();
  // A good cut comes first so that the next failure has a puzzle to return; it also switches the
  // controller on again.
  PuzzleController* first = gen->puzzle.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(game->enabled());
  log.Clear();
  gen->image = nullptr;
  entry->GeneratePuzzle();
  EXPECT_TRUE(WentWrong());
  EXPECT_EQ(game->puzzle.get(), first);
}

}  // namespace

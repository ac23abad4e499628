// PuzzleElement: the outline cases, agreement of every constructor with the step-by-step assembly
// for every edge combination, the edge strips, and the shipped tab template.
#include "generation/PuzzleElement.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <random>
#include <string>
#include <vector>

#include "generation/TextureUtility.h"
#include "platform/Log.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Rgba8;
using engine::TexturePtr;
using TU = TextureUtility;

constexpr Rgba8 kBlack{0, 0, 0, 255};
// New area around a knob is expected to hold red with alpha 0, not zeroed pixels, so the tests pin
// the colour of the invisible filler as well as its alpha.
constexpr Rgba8 kTransparentRed{255, 0, 0, 0};

// The outline grown one edge at a time, each step with TextureUtility and Color arrays.
TexturePtr StepByStepOutline(int top, int left, int bottom, int right, int B, const TexturePtr& tpl,
                             const EdgeStrips::Arrays& s, Rect* offset) {
  const int w = tpl->width(), h = tpl->height();
  *offset = Rect();
  // The square starts opaque black and the edges follow in the order top, bottom, left, right.
  // Where two sockets overlap at a corner, the strip written later wins, so this order is part of
  // the expected result.
  TexturePtr T = TU::CreateTexture(B, B, Color(0, 0, 0, 1));
  if (top == 2) {
    // A socket overwrites the top h rows of the square and leaves the size and the offset alone.
    T->SetPixels((B - w) / 2, B - h, w, h, s.top2);
  } else if (top == 1) {
    // Row 0 is the bottom row, so anchoring the old picture at the bottom leaves the h new rows
    // above it for the knob.
    T = TU::Expand(T, T->width(), T->height() + h, TU::Alignment::BottomLeft);
    T->SetPixels((B - w) / 2, T->height() - h, w, h, s.top1);
    // The offset holds border sizes, not a position and size: x is the left border, y the top,
    // width the right and height the bottom.
    offset->y = static_cast<float>(h);
  }
  if (bottom == 2) {
    T->SetPixels((B - w) / 2, 0, w, h, s.bottom2);
  } else if (bottom == 1) {
    // Here the old picture is anchored at the top, which frees rows 0 to h - 1. The square itself
    // now starts at y = h.
    T = TU::Expand(T, T->width(), T->height() + h, TU::Alignment::TopLeft);
    T->SetPixels((B - w) / 2, 0, w, h, s.bottom1);
    offset->height = static_cast<float>(h);
  }
  // The side strips are centred on the square, not on the grown picture, so they have to start
  // above any bottom tab. With B = 20, w = 6, h = 4 and a bottom tab, they cover rows 4 + 7 = 11
  // to 16.
  const int b = static_cast<int>(offset->height);
  if (left == 2) {
    // The side strips are quarter turns of the template, hence h wide and w high.
    T->SetPixels(0, b + (B - w) / 2, h, w, s.left2);
  } else if (left == 1) {
    T = TU::Expand(T, T->width() + h, T->height(), TU::Alignment::TopRight);
    T->SetPixels(0, b + (B - w) / 2, h, w, s.left1);
    offset->x = static_cast<float>(h);
  }
  // A left tab has moved the square right by h, so both right-hand cases add this shift. With B =
  // 20 and h = 4, a right socket then covers columns 20 to 23 and a right tab columns 24 to 27.
  const int l = static_cast<int>(offset->x);
  if (right == 2) {
    T->SetPixels(B + l - h, b + (B - w) / 2, h, w, s.right2);
  } else if (right == 1) {
    T = TU::Expand(T, T->width() + h, T->height(), TU::Alignment::TopLeft);
    T->SetPixels(B + l, b + (B - w) / 2, h, w, s.right1);
    offset->width = static_cast<float>(h);
  }
  T->Apply();
  return T;
}

// Each pixel takes its four channels, alpha included, from one 32-bit draw. The generator is
// passed by reference, so successive templates differ while a fixed seed keeps every run
// repeatable.
TexturePtr RandomTemplate(std::mt19937& rng, int w, int h) {
  TexturePtr t = engine::MakeTexture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = rng();
      t->at(x, y) = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                     static_cast<uint8_t>(v >> 24)};
    }
  t->Apply();
  return t;
}

// Returns null when the file can't be read or decoded, which callers must check. Rows are flipped
// on the way in: in a picture 3 high, texture row 0 comes from file row 2.
TexturePtr LoadPng(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb deliver RGBA whatever the file stores, so the copy below can step 4
  // bytes per pixel; `channels` receives the file's own count and is not used.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!px) return nullptr;
  TexturePtr t = engine::MakeTexture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = px + 4 * (static_cast<size_t>(h - 1 - y) * w + x);  // file rows run top-down
      t->at(x, y) = {p[0], p[1], p[2], p[3]};
    }
  stbi_image_free(px);
  t->Apply();
  return t;
}

const std::string kTabPath = std::string(JIGSAW_SOURCE_DIR) + "/assets/tab.png";

// Sizes are compared first so that the pixel loop stays inside both textures. The assertions are
// fatal only to this helper: it stops at the first differing pixel, but the calling test carries
// on.
void ExpectSame(const TexturePtr& expected, const TexturePtr& actual, const std::string& what) {
  ASSERT_TRUE(expected && actual) << what;
  ASSERT_EQ(expected->width(), actual->width()) << what;
  ASSERT_EQ(expected->height(), actual->height()) << what;
  for (int y = 0; y < expected->height(); ++y)
    for (int x = 0; x < expected->width(); ++x)
      ASSERT_TRUE(expected->at(x, y) == actual->at(x, y)) << what << " at (" << x << ", " << y << ")";
}

// A small template with distinct pixels everywhere, so that a misplaced strip shows.
struct Small : ::testing::Test {
  static constexpr int B = 20;
  // These members initialise in declaration order and each feeds the next: generator, template,
  // strips, arrays. Reordering them would read a member before it is built. GoogleTest makes a new
  // fixture for each test, so every test starts from the same template.
  std::mt19937 rng{21};
  TexturePtr tpl = RandomTemplate(rng, 6, 4);
  EdgeStrips strips = MakeEdgeStrips(tpl);
  EdgeStrips::Arrays arrays = strips.ToArrays();
  // w and h repeat the size given to RandomTemplate above and must change with it. `along` is
  // where a strip starts on its edge: (20 - 6) / 2 = 7.
  const int w = 6, h = 4, along = (B - 6) / 2;

  // Goes through the constructor that takes pixel arrays. They are passed in the order top, left,
  // bottom, right, and for each edge the tab (1) comes before the socket (2).
  PuzzleElement Make(int top, int left, int bottom, int right) {
    return PuzzleElement(top, left, bottom, right, B, tpl, arrays.top1, arrays.top2, arrays.left1, arrays.left2,
                         arrays.bottom1, arrays.bottom2, arrays.right1, arrays.right2);
  }
};

TEST_F(Small, FourFlatEdgesGiveAnOpaqueBlackSquare) {
  PuzzleElement e = Make(0, 0, 0, 0);
  ASSERT_EQ(e.texture->width(), B);
  ASSERT_EQ(e.texture->height(), B);
  for (int y = 0; y < B; ++y)
    for (int x = 0; x < B; ++x) ASSERT_TRUE(e.texture->at(x, y) == kBlack);
  EXPECT_TRUE(e.pixelOffset == Rect(0, 0, 0, 0));
  EXPECT_TRUE(e.pivot.ExactlyEqual({0, 0}));
  EXPECT_GT(e.texture->version(), 0u);
  EXPECT_EQ(e.top, 0);
  EXPECT_EQ(e.right, 0);
}

TEST_F(Small, ATabOnTopAddsTheKnobAboveTheSquare) {
  PuzzleElement e = Make(1, 0, 0, 0);
  ASSERT_EQ(e.texture->width(), B);
  ASSERT_EQ(e.texture->height(), B + h);
  EXPECT_TRUE(e.pixelOffset == Rect(0, static_cast<float>(h), 0, 0));
  // The four added rows, y = 20 to 23, hold the unflipped template in columns 7 to 12 and filler
  // elsewhere.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < B; ++x) {
      const bool inKnob = x >= along && x < along + w;
      EXPECT_TRUE(e.texture->at(x, B + y) == (inKnob ? tpl->at(x - along, y) : kTransparentRed)) << x << "," << y;
    }
  // The column under the knob stays black up to the square's top row, so the tab is added to the
  // square and not written over it.
  for (int y = 0; y < B; ++y) EXPECT_TRUE(e.texture->at(along, y) == kBlack);
}

TEST_F(Small, ABlankOnTopCutsTheFlippedInvertedTemplateIntoTheSquare) {
  PuzzleElement e = Make(2, 0, 0, 0);
  ASSERT_EQ(e.texture->width(), B);
  ASSERT_EQ(e.texture->height(), B);
  EXPECT_TRUE(e.pixelOffset == Rect(0, 0, 0, 0));
  // The template's root row ends up at the mouth of the socket: y = 3 is square row 19 and reads
  // template row 0, while y = 0 is square row 16 and reads row 3.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      EXPECT_EQ(e.texture->at(along + x, B - h + y).a, 255 - tpl->at(x, h - 1 - y).a) << x << "," << y;
  // The pixels just left of, right of and below the socket, at x = 6, x = 13 and y = 15, must be
  // untouched.
  EXPECT_TRUE(e.texture->at(along - 1, B - 1) == kBlack);
  EXPECT_TRUE(e.texture->at(along + w, B - 1) == kBlack);
  EXPECT_TRUE(e.texture->at(along, B - h - 1) == kBlack);
}

TEST_F(Small, TabsOnAllFourSidesSurroundAnIntactSquare) {
  PuzzleElement e = Make(1, 1, 1, 1);
  ASSERT_EQ(e.texture->width(), B + 2 * h);
  ASSERT_EQ(e.texture->height(), B + 2 * h);
  const float fh = static_cast<float>(h);
  EXPECT_TRUE(e.pixelOffset == Rect(fh, fh, fh, fh));
  for (int y = h; y < h + B; ++y)
    for (int x = h; x < h + B; ++x) ASSERT_TRUE(e.texture->at(x, y) == kBlack) << x << "," << y;
  EXPECT_TRUE(e.texture->at(0, 0) == kTransparentRed);
  // One pixel per strip is enough to catch a shift. With h = 4 and along = 7, the bottom knob
  // starts at (11, 0), the right one at (24, 11), and the left one ends at row 16.
  EXPECT_TRUE(e.texture->at(h + along, 0) == strips.bottom1->at(0, 0));
  EXPECT_TRUE(e.texture->at(h + B, h + along) == strips.right1->at(0, 0));
  EXPECT_TRUE(e.texture->at(0, h + along + w - 1) == strips.left1->at(0, w - 1));
}

TEST_F(Small, ABottomTabMovesTheLeftSocketUpByTheTabHeight) {
  PuzzleElement e = Make(0, 2, 1, 0);
  ASSERT_EQ(e.texture->width(), B);
  ASSERT_EQ(e.texture->height(), B + h);
  EXPECT_TRUE(e.pixelOffset == Rect(0, 0, 0, static_cast<float>(h)));
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < h; ++x)
      EXPECT_TRUE(e.texture->at(x, h + along + y) == strips.left2->at(x, y)) << x << "," << y;
  // Row 10 lies just below the socket, which would have started at row 7 without the bottom tab.
  EXPECT_TRUE(e.texture->at(0, h + along - 1) == kBlack);
}

TEST_F(Small, KindsOtherThanOneAndTwoAreFlat) {
  const TexturePtr flat = Make(0, 0, 0, 0).texture;
  for (int kind : {3, -1, 7}) {
    PuzzleElement e = Make(kind, kind, kind, kind);
    ExpectSame(flat, e.texture, "kind " + std::to_string(kind));
    EXPECT_TRUE(e.pixelOffset == Rect(0, 0, 0, 0));
    // The element keeps the kind it was given, even though it draws it as flat.
    EXPECT_EQ(e.top, kind);
  }
}

TEST_F(Small, BadInputsThrowForTheGeneratorToCatch) {
  EXPECT_THROW(PuzzleElement(1, 0, 0, 0, B, nullptr, strips), std::invalid_argument);
  // At 22 wide on a square of 20, the strip would start at (20 - 22) / 2 = -1. The template is
  // still wider than high, so making its strips succeeds and the throw comes from the outline.
  TexturePtr wide = RandomTemplate(rng, B + 2, 3);
  EdgeStrips wideStrips = MakeEdgeStrips(wide);
  EXPECT_THROW(PuzzleElement(1, 0, 0, 0, B, wide, wideStrips), std::out_of_range);
  // Three pixels where the top socket needs 6 × 4 = 24. The top edge must be kind 2 here for this
  // array to be the one in use.
  TU::Pixels tooShort(3);
  EXPECT_THROW(PuzzleElement(2, 0, 0, 0, B, tpl, arrays.top1, tooShort, arrays.left1, arrays.left2, arrays.bottom1,
                             arrays.bottom2, arrays.right1, arrays.right2),
               std::invalid_argument);
}

// Every edge combination, several template shapes (odd and even widths, h = w, w = B, strips
// that overlap at the corners), every constructor (the alpha-only one against the assembly's
// alpha), against the step-by-step assembly.
TEST(PuzzleElementOutline, EveryConstructorMatchesTheStepByStepAssemblyForEveryCombination) {
  struct Shape {
    int B, w, h;
  };
  // With B = 20 and w = 5 the margins are uneven: 15 / 2 gives 7 before the strip and 8 after.
  // With 8 × 8 the strips start at 6, less than their depth of 8, so neighbouring sockets overlap.
  const Shape shapes[] = {{20, 6, 4}, {20, 5, 3}, {24, 7, 7}, {16, 16, 5}, {20, 8, 8}, {12, 1, 1}};
  std::mt19937 rng(22);
  // -1 and 3 stand for the flat kinds on either side of the valid range. Five kinds on four edges
  // make 625 combinations per shape.
  const int kinds[] = {-1, 0, 1, 2, 3};
  for (const Shape& shape : shapes) {
    TexturePtr tpl = RandomTemplate(rng, shape.w, shape.h);
    EdgeStrips strips = MakeEdgeStrips(tpl);
    const EdgeStrips::Arrays a = strips.ToArrays();
    for (int top : kinds)
      for (int left : kinds)
        for (int bottom : kinds)
          for (int right : kinds) {
            const std::string what = "B" + std::to_string(shape.B) + " " + std::to_string(shape.w) + "x" +
                                     std::to_string(shape.h) + " edges " + std::to_string(top) + "," +
                                     std::to_string(left) + "," + std::to_string(bottom) + "," + std::to_string(right);
            Rect offset;
            TexturePtr expected = StepByStepOutline(top, left, bottom, right, shape.B, tpl, a, &offset);
            PuzzleElement fromArrays(top, left, bottom, right, shape.B, tpl, a.top1, a.top2, a.left1, a.left2,
                                     a.bottom1, a.bottom2, a.right1, a.right2);
            PuzzleElement fromTextures(top, left, bottom, right, shape.B, tpl, strips);
            ExpectSame(expected, fromArrays.texture, "arrays " + what);
            ExpectSame(expected, fromTextures.texture, "textures " + what);
            ASSERT_TRUE(fromArrays.pixelOffset == offset) << what;
            ASSERT_TRUE(fromTextures.pixelOffset == offset) << what;
            OutlineAlpha alpha;
            // This constructor writes its result to `alpha` and leaves the texture null, yet must
            // still report the same offset as the others.
            PuzzleElement alphaOnly(top, left, bottom, right, shape.B, tpl, strips, alpha);
            ASSERT_FALSE(alphaOnly.texture) << what;
            ASSERT_TRUE(alphaOnly.pixelOffset == offset) << what;
            ASSERT_EQ(alpha.width, expected->width()) << what;
            ASSERT_EQ(alpha.height, expected->height()) << what;
            for (int i = 0; i < alpha.width * alpha.height; ++i)
              ASSERT_EQ(alpha.alpha[static_cast<size_t>(i)], expected->data()[i].a) << "alpha " << what << " pixel " << i;
          }
  }
}

TEST(PuzzleElementOutline, TheShippedTemplateMatchesTheStepByStepAssembly) {
  TexturePtr tab = LoadPng(kTabPath);
  ASSERT_TRUE(tab) << kTabPath;
  EdgeStrips strips = MakeEdgeStrips(tab);
  const EdgeStrips::Arrays a = strips.ToArrays();
  for (int top : {0, 1, 2})
    for (int left : {0, 1, 2})
      for (int bottom : {0, 1, 2})
        for (int right : {0, 1, 2}) {
          Rect offset;
          TexturePtr expected = StepByStepOutline(top, left, bottom, right, 200, tab, a, &offset);
          PuzzleElement e(top, left, bottom, right, 200, tab, strips);
          ExpectSame(expected, e.texture, "edges " + std::to_string(top) + std::to_string(left) +
                                              std::to_string(bottom) + std::to_string(right));
          ASSERT_TRUE(e.pixelOffset == offset);
        }
}

// ---- Edge strips ------------------------------------------------------------------------------

TEST(EdgeStrips, AreFlipsAndInversionsOfOneAnother) {
  std::mt19937 rng(23);
  for (auto [w, h] : {std::pair{6, 4}, std::pair{5, 3}, std::pair{7, 7}}) {
    TexturePtr tpl = RandomTemplate(rng, w, h);
    EdgeStrips s = MakeEdgeStrips(tpl);
    ASSERT_EQ(s.left1->width(), h);
    ASSERT_EQ(s.left1->height(), w);
    for (const TexturePtr& t : {s.top1, s.top2, s.bottom1, s.bottom2}) {
      ASSERT_EQ(t->width(), w);
      ASSERT_EQ(t->height(), h);
    }
    for (const TexturePtr& t : {s.left2, s.right1, s.right2}) {
      ASSERT_EQ(t->width(), h);
      ASSERT_EQ(t->height(), w);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // A socket is the alpha complement of the tab that enters it from the neighbouring piece:
        // bottom2 is top1 with alpha inverted, and top2 is bottom1 inverted. Template alpha 200
        // therefore meets 55 in the socket, adding up to 255.
        const Rgba8 p = tpl->at(x, y), down = tpl->at(x, h - 1 - y);
        EXPECT_TRUE(s.top1->at(x, y) == p);
        EXPECT_TRUE(s.bottom1->at(x, y) == down);
        EXPECT_TRUE((s.bottom2->at(x, y) == Rgba8{p.r, p.g, p.b, static_cast<uint8_t>(255 - p.a)}));
        EXPECT_TRUE((s.top2->at(x, y) == Rgba8{down.r, down.g, down.b, static_cast<uint8_t>(255 - down.a)}));
      }
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < h; ++x) {
        // The side strips are checked against left1, not the template, since the quarter turn can
        // drop pixels. The pairing is the same: right2 is left1 inverted, and left2 is right1
        // inverted.
        const Rgba8 l = s.left1->at(x, y), r = s.left1->at(h - 1 - x, y);
        EXPECT_TRUE(s.right1->at(x, y) == r);
        EXPECT_TRUE((s.right2->at(x, y) == Rgba8{l.r, l.g, l.b, static_cast<uint8_t>(255 - l.a)}));
        EXPECT_TRUE((s.left2->at(x, y) == Rgba8{r.r, r.g, r.b, static_cast<uint8_t>(255 - r.a)}));
      }
    const EdgeStrips::Arrays arrays = s.ToArrays();
    EXPECT_EQ(arrays.left2, s.left2->GetPixels());
  }
}

TEST(EdgeStrips, AFourWideTemplateTurnsLeftLosingItsOutermostColumn) {
  // The template at the top of a 4 × 4 square turned by 90: result (x, y) = square (y, 4 - x)
  // for x >= 1 and column 0 empty, so the left strip holds template rows h - x.
  std::mt19937 rng(24);
  TexturePtr tpl = RandomTemplate(rng, 4, 3);
  EdgeStrips s = MakeEdgeStrips(tpl);
  for (int y = 0; y < 4; ++y) {
    EXPECT_TRUE((s.left1->at(0, y) == Rgba8{0, 0, 0, 0}));
    // Column 1 holds template row 2, the tip, and column 2 holds row 1.
    for (int x = 1; x < 3; ++x) EXPECT_TRUE(s.left1->at(x, y) == tpl->at(y, 3 - x)) << x << "," << y;
  }
}

// The quarter turn works on a square as wide as the template, and 5 rows don't fit in 4. The
// refusal must both log its warning and throw; a null template throws the same type.
TEST(EdgeStrips, ATemplateHigherThanWideIsRefusedByExpand) {
  std::mt19937 rng(25);
  TexturePtr tall = RandomTemplate(rng, 4, 5);
  engine::LogCapture log;
  EXPECT_THROW(MakeEdgeStrips(tall), std::invalid_argument);
  EXPECT_TRUE(log.HasWarning("Expand is impossible! New size should be bigger than _source rect"));
  EXPECT_THROW(MakeEdgeStrips(nullptr), std::invalid_argument);
}

// ---- The shipped tab template -----------------------------------------------------------------

TEST(TabTemplate, IsAWhiteKnobPointingUpThatFitsA200PixelCell) {
  TexturePtr tab = LoadPng(kTabPath);
  ASSERT_TRUE(tab) << kTabPath;
  const int w = tab->width(), h = tab->height();
  // A wider template would give its strips a negative start on the 200-pixel edge.
  EXPECT_LE(w, 200);
  EXPECT_LE(h, w);  // Expand refuses a template higher than wide
  EXPECT_GE((200 - w) / 2, h) << "knobs on neighbouring edges would meet at the corners";
  EXPECT_EQ(w % 2, 1) << "an even width loses a column of the side strips in the quarter turn";

  // Opaque width of each row, and where it is.
  std::vector<int> width(h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba8 p = tab->at(x, y);
      if (p.a > 0) {
        EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << "not white at " << x << "," << y;
      }
      // Only fully opaque pixels count, so the anti-aliased rim doesn't widen a row.
      if (p.a == 255) ++width[y];
    }
  }
  // The root row is opaque across the neck, centred, so the knob joins the square.
  int neck = w;
  int neckRow = 0;
  // The neck is sought in the lower half only, because a round head narrows again towards its top.
  // On equal widths the lowest row is kept.
  for (int y = 0; y < h / 2; ++y)
    if (width[y] < neck) {
      neck = width[y];
      neckRow = y;
    }
  EXPECT_GE(width[0], neck);
  // Checks the middle columns of the root row: for w = 61 and neck = 20 these are 20 to 39.
  for (int x = w / 2 - neck / 2; x <= w / 2 + neck / 2 - 1; ++x) EXPECT_EQ(tab->at(x, 0).a, 255) << x;
  // A round head clearly wider than the neck, above it, reaching close to the top.
  int head = 0;
  // Starting at the neck keeps a wide root from being taken for the head.
  for (int y = neckRow; y < h; ++y) head = std::max(head, width[y]);
  EXPECT_GE(head, neck * 3 / 2);
  EXPECT_GE(neck, w / 5);
  // Looks one row below the top and accepts partial alpha, so a soft tip still passes.
  EXPECT_GT(tab->at(w / 2, h - 2).a, 0);
  // Transparent outside: the corners and the ends of the bottom row.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
    EXPECT_EQ(tab->at(x, y).a, 0) << x << "," << y;
  // Left-right symmetric, up to the anti-aliasing.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w / 2; ++x) ASSERT_NEAR(tab->at(x, y).a, tab->at(w - 1 - x, y).a, 32) << x << "," << y;
}

}  // namespace

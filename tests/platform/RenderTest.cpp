// The software renderer and the framebuffer primitives: pixels of small scenes, and the fast
// primitives against a straightforward per-pixel computation of the same rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Camera.h"
#include "platform/Framebuffer.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Material.h"
#include "platform/RasterTexture.h"
#include "platform/RenderPasses.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/World.h"

using namespace engine;

namespace {

// ---- the straightforward form of each primitive: every pixel of the bounding box, in floats ----
namespace reference {

// Blends one source colour over d, with straight (not premultiplied) alpha on both sides. An alpha
// of 0 or less leaves d untouched, and 1 or more replaces it and makes it opaque. In between, the
// result alpha oa is at least a, so the divisions by oa below cannot hit zero.
void BlendPixel(Rgba8& d, float r, float g, float b, float a) {
  if (a <= 0) return;
  if (a >= 1) {
    d = {ToByte(r), ToByte(g), ToByte(b), 255};
    return;
  }
  float ia = 1 - a;
  float da = d.a / 255.0f;
  float oa = a + da * ia;
  // The source weighs a and the old pixel weighs da * ia. The two weights add up to oa, so
  // dividing by it gives a true average of the colours. Over an opaque pixel oa is 1 and this
  // becomes the usual r * a + d * (1 - a).
  d.r = ToByte((r * a + d.r / 255.0f * da * ia) / oa);
  d.g = ToByte((g * a + d.g / 255.0f * da * ia) / oa);
  d.b = ToByte((b * a + d.b / 255.0f * da * ia) / oa);
  d.a = ToByte(oa);
}

// Works backwards from the frame: for each pixel centre in the bounding box it solves origin + s *
// axisU + t * axisV = centre, keeps the pixel if s and t lie in [0, 1), and samples the texture at
// the interpolated coordinates. This is slow but has no special cases, which is what makes it
// usable as the yardstick.
void DrawTexturedParallelogram(Framebuffer& fb, const TexturedParallelogram& q) {
  const Texture* tex = q.texture;
  float det = q.axisU.x * q.axisV.y - q.axisU.y * q.axisV.x;
  // det is the signed area of the quad. The inverse below divides by it, so parallel axes must
  // leave here: (20, 20) and (10, 10) give 20 * 10 - 20 * 10 = 0. A negative det is fine and just
  // means a mirrored quad.
  if (std::fabs(det) < 1e-6f) return;
  // The inverse of the 2 × 2 matrix whose columns are the axes. For axisU (16, 0) and axisV (0,
  // -12), det is -192, i00 = -12 / -192 = 1/16 and i11 = 16 / -192 = -1/12, so t grows as y goes
  // up the frame.
  float i00 = q.axisV.y / det, i01 = -q.axisV.x / det;
  float i10 = -q.axisU.y / det, i11 = q.axisU.x / det;
  Vector2 corners[4] = {q.origin, q.origin + q.axisU, q.origin + q.axisV, q.origin + q.axisU + q.axisV};
  // The axes may point left or up, so any of the four corners can be the extreme one; the origin
  // alone does not tell where the box starts.
  float minx = corners[0].x, maxx = minx, miny = corners[0].y, maxy = miny;
  for (auto& c : corners) {
    minx = std::min(minx, c.x); maxx = std::max(maxx, c.x);
    miny = std::min(miny, c.y); maxy = std::max(maxy, c.y);
  }
  // The box is inclusive and may be a pixel too wide, which the s and t test below sorts out. For
  // a quad beyond the right edge, say x from 200 to 220 in a frame 72 wide, x0 is 200 and x1 is
  // 71, so the loop body does not run.
  int x0 = std::max(0, static_cast<int>(std::floor(minx))), x1 = std::min(fb.width() - 1, static_cast<int>(std::ceil(maxx)));
  int y0 = std::max(0, static_cast<int>(std::floor(miny))), y1 = std::min(fb.height() - 1, static_cast<int>(std::ceil(maxy)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Coverage is decided at the pixel's centre, hence the 0.5. A quad smaller than a pixel that
      // misses the centre draws nothing.
      float px = x + 0.5f - q.origin.x, py = y + 0.5f - q.origin.y;
      float s = i00 * px + i01 * py, t = i10 * px + i11 * py;
      // The ranges are half open so that of two quads sharing an edge, a centre exactly on that
      // edge goes to one of them and is not blended twice.
      if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
      // uvU and uvV are the texture coordinates at the far ends of the axes, not offsets from uv0.
      // With uv0.x = 0.25 and uvU.x = 0.75, s = 0.5 gives u = 0.25 + 0.5 * 0.5 = 0.5.
      float u = q.uv0.x + (q.uvU.x - q.uv0.x) * s + (q.uvV.x - q.uv0.x) * t;
      float v = q.uv0.y + (q.uvU.y - q.uv0.y) * s + (q.uvV.y - q.uv0.y) * t;
      Color c = tex->GetPixelBilinear(u, v);
      auto cap = [](float p) { return std::min(p, 1.0f); };  // texel × tint above 1 counts as 1
      BlendPixel(fb.at(x, y), cap(c.r * q.tint.r), cap(c.g * q.tint.g), cap(c.b * q.tint.b), cap(c.a * q.tint.a));
    }
  }
}

// Rounds the four edges to whole pixels and fills between them, with no partial cover at the
// border. x = 2.4 and width = 3.3 give edges 2 and lround(5.7) = 6, so columns 2 to 5. A negative
// width or height leaves an empty loop.
void FillRect(Framebuffer& fb, Rect r, Color c) {
  int x0 = std::max(0, static_cast<int>(std::lround(r.x)));
  int y0 = std::max(0, static_cast<int>(std::lround(r.y)));
  // The far edge is rounded as a position, not as a rounded width added to x0, so rectangles that
  // touch in floats also touch in pixels, without a gap or an overlap.
  int x1 = std::min(fb.width(), static_cast<int>(std::lround(r.x + r.width)));
  int y1 = std::min(fb.height(), static_cast<int>(std::lround(r.y + r.height)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) BlendPixel(fb.at(x, y), c.r, c.g, c.b, c.a);
}

// Computes the signed distance from each pixel centre to the rounded outline and turns it into
// cover, which scales the alpha. Unlike FillRect it does not snap to whole pixels, so fractional
// edges come out soft.
void FillRoundedRect(Framebuffer& fb, Rect r, float radius, Color c) {
  // A radius beyond half the shorter side would make the corner arcs overlap, so it is cut to
  // that; a negative one becomes 0 and gives square corners.
  radius = std::max(0.0f, std::min(radius, std::min(r.width, r.height) * 0.5f));
  int x0 = std::max(0, static_cast<int>(std::floor(r.x)));
  int y0 = std::max(0, static_cast<int>(std::floor(r.y)));
  int x1 = std::min(fb.width(), static_cast<int>(std::ceil(r.x + r.width)));
  int y1 = std::min(fb.height(), static_cast<int>(std::ceil(r.y + r.height)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // How far the centre lies outside the core rectangle, which is the shape shrunk by radius on
      // each side. The fabs folds the four quadrants into one, so a single formula serves all
      // corners; negative means inside along that axis.
      float qx = std::fabs(px - (r.x + r.width * 0.5f)) - (r.width * 0.5f - radius);
      float qy = std::fabs(py - (r.y + r.height * 0.5f)) - (r.height * 0.5f - radius);
      float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
      // Outside the core the square root gives the distance to it; inside, the min term gives a
      // negative depth. Taking off radius moves the zero to the outline. Rect(0, 0, 10, 10) with
      // radius 2 at pixel (0, 0): qx = qy = 4.5 - 3 = 1.5, so d = 2.12 - 2 = 0.12.
      float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
      // A ramp one pixel wide across the outline: full cover half a pixel inside, none half a
      // pixel outside. The corner pixel with d = 0.12 gets 0.38, while pixel (5, 0) of the same
      // shape has d = -0.5 and gets 1.
      float cover = Mathf::Clamp01(0.5f - d);
      if (cover > 0) BlendPixel(fb.at(x, y), c.r, c.g, c.b, c.a * cover);
    }
  }
}

// Blends c through a mask of w × h bytes, stored row by row without padding, whose top-left byte
// lands on (x, y). The position may be negative: clipping is per pixel, so the mask index still
// follows i and j and the visible part does not shift.
void BlendCoverage(Framebuffer& fb, int x, int y, const uint8_t* mask, int w, int h, Color c) {
  for (int j = 0; j < h; ++j) {
    int fy = y + j;
    if (fy < 0 || fy >= fb.height()) continue;
    for (int i = 0; i < w; ++i) {
      int fx = x + i;
      if (fx < 0 || fx >= fb.width()) continue;
      uint8_t m = mask[static_cast<size_t>(j) * w + i];
      if (m) BlendPixel(fb.at(fx, fy), c.r, c.g, c.b, c.a * (m / 255.0f));
    }
  }
}

}  // namespace reference

// ---- helpers ----------------------------------------------------------------------------------

Rgba8 Px(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return {r, g, b, a}; }

// The largest difference over the four channels, alpha included. The bytes are promoted to int
// before the subtraction, so the result can go below zero and abs sees the right value.
int MaxChannelDiff(Rgba8 a, Rgba8 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// Translucent pixels may also compare by what they contribute (colour × alpha): the colour of an
// almost transparent pixel is ill-conditioned and shows nowhere.
int PixelDiff(Rgba8 a, Rgba8 b) {
  int straight = MaxChannelDiff(a, b);
  // With both pixels opaque, multiplying by alpha would change nothing, so the plain difference is
  // the answer.
  if (a.a == 255 && b.a == 255) return straight;
  // Multiplies by alpha, rounding to the nearest byte. At alpha 2 the values 200 and 100 become
  // (400 + 127) / 255 = 2 and (200 + 127) / 255 = 1, so a difference of 100 that nobody can see
  // counts as 1.
  auto pre = [](Rgba8 p) {
    auto m = [&](uint8_t c) { return static_cast<uint8_t>((c * p.a + 127) / 255); };
    return Rgba8{m(p.r), m(p.g), m(p.b), p.a};
  };
  // Alpha itself is kept in both forms, so taking the smaller result can forgive a colour
  // difference but not a difference in alpha.
  return std::min(straight, MaxChannelDiff(pre(a), pre(b)));
}

// Fails with the first few differing pixels when two frames differ by more than `tolerance`.
::testing::AssertionResult FramesMatch(const Framebuffer& got, const Framebuffer& want, int tolerance) {
  // Must come first: the loops below run over got's size and read want at the same coordinates.
  if (got.width() != want.width() || got.height() != want.height())
    return ::testing::AssertionFailure() << "sizes differ";
  int bad = 0;
  std::string first;
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x) {
      Rgba8 g = got.at(x, y), w = want.at(x, y);
      if (PixelDiff(g, w) > tolerance) {
        // Counts each bad pixel but describes just the first five, which keeps the message
        // readable when a whole frame is off.
        if (++bad <= 5)
          first += " (" + std::to_string(x) + "," + std::to_string(y) + "): got " + std::to_string(g.r) + "," +
                   std::to_string(g.g) + "," + std::to_string(g.b) + "," + std::to_string(g.a) + " want " +
                   std::to_string(w.r) + "," + std::to_string(w.g) + "," + std::to_string(w.b) + "," +
                   std::to_string(w.a) + ";";
      }
    }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " pixels differ by more than " << tolerance << ":" << first;
}

// A texture of one colour: sampling gives that colour wherever it lands, so a test using it checks
// placement and blending, not filtering.
TexturePtr Solid(int w, int h, Rgba8 c) {
  auto t = MakeTexture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->at(x, y) = c;
  t->Apply();
  return t;
}

// Random texels; `alphaMix` picks opaque, transparent and in-between alphas (as piece edges have).
TexturePtr Noise(int w, int h, std::mt19937& rng, bool alphaMix) {
  auto t = MakeTexture(w, h);
  std::uniform_int_distribution<int> byte(0, 255), pick(0, 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // With alphaMix, about a quarter of the texels are opaque, a quarter transparent, and the
      // remaining half get a random alpha. Without it no pick is drawn from rng and k stays 0,
      // which means opaque.
      int k = alphaMix ? pick(rng) : 0;
      uint8_t a = k == 0 ? 255 : k == 1 ? 0 : static_cast<uint8_t>(byte(rng));
      // The order in which the arguments draw from rng is unspecified in C++, so one seed may give
      // other colours with another compiler. The tests don't depend on it: they compare results
      // made from the same texture object.
      t->at(x, y) = Px(byte(rng), byte(rng), byte(rng), a);
    }
  t->Apply();
  return t;
}

// Gives a primitive a background with a different value at each pixel, so that a pixel wrongly
// touched or skipped is likely to show. With opaque false the alpha is random too, which exercises
// the blend into translucent targets. The frame must already have its size.
void FillNoise(Framebuffer& fb, std::mt19937& rng, bool opaque) {
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x)
      fb.at(x, y) = Px(byte(rng), byte(rng), byte(rng), opaque ? 255 : static_cast<uint8_t>(byte(rng)));
}

// A piece-like texture: an opaque disc with a soft rim on a transparent ground (random colours),
// so that spans cross wholly transparent, wholly opaque and in-between stretches.
TexturePtr Blob(int w, int h, std::mt19937& rng) {
  // For the 40 × 32 blob used below, the centre is (22, 14.4) and the radius 32 * 0.38 = 12.16. It
  // is off centre on purpose of the geometry: a flipped or mirrored draw does not look like the
  // right one.
  auto t = MakeTexture(w, h);
  std::uniform_int_distribution<int> byte(0, 255);
  const float cx = w * 0.55f, cy = h * 0.45f, r = std::min(w, h) * 0.38f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
      // The rim is 3 texels wide: cover is 1 from 1.5 inside the circle, 0 from 1.5 outside, and
      // 0.5 on it, which is stored as alpha 128. Texels with alpha 0 keep a random colour, so
      // painting one by mistake is visible.
      float cover = std::clamp(0.5f - d / 3, 0.0f, 1.0f);
      t->at(x, y) = Px(byte(rng), byte(rng), byte(rng), static_cast<uint8_t>(cover * 255 + 0.5f));
    }
  t->Apply();
  return t;
}

// A little world: a camera at the origin showing 10 pixels per world unit.
class RenderScene : public ::testing::Test {
 protected:
  // orthographicSize is half the visible height in world units: 30 / 20 = 1.5 shows 3 units over
  // 30 rows, hence 10 pixels per unit. World (0, 0) falls on the corner between pixels (19, 14)
  // and (20, 15), so the tests can predict exact pixels.
  explicit RenderScene(int w = 40, int h = 30) : world_(w, h) {
    GameObject* go = GameObject::Create("Main Camera");
    go->transform().set_position({0, 0, -10});
    camera = go->AddComponent<Camera>();
    camera->orthographicSize = h / 20.0f;
    camera->backgroundColor = Color::white();
  }

  // Shows the whole texture as one sprite. pivot is a fraction of the sprite, counted from its
  // bottom-left, that lands on pos; ppu is texels per world unit. In this scene a texel covers 10
  // / ppu pixels, so ppu 10 gives one texel per pixel.
  SpriteRenderer* AddSprite(const std::string& name, TexturePtr tex, Vector2 pivot, float ppu, Vector3 pos, int order = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform().set_position(pos);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(tex, Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())), pivot, ppu);
    r->sortingOrder = order;
    return r;
  }

  // Starts from an empty framebuffer and relies on the renderer to size it to the screen, which
  // the first test checks. The result is a separate frame that stays as it was when the scene
  // changes later.
  Framebuffer Render() {
    Framebuffer fb;
    renderer.Render(fb);
    return fb;
  }

  // Pixels that differ from the background, as a box: x0, y0, x1, y1 (inclusive), or -1s.
  static std::array<int, 4> Footprint(const Framebuffer& fb, Rgba8 background = Px(255, 255, 255)) {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = 0; y < fb.height(); ++y)
      for (int x = 0; x < fb.width(); ++x) {
        // Differences of up to 2 are taken for rounding and ignored, so a very faint pixel does
        // not count as drawn.
        if (MaxChannelDiff(fb.at(x, y), background) <= 2) continue;
        // The first hit has to replace the -1s; otherwise the min on the next line would hold the
        // left and top edges at -1.
        if (box[0] < 0) box = {x, y, x, y};
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
      }
    return box;
  }

  // Declared first, so it is built before the constructor body creates objects and is destroyed
  // after the renderer below.
  World world_;
  // BackgroundColourAndNoCamera destroys the object this points to, and the pointer must not be
  // used after that.
  Camera* camera = nullptr;
  SoftwareRenderer renderer;
};

// ---- sprites in a scene -------------------------------------------------------------------------

TEST_F(RenderScene, PivotAtTopLeftPutsTheSpritesTopLeftOnItsPosition) {
  // 4 × 3 texels, each its own colour; texel (x, y) has red 60·x and green 80·y.
  auto tex = MakeTexture(4, 3);
  // The largest values, 60 * 3 = 180 and 80 * 2 = 160, still fit a byte, so the twelve texels stay
  // distinct and a swapped row or column is caught.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) tex->at(x, y) = Px(static_cast<uint8_t>(60 * x), static_cast<uint8_t>(80 * y), 7);
  tex->Apply();
  AddSprite("piece", tex, {0, 1}, 10, {0, 0, 0});
  Framebuffer fb = Render();
  ASSERT_EQ(fb.width(), 40);
  ASSERT_EQ(fb.height(), 30);
  // World (0, 0) is the screen's centre, framebuffer (20, 15); the sprite hangs right and down.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) {
      Rgba8 want = tex->at(i, 2 - j);  // the texture's top row is the sprite's top row
      EXPECT_LE(MaxChannelDiff(fb.at(20 + i, 15 + j), want), 1) << i << "," << j;
    }
  EXPECT_EQ(Footprint(fb), (std::array<int, 4>{20, 15, 23, 17}));
}

TEST_F(RenderScene, PivotsAndPixelsPerUnitSetPlaceAndSize) {
  struct Case {
    Vector2 pivot;
    float ppu;
    std::array<int, 4> box;
  } cases[] = {
      {{0, 1}, 10, {20, 15, 23, 17}},   // 4 × 3 pixels, top-left on the position
      {{0, 0}, 10, {20, 12, 23, 14}},   // bottom-left on the position
      {{1, 1}, 10, {16, 15, 19, 17}},   // top-right on the position
      {{0.5f, 0.5f}, 5, {16, 12, 23, 17}},  // 8 × 6 pixels around the position
      {{0.5f, 0.5f}, 20, {19, 14, 20, 15}},  // 2 × 1.5 pixels around it: rows 14.25 .. 15.75
  };
  for (const Case& c : cases) {
    // Sprite size in pixels is texels * 10 / ppu: at ppu 5, 4 × 3 texels become 8 × 6. At ppu 20
    // the height is 1.5 pixels, from 14.25 to 15.75, and both centres 14.5 and 15.5 are inside, so
    // two rows are drawn.
    auto* r = AddSprite("s", Solid(4, 3, Px(200, 0, 0)), c.pivot, c.ppu, {0, 0, 0});
    Framebuffer fb = Render();
    EXPECT_EQ(Footprint(fb), c.box) << "pivot " << c.pivot.x << "," << c.pivot.y << " ppu " << c.ppu;
    // Takes this case's sprite out of the picture, so the next footprint holds the next sprite
    // alone.
    r->gameObject().SetActive(false);
  }
}

TEST_F(RenderScene, SortingOrderBeatsDepthAndNearerDrawsOnTopWithinOneOrder) {
  // The camera sits at z = -10 and looks towards larger z, so a smaller z is nearer. The steps
  // below isolate the sort keys one after the other: sorting order, then depth, then creation.
  auto red = Solid(10, 10, Px(255, 0, 0)), blue = Solid(10, 10, Px(0, 0, 255)), green = Solid(10, 10, Px(0, 255, 0));
  // Blue is nearer but in a lower sorting order: red wins.
  AddSprite("blue", blue, {0.5f, 0.5f}, 10, {0, 0, -5}, 0);
  AddSprite("red", red, {0.5f, 0.5f}, 10, {0, 0, 5}, 1);
  EXPECT_EQ(Render().at(20, 15), Px(255, 0, 0));

  // Within order 1, green at z = 0 is nearer than red at z = 5: green on top.
  auto* g = AddSprite("green", green, {0.5f, 0.5f}, 10, {0, 0, 0}, 1);
  EXPECT_EQ(Render().at(20, 15), Px(0, 255, 0));
  // Move green behind red (larger z): red shows again although green was created later.
  g->transform().set_position({0, 0, 6});
  EXPECT_EQ(Render().at(20, 15), Px(255, 0, 0));
  // Equal order and equal z: the later-created one ends on top.
  g->transform().set_position({0, 0, 5});
  EXPECT_EQ(Render().at(20, 15), Px(0, 255, 0));
}

TEST_F(RenderScene, ShadowAtOrderMinusOneLiesUnderItsPiece) {
  auto tex = Solid(10, 10, Px(0, 200, 0));
  SpriteRenderer* piece = AddSprite("piece_0x0", tex, {0, 1}, 10, {0, 0, 0}, 2);
  SpriteRenderer* shadow = AddSprite("piece_0x0_Shadow", tex, {0, 1}, 10, {0, 0, 0}, -1);
  // Parent first, then the local position, so that the offset counts from the piece. One tenth of
  // a unit is one pixel, and world y points up, so -0.1 moves the shadow down the frame.
  shadow->transform().SetParent(&piece->transform());
  shadow->transform().set_localPosition({0.1f, -0.1f, 1});  // one pixel right and down, farther away
  shadow->color = Color(0, 0, 0, 0.5f);
  Framebuffer fb = Render();
  // The piece covers (20..29, 15..24); the shadow shows only along its right and bottom edges.
  EXPECT_EQ(fb.at(25, 20), Px(0, 200, 0));
  EXPECT_EQ(fb.at(29, 24), Px(0, 200, 0));
  // Column 30 and row 25 are where the shadow sticks out: it covers (21..30, 16..25). Half black
  // over white gives 127.5, hence a tolerance of 1.
  EXPECT_LE(MaxChannelDiff(fb.at(30, 20), Px(128, 128, 128)), 1);
  EXPECT_LE(MaxChannelDiff(fb.at(25, 25), Px(128, 128, 128)), 1);
  EXPECT_EQ(fb.at(20, 25), Px(255, 255, 255));  // the shadow starts one pixel to the right
  EXPECT_EQ(Footprint(fb), (std::array<int, 4>{20, 15, 30, 25}));
}

TEST_F(RenderScene, TiltShrinksTheSpriteAcrossTheTiltAxis) {
  struct Case {
    Vector3 euler;
    int width, height;
  } cases[] = {
      {{0, 0, 0}, 20, 12},
      {{60, 0, 0}, 20, 6},   // about x: half as high
      {{0, 60, 0}, 10, 12},  // about y: half as wide
      {{0, 0, 90}, 12, 20},  // about z: turned on its side
  };
  for (const Case& c : cases) {
    auto* r = AddSprite("s", Solid(20, 12, Px(0, 0, 0)), {0.5f, 0.5f}, 10, {0, 0, 0});
    r->transform().set_rotation(Quaternion::Euler(c.euler));
    // The projection is orthographic, so a tilt scales the extent by its cosine and adds no
    // perspective. cos 60° is 0.5, which turns 12 rows into 6 and 20 columns into 10.
    std::array<int, 4> box = Footprint(Render());
    EXPECT_EQ(box[2] - box[0] + 1, c.width) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    EXPECT_EQ(box[3] - box[1] + 1, c.height) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    r->gameObject().SetActive(false);
  }
}

TEST_F(RenderScene, TintAlphaAndMaterialColourMultiply) {
  auto white = Solid(10, 10, Px(255, 255, 255));
  // 50 % black over the white background: mid grey.
  SpriteRenderer* a = AddSprite("a", white, {0.5f, 0.5f}, 10, {0, 0, 0});
  a->color = Color(0, 0, 0, 0.5f);
  EXPECT_LE(MaxChannelDiff(Render().at(20, 15), Px(128, 128, 128)), 1);

  // Material colour × renderer colour × texel.
  auto red = Material::Copy(*Material::Default());
  // The material is a copy, so changing its colour leaves the shared default alone; the default is
  // needed again further down.
  red->color = Color(1, 0, 0, 1);
  a->set_material(red);
  // The three factors multiply per channel: red is 1 * 0.5 * 1 = 0.5, stored as about 128, while
  // the material's zeros remove green and blue.
  a->color = Color(0.5f, 1, 1, 1);
  EXPECT_LE(MaxChannelDiff(Render().at(20, 15), Px(128, 0, 0)), 1);

  // A transparent texel shows what lies behind; a half-transparent material halves the cover.
  red->color = Color(1, 0, 0, 0.5f);
  a->color = Color::white();
  EXPECT_LE(MaxChannelDiff(Render().at(20, 15), Px(255, 128, 128)), 1);
  // Changes a texel after the texture has already been drawn. The next frame must show it, so this
  // fails if the renderer keeps working from an earlier copy. The sprite covers (15..24, 10..19)
  // with texel row 9 on top, which puts row 5 on framebuffer row 14.
  a->sprite->texture->at(5, 5) = Px(0, 0, 0, 0);
  a->set_material(nullptr);  // back to the default material
  a->color = Color(0, 0, 1, 1);
  Framebuffer fb = Render();
  EXPECT_EQ(fb.at(20, 14), Px(255, 255, 255));  // texel (5, 5) lands on pixel (20, 14)
  EXPECT_EQ(fb.at(19, 14), Px(0, 0, 255));
  EXPECT_EQ(fb.at(20, 15), Px(0, 0, 255));
}

TEST_F(RenderScene, MaterialSwapRecoloursOnlyThatRenderer) {
  auto white = Solid(10, 10, Px(255, 255, 255, 255));
  SpriteRenderer* left = AddSprite("left", white, {1, 0.5f}, 10, {0, 0, 0});
  SpriteRenderer* right = AddSprite("right", white, {0, 0.5f}, 10, {0, 0, 0});
  left->color = right->color = Color(0.2f, 0.2f, 0.2f, 1);
  EXPECT_EQ(left->material(), right->material());  // both start with the shared default
  // Giving right its own copy is what keeps left as it was: both start with the same material
  // object, so setting the colour on that one would reach both.
  auto assembled = Material::Copy(*right->sharedMaterial());
  assembled->color = Color(0, 0, 1, 1);
  right->set_material(assembled);
  Framebuffer fb = Render();
  // left covers columns 10 to 19 and right 20 to 29. The renderer colour 0.2 is 51 of 255; on the
  // right the blue material keeps just the blue part of it.
  EXPECT_LE(MaxChannelDiff(fb.at(15, 15), Px(51, 51, 51)), 1);
  EXPECT_LE(MaxChannelDiff(fb.at(25, 15), Px(0, 0, 51)), 1);
}

TEST_F(RenderScene, OnlyEnabledRenderersOnActiveObjectsWithSpritesDraw) {
  auto tex = Solid(10, 10, Px(10, 20, 30));
  SpriteRenderer* r = AddSprite("s", tex, {0.5f, 0.5f}, 10, {0, 0, 0});
  r->set_enabled(false);
  // A footprint that starts at -1 means no pixel differs from the background. The cases switch off
  // one condition at a time and restore it, and the last check shows that the sprite comes back
  // once they hold again.
  EXPECT_EQ(Footprint(Render())[0], -1);
  r->set_enabled(true);
  r->gameObject().SetActive(false);
  EXPECT_EQ(Footprint(Render())[0], -1);
  r->gameObject().SetActive(true);
  r->sprite.reset();
  EXPECT_EQ(Footprint(Render())[0], -1);
  r->sprite = Sprite::Create(tex, Rect(0, 0, 10, 10), {0.5f, 0.5f}, 10);
  EXPECT_NE(Footprint(Render())[0], -1);
}

TEST_F(RenderScene, BackgroundColourAndNoCamera) {
  camera->backgroundColor = Color(0.2f, 0.4f, 0.6f, 1);
  EXPECT_EQ(Render().at(3, 3), Px(51, 102, 153));
  AddSprite("s", Solid(10, 10, Px(10, 20, 30)), {0.5f, 0.5f}, 10, {0, 0, 0});
  GameObject::Destroy(&camera->gameObject());
  world_.Step();  // swept
  Framebuffer fb = Render();
  // The sprite's colour (10, 20, 30) is further from black than Footprint's threshold of 2, so it
  // would be found here if it were still drawn.
  EXPECT_EQ(Footprint(fb, Px(0, 0, 0))[0], -1);  // black, no sprite without a camera
}

TEST_F(RenderScene, SpriteRectSelectsARegionOfTheTexture) {
  auto atlas = MakeTexture(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) atlas->at(x, y) = x < 4 ? Px(255, 0, 0) : Px(0, 0, 255);
  atlas->Apply();
  GameObject* go = GameObject::Create("s");
  auto* r = go->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Create(atlas, Rect(4, 0, 4, 4), {0.5f, 0.5f}, 10);
  Framebuffer fb = Render();
  EXPECT_EQ(Footprint(fb), (std::array<int, 4>{18, 13, 21, 16}));
  // The comparison is exact even in the left column, next to the red half of the atlas: at one
  // texel per pixel the samples fall on texel centres, so no red may bleed in.
  for (int y = 13; y <= 16; ++y)
    for (int x = 18; x <= 21; ++x) EXPECT_EQ(fb.at(x, y), Px(0, 0, 255)) << x << "," << y;
}

// Switch for the overlay registered below. The registration outlives its test, so this must stay
// false elsewhere: an overlay left on would paint over frames of other tests, for one the frame
// that BandedFrameEqualsDrawingTheListQuadByQuad compares with a plain draw list.
bool g_overlayOn = false;

TEST_F(RenderScene, OverlaysDrawOverTheWorld) {
  // Static, so that running the test again in the same process does not add a second overlay.
  static bool registered = false;
  if (!registered) {
    registered = true;
    RenderPasses::AddOverlay(1000, [](Framebuffer& fb) {
      if (g_overlayOn) FillRect(fb, Rect(18, 13, 4, 4), Color(1, 1, 0, 1));
    });
  }
  // The sorting order is high so that the check means something: the overlay must lie above even
  // such a sprite, since it is drawn after the world and not sorted into it.
  AddSprite("s", Solid(10, 10, Px(0, 0, 255)), {0.5f, 0.5f}, 10, {0, 0, 0}, 30000);
  g_overlayOn = true;
  Framebuffer fb = Render();
  g_overlayOn = false;
  EXPECT_EQ(fb.at(20, 15), Px(255, 255, 0));
  EXPECT_EQ(fb.at(16, 15), Px(0, 0, 255));
}

TEST_F(RenderScene, ScreenshotWritesTheFrameAsAPng) {
  auto tex = MakeTexture(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) tex->at(x, y) = Px(static_cast<uint8_t>(60 * x), static_cast<uint8_t>(80 * y), 7);
  tex->Apply();
  AddSprite("s", tex, {0, 1}, 10, {0, 0, 0});
  std::string path = world_.dataFolder() + "/shot.png";
  ASSERT_TRUE(renderer.Screenshot(path));
  auto bytes = Assets::ReadBytes(path);
  ASSERT_TRUE(bytes);
  TexturePtr png = ImageCodec::Decode(*bytes, "shot");
  ASSERT_TRUE(png);
  // No Render() call was made here, so this frame is the one Screenshot drew itself.
  const Framebuffer& fb = renderer.framebuffer();
  ASSERT_EQ(png->width(), fb.width());
  ASSERT_EQ(png->height(), fb.height());
  // Decoded textures count rows from the bottom and the framebuffer from the top, hence the
  // flipped row. PNG is lossless, so the pixels have to be equal.
  for (int y = 0; y < fb.height(); ++y)
    for (int x = 0; x < fb.width(); ++x) ASSERT_EQ(png->at(x, fb.height() - 1 - y), fb.at(x, y)) << x << "," << y;
  EXPECT_EQ(fb.at(21, 15), tex->at(1, 2));
  // The folder does not exist, so the file cannot be written and the failure must come back as
  // false.
  EXPECT_FALSE(renderer.Screenshot(world_.dataFolder() + "/no/such/folder/shot.png"));
}

// ---- bounds -------------------------------------------------------------------------------------

TEST(SpriteBounds, FollowTheFullTransform) {
  World world;
  auto tex = Solid(200, 100, Px(1, 2, 3));
  // The sprite is 200 × 100 texels at 100 per unit, so 2 × 1 units. Tilted by 60° about x, its
  // height of 1 splits into 0.5 along y and sin 60° = 0.866 along z. Turned by 45°, both sides
  // become (2 + 1) / √2 = 2.1213.
  const float s60 = std::sin(60 * Mathf::Deg2Rad);
  struct Case {
    const char* what;
    Vector2 pivot;
    Vector3 euler, scale;
    Vector3 center, size;
  } cases[] = {
      {"plain", {0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {2, 1, 0}},
      {"pivot top-left", {0, 1}, {0, 0, 0}, {1, 1, 1}, {2, 1.5f, 3}, {2, 1, 0}},
      {"rotated about z", {0.5f, 0.5f}, {0, 0, 90}, {1, 1, 1}, {1, 2, 3}, {1, 2, 0}},
      {"rotated 45 about z", {0.5f, 0.5f}, {0, 0, 45}, {1, 1, 1}, {1, 2, 3}, {2.1213f, 2.1213f, 0}},
      {"tilted about x", {0.5f, 0.5f}, {60, 0, 0}, {1, 1, 1}, {1, 2, 3}, {2, 0.5f, s60}},
      {"tilted about y", {0.5f, 0.5f}, {0, 60, 0}, {1, 1, 1}, {1, 2, 3}, {1, 1, 2 * s60}},
      {"scaled", {0.5f, 0.5f}, {0, 0, 0}, {2, 3, 1}, {1, 2, 3}, {4, 3, 0}},
  };
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create(c.what);
    go->transform().set_position({1, 2, 3});
    go->transform().set_rotation(Quaternion::Euler(c.euler));
    go->transform().set_localScale(c.scale);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(tex, Rect(0, 0, 200, 100), c.pivot, 100);
    // Position, rotation and scale all enter the box, and so does the pivot: with the pivot at the
    // top-left, the centre moves by half the size, right and down, from (1, 2) to (2, 1.5).
    Bounds b = r->bounds();
    for (int k = 0; k < 3; ++k) {
      float gotC[3] = {b.center.x, b.center.y, b.center.z}, wantC[3] = {c.center.x, c.center.y, c.center.z};
      Vector3 sz = b.size();
      float gotS[3] = {sz.x, sz.y, sz.z}, wantS[3] = {c.size.x, c.size.y, c.size.z};
      EXPECT_NEAR(gotC[k], wantC[k], 1e-4f) << c.what << " centre axis " << k;
      EXPECT_NEAR(gotS[k], wantS[k], 1e-4f) << c.what << " size axis " << k;
    }
  }
  // Under a scaled parent the box grows with it; inactive or sprite-less: empty at the position.
  GameObject* parent = GameObject::Create("parent");
  parent->transform().set_localScale({2, 2, 2});
  GameObject* child = GameObject::Create("child");
  // With false the child keeps its local values, so the parent's scale of 2 applies to it and a
  // width of 2 becomes 4.
  child->transform().SetParent(&parent->transform(), false);
  auto* r = child->AddComponent<SpriteRenderer>();
  r->sprite = Sprite::Create(tex, Rect(0, 0, 200, 100), {0.5f, 0.5f}, 100);
  EXPECT_NEAR(r->bounds().size().x, 4, 1e-5f);
  child->transform().set_localPosition({1, 1, 0});
  parent->SetActive(false);
  EXPECT_EQ(r->bounds().size(), Vector3(0, 0, 0));
  // The child's local (1, 1, 0) under the parent's scale of 2 is world (2, 2, 0): the empty box
  // still sits at the object's place, not at the origin.
  EXPECT_EQ(r->bounds().center, Vector3(2, 2, 0));
  parent->SetActive(true);
  r->sprite.reset();
  EXPECT_EQ(r->bounds().size(), Vector3(0, 0, 0));
}

// ---- camera -------------------------------------------------------------------------------------

struct Aspect {
  int w, h;
};
// Landscape and portrait sizes. The four small ones are also rendered by the second camera test,
// which skips widths above 100.
const Aspect kAspects[] = {{800, 600}, {1280, 720}, {1280, 800}, {720, 1280}, {40, 30}, {64, 36}, {64, 40}, {30, 50}};

TEST(CameraMapping, ScreenToWorldRoundTripsAtEveryAspect) {
  for (Aspect a : kAspects) {
    World world(a.w, a.h);
    GameObject* go = GameObject::Create("cam");
    // Off the origin and not symmetric, so that a mapping that forgets the camera's position or
    // swaps x and y fails. With orthographicSize 5 the view spans y from -2 - 5 = -7 to -2 + 5 =
    // 3.
    go->transform().set_position({3, -2, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = 5;
    float aspect = static_cast<float>(a.w) / a.h;
    EXPECT_FLOAT_EQ(cam->aspect(), aspect);
    // Corners of the screen are the corners of the view.
    Vector3 bl = cam->ScreenToWorldPoint({0, 0, 0}), tr = cam->ScreenToWorldPoint({float(a.w), float(a.h), 0});
    EXPECT_NEAR(bl.x, 3 - 5 * aspect, 1e-4f);
    EXPECT_NEAR(bl.y, -7, 1e-4f);
    EXPECT_NEAR(tr.x, 3 + 5 * aspect, 1e-4f);
    EXPECT_NEAR(tr.y, 3, 1e-4f);
    EXPECT_NEAR(bl.z, -10, 1e-5f);
    // The last point lies left of and above the screen: the mapping is linear and must not clamp.
    // The z of a screen point is the distance in front of the camera, so 10 from z = -10 lands on
    // world z = 0.
    for (Vector2 p : {Vector2{0, 0}, Vector2{a.w * 0.5f, a.h * 0.5f}, Vector2{a.w * 0.3f, a.h * 0.9f},
                      Vector2{float(a.w), float(a.h)}, Vector2{-20, a.h + 15.0f}}) {
      Vector3 world3 = cam->ScreenToWorldPoint({p.x, p.y, 10});
      EXPECT_NEAR(world3.z, 0, 1e-5f);
      Vector3 back = cam->WorldToScreenPoint(world3);
      EXPECT_NEAR(back.x, p.x, 1e-3f) << a.w << "x" << a.h;
      EXPECT_NEAR(back.y, p.y, 1e-3f) << a.w << "x" << a.h;
      EXPECT_NEAR(back.z, 10, 1e-4f);
    }
  }
}

TEST(CameraMapping, SpritesLandWhereScreenToWorldPointsAtEveryAspect) {
  for (Aspect a : kAspects) {
    if (a.w > 100) continue;  // small frames suffice
    World world(a.w, a.h);
    GameObject* go = GameObject::Create("cam");
    go->transform().set_position({0.7f, -0.4f, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = a.h / 20.0f;  // 10 pixels per unit
    cam->backgroundColor = Color::white();
    // A 3 × 3 pixel square centred on the centre of screen pixel (11, 7).
    Vector3 at = cam->ScreenToWorldPoint({11.5f, 7.5f, 10});
    GameObject* s = GameObject::Create("s");
    s->transform().set_position(at);
    auto* r = s->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(Solid(3, 3, Px(0, 0, 0)), Rect(0, 0, 3, 3), {0.5f, 0.5f}, 10);
    SoftwareRenderer renderer;
    Framebuffer fb;
    renderer.Render(fb);
    // For a height of 36 this is 35 - 7 = 28.
    int fy = a.h - 1 - 7;  // screen rows count from the bottom, framebuffer rows from the top
    EXPECT_EQ(fb.at(11, fy), Px(0, 0, 0)) << a.w << "x" << a.h;
    EXPECT_EQ(fb.at(10, fy - 1), Px(0, 0, 0)) << a.w << "x" << a.h;
    EXPECT_EQ(fb.at(12, fy + 1), Px(0, 0, 0)) << a.w << "x" << a.h;
    EXPECT_EQ(fb.at(13, fy), Px(255, 255, 255)) << a.w << "x" << a.h;
    EXPECT_EQ(fb.at(11, fy + 2), Px(255, 255, 255)) << a.w << "x" << a.h;
  }
}

// ---- the fast primitives against the straightforward ones ----------------------------------------

struct QuadCase {
  const char* what;
  Vector2 origin, axisU, axisV;
  // Texture coordinates at the origin and at the ends of axisU and axisV. The defaults show the
  // whole texture; a case that wants a region or a flip gives all three.
  Vector2 uv0{0, 0}, uvU{1, 0}, uvV{0, 1};
};

// Shapes in pixels for a frame of 72 × 64, mixing those a fast path may treat specially (on the
// grid, flipped, axis-aligned) with awkward ones. The last two draw nothing: one misses the frame,
// the other has parallel axes.
std::vector<QuadCase> QuadCases() {
  // Builds a w × h rectangle turned about its origin corner o by deg; axisV is axisU's direction
  // turned a further 90°. A 25 × 18 rectangle at 90° gets axes (0, 25) and (-18, 0).
  auto rotated = [](const char* what, Vector2 o, float w, float h, float deg) {
    float c = std::cos(deg * Mathf::Deg2Rad), s = std::sin(deg * Mathf::Deg2Rad);
    return QuadCase{what, o, {w * c, w * s}, {-h * s, h * c}};
  };
  return {
      {"unscaled, on the pixel grid", {10, 12}, {16, 0}, {0, 12}},
      {"unscaled, flipped as sprites are", {10, 40}, {16, 0}, {0, -12}},
      {"unscaled, off the grid", {10.3f, 12.7f}, {16, 0}, {0, 12}},
      {"magnified", {3.5f, 2.25f}, {61.3f, 0}, {0, 44.9f}},
      {"minified", {20, 20}, {5.3f, 0}, {0, 4.1f}},
      {"mirrored", {60, 10}, {-37, 0}, {0, 29}},
      rotated("rotated 30", {40, 10}, 30, 22, 30),
      rotated("rotated 90", {40, 30}, 25, 18, 90),
      rotated("rotated 200", {40, 30}, 41, 33, 200),
      {"sheared as a tilted sprite", {12, 50}, {38, -6}, {9, -35}},
      {"thin sliver", {5, 5}, {60, 40}, {0.6f, -0.9f}},
      {"almost flat", {5, 20}, {50, 1}, {1e-4f, 3e-5f}},
      {"partly off every edge", {-13.2f, -9.6f}, {95, 8}, {-6, 80}},
      {"far larger than the frame", {-500, -400}, {1500, 0}, {0, 1300}},
      {"smaller than a pixel", {30.2f, 30.2f}, {0.7f, 0}, {0, 0.6f}},
      {"atlas region", {8, 8}, {40, 0}, {0, 30}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1.0f}},
      {"region flipped in uv", {8, 8}, {40, 3}, {-2, 30}, {1, 1}, {0, 1}, {1, 0}},
      {"unscaled blob size, on the grid", {4, 6}, {40, 0}, {0, 32}},
      {"unscaled blob size, flipped", {30, 50}, {40, 0}, {0, -32}},
      {"unscaled blob size, cut by the left and top edges", {-9, -5}, {40, 0}, {0, 32}},
      {"mirrored both ways", {66, 60}, {-50, 0}, {0, -41}},
      {"turned 90 and mirrored", {20, 8}, {0, 45}, {40, 0}},
      rotated("rotated 33, magnified", {36, -4}, 52, 44, 33),
      rotated("rotated 300, minified", {10, 40}, 27, 21, 300),
      {"completely off screen", {200, 10}, {20, 0}, {0, 20}},
      {"degenerate", {10, 10}, {20, 20}, {10, 10}},
  };
}

TEST(FramebufferPrimitives, TexturedParallelogramMatchesThePerPixelForm) {
  // Fixed seeds make a failure repeat on the next run, here and in the other random tests.
  std::mt19937 rng(1234);
  // Plain, shadows (black at half and full alpha), tinted, translucent white, and above 1.
  const Color tints[] = {Color::white(),           Color(0, 0, 0, 0.5f),    Color(0, 0, 0, 1),
                         Color(1, 0.5f, 0.25f, 0.8f), Color(0.3f, 0.9f, 1, 1), Color(1, 1, 1, 0.5f),
                         Color(2, 1.5f, 0.5f, 1)};
  // Noise of every alpha, opaque noise, a single texel, thin ones, and a piece-like blob.
  TexturePtr textures[] = {Noise(16, 12, rng, false), Noise(16, 12, rng, true), Noise(1, 1, rng, true),
                           Noise(7, 3, rng, true),    Noise(2, 5, rng, true),   Blob(40, 32, rng)};
  for (const QuadCase& c : QuadCases())
    for (const TexturePtr& tex : textures)
      for (const Color& tint : tints)
        for (bool opaqueTarget : {true, false}) {
          Framebuffer want(72, 64);
          FillNoise(want, rng, opaqueTarget);
          // Copied after the noise is in, so both forms blend into the same background and any
          // difference comes from the drawing.
          Framebuffer got = want;
          TexturedParallelogram q{tex.get(), c.origin, c.axisU, c.axisV, c.uv0, c.uvU, c.uvV, tint};
          reference::DrawTexturedParallelogram(want, q);
          DrawTexturedParallelogram(got, q);
          // Up to 2 steps per channel are allowed because the fast form may round differently.
          // ASSERT stops at the first bad combination, which keeps one fault from printing up to
          // 26 × 6 × 7 × 2 messages.
          ASSERT_TRUE(FramesMatch(got, want, 2)) << c.what << ", texture " << tex->width() << "x" << tex->height()
                                                 << ", tint " << tint.r << "," << tint.g << "," << tint.b << ","
                                                 << tint.a << (opaqueTarget ? "" : ", translucent target");
        }
}

TEST(FramebufferPrimitives, RandomParallelogramsMatchThePerPixelForm) {
  std::mt19937 rng(99);
  // Positions and lengths reach past the 80 × 70 frame on all sides, and texture coordinates go
  // outside 0 to 1, so clipping and the clamping at the texture's border are exercised too.
  std::uniform_real_distribution<float> pos(-20, 90), len(-60, 60), uv(-0.2f, 1.2f), tintc(0, 1);
  for (int i = 0; i < 300; ++i) {
    auto tex = Noise(1 + static_cast<int>(rng() % 20), 1 + static_cast<int>(rng() % 20), rng, i % 2 == 0);
    TexturedParallelogram q{tex.get(), {pos(rng), pos(rng)}, {len(rng), len(rng)}, {len(rng), len(rng)}};
    // The divisors 2, 3, 4 and 5 for alpha, texture coordinates, tint and target are chosen out of
    // step, so the features meet in many combinations over the 300 cases.
    if (i % 3 == 0) {
      q.uv0 = {uv(rng), uv(rng)};
      q.uvU = {uv(rng), uv(rng)};
      q.uvV = {uv(rng), uv(rng)};
    }
    if (i % 4 == 1) q.tint = Color(tintc(rng), tintc(rng), tintc(rng), tintc(rng));
    Framebuffer want(80, 70);
    FillNoise(want, rng, i % 5 != 0);
    Framebuffer got = want;
    reference::DrawTexturedParallelogram(want, q);
    DrawTexturedParallelogram(got, q);
    ASSERT_TRUE(FramesMatch(got, want, 2)) << "case " << i;
  }
}

TEST(FramebufferPrimitives, HostileGeometryIsIgnoredOrClipped) {
  auto tex = Solid(4, 4, Px(9, 9, 9));
  Framebuffer fb(20, 20);
  fb.Clear(Px(1, 2, 3));
  // Converting a float to int is undefined when the value is NaN or does not fit. The coordinates
  // here, such as 3e9 against an int limit of about 2.1e9, check that the primitives deal with
  // that before they convert.
  const float inf = INFINITY, nan = NAN;
  TexturedParallelogram bad[] = {
      {tex.get(), {nan, 0}, {10, 0}, {0, 10}},
      {tex.get(), {0, 0}, {inf, 0}, {0, 10}},
      {tex.get(), {0, 0}, {10, 0}, {0, 10}, {nan, 0}},
      {tex.get(), {-3e9f, -3e9f}, {6e9f, 0}, {0, 6e9f}},  // covers the frame
      {tex.get(), {1e30f, 1e30f}, {10, 0}, {0, 10}},
      {nullptr, {0, 0}, {10, 0}, {0, 10}},
  };
  // All are drawn into one frame, and the fourth must be the one that leaves a mark.
  for (const auto& q : bad) DrawTexturedParallelogram(fb, q);
  EXPECT_EQ(fb.at(10, 10), Px(9, 9, 9));  // only the frame-covering one drew
  // Texture coordinates far outside the texture sample its clamped border.
  fb.Clear(Px(1, 2, 3));
  // The texture has one colour, so any clamped sample gives it; what is checked is that
  // coordinates of hundreds of millions are survived and the quad is still filled up to its
  // corner.
  DrawTexturedParallelogram(fb, {tex.get(), {0, 0}, {20, 0}, {0, 20}, {-3e8f, 0}, {3e8f, 0}, {-3e8f, 4e8f}});
  EXPECT_EQ(fb.at(10, 10), Px(9, 9, 9));
  EXPECT_EQ(fb.at(19, 19), Px(9, 9, 9));
  Framebuffer empty;
  DrawTexturedParallelogram(empty, {tex.get(), {0, 0}, {10, 0}, {0, 10}});
  // The results of these two calls are not checked, just that they return. The huge rectangle
  // after them then paints the whole frame, which shows that extreme but finite edges are clipped,
  // not dropped.
  FillRect(fb, Rect(nan, 0, 5, 5), Color::black());
  FillRoundedRect(fb, Rect(0, 0, inf, 5), 2, Color::black());
  FillRect(fb, Rect(-1e20f, -1e20f, 3e20f, 3e20f), Color(0, 1, 0, 1));
  EXPECT_EQ(fb.at(0, 0), Px(0, 255, 0));
}

TEST(FramebufferPrimitives, RectsAndCoverageMatchThePerPixelForm) {
  std::mt19937 rng(7);
  // Sizes and radii can be negative, so both forms must also agree on what such input draws.
  std::uniform_real_distribution<float> pos(-15, 70), size(-5, 60), radius(-2, 30), unit(0, 1);
  for (int i = 0; i < 200; ++i) {
    Rect r(pos(rng), pos(rng), size(rng), size(rng));
    // Every seventh rectangle has whole-pixel edges, a case that random floats would practically
    // not produce.
    if (i % 7 == 0) r = Rect(std::round(r.x), std::round(r.y), std::round(r.width), std::round(r.height));
    Color c(unit(rng), unit(rng), unit(rng), i % 3 == 0 ? 1.0f : unit(rng));
    float rad = radius(rng);
    for (int shape = 0; shape < 2; ++shape) {
      Framebuffer want(64, 48);
      FillNoise(want, rng, i % 4 != 0);
      Framebuffer got = want;
      if (shape == 0) {
        reference::FillRect(want, r, c);
        FillRect(got, r, c);
      } else {
        reference::FillRoundedRect(want, r, rad, c);
        FillRoundedRect(got, r, rad, c);
      }
      ASSERT_TRUE(FramesMatch(got, want, 2)) << (shape ? "rounded" : "rect") << " case " << i << " rect " << r.x << ","
                                             << r.y << "," << r.width << "," << r.height << " radius " << rad;
    }
  }
  for (int i = 0; i < 100; ++i) {
    int w = 1 + static_cast<int>(rng() % 30), h = 1 + static_cast<int>(rng() % 30);
    std::vector<uint8_t> mask(static_cast<size_t>(w) * h);
    // About a third of the mask is 0, a third 255 and a third random, so runs of skipped, full and
    // partial cover meet within a row.
    for (auto& m : mask) m = (rng() % 3 == 0) ? 0 : (rng() % 2 ? 255 : static_cast<uint8_t>(rng()));
    // From -20 to 59 and -20 to 49 in a frame of 64 × 48: masks hang over the edges, and some miss
    // the frame altogether.
    int x = static_cast<int>(rng() % 80) - 20, y = static_cast<int>(rng() % 70) - 20;
    Color c(unit(rng), unit(rng), unit(rng), i % 3 == 0 ? 1.0f : unit(rng));
    Framebuffer want(64, 48);
    FillNoise(want, rng, i % 4 != 0);
    Framebuffer got = want;
    reference::BlendCoverage(want, x, y, mask.data(), w, h, c);
    BlendCoverage(got, x, y, mask.data(), w, h, c);
    ASSERT_TRUE(FramesMatch(got, want, 2)) << "coverage case " << i;
  }
}

TEST(FramebufferPrimitives, BlendingFollowsSourceOver) {
  // Exact cases of the blend rule: over opaque and over translucent pixels.
  struct Case {
    Rgba8 dst;
    Color src;
    Rgba8 want;
  } cases[] = {
      {Px(255, 255, 255), Color(0, 0, 0, 0.5f), Px(128, 128, 128)},
      {Px(0, 0, 0), Color(1, 1, 1, 0.25f), Px(64, 64, 64)},
      {Px(10, 20, 30), Color(1, 0, 0, 1), Px(255, 0, 0)},
      {Px(10, 20, 30), Color(1, 0, 0, 0), Px(10, 20, 30)},
  };
  // Half black over white gives 127.5 and a quarter white over black 63.75, so the expected bytes
  // allow 1 for rounding.
  for (const Case& c : cases) {
    Framebuffer fb(2, 2);
    fb.Clear(c.dst);
    FillRect(fb, Rect(0, 0, 2, 2), c.src);
    EXPECT_LE(MaxChannelDiff(fb.at(1, 1), c.want), 1) << c.src.r << "," << c.src.g << "," << c.src.b << "," << c.src.a;
  }
  // A tint above 1 brightens up to white.
  auto tex = Solid(2, 2, Px(100, 200, 40));
  Framebuffer fb(2, 2);
  // 100 * 2 = 200 and 40 * 0.5 = 20 stay in range, while 200 * 1.5 = 300 is held at 255 and must
  // not wrap around.
  DrawTexturedParallelogram(fb, {tex.get(), {0, 0}, {2, 0}, {0, 2}, {0, 0}, {1, 0}, {0, 1}, Color(2, 1.5f, 0.5f, 1)});
  EXPECT_LE(MaxChannelDiff(fb.at(1, 1), Px(200, 255, 20)), 1);
}

TEST(FramebufferPrimitives, BlendingIntoTranslucentTargets) {
  struct Case {
    Rgba8 dst;
    Color src;
    Rgba8 want;
  } cases[] = {
      {Px(0, 0, 0, 0), Color(0, 1, 0, 0.5f), Px(0, 255, 0, 128)},      // onto nothing: the colour itself
      {Px(255, 0, 0, 128), Color(0, 0, 1, 0.5f), Px(85, 0, 170, 192)},  // both half: 1/3 red, 2/3 blue
  };
  // In the second case the source weighs 0.5 and the old pixel 0.502 * 0.5 = 0.251, together
  // 0.751, which is alpha 192. Red is then 0.251 / 0.751 = 0.334, or 85, and blue 0.5 / 0.751 =
  // 0.666, or 170.
  for (const Case& c : cases) {
    Framebuffer fb(2, 2);
    fb.Clear(c.dst);
    FillRect(fb, Rect(0, 0, 2, 2), c.src);
    EXPECT_LE(MaxChannelDiff(fb.at(1, 1), c.want), 1) << c.src.r << "," << c.src.g << "," << c.src.b << "," << c.src.a;
  }
}

TEST(FramebufferPrimitives, UnscaledTexelsArriveExactly) {
  // On texel centres an unscaled quad copies its texels: opaque ones land unchanged, transparent
  // ones leave the target alone, whatever the fast path.
  std::mt19937 rng(5);
  auto tex = Blob(40, 32, rng);
  for (bool flipped : {false, true}) {
    Framebuffer fb(48, 40);
    FillNoise(fb, rng, true);
    Framebuffer before = fb;
    // Both forms cover rows 5 to 36. The flipped one starts at the lower edge, 37, and goes up by
    // 32, so texel row 0 ends on frame row 36.
    TexturedParallelogram q{tex.get(), {3, flipped ? 37.0f : 5.0f}, {40, 0}, {0, flipped ? -32.0f : 32.0f}};
    DrawTexturedParallelogram(fb, q);
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 40; ++i) {
        Rgba8 t = tex->at(i, j), got = fb.at(3 + i, flipped ? 36 - j : 5 + j);
        // Equality, not a tolerance: a fast path that is off by one step here fails, though
        // FramesMatch would let it pass. Texels of the rim, with alpha in between, are left to the
        // comparison tests.
        if (t.a == 255) {
          ASSERT_EQ(got, t) << i << "," << j;
        } else if (t.a == 0) {
          ASSERT_EQ(got, before.at(3 + i, flipped ? 36 - j : 5 + j)) << i << "," << j;
        }
      }
  }
}

TEST(FramebufferPrimitives, HugeTexturesTakeTheGeneralPath) {
  // Wider than the vector kernels' 16-bit texel indices: the same rules, computed per pixel.
  std::mt19937 rng(8);
  // 40000 is above 32767, the largest signed 16-bit value. The u ranges below start at the middle
  // and near the right end, so the texels used lie far along the row; 0.0004 of the width is 16
  // texels over 50 pixels.
  auto wide = Noise(40000, 2, rng, true);
  for (const QuadCase& c : {QuadCase{"axis-aligned", {2, 3}, {50, 0}, {0, 30}, {0.5f, 0}, {0.5004f, 0}, {0.5f, 1}},
                            QuadCase{"turned", {30, -5}, {30, 25}, {-20, 24}, {0.9f, 0}, {0.9005f, 0}, {0.9f, 1}}}) {
    Framebuffer want(60, 40);
    FillNoise(want, rng, true);
    Framebuffer got = want;
    TexturedParallelogram q{wide.get(), c.origin, c.axisU, c.axisV, c.uv0, c.uvU, c.uvV, Color(0, 0, 0, 0.5f)};
    reference::DrawTexturedParallelogram(want, q);
    DrawTexturedParallelogram(got, q);
    EXPECT_TRUE(FramesMatch(got, want, 2)) << c.what;
  }
}

TEST(FramebufferPrimitives, QuadsDrawnRowByRowInAnyChunksMatchOneDraw) {
  std::mt19937 rng(21);
  auto blob = Blob(40, 32, rng), noise = Noise(9, 7, rng, true);
  const TexturedParallelogram quads[] = {
      {blob.get(), {5, 90}, {70, 0}, {0, -64}},                                       // axis-aligned, flipped
      {blob.get(), {40, 8}, {52, 30}, {-28, 48}, {0, 0}, {1, 0}, {0, 1}, Color(0, 0, 0, 0.5f)},  // turned shadow
      {noise.get(), {-6, 20}, {30, -3}, {4, 60}, {0, 0}, {1, 0}, {0, 1}, Color(1, 0.6f, 0.2f, 0.7f)},
      {blob.get(), {60, 50}, {-40, 0}, {0, 32}, {0, 0}, {1, 0}, {0, 1}, Color(2, 2, 2, 1)},  // above 1
  };
  for (const auto& q : quads) {
    Framebuffer whole(96, 100);
    FillNoise(whole, rng, true);
    Framebuffer chunked = whole;
    DrawTexturedParallelogram(whole, q);
    TexturedQuadRaster r;
    ASSERT_TRUE(r.Prepare(chunked, q));
    // Uneven chunks of 1, 7, 1, 28, 27 and 36 rows that together cover the 100 rows once. A row
    // range includes its start and excludes its end, so neighbouring chunks share a cut without
    // drawing that row twice.
    const int cuts[] = {0, 1, 8, 9, 37, 64, 100};
    for (int k = 0; k + 1 < 7; ++k) r.DrawRows(chunked, cuts[k], cuts[k + 1]);
    // Tolerance 0: a row's pixels must not depend on which rows were drawn before it, so nothing
    // may be accumulated from one row to the next across chunks.
    EXPECT_TRUE(FramesMatch(chunked, whole, 0));
    // Rows in any order: a second pass from the bottom up, through a band buffer, is a second draw.
    std::vector<Rgba8> band(96 * 10);
    // The prepared raster is used a second time without a new Prepare. The band holds ten rows of
    // the frame, with y0 telling which frame row its first one stands for.
    for (int y0 = 90; y0 >= 0; y0 -= 10) {
      // The rows are copied in first because blending reads the target: the second pass has to go
      // over the result of the first. The copy relies on the 96 pixels of a row lying next to each
      // other.
      for (int k = 0; k < 10; ++k) std::copy(&chunked.at(0, y0 + k), &chunked.at(0, y0 + k) + 96, &band[96 * k]);
      r.DrawRows(band.data(), 96, y0, y0, y0 + 10);
      for (int k = 0; k < 10; ++k) std::copy(&band[96 * k], &band[96 * k] + 96, &chunked.at(0, y0 + k));
    }
    // Brings the whole frame to the same state of two draws before the second comparison.
    DrawTexturedParallelogram(whole, q);
    EXPECT_TRUE(FramesMatch(chunked, whole, 0));
  }
  // Nothing prepared, or a quad that misses the frame: nothing drawn, an empty row range.
  Framebuffer fb(10, 10);
  fb.Clear(Px(1, 2, 3));
  TexturedQuadRaster idle;
  idle.DrawRows(fb, 0, 10);
  EXPECT_FALSE(idle.Prepare(fb, {blob.get(), {50, 50}, {10, 0}, {0, 10}}));
  idle.DrawRows(fb, 0, 10);
  // firstRow and lastRow are both inclusive, so an empty range has its last row one before its
  // first, and a loop over it does nothing.
  EXPECT_EQ(idle.lastRow() - idle.firstRow(), -1);
  EXPECT_EQ(fb.at(5, 5), Px(1, 2, 3));
}

TEST(SoftwareRendering, BandedFrameEqualsDrawingTheListQuadByQuad) {
  // The renderer draws band by band; the frame must be the one the draw list gives quad by quad,
  // bit for bit, with quads crossing many bands, turned, tilted, mirrored, shadowed, translucent.
  World world(150, 110);
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->transform().set_position({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  // Twice 5.5 is 11 units over 110 rows.
  cam->orthographicSize = 5.5f;  // 10 pixels per unit
  std::mt19937 rng(77);
  auto blob = Blob(40, 32, rng);
  auto picture = Noise(30, 22, rng, false);
  GameObject* bg = GameObject::Create("background");
  bg->transform().set_position({0, 0, 5});
  // 30 × 22 texels at 10 per unit, scaled by 5, are 15 × 11 units, or 150 × 110 pixels: the
  // background fills the frame, so each band has something to draw.
  bg->transform().set_localScale({5, 5, 1});
  auto* br = bg->AddComponent<SpriteRenderer>();
  br->sprite = Sprite::Create(picture, Rect(0, 0, 30, 22), {0.5f, 0.5f}, 10);
  br->sortingOrder = -2;
  const Vector3 eulers[] = {{0, 0, 0}, {0, 0, 37}, {25, 0, 0}, {15, 10, 200}, {0, 0, 90}};
  for (int i = 0; i < 5; ++i) {
    GameObject* go = GameObject::Create("piece");
    // Later pieces have a smaller z and are nearer, so within their common sorting order they are
    // drawn on top of the earlier ones where they overlap.
    go->transform().set_position({-5.0f + 2.6f * i, 2.0f - 1.1f * i, -0.01f * i});
    go->transform().set_rotation(Quaternion::Euler(eulers[i]));
    // The negative x scale mirrors this piece, and its shadow with it, since the shadow is
    // parented to it.
    if (i == 3) go->transform().set_localScale({-1.3f, 1.1f, 1});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(blob, Rect(0, 0, 40, 32), {0.125f, 0.86f}, 10);
    r->sortingOrder = 2;
    if (i == 4) r->color = Color(1, 0.8f, 0.6f, 0.7f);
    GameObject* shadow = GameObject::Create("piece_Shadow");
    shadow->transform().SetParent(&go->transform(), false);
    shadow->transform().set_localPosition({0.1f, -0.1f, 1});
    auto* sr = shadow->AddComponent<SpriteRenderer>();
    sr->sprite = r->sprite;
    sr->color = Color(0, 0, 0, 0.5f);
    // Between the background at -2 and the pieces at 2, so a shadow falls on the background but
    // not on a neighbouring piece.
    sr->sortingOrder = -1;
  }
  SoftwareRenderer renderer;
  Framebuffer banded;
  renderer.Render(banded);
  DrawList list;
  // Built from the unchanged scene at the same size as the rendered frame, so both describe the
  // same picture.
  SoftwareRenderer::BuildDrawList(150, 110, list);
  // One background, five pieces and five shadows. Without this check, a quad missing from the list
  // could also be missing from the frame, and the comparison would still pass.
  ASSERT_EQ(list.quads.size(), 11u);
  Framebuffer want(150, 110);
  want.Clear(list.clearColor);
  // The list is already in drawing order, and translucent quads make that order matter, so it is
  // followed as it stands.
  for (const auto& q : list.quads) DrawTexturedParallelogram(want, q);
  EXPECT_TRUE(FramesMatch(banded, want, 0));
}

}  // namespace

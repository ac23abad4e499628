#include "generation/PuzzleGenerator_Runtime.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generation/AlphaCopy.h"
#include "generation/TextureUtility.h"
#include "platform/Guard.h"
#include "platform/Log.h"
#include "platform/Parallel.h"
#include "platform/Random.h"
#include "platform/Sprite.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"

using namespace engine;

namespace {

// A piece's rectangle in picture pixels, before any rounding.
struct PieceRect {
  float x, y, width, height;
};

PieceRect PictureRect(int imageHeight, int x, int y, int base, const Rect& o, Vector2 ratio) {
  PieceRect r;
  r.x = (static_cast<float>(base * x) - o.x) * ratio.x;
  r.y = static_cast<float>(imageHeight) - static_cast<float>((y + 1) * base) * ratio.y - o.height * ratio.y;
  r.width = (o.x + static_cast<float>(base) + o.width) * ratio.x;
  r.height = (o.y + static_cast<float>(base) + o.height) * ratio.y;
  return r;
}

// float -> int conversions that refuse what an int cannot hold instead of being undefined.
int ToInt(float v, const char* what) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) throw std::out_of_range(std::string("piece ") + what + " out of range");
  return static_cast<int>(v);
}
int Truncate(float v, const char* what) { return ToInt(v, what); }
int Floor(float v, const char* what) { return ToInt(std::floor(v), what); }

// The size of the piece texture, floor(width) × floor(height), and the block origin, (trunc x,
// trunc y). The plain form reads a trunc(width) × trunc(height) block with GetPixels; for the sizes
// that can occur (not negative) truncation and floor agree.
struct PieceBlock {
  int x, y, width, height;
};

PieceBlock ToBlock(const PieceRect& r) {
  PieceBlock b{Truncate(r.x, "x"), Truncate(r.y, "y"), Floor(r.width, "width"), Floor(r.height, "height")};
  if (b.width != Truncate(r.width, "width") || b.height != Truncate(r.height, "height"))
    throw std::out_of_range("piece block of negative size");
  return b;
}

// ---- Masking a block of the picture through an outline -------------------------------------
//
// The result is exactly TextureUtility::ApplyMask's: result pixel (x, y) keeps the picture's
// colour and takes the alpha of the outline sampled bilinearly at (x / (W + 1), y / (H + 1)),
// i.e. a blend of outline columns c0(x), c1(x) = c0(x) or c0(x) + 1 and rows r0(y), r1(y), with
// the texture's own sample positions (texel centres at (i + 0.5) / size, clamped at the edges).
// Where the four outline alphas agree the blend is that alpha exactly, with no arithmetic.
//
// An outline is mostly long stretches of equal alpha (the opaque square, the empty bands), so
// for a pair of outline rows we list the column runs where both rows hold one same alpha: every
// result column whose c0 and c1 fall inside such a run gets that alpha, and a whole range of such
// columns is a plain copy with a fixed alpha. Only the columns near the outline's edges are
// blended one by one. Runs depend only on the outline, so they are kept per outline (shared by
// every cell with the same edges) for the whole generation.

float ByteToFloat(int i) {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int k = 0; k < 256; ++k) t[static_cast<size_t>(k)] = static_cast<float>(k) / 255.0f;
    return t;
  }();
  return table[static_cast<size_t>(i)];
}

// Bilinear position along one axis, as Texture::GetPixelBilinear computes it for the coordinate
// clamp(i / (n + 1), 0, 1) of a result n texels long over `size` outline texels.
struct Axis {
  std::vector<int> i0, i1;
  std::vector<float> t;
  Axis(int n, int size) : i0(static_cast<size_t>(n)), i1(static_cast<size_t>(n)), t(static_cast<size_t>(n)) {
    const float divisor = static_cast<float>(n + 1);
    for (int i = 0; i < n; ++i) {
      const float u = Mathf::Clamp(static_cast<float>(i) / divisor, 0.0f, 1.0f);
      const float f = u * static_cast<float>(size) - 0.5f;
      const float f0 = std::floor(f);
      const int k0 = static_cast<int>(f0);
      t[static_cast<size_t>(i)] = f - f0;
      i1[static_cast<size_t>(i)] = Mathf::Clamp(k0 + 1, 0, size - 1);
      i0[static_cast<size_t>(i)] = Mathf::Clamp(k0, 0, size - 1);
    }
  }
};

struct AlphaRun {
  int first, last;  // outline columns, inclusive
  uint8_t alpha;
};

// The first column from c on (c < n) where row a or row b leaves the alpha v, or n: eight
// columns a step while both rows hold v.
int RunEnd(const uint8_t* a, const uint8_t* b, int c, int n, uint8_t v) {
  const uint64_t vv = 0x0101010101010101ull * v;
  for (; c + 8 <= n; c += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + c, 8);
    std::memcpy(&y, b + c, 8);
    if (const uint64_t d = (x ^ vv) | (y ^ vv))
      return c + (std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d)) / 8;
  }
  while (c < n && a[c] == v && b[c] == v) ++c;
  return c;
}

// One outline's alpha (a plane of bytes, rows bottom-up), the alpha runs of its row pairs,
// built as they are first asked for, and the sampling layout of the last block size asked for
// (every cell with this outline has the same block size). Rows are paired (r, r + 1), or (r, r)
// at the clamped edges: pair index 2r + (r1 - r0).
class MaskRuns {
 public:
  explicit MaskRuns(OutlineAlpha outline)
      : outline_(std::move(outline)),
        width_(outline_.width),
        pairs_(2 * static_cast<size_t>(outline_.height), Span{0, -1}) {}
  bool empty() const { return outline_.width == 0 || outline_.height == 0; }
  const uint8_t* row(int r) const {
    return outline_.alpha.get() + static_cast<size_t>(r) * static_cast<size_t>(width_);
  }

  // The runs of a row pair, first and one past the last; the pair must have been built (Prepare).
  std::pair<const AlphaRun*, const AlphaRun*> Get(int r0, int r1) const {
    const Span& slot = pairs_[2 * static_cast<size_t>(r0) + static_cast<size_t>(r1 - r0)];
    const AlphaRun* first = runs_.data() + slot.first;
    return {first, first + slot.count};
  }

  // The outline's sample positions for a W × H result and, for outline column c: the first
  // result column whose c0 is at least c, and the last whose c1 is at most c (both sequences
  // only grow with x).
  struct Layout {
    int W, H;
    Axis cols, rows;
    std::vector<int> firstFrom, lastUpTo;
  };

  // The layout for a W × H result, with the runs of every row pair it samples built: after this,
  // masking a block of that size only reads, so blocks can be masked on several threads at once.
  // (Every cell with this outline has the same block size, so there is one layout in practice.)
  const Layout& Prepare(int W, int H) {
    for (const std::unique_ptr<Layout>& l : layouts_)
      if (l->W == W && l->H == H) return *l;
    const int Wm = width_;
    auto layout = std::make_unique<Layout>(Layout{W, H, Axis(W, Wm), Axis(H, outline_.height),
                                                  std::vector<int>(static_cast<size_t>(Wm)),
                                                  std::vector<int>(static_cast<size_t>(Wm))});
    const Axis& cols = layout->cols;
    for (int c = 0, x = 0; c < Wm; ++c) {
      while (x < W && cols.i0[static_cast<size_t>(x)] < c) ++x;
      layout->firstFrom[static_cast<size_t>(c)] = x;
    }
    for (int c = 0, x = -1; c < Wm; ++c) {
      while (x + 1 < W && cols.i1[static_cast<size_t>(x + 1)] <= c) ++x;
      layout->lastUpTo[static_cast<size_t>(c)] = x;
    }
    for (int y = 0; y < H; ++y) Build(layout->rows.i0[static_cast<size_t>(y)], layout->rows.i1[static_cast<size_t>(y)]);
    layouts_.push_back(std::move(layout));
    return *layouts_.back();
  }

 private:
  void Build(int r0, int r1) {
    Span& slot = pairs_[2 * static_cast<size_t>(r0) + static_cast<size_t>(r1 - r0)];
    if (slot.count >= 0) return;
    slot.first = runs_.size();
    const uint8_t* a = row(r0);
    const uint8_t* b = row(r1);
    for (int c = 0; c < width_;) {
      const uint8_t v = a[c];
      if (b[c] != v) {
        ++c;
        continue;
      }
      const int first = c;
      c = RunEnd(a, b, c + 1, width_, v);
      runs_.push_back({first, c - 1, v});
    }
    slot.count = static_cast<int>(runs_.size() - slot.first);
  }

  OutlineAlpha outline_;
  int width_;
  // Every row pair's runs in one pool, as they are built: a pair's first run and count (-1: not
  // built yet).
  struct Span {
    size_t first;
    int count;
  };
  std::vector<Span> pairs_;
  std::vector<AlphaRun> runs_;
  std::vector<std::unique_ptr<Layout>> layouts_;
};

void CheckInside(const Texture& image, const PieceBlock& block) {
  if (block.x < 0 || block.y < 0 || block.x + block.width > image.width() || block.y + block.height > image.height())
    throw std::out_of_range("piece block outside the picture");
}

// The block of `image` at (block.x, block.y) of block.width × block.height (inside the picture:
// CheckInside), masked by the outline, written into `result` (of the block's size, every pixel
// written) and committed. `layout` is the outline's Prepare for the block's size (unused for an
// empty outline or block). Reads only the picture and the outline and writes only `result`: safe
// on several threads at once.
void MaskBlock(const Texture& image, const PieceBlock& block, const MaskRuns& runs, const MaskRuns::Layout* layout,
               Texture* result) {
  const int W = block.width, H = block.height;
  if (W == 0 || H == 0 || runs.empty()) {
    // An empty outline samples as transparent everywhere (as ApplyMask reads it).
    for (int y = 0; y < H; ++y)
      CopyWithAlpha(&image.at(block.x, block.y + y), result->data() + static_cast<size_t>(y) * static_cast<size_t>(W), W, 0);
    result->Apply();
    return;
  }
  const int* c0 = layout->cols.i0.data();
  const int* c1 = layout->cols.i1.data();
  const float* tx = layout->cols.t.data();
  const int* firstFrom = layout->firstFrom.data();
  const int* lastUpTo = layout->lastUpTo.data();
  for (int y = 0; y < H; ++y) {
    const int r0 = layout->rows.i0[static_cast<size_t>(y)], r1 = layout->rows.i1[static_cast<size_t>(y)];
    const float ty = layout->rows.t[static_cast<size_t>(y)];
    const uint8_t* m0 = runs.row(r0);
    const uint8_t* m1 = runs.row(r1);
    const Rgba8* src = &image.at(block.x, block.y + y);
    Rgba8* dst = result->data() + static_cast<size_t>(y) * static_cast<size_t>(W);
    auto blend = [&](int from, int to) {
      int x = from;
#if defined(__SSE2__)
      // Four columns a step in the same single-precision steps as below (where the four alphas
      // agree they give that alpha exactly, so no test is needed). A step may run past `to`
      // within the row: the copy that follows writes those columns again.
      const __m128 vty = _mm_set1_ps(ty), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
      const __m128 scale = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
      const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
      for (; x < to && x + 4 <= W; x += 4) {
        const int i0 = c0[x], i1 = c0[x + 1], i2 = c0[x + 2], i3 = c0[x + 3];
        const int j0 = c1[x], j1 = c1[x + 1], j2 = c1[x + 2], j3 = c1[x + 3];
        // byte / 255 as ByteToFloat gives it (a correctly rounded division either way).
        auto toFloat = [&](const uint8_t* m, int k0, int k1, int k2, int k3) {
          return _mm_div_ps(_mm_cvtepi32_ps(_mm_set_epi32(m[k3], m[k2], m[k1], m[k0])), scale);
        };
        const __m128 t = _mm_loadu_ps(tx + x);
        const __m128 a = toFloat(m0, i0, i1, i2, i3), b = toFloat(m0, j0, j1, j2, j3);
        const __m128 c = toFloat(m1, i0, i1, i2, i3), d = toFloat(m1, j0, j1, j2, j3);
        const __m128 bottom = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t));
        const __m128 top = _mm_add_ps(c, _mm_mul_ps(_mm_sub_ps(d, c), t));
        __m128 v = _mm_add_ps(bottom, _mm_mul_ps(_mm_sub_ps(top, bottom), vty));
        v = _mm_min_ps(_mm_max_ps(v, zero), one);
        const __m128i alpha = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, scale), half));
        auto* out = reinterpret_cast<__m128i*>(dst + x);
        const __m128i colour = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)), keep);
        _mm_storeu_si128(out, _mm_or_si128(colour, _mm_slli_epi32(alpha, 24)));
      }
#endif
      for (; x < to; ++x) {
        const uint8_t a00 = m0[c0[x]], a10 = m0[c1[x]], a01 = m1[c0[x]], a11 = m1[c1[x]];
        uint8_t alpha = a00;
        if (!(a00 == a10 && a00 == a01 && a00 == a11)) {
          const float f00 = ByteToFloat(a00), f10 = ByteToFloat(a10), f01 = ByteToFloat(a01), f11 = ByteToFloat(a11);
          const float bottom = f00 + (f10 - f00) * tx[x];
          const float top = f01 + (f11 - f01) * tx[x];
          alpha = ToByte(bottom + (top - bottom) * ty);
        }
        dst[x] = {src[x].r, src[x].g, src[x].b, alpha};
      }
    };
    int x = 0;
    const auto [first, last] = runs.Get(r0, r1);
    for (const AlphaRun* run = first; run != last; ++run) {
      const int from = firstFrom[run->first], to = lastUpTo[run->last];
      if (from > to) continue;
      blend(x, from);
      // Rounded up to whole groups of four within the row: the blend or copy after this one
      // writes the extra columns again, so short runs take no one-by-one tail.
      CopyWithAlpha(src + from, dst + from, std::min((to - from + 4) & ~3, W - from), run->alpha);
      x = to + 1;
    }
    blend(x, W);
  }
  result->Apply();
}

const Texture& Need(const TexturePtr& t, const char* what) {
  if (!t) throw std::invalid_argument(std::string(what) + " is missing");
  return *t;
}

}  // namespace

std::string PuzzleGenerator_Runtime::PuzzleName(const std::string& picture, int cols, int rows) {
  return "Puzzle_" + picture + "_" + std::to_string(cols) + "x" + std::to_string(rows);
}

Vector2 PuzzleGenerator_Runtime::SizeRatio(int width, int height, int cols, int rows, int base) {
  return {static_cast<float>(width) / static_cast<float>(cols) / static_cast<float>(base),
          static_cast<float>(height) / static_cast<float>(rows) / static_cast<float>(base)};
}

Vector2 PuzzleGenerator_Runtime::CellSize(int width, int height, int cols, int rows, int ppu) {
  return SizeRatio(width, height, cols, rows, ppu);
}

PuzzleController* PuzzleGenerator_Runtime::CreatePuzzle() {
  seedUsed = seedOverride ? *seedOverride : Random::NewSeed();
  Random::InitState(seedUsed);

  pixelsPerUnit = Mathf::Clamp(pixelsPerUnit, 10, 1024);
  cols = Mathf::Clamp(cols, 2, 35);
  rows = Mathf::Clamp(rows, 2, 35);

  puzzleGrid = {};
  puzzleGrid.reserve(static_cast<size_t>(cols) * static_cast<size_t>(rows));

  try {
    GeneratePuzzlePieces(cols, rows, subElement, elementBaseSize, image);
    GameObject* root = CreateSceneObjects();
    puzzle = root->AddComponent<PuzzleController>();
    puzzle->Prepare();
  } catch (...) {
    std::string reason = FailureReason();
    Log::Warning("SOMETHING WENT WRONG! \n" + (reason.empty() ? "an unknown failure while cutting the picture" : reason));
  }
  return puzzle.get();
}

Vector2 PuzzleGenerator_Runtime::GeneratePuzzlePieces(int _cols, int _rows, const TexturePtr& _subElement,
                                                      int _elementBaseSize, const TexturePtr& _image) {
  const Texture& picture = Need(_image, "the picture to cut");
  const Vector2 ratio = SizeRatio(picture.width(), picture.height(), _cols, _rows, _elementBaseSize);
  const EdgeStrips strips = MakeEdgeStrips(_subElement);

  // Each edge kind is 0, 1 or 2 here, so an outline is one of 81; each is built the first time a
  // cell needs it and shared, with its alpha runs, by every later cell with the same edges.
  struct Outline {
    PuzzleElement element;
    MaskRuns runs;
  };
  std::array<std::unique_ptr<Outline>, 81> outlines;

  // Cell by cell on this thread: the edges (the random draws keep their order), the outline and
  // the block; then every block is masked, on worker threads natively. A cell that fails stops
  // the cells after it, and the cells before it are still masked, as when one went after another.
  struct Job {
    PieceBlock block;
    const MaskRuns* runs;
    const MaskRuns::Layout* layout;
  };
  std::vector<Job> jobs;
  puzzleGrid.clear();
  puzzleGrid.reserve(static_cast<size_t>(std::max(_cols, 0)) * static_cast<size_t>(std::max(_rows, 0)));
  std::exception_ptr failure;
  try {
    for (int y = 0; y < _rows; ++y) {
      for (int x = 0; x < _cols; ++x) {
        const int top = y > 0 ? 3 - puzzleGrid[static_cast<size_t>((y - 1) * _cols + x)].bottom : 0;
        const int left = x > 0 ? 3 - puzzleGrid[static_cast<size_t>(y * _cols + x - 1)].right : 0;
        const int bottom = y < _rows - 1 ? Random::Range(1, 3) : 0;
        const int right = x < _cols - 1 ? Random::Range(1, 3) : 0;

        std::unique_ptr<Outline>& outline = outlines[static_cast<size_t>(top * 27 + left * 9 + bottom * 3 + right)];
        if (!outline) {
          OutlineAlpha alpha;
          PuzzleElement built(top, left, bottom, right, _elementBaseSize, _subElement, strips, alpha);
          outline.reset(new Outline{std::move(built), MaskRuns(std::move(alpha))});
        }
        const PieceRect r = PictureRect(picture.height(), x, y, _elementBaseSize, outline->element.pixelOffset, ratio);
        const PieceBlock block = ToBlock(r);
        CheckInside(picture, block);
        const bool blank = block.width == 0 || block.height == 0 || outline->runs.empty();
        const MaskRuns::Layout* layout = blank ? nullptr : &outline->runs.Prepare(block.width, block.height);
        // Allocated here, filled by a worker: the pieces' memory comes from this thread's heap as
        // when the cut ran on one thread (no per-thread arenas holding freed pieces).
        TexturePtr texture = MakeUninitializedTexture(block.width, block.height);
        jobs.reserve(puzzleGrid.capacity());
        jobs.push_back({block, &outline->runs, layout});
        puzzleGrid.push_back(outline->element);
        puzzleGrid.back().texture = std::move(texture);
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  ParallelFor(jobs.size(), workerThreads ? static_cast<unsigned>(workerThreads) : FreeCores(), [&](size_t i) {
    MaskBlock(picture, jobs[i].block, *jobs[i].runs, jobs[i].layout, puzzleGrid[i].texture.get());
  });
  for (PuzzleElement& element : puzzleGrid)
    element.pivot = Vector2(ratio.x * element.pixelOffset.x / static_cast<float>(element.texture->width()),
                            1 - ratio.y * element.pixelOffset.y / static_cast<float>(element.texture->height()));
  if (failure) std::rethrow_exception(failure);
  return ratio;
}

TexturePtr PuzzleGenerator_Runtime::ExtractFromImage(const TexturePtr& _image, const TexturePtr& _maskTexture, int _x,
                                                     int _y, int _elementBaseSize, Rect _elementBaseOffset,
                                                     Vector2 _elementSizeRatio) {
  const Texture& picture = Need(_image, "the picture to cut");
  const Texture& mask = Need(_maskTexture, "the piece outline");
  const PieceBlock b =
      ToBlock(PictureRect(picture.height(), _x, _y, _elementBaseSize, _elementBaseOffset, _elementSizeRatio));
  TexturePtr result = MakeTexture(b.width, b.height);
  TextureUtility::ApplyMaskToBlock(picture, b.x, b.y, mask, *result);
  return result;
}

GameObject* PuzzleGenerator_Runtime::CreateSceneObjects() {
  const Texture& picture = Need(image, "the picture to cut");
  const float ppu = static_cast<float>(pixelsPerUnit);

  std::vector<SpritePtr> sprites;
  sprites.reserve(puzzleGrid.size());
  for (size_t i = 0; i < puzzleGrid.size(); ++i) {
    const PuzzleElement& cell = puzzleGrid[i];
    const Texture& texture = Need(cell.texture, "a piece texture");
    SpritePtr sprite = Sprite::Create(
        cell.texture, Rect(0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())),
        cell.pivot, ppu);
    sprite->name = "piece_" + std::to_string(i);
    sprites.push_back(std::move(sprite));
  }

  const Vector2 cell = CellSize(picture.width(), picture.height(), cols, rows, pixelsPerUnit);
  GameObject* root = GameObject::Create(PuzzleName(picture.name(), cols, rows));

  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      const size_t index = static_cast<size_t>(cols * y + x);
      if (index >= sprites.size()) throw std::out_of_range("the puzzle grid has fewer cells than cols × rows");
      GameObject* piece = GameObject::Create("piece_" + std::to_string(x) + "x" + std::to_string(y));
      auto* renderer = piece->AddComponent<SpriteRenderer>();
      renderer->sprite = sprites[index];
      piece->transform().SetParent(&root->transform());
      piece->transform().set_position(Vector3(cell.x * static_cast<float>(x), -cell.y * static_cast<float>(y), 0));

      if (useShadows) {
        GameObject* shadow = GameObject::Instantiate(*piece);
        shadow->transform().SetParent(&piece->transform());
        shadow->transform().set_localPosition(shadowOffset);
        shadow->set_name(piece->name() + "_Shadow");
        if (auto* shade = shadow->GetComponent<SpriteRenderer>()) {
          shade->color = shadowColor;
          shade->sortingOrder = -1;
        }
      }
      if (material) renderer->set_material(material);
    }
  }
  return root;
}

/*
 * Records drawing commands with their pixel boxes, then works out which parts of the screen differ
 * between two recordings. Each Add method drops a command with an empty box; otherwise it fills
 * the command in, has Finish hash it and appends it. KeyOf gathers the deciding parameters for
 * both Finish and Same, so a new parameter has to be added there or changes to it go unnoticed.
 * Damage finds candidate pairs by hash, confirms them with Same, and passes the boxes of unpaired
 * commands to MergeOverlapping.
 */
#include "platform/DrawRecording.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? PixelRect{} : r;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  // Without these checks an empty rectangle's coordinates would still stretch the result.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

namespace {

// Eight bytes at a time; the tail byte by byte.
uint64_t HashBytes(const void* data, size_t n, uint64_t h = 0x9E3779B97F4A7C15ull) {
  const auto* p = static_cast<const uint8_t*>(data);
  auto mix = [&](uint64_t v) {
    h ^= v;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    mix(v);
  }
  // Starting from n mixes the length in as well. For n = 11 the loop above takes bytes 0 to 7, and
  // tail becomes 11 followed by bytes 8, 9 and 10.
  uint64_t tail = n;
  for (; i < n; ++i) tail = (tail << 8) | p[i];
  mix(tail);
  return h;
}

// The bytes that decide a command's pixels, for hashing and comparing.
struct Key {
  uint32_t kind;
  int32_t ints[4];
  uint64_t texture, version;
  float f[16];
};

Key KeyOf(const DrawRecording::Command& c) {
  Key k;
  // Clears the padding between fields and the slots a kind does not use. The key is hashed and
  // compared as raw bytes, so leftover stack contents would make equal commands look different.
  std::memset(&k, 0, sizeof k);
  k.kind = static_cast<uint32_t>(c.kind);
  auto color = [&](int at, Color col) {
    k.f[at] = col.r;
    k.f[at + 1] = col.g;
    k.f[at + 2] = col.b;
    k.f[at + 3] = col.a;
  };
  switch (c.kind) {
    case DrawRecording::Kind::Quad: {
      const TexturedParallelogram& q = c.quad;
      // Taken from the command, not through the borrowed texture pointer, so comparing with an
      // earlier recording never touches that frame's textures.
      k.texture = c.textureId;
      k.version = c.textureVersion;
      const float f[12] = {q.origin.x, q.origin.y, q.axisU.x, q.axisU.y, q.axisV.x, q.axisV.y,
                           q.uv0.x,    q.uv0.y,    q.uvU.x,   q.uvU.y,   q.uvV.x,   q.uvV.y};
      std::memcpy(k.f, f, sizeof f);
      color(12, q.tint);
      break;
    }
    case DrawRecording::Kind::Rect:
    case DrawRecording::Kind::RoundedRect:
      k.f[0] = c.rect.x;
      k.f[1] = c.rect.y;
      k.f[2] = c.rect.width;
      k.f[3] = c.rect.height;
      k.f[4] = c.radius;
      color(5, c.color);
      break;
    case DrawRecording::Kind::Coverage:
      k.ints[0] = c.x;
      k.ints[1] = c.y;
      k.ints[2] = c.w;
      k.ints[3] = c.h;
      color(0, c.color);
      break;
  }
  return k;
}

}  // namespace

PixelRect QuadBox(const TexturedParallelogram& q, int width, int height) {
  Vector2 corners[4] = {q.origin, q.origin + q.axisU, q.origin + q.axisV, q.origin + q.axisU + q.axisV};
  float minx = corners[0].x, maxx = minx, miny = corners[0].y, maxy = miny;
  for (auto& c : corners) {
    // A quad with an infinite or NaN corner gets an empty box, which makes AddQuad drop it.
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return {};
    minx = std::min(minx, c.x);
    maxx = std::max(maxx, c.x);
    miny = std::min(miny, c.y);
    maxy = std::max(maxy, c.y);
  }
  // As the rasterizer bounds a quad: floor of the minimum to ceil of the maximum, inclusive.
  auto clampToInt = [](double v, int lo, int hi) { return static_cast<int>(std::clamp(v, double(lo), double(hi))); };
  // The upper bounds are exclusive, hence the extra 1: a maximum of 9.2 gives ceil 10 and x1 = 11,
  // so pixel 10 is still inside. Clamping happens on doubles, before the cast, because converting
  // an out-of-range value to int is undefined.
  PixelRect r{clampToInt(std::floor(minx), 0, width), clampToInt(std::floor(miny), 0, height),
              clampToInt(std::ceil(maxx) + 1.0, 0, width), clampToInt(std::ceil(maxy) + 1.0, 0, height)};
  return r.empty() ? PixelRect{} : r;
}

void DrawRecording::Clear() {
  // Both go together, since the commands hold offsets into masks_.
  commands_.clear();
  masks_.clear();
}

void DrawRecording::Finish(Command& c) {
  Key k = KeyOf(c);
  c.hash = HashBytes(&k, sizeof k);
  if (c.kind == Kind::Coverage) {
    // Reads the stored mask, so AddCoverage must append the bytes and set maskOffset before
    // calling Finish.
    c.maskHash = HashBytes(masks_.data() + c.maskOffset, static_cast<size_t>(c.w) * c.h);
    c.hash ^= c.maskHash * 0x9E3779B97F4A7C15ull;
  }
}

void DrawRecording::AddQuad(const TexturedParallelogram& q, int fbWidth, int fbHeight) {
  Command c;
  c.kind = Kind::Quad;
  c.quad = q;
  c.box = QuadBox(q, fbWidth, fbHeight);
  if (c.box.empty() || !q.texture) return;
  c.textureId = q.texture->id();
  c.textureVersion = q.texture->version();
  Finish(c);
  commands_.push_back(c);
}

void DrawRecording::AddShape(Kind kind, Rect r, float radius, Color col, PixelRect box) {
  if (box.empty()) return;
  Command c;
  c.kind = kind;
  c.rect = r;
  c.radius = radius;
  c.color = col;
  c.box = box;
  Finish(c);
  commands_.push_back(c);
}

void DrawRecording::AddRect(Rect r, Color col, PixelRect box) { AddShape(Kind::Rect, r, 0, col, box); }

void DrawRecording::AddRoundedRect(Rect r, float radius, Color col, PixelRect box) {
  AddShape(Kind::RoundedRect, r, radius, col, box);
}

void DrawRecording::AddCoverage(int x, int y, const uint8_t* mask, int w, int h, Color col, PixelRect box) {
  if (box.empty() || !mask || w <= 0 || h <= 0) return;
  Command c;
  c.kind = Kind::Coverage;
  c.color = col;
  c.box = box;
  c.x = x, c.y = y, c.w = w, c.h = h;
  // An offset stays valid when masks_ grows and moves its storage; a pointer would not.
  c.maskOffset = masks_.size();
  masks_.insert(masks_.end(), mask, mask + static_cast<size_t>(w) * h);
  Finish(c);
  commands_.push_back(c);
}

bool DrawRecording::Same(size_t i, const DrawRecording& other, size_t j) const {
  const Command& a = commands_[i];
  const Command& b = other.commands_[j];
  // The hash rejects most differing pairs cheaply, but equal hashes can collide, so the full
  // comparison follows. The box is checked here because the key leaves it out.
  if (a.hash != b.hash || a.kind != b.kind || !(a.box == b.box)) return false;
  Key ka = KeyOf(a), kb = KeyOf(b);
  // Floats are compared by their bytes: 0.0 and -0.0 count as different, which at worst redraws
  // more than needed.
  if (std::memcmp(&ka, &kb, sizeof ka) != 0) return false;
  if (a.kind == Kind::Coverage)
    return std::memcmp(mask(a), other.mask(b), static_cast<size_t>(a.w) * a.h) == 0;
  return true;
}

void DrawRecording::Replay(size_t i, Framebuffer& fb) const {
  const Command& c = commands_[i];
  switch (c.kind) {
    case Kind::Quad: DrawTexturedParallelogram(fb, c.quad); break;
    case Kind::Rect: FillRect(fb, c.rect, c.color); break;
    case Kind::RoundedRect: FillRoundedRect(fb, c.rect, c.radius, c.color); break;
    case Kind::Coverage: BlendCoverage(fb, c.x, c.y, mask(c), c.w, c.h, c.color); break;
  }
}

void MergeOverlapping(std::vector<PixelRect>& rects) {
  rects.erase(std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return r.empty(); }), rects.end());
  // Starts over after each merge, because the grown rectangle may now reach one already passed.
  // With x ranges 0-4, 6-10 and 3-7 in the same rows, the first and third become 0-7, which then
  // overlaps 6-10 and ends as 0-10. Each merge removes a rectangle, so the loop ends.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        if (Intersect(rects[i], rects[j]).empty()) continue;
        rects[i] = Union(rects[i], rects[j]);
        rects.erase(rects.begin() + static_cast<long>(j));
        merged = true;
        break;
      }
  }
}

void Damage(const DrawRecording& prev, const DrawRecording& cur, std::vector<PixelRect>& out) {
  out.clear();
  // Pair in order: each command of cur takes the earliest equal command of prev after the last
  // one paired. That is a common subsequence (not always the longest, which only costs area).
  std::unordered_map<uint64_t, std::vector<size_t>> byHash;
  byHash.reserve(prev.size());
  // Indices are pushed in rising order, which the binary search below relies on.
  for (size_t i = 0; i < prev.size(); ++i) byHash[prev[i].hash].push_back(i);
  std::vector<char> paired(prev.size(), 0);
  size_t next = 0;  // prev indices below this are behind the last pair
  for (size_t j = 0; j < cur.size(); ++j) {
    bool found = false;
    if (auto it = byHash.find(cur[j].hash); it != byHash.end()) {
      const auto& list = it->second;
      for (auto k = std::lower_bound(list.begin(), list.end(), next); k != list.end(); ++k)
        if (cur.Same(j, prev, *k)) {
          paired[*k] = 1;
          // Moving past the match keeps pairs in drawing order. For prev A B C and cur B A C, B
          // pairs with index 1 and next becomes 2, so A at index 0 is out of reach; C still pairs,
          // and A's box is damaged from both frames.
          next = *k + 1;
          found = true;
          break;
        }
    }
    if (!found) out.push_back(cur[j].box);
  }
  for (size_t i = 0; i < prev.size(); ++i)
    if (!paired[i]) out.push_back(prev[i].box);
  MergeOverlapping(out);
}

}  // namespace engine

#include "platform/native/FastPng.h"

#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Parallel.h"


namespace engine::FastPng {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v)};
  out.insert(out.end(), b, b + 4);
}

// A chunk: length, type, data, CRC of type and data. `data` may point into `out`'s own spare
// capacity only if it does not move; callers pass outside buffers.
void Chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t n) {
  Put32(out, static_cast<uint32_t>(n));
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  if (n) out.insert(out.end(), data, data + n);
  Put32(out, libdeflate_crc32(0, out.data() + at, n + 4));
}

int PaethPredict(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// One row of n bytes (4 per pixel) filtered into out; prior is the row above (zeros for the first).
void FilterRow(Filter f, const uint8_t* row, const uint8_t* prior, size_t n, uint8_t* out) {
  switch (f) {
    case Filter::None: std::memcpy(out, row, n); break;
    case Filter::Sub:
      for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0));
      break;
    case Filter::Up:
      for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(row[i] - prior[i]);
      break;
    case Filter::Average:
      for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(row[i] - (((i >= 4 ? row[i - 4] : 0) + prior[i]) >> 1));
      break;
    case Filter::Paeth:
      for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(row[i] - PaethPredict(i >= 4 ? row[i - 4] : 0, prior[i], i >= 4 ? prior[i - 4] : 0));
      break;
  }
}

struct Compressor {
  libdeflate_compressor* c;
  ~Compressor() {
    if (c) libdeflate_free_compressor(c);
  }
};

}  // namespace

std::vector<uint8_t> Encode(const Texture& texture, int level, Filter filter) {
  std::vector<uint8_t> out;
  const int w = texture.width(), h = texture.height();
  if (w <= 0 || h <= 0) return out;
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  // The filtered image: a filter byte, then the row, for every row from the top.
  std::vector<uint8_t> raw((rowBytes + 1) * static_cast<size_t>(h));
  std::vector<uint8_t> zeros(rowBytes, 0);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint8_t*>(&texture.at(0, h - 1 - y));
    const auto* prior = y > 0 ? reinterpret_cast<const uint8_t*>(&texture.at(0, h - y)) : zeros.data();
    uint8_t* dst = raw.data() + static_cast<size_t>(y) * (rowBytes + 1);
    dst[0] = static_cast<uint8_t>(filter);
    FilterRow(filter, row, prior, rowBytes, dst + 1);
  }
  Compressor comp{libdeflate_alloc_compressor(level)};
  if (!comp.c) return out;
  std::vector<uint8_t> z(libdeflate_zlib_compress_bound(comp.c, raw.size()));
  const size_t zn = libdeflate_zlib_compress(comp.c, raw.data(), raw.size(), z.data(), z.size());
  if (zn == 0) return out;
  out.reserve(zn + 64);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), kSignature, kSignature + 8);
  uint8_t ihdr[13] = {};
  for (int k = 0; k < 4; ++k) {
    ihdr[k] = static_cast<uint8_t>(static_cast<uint32_t>(w) >> (24 - 8 * k));
    ihdr[4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(h) >> (24 - 8 * k));
  }
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 6;  // RGBA
  Chunk(out, "IHDR", ihdr, sizeof ihdr);
  Chunk(out, "IDAT", z.data(), zn);
  Chunk(out, "IEND", nullptr, 0);
  return out;
}

std::vector<std::vector<uint8_t>> EncodeAll(const std::vector<const Texture*>& textures) {
  std::vector<std::vector<uint8_t>> out(textures.size());
  ParallelFor(textures.size(), FreeCores(), [&](size_t i) {
    if (textures[i]) out[i] = Encode(*textures[i]);
  });
  return out;
}

std::vector<uint8_t> EncodeWithSpng(const Texture& texture) {
  std::vector<uint8_t> out;
  const int w = texture.width(), h = texture.height();
  if (w <= 0 || h <= 0) return out;
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> topDown(rowBytes * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) std::memcpy(topDown.data() + static_cast<size_t>(y) * rowBytes, &texture.at(0, h - 1 - y), rowBytes);
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  if (!ctx) return out;
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{static_cast<uint32_t>(w), static_cast<uint32_t>(h), 8, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 0, 0, 0};
  spng_set_ihdr(ctx.get(), &ihdr);
  if (spng_encode_image(ctx.get(), topDown.data(), topDown.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) return out;
  size_t n = 0;
  int err = 0;
  void* png = spng_get_png_buffer(ctx.get(), &n, &err);
  if (!png || err) return out;
  out.assign(static_cast<uint8_t*>(png), static_cast<uint8_t*>(png) + n);
  std::free(png);
  return out;
}

}  // namespace engine::FastPng

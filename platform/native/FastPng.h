// FastPng: PNG encoding for the desktop tools (jigsaw cut), where encoding dominates the run.
// The game itself keeps ImageCodec (one codec on every target); this writes the same images,
// RGBA, top row first, readable by any decoder, an order of magnitude sooner.
//
//   std::vector<uint8_t> png = FastPng::Encode(texture);   // empty on failure
//
// Encode filters every row with one filter (Up by default: pieces are photographs with
// transparent margins, where Up compresses as well as choosing per row and costs one pass) and
// compresses the whole image at once with libdeflate at `level` (1 = fastest .. 12; 1 by default:
// measured on a cut of 15 pieces it is 9x faster than stb and 13x faster than libspng, with files
// 30 % smaller than stb's and 2 % larger than libspng's; higher levels gain 1-2 % for 2-5x the time). The other
// encoders are kept for the measurement that chose this one (bench/png_bench): libspng with its
// defaults, and ImageCodec's stb.
//
// Thread-safe and silent (the caller reports a failure): each call has its own compressor, so
// pieces may be encoded in parallel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Texture.h"

namespace engine::FastPng {

enum class Filter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

std::vector<uint8_t> Encode(const Texture& texture, int level = 1, Filter filter = Filter::Up);
// Every texture's PNG (Encode's defaults), in order, on as many threads as there are idle cores
// (engine::FreeCores: on a busy machine the tool takes what is free, not every core); null
// textures and failures give empty entries. The textures are only read.
std::vector<std::vector<uint8_t>> EncodeAll(const std::vector<const Texture*>& textures);
// The same image through libspng (its default filtering and zlib compression), for comparison.
std::vector<uint8_t> EncodeWithSpng(const Texture& texture);

}  // namespace engine::FastPng

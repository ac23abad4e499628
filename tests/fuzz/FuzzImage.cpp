// Fuzz target: PNG and JPEG bytes through the image codec, as a download or a cached file would
// arrive. Every input must be decoded or refused, never crash or read what it should not.
#include <cstddef>
#include <cstdint>

#include "platform/ImageCodec.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::TexturePtr t = engine::ImageCodec::Decode(data, size, "fuzz");
  if (t && (t->width() <= 0 || t->height() <= 0)) __builtin_trap();
  return 0;
}

// Fuzz target: a grown-up's photo file as it arrives (dropped, picked, named on the command
// line): the EXIF orientation and end-of-image walk over its segments, then, for what decodes,
// the turn upright. Every input must be read or refused, never crash or read what it should not.
#include <cstddef>
#include <cstdint>

#include "pictures/PhotoImport.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int orientation = app::PhotoImport::Orientation(data, size);
  if (orientation < 1 || orientation > 8) __builtin_trap();
  if (!app::PhotoImport::JpegComplete(data, size)) return 0;
  engine::TexturePtr t = engine::ImageCodec::Decode(data, size, "fuzz");
  if (!t || int64_t{t->width()} * t->height() > 4096 * 4096) return 0;
  engine::TexturePtr seen = app::PhotoImport::Upright(*t, orientation);
  const bool sideways = orientation >= 5;
  if (seen->width() != (sideways ? t->height() : t->width())) __builtin_trap();
  return 0;
}

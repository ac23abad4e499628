// Fuzz target: OGG Vorbis and WAV bytes through the audio clip decoder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Audio.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto clip = engine::AudioClip::Decode(std::vector<uint8_t>(data, data + size), "fuzz");
  if (clip && clip->channels > 0 && clip->samples.size() % clip->channels != 0) __builtin_trap();
  return 0;
}

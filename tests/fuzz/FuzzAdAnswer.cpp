// Fuzz target: the house-ad service's answer, as any server (or a man in the middle) may send it.
// A filled answer must name a picture on the service itself and a sane duration.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Log.h"
#include "platform/ads/HouseAds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  using engine::ads::HouseAdAnswer;
  HouseAdAnswer a = engine::ads::HouseAds::ParseAnswer(text, size > 0 ? data[0] : 0);
  if (a.kind == HouseAdAnswer::Kind::Filled) {
    const std::string& image = a.creative->image;
    if (image.empty() || image[0] == '/' || image.find("..") != std::string::npos || image.find(':') != std::string::npos)
      __builtin_trap();
    if (!(a.creative->seconds >= 0 && a.creative->seconds <= 60)) __builtin_trap();
  }
  return 0;
}

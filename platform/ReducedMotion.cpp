#include "platform/ReducedMotion.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace engine {

namespace {
std::optional<bool>& Set() {
  static std::optional<bool> set;
  return set;
}
}  // namespace

bool DevicePrefersReducedMotion() {
  if (Set()) return *Set();
  const char* env = std::getenv("JIGSAW_REDUCED_MOTION");
  return env && std::strcmp(env, "1") == 0;
}

void SetDevicePrefersReducedMotion(bool reduce) { Set() = reduce; }

}  // namespace engine

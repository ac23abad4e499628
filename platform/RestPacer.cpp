#include "platform/RestPacer.h"

#include <algorithm>

#include "platform/Time.h"

namespace engine {

double RestPacer::AfterFrame(double now, bool drew, bool busy) {
  if (drew || busy || lastActive_ < 0) lastActive_ = now;
  resting_ = restSeconds > 0 && now - lastActive_ >= quietSeconds;
  // A step longer than the clock's cap would be lost game time.
  return resting_ ? std::min<double>(restSeconds, 0.9 * Time::maximumDeltaTime) : 0.0;
}

void RestPacer::Wake(double now) {
  lastActive_ = now;
  resting_ = false;
}

}  // namespace engine

#include <gtest/gtest.h>

#include "platform/RestPacer.h"
#include "platform/Time.h"

namespace engine {
namespace {

// One frame every 1/60 s from `from` for `seconds`, with the same drew/busy; the last wait.
double Frames(RestPacer& rest, double from, double seconds, bool drew, bool busy) {
  double wait = -1;
  for (double t = from; t < from + seconds; t += 1.0 / 60) wait = rest.AfterFrame(t, drew, busy);
  return wait;
}

TEST(RestPacer, AStillScreenRestsAfterTheQuietTimeAndChangeOrInputWakeIt) {
  RestPacer rest;
  EXPECT_EQ(Frames(rest, 0, 0.45, false, false), 0.0);  // still, but not yet for the quiet time
  EXPECT_FALSE(rest.resting());
  EXPECT_EQ(Frames(rest, 0.45, 0.1, false, false), 0.25);
  EXPECT_TRUE(rest.resting());
  EXPECT_EQ(rest.AfterFrame(0.8, false, false), 0.25);  // rests on
  EXPECT_EQ(rest.AfterFrame(1.05, true, false), 0.0);   // a frame drew
  EXPECT_FALSE(rest.resting());
  EXPECT_EQ(Frames(rest, 1.07, 0.4, false, false), 0.0);   // the quiet time starts over
  EXPECT_EQ(Frames(rest, 1.47, 0.2, false, false), 0.25);
  rest.Wake(1.7);                                       // input
  EXPECT_FALSE(rest.resting());
  EXPECT_EQ(rest.AfterFrame(1.71, false, false), 0.0);
  EXPECT_EQ(Frames(rest, 1.72, 0.6, false, false), 0.25);
}

TEST(RestPacer, BusyFramesNeverRestAndNoRestStepLosesGameTime) {
  RestPacer rest;
  EXPECT_EQ(Frames(rest, 0, 3, false, true), 0.0);  // a finger held still, a tween running
  RestPacer never;
  never.restSeconds = 0;
  EXPECT_EQ(Frames(never, 0, 3, false, false), 0.0);
  RestPacer slow;
  slow.restSeconds = 5;  // capped below the clock's largest step
  EXPECT_LT(Frames(slow, 0, 1, false, false), static_cast<double>(Time::maximumDeltaTime));
  EXPECT_GT(Frames(slow, 1, 0.1, false, false), 0.25);
}

}  // namespace
}  // namespace engine

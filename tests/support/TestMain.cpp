// The test programs' main: quiet engine log unless JIGSAW_TEST_LOG is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("JIGSAW_TEST_LOG")) engine::Log::SetEcho(false);
  return RUN_ALL_TESTS();
}

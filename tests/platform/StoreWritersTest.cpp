// Two writer processes on one data folder (two windows, two tabs), killed mid-write round after
// round: the stored files must parse every time they are read and after every kill.
#include <gtest/gtest.h>

#ifdef JIGSAW_STORE_WRITER

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/headless/World.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Starts store_writer and waits for its first line: it has written both files once.
pid_t StartWriter(const std::string& dir, const std::string& id) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::execl(JIGSAW_STORE_WRITER, JIGSAW_STORE_WRITER, dir.c_str(), id.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  char c = 0;
  while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') {
  }
  ::close(pipeFds[0]);
  return pid;
}

bool Parses(const std::string& path) {
  auto text = Files::ReadText(path);
  return !text || Json::Parse(*text).isObject();  // absent before the first rename is fine
}

TEST(StoreWriters, TwoKilledWritersNeverLeaveATornFile) {
  World world;
  const std::string dir = world.dataFolder();
  const std::string prefs = dir + "/prefs.json", save = dir + "/savedata.json";
  std::mt19937 rng(18);
  int reads = 0, torn = 0;
  for (int round = 0; round < 12; ++round) {
    pid_t a = StartWriter(dir, "a"), b = StartWriter(dir, "b");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Read while both write, a different number of times each round, then kill both at once.
    const int want = 200 + static_cast<int>(rng() % 1500);
    for (int i = 0; i < want; ++i, ++reads) {
      if (!Parses(prefs)) ++torn;
      if (!Parses(save)) ++torn;
    }
    ::kill(a, SIGKILL);
    ::kill(b, SIGKILL);
    ::waitpid(a, nullptr, 0);
    ::waitpid(b, nullptr, 0);
    ASSERT_TRUE(fs::exists(prefs)) << "round " << round;
    EXPECT_TRUE(Parses(prefs)) << "round " << round;
    EXPECT_TRUE(Parses(save)) << "round " << round;
  }
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  // No writer ever met a damaged file (it would have moved it aside).
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();
}

}  // namespace

#endif

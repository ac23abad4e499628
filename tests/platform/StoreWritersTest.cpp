// Two writer processes on one data folder (two windows, two tabs): killed mid-write round after
// round, the stored files must parse every time they are read and after every kill; writing by
// turns or at once, neither loses what the other stored.
#include <gtest/gtest.h>

#ifdef JIGSAW_STORE_WRITER

#include <fcntl.h>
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

// One store_writer --stickers: a game window's sticker book on the folder, driven line by line.
class StickerWindow {
 public:
  explicit StickerWindow(const std::string& dir) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      ::execl(JIGSAW_STORE_WRITER, JIGSAW_STORE_WRITER, dir.c_str(), "--stickers", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
  }
  ~StickerWindow() {
    if (to_) std::fclose(to_);  // end of input: it exits
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    if (from_) std::fclose(from_);
  }
  // Sends one line and waits for its "ok": the change is on disk then.
  bool Do(const std::string& line) {
    if (!to_ || !from_) return false;
    std::fprintf(to_, "%s\n", line.c_str());
    std::fflush(to_);
    char answer[16] = {};
    return std::fgets(answer, sizeof answer, from_) && std::string(answer) == "ok\n";
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

// Window A wins the lion, window B the elephant (B reads the file after A wrote it: both), then A
// drops its lion from a memory that never saw the elephant, and B drops the elephant from one
// that has the lion where it was won: each write keeps what the other stored.
TEST(StoreWriters, TwoWindowsKeepEachOthersStickers) {
  World world;
  const std::string dir = world.dataFolder();
  StickerWindow a(dir), b(dir);
  ASSERT_TRUE(a.Do("grant 01_lion 0"));
  ASSERT_TRUE(b.Do("grant 02_elephant 1"));
  ASSERT_TRUE(a.Do("place 01_lion 3.5 -1 30"));
  auto read = [&] { return Json::Parse(Files::ReadText(dir + "/stickers.json").value_or("")); };
  EXPECT_TRUE(read().has("02_elephant")) << "the elephant was lost when the lion was dropped";
  ASSERT_TRUE(b.Do("place 02_elephant -2 2 -15"));
  const JsonValue book = read();
  ASSERT_TRUE(book.isObject()) << Files::ReadText(dir + "/stickers.json").value_or("(none)");
  EXPECT_EQ(book["01_lion"]["x"].AsDouble(), 3.5);
  EXPECT_EQ(book["01_lion"]["turn"].AsDouble(), 30);
  EXPECT_EQ(book["02_elephant"]["x"].AsDouble(), -2);
  EXPECT_EQ(book["02_elephant"]["turn"].AsDouble(), -15);
}

// Two windows setting keys of their own at the same time: every key of both is on disk at the
// end (each write rereads the file under the folder's lock; no write falls between another's
// read and rename).
TEST(StoreWriters, TwoWritersAtOnceKeepEveryKey) {
  World world;
  const std::string dir = world.dataFolder();
  constexpr int kEach = 300;
  auto start = [&](const char* id) {
    pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      const std::string count = std::to_string(kEach);
      ::execl(JIGSAW_STORE_WRITER, JIGSAW_STORE_WRITER, dir.c_str(), id, count.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  };
  pid_t a = start("a"), b = start("b");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  int statusA = -1, statusB = -1;
  ::waitpid(a, &statusA, 0);
  ::waitpid(b, &statusB, 0);
  ASSERT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0);
  ASSERT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0);
  const JsonValue prefs = Json::Parse(Files::ReadText(dir + "/prefs.json").value_or(""));
  ASSERT_TRUE(prefs.isObject());
  int missing = 0;
  for (const char* id : {"a", "b"})
    for (int i = 0; i < kEach; ++i)
      if (!prefs.has(std::string(id) + "_" + std::to_string(i))) ++missing;
  EXPECT_EQ(missing, 0) << "of " << 2 * kEach << " keys";
}

}  // namespace

#endif

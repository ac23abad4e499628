// `jigsaw run` (and `jigsaw play`), run as a program: option bounds, and an output folder it cannot write.
#include <gtest/gtest.h>

#ifdef JIGSAW_PROGRAM

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunTool : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("jigsaw-run-tool-" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "frames 1\n";
    std::ofstream(dir / "a-file") << "not a folder\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs `jigsaw run script.txt ARGS`; returns the exit code, standard error in `err`.
  int Run(const std::string& args, std::string& err) {
    const fs::path errFile = dir / "stderr.txt";
    const std::string command = "cd '" + dir.string() + "' && '" + std::string(JIGSAW_PROGRAM) + "' run script.txt " +
                                args + " >/dev/null 2>'" + errFile.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(RunTool, TheSizeIsBoundedWithTheRangeInTheMessage) {
  struct Case {
    std::string size, message;
  } cases[] = {
      {"100000x100000", "--size width must be a whole number from 64 to 4096, not '100000'"},
      {"800x63", "--size height must be a whole number from 64 to 4096, not '63'"},
      {"2147483648x600", "--size width must be a whole number from 64 to 4096"},
      {"800", "--size needs WIDTHxHEIGHT, not '800'"},
      {"800x600x2", "--size height must be a whole number from 64 to 4096, not '600x2'"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(Run("--out out --size " + c.size, err), 2) << c.size;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.size << ": " << err;
  }
  std::string err;
  EXPECT_EQ(Run("--out out --size 64x64", err), 0) << err;
}

TEST_F(RunTool, TheWindowSizeOfPlayIsBoundedToo) {
  // Refused before any window opens.
  const std::string command = "'" + std::string(JIGSAW_PROGRAM) + "' play --size 100000x100000 2>'" +
                              (dir / "play.txt").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(dir / "play.txt");
  const std::string err{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(err.find("jigsaw play: --size width must be a whole number from 64 to 8192, not '100000'"), std::string::npos)
      << err;
}

// --help lists every option play takes: the list and play's own usage line are one text.
TEST_F(RunTool, HelpListsEveryOptionOfPlay) {
  const std::string command = "'" + std::string(JIGSAW_PROGRAM) + "' --help >'" + (dir / "help.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir / "help.txt");
  const std::string help{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const char* option : {"--fullscreen", "--size WxH", "--data-dir DIR", "--mouse-as-touch", "--automation",
                             "--renderer gl|software"})
    EXPECT_NE(help.find(option), std::string::npos) << option << " in\n" << help;
}

TEST_F(RunTool, AnOutputFolderThatCannotBeWrittenIsAClearFailure) {
  std::string err;
  EXPECT_EQ(Run("--out a-file/out", err), 2);
  EXPECT_NE(err.find("jigsaw run: cannot write the log 'a-file/out/run.log'"), std::string::npos) << err;
}

// The README's example script runs as written (trailing comments and all), and `layout FILE`
// writes the screen, the board, the controls and the pieces.
TEST_F(RunTool, TheReadmeExampleRunsAndLayoutWritesTheScreen) {
  std::ifstream readme(std::string(JIGSAW_SOURCE_DIR) + "/README.md");
  std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
  size_t at = text.find("For example, the first picture");
  ASSERT_NE(at, std::string::npos);
  size_t begin = text.find("```\n", at) + 4, end = text.find("```", begin);
  std::string example = text.substr(begin, end - begin);
  ASSERT_NE(example.find(" # "), std::string::npos) << "the example has trailing comments";
  std::ofstream(dir / "script.txt") << example << "layout won.json # after the win\n";
  std::string err;
  ASSERT_EQ(Run("--out out", err), 0) << err;
  std::ifstream in(dir / "out" / "won.json");
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* key : {"\"screen\": {\"width\": 1280, \"height\": 720}", "\"board\": {\"x\"",
                          "\"name\": \"Canvas/WinPanel/Next\"", "\"state\": \"placed\"", "\"index\": 8"})
    EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
  EXPECT_EQ(json.find("\"state\": \"loose\""), std::string::npos) << json;
}

// Every runner script in the README (its fenced blocks without a language) runs as written on a
// fresh data folder, the first launch's guide and all, so an edit there cannot quietly break one.
TEST_F(RunTool, EveryRunnerExampleInTheReadmeRunsOnAFreshDataFolder) {
  std::ifstream readme(std::string(JIGSAW_SOURCE_DIR) + "/README.md");
  std::vector<std::string> examples;
  bool inFence = false, runner = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("```", 0) == 0) {
      if (!inFence && (runner = line == "```")) examples.emplace_back();
      inFence = !inFence;
    } else if (inFence && runner) {
      examples.back() += line + "\n";
    }
  }
  ASSERT_FALSE(examples.empty()) << "no runner script in the README";
  for (size_t i = 0; i < examples.size(); ++i) {
    std::ofstream(dir / "script.txt") << examples[i];
    const std::string n = std::to_string(i);
    std::string err;
    const int code = Run("--out out" + n + " --data-dir data" + n, err);
    std::ifstream log(dir / ("out" + n) / "run.log");
    const std::string logText{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_EQ(code, 0) << "the README's runner example " << i + 1 << ":\n" << examples[i] << err << logText;
  }
}

// hold-piece leaves a piece under the finger (the layout says "held"); release drops it, and one
// carried all the way home is placed.
TEST_F(RunTool, HoldPieceAndRelease) {
  std::ofstream(dir / "script.txt") << "wait 5.5\ntap GuideSkip\ntap Picture 1\nframes 2\ntap Start\nwait 1\n"
                                       "hold-piece 0.5\nlayout held.json\nrelease\nframes 10\n"
                                       "hold-piece 1\nrelease # home\nwait 1\nlayout placed.json\nrelease\n";
  std::string err;
  EXPECT_EQ(Run("--out out", err), 1) << "the last release has nothing to release";
  EXPECT_NE(err.find("nothing is held"), std::string::npos) << err;
  auto read = [&](const char* name) {
    std::ifstream in(dir / "out" / name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_NE(read("held.json").find("\"state\": \"held\""), std::string::npos) << read("held.json");
  EXPECT_NE(read("placed.json").find("\"state\": \"placed\""), std::string::npos) << read("placed.json");
  EXPECT_EQ(read("placed.json").find("\"state\": \"held\""), std::string::npos);
}

}  // namespace

#else

TEST(RunTool, NeedsTheNativeProgram) { GTEST_SKIP() << "the jigsaw program is built for the desktop only"; }

#endif

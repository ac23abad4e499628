// Hostile and mistaken command lines, run through the real `jigsaw` program: each gets one clear
// line on standard error and a non-zero exit, or works as a user expects; none hangs, crashes or
// writes outside its folders.
#include <gtest/gtest.h>

#ifdef JIGSAW_PROGRAM

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CommandLine : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("jigsaw-command-line-" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir / "work" / "sub");
    std::ofstream(dir / "work" / "s.txt") << "frames 1\n";
    std::ofstream(dir / "work" / "a-file") << "not a folder\n";
    std::ofstream(dir / "work" / "long-wait.txt") << "wait 1e9\n";
    std::ofstream(dir / "work" / "many-frames.txt") << "frames 2000000000\n";
    std::ofstream(dir / "work" / "escape.txt") << "screenshot ../../escaped\n";
    std::ofstream(dir / "work" / "escape-layout.txt") << "layout ../escaped.json\n";
    std::ofstream(dir / "work" / "guide.txt") << "wait 5.5\ntap-if GuideSkip\nframes 2\n";
    // 3 GB that take no disk: a picture far too large, to be refused before it is read.
    std::ofstream(dir / "work" / "huge.png").close();
    fs::resize_file(dir / "work" / "huge.png", uintmax_t{3} << 30);
    const fs::path pictures = fs::path(JIGSAW_SOURCE_DIR) / "assets" / "pictures";
    fs::copy_file(pictures / "01_lion.jpg", dir / "work" / "lion.jpg");
    fs::copy_file(pictures / "02_elephant.jpg", dir / "work" / "photo.jpg");
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(CommandLine, EachMistakeIsOneClearLineAndAFailingExit) {
  struct Case {
    std::string args;  // after `jigsaw`, run in dir/work
    int exitCode;
    std::string message;  // the one line on standard error (a part of it); empty: none expected
  } cases[] = {
      // Refused by size before a byte is read, also under a memory limit far below the file.
      {"cut huge.png --cols 2 --rows 2 --out pieces", 1, "jigsaw cut: the picture 'huge.png' cannot be used: file too large"},
      {"run s.txt --out", 2, "jigsaw run: --out needs a value"},
      {"run s.txt --data-dir", 2, "jigsaw run: --data-dir needs a value"},
      {"run s.txt --size", 2, "jigsaw run: --size needs a value"},
      {"run sub", 2, "jigsaw run: the script 'sub' is a folder, not a file"},
      {"run long-wait.txt --out out", 1, "wait needs seconds from 0 to 3600, not '1e9'"},
      {"run many-frames.txt --out out", 1, "frames must be a whole number from 0 to 108000, not '2000000000'"},
      {"run escape.txt --out out/deeper", 1, "screenshot needs a name inside the output folder"},
      {"run escape-layout.txt --out out", 1, "layout needs a file name inside the output folder"},
      {"cut lion.jpg --cols 3 --rows 3 --template photo.jpg --out pieces", 1,
       "with the tab template 'photo.jpg' (1600 x 1200): "},
      {"run s.txt --out out --data-dir a-file", 2, "jigsaw run: the data folder 'a-file' is not a folder"},
      {"run s.txt --out out --data-dir a-file/data", 2, "jigsaw run: cannot make the data folder 'a-file/data'"},
      {"play --data-dir a-file", 2, "jigsaw play: the data folder 'a-file' is not a folder"},
      // Works: a relative data folder is the folder named, and nothing nests inside it.
      {"run guide.txt --out out --data-dir data", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path err = dir / "stderr.txt";
    // A hang is a failure, not a stuck test; 2 GB of address space is less than the huge file
    // (not under AddressSanitizer, which reserves terabytes of address space at its start).
#if defined(__SANITIZE_ADDRESS__)
    const std::string cap;
#else
    const std::string cap = "ulimit -v 2097152 && ";
#endif
    const std::string command = "cd '" + (dir / "work").string() + "' && " + cap + "timeout 60 '" +
                                std::string(JIGSAW_PROGRAM) + "' " + c.args + " >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    const std::string text = ReadAll(err);
    if (c.message.empty()) {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_NE(text.find(c.message), std::string::npos) << text;
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one line only:\n" << text;
      EXPECT_EQ(text.find("SOMETHING WENT WRONG"), std::string::npos) << text;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "escaped.png"));
  EXPECT_FALSE(fs::exists(dir / "work" / "escaped.json"));
  EXPECT_TRUE(fs::exists(dir / "work" / "data" / "prefs.json"));
  EXPECT_FALSE(fs::exists(dir / "work" / "data" / "data"));
}

}  // namespace

#endif

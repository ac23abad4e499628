// A small child's session on the puzzle screen, played through `jigsaw run` from a fresh data
// folder at the phone, tablet and desktop sizes the game ships for: Start pressed with the
// piece-count menu still open, quick double taps on the buttons that would throw a puzzle away,
// the piece-count menu's grid pictures tapped, and the picture tapped before the start.
#include <gtest/gtest.h>

#ifdef JIGSAW_PROGRAM

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace fs = std::filesystem;
namespace Json = engine::Json;
using engine::JsonValue;

namespace {

const char* const kSizes[] = {"2532x1170", "844x390", "1170x2532", "390x844", "2048x1536", "1280x800", "1920x1080"};

// From the splash to the first picture's puzzle screen, past the first-launch guide.
const char* const kToPuzzle = "wait 5.5\ntap-if GuideSkip\ntap Picture 1\nframes 2\n";

struct ScriptRun {
  fs::path dir;
  int status = -1;
  std::string Read(const std::string& name) const {
    std::ifstream in(dir / "out" / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  JsonValue Layout(const std::string& name) const { return Json::Parse(Read(name)); }
  // The last line the script wrote with `log` before it stopped, and the failure.
  std::string Where() const {
    std::istringstream log(Read("run.log"));
    std::string line, lastCase, failure;
    while (std::getline(log, line)) {
      if (line.rfind("case: ") != std::string::npos && line.find("[run] log") == std::string::npos) lastCase = line;
      if (line.find("FAILED") != std::string::npos) failure = line;
    }
    return lastCase + " / " + failure;
  }
};

// Runs `script` at `size` on a data folder of its own.
ScriptRun RunScript(const std::string& test, const std::string& size, const std::string& script) {
  ScriptRun r;
  r.dir = fs::temp_directory_path() / ("jigsaw-toddler-" + std::to_string(::getpid()) + "-" + test + "-" + size);
  fs::remove_all(r.dir);
  fs::create_directories(r.dir);
  std::ofstream(r.dir / "script.txt") << script;
  const std::string command = "cd '" + r.dir.string() + "' && '" + std::string(JIGSAW_PROGRAM) +
                              "' run script.txt --out out --data-dir data --size " + size + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

struct Box {
  float x, y, w, h;
};
Box BoxOf(const JsonValue& v) {
  return {std::stof(v["x"].text()), std::stof(v["y"].text()), std::stof(v["width"].text()),
          std::stof(v["height"].text())};
}

// Pairs of loose pieces whose boxes overlap by more than 30 % of the smaller one: a heap.
int HeapedPairs(const JsonValue& layout) {
  std::vector<Box> loose;
  const JsonValue pieces = layout["pieces"];
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i]["state"].text() == "loose") loose.push_back(BoxOf(pieces[i]));
  int heaped = 0;
  for (size_t i = 0; i < loose.size(); ++i)
    for (size_t j = i + 1; j < loose.size(); ++j) {
      const Box &a = loose[i], &b = loose[j];
      float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
      float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
      if (w > 0 && h > 0 && w * h > 0.3f * std::min(a.w * a.h, b.w * b.h)) ++heaped;
    }
  return heaped;
}

// At each count: Start pressed with the menu open, right after moving the slider, against the
// count chosen the ordinary way (the menu closed, which restarts the screen) and then Start.
// Both cut the same grid onto the same board and spread the pieces alike.
TEST(ToddlerSession, StartWithTheMenuOpenSpreadsThePiecesAsANormalStart) {
  for (const char* size : kSizes) {
    std::string script = kToPuzzle;
    for (int step = 1; step <= 5; ++step) {
      const std::string n = std::to_string(step);
      script += "log case: menu open, step " + n + "\ntap Arrow\nwait 0.6\ntap Grid " + n +
                "\ntap Start\nwait 1.5\nlayout open" + n + ".json\nscreenshot open" + n +
                "\nsolve\nwait 1\ntap Again\nframes 3\n"
                "log case: menu closed, step " + n + "\ntap Start\nwait 1.5\nlayout normal" + n +
                ".json\nsolve\nwait 1\ntap Again\nframes 3\n";
    }
    ScriptRun run = RunScript("spread", size, script);
    ASSERT_EQ(run.status, 0) << size << ": " << run.Where();
    static const int kPieces[] = {4, 6, 9, 12, 15};
    for (int step = 1; step <= 5; ++step) {
      const std::string n = std::to_string(step);
      JsonValue open = run.Layout("open" + n + ".json"), normal = run.Layout("normal" + n + ".json");
      ASSERT_TRUE(open.ok() && normal.ok()) << size << " step " << n;
      EXPECT_EQ(open["pieces"].size(), static_cast<size_t>(kPieces[step - 1])) << size << " step " << n;
      Box a = BoxOf(open["board"]), b = BoxOf(normal["board"]);
      EXPECT_TRUE(std::fabs(a.x - b.x) < 1 && std::fabs(a.y - b.y) < 1 && std::fabs(a.w - b.w) < 1 && std::fabs(a.h - b.h) < 1)
          << size << " step " << n << ": the board at " << a.x << "," << a.y << " " << a.w << "x" << a.h << ", not at "
          << b.x << "," << b.y << " " << b.w << "x" << b.h;
      EXPECT_LE(HeapedPairs(open), std::max(1, HeapedPairs(normal)))
          << size << " step " << n << ": heaped pairs with the menu open, against " << HeapedPairs(normal);
    }
    if (!HasFailure()) fs::remove_all(run.dir);  // kept to look at when it failed
  }
}

// Two taps 50 to 200 ms apart (two to six frames of 1/30 s) on each button that throws the
// puzzle away leave it where it was: the piece put home is still home. A tap, a pause and a
// tap still go on, so the buttons keep working.
TEST(ToddlerSession, DoubleTapsOnTheButtonsThatThrowThePuzzleAwayLeaveIt) {
  const char* const buttons[] = {"Home", "NextPicture", "Restart"};
  const int gaps[] = {2, 3, 4, 5, 6};
  for (const char* size : kSizes) {
    std::string script = std::string(kToPuzzle) + "tap Start\nwait 1.5\nhold-piece 1\nrelease\nwait 1\n";
    for (const char* button : buttons)
      for (int gap : gaps) {
        script += "log case: " + std::string(button) + " twice, " + std::to_string(gap * 1000 / 30) + " ms apart\n";
        script += "tap " + std::string(button) + "\nframes " + std::to_string(gap) + "\ntap " + button +
                  "\nwait 1\nexpect-scene GameScene\nexpect-active WhilePlaying\nwait 4\n";
      }
    script += "layout after.json\nscreenshot after\nlog case: Home, a pause, Home\ntap Home\nwait 1\ntap Home\nwait 1\n"
              "expect-scene MainMenu\n";
    ScriptRun run = RunScript("double", size, script);
    EXPECT_EQ(run.status, 0) << size << ": " << run.Where();
    EXPECT_NE(run.Read("after.json").find("\"state\": \"placed\""), std::string::npos)
        << size << ": the piece put home is gone";
    if (!HasFailure()) fs::remove_all(run.dir);
  }
}

// Each grid picture in the piece-count menu is a button for its count: the label and the
// slider follow it, closing the menu keeps it, and Start cuts it.
TEST(ToddlerSession, EachGridPictureChoosesItsCount) {
  static const char* const kCounts[] = {"4", "6", "9", "12", "15"};
  for (const char* size : kSizes) {
    std::string script = kToPuzzle;
    for (int step : {3, 1, 5, 2, 4}) {
      const std::string n = std::to_string(step), pieces = kCounts[step - 1];
      script += "log case: grid " + n + "\ntap Arrow\nwait 0.6\ntap Grid " + n + "\nframes 2\nexpect-text Count " +
                pieces + " Pieces\ntap Arrow\nframes 3\nexpect-text Count " + pieces + " Pieces\n";
    }
    script += "screenshot chosen\ntap Start\nwait 1.5\nexpect-pieces 12\n";
    ScriptRun run = RunScript("grids", size, script);
    EXPECT_EQ(run.status, 0) << size << ": " << run.Where();
    if (!HasFailure()) fs::remove_all(run.dir);
  }
}

// Before the start a tap on the picture begins, as the start button does.
TEST(ToddlerSession, ATapOnThePictureBeforeTheStartBegins) {
  for (const char* size : kSizes) {
    ScriptRun look = RunScript("picture-look", size, std::string(kToPuzzle) + "layout before.json\n");
    ASSERT_EQ(look.status, 0) << size << ": " << look.Where();
    JsonValue board = look.Layout("before.json")["board"];
    ASSERT_TRUE(board.ok()) << size << ": no picture on the screen before the start";
    Box b = BoxOf(board);
    const std::string at = std::to_string(static_cast<int>(b.x + b.w / 2)) + " " + std::to_string(static_cast<int>(b.y + b.h / 2));
    ScriptRun run = RunScript("picture", size,
                              std::string(kToPuzzle) + "expect-pieces 0\ntap-at " + at +
                                  "\nwait 1.5\nexpect-pieces 4\nexpect-active WhilePlaying\nexpect-inactive BeforeStart\n");
    EXPECT_EQ(run.status, 0) << size << ": " << run.Where();
    if (!HasFailure()) fs::remove_all(look.dir), fs::remove_all(run.dir);
  }
}

}  // namespace

#else

TEST(ToddlerSession, NeedsTheNativeProgram) { GTEST_SKIP() << "the jigsaw program is built for the desktop only"; }

#endif

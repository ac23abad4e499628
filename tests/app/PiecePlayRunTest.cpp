// Piece play without a drag, through the `jigsaw run` program: a whole puzzle at every count
// solved with `tap-at` alone, one solved with keys alone, and one with one-switch scanning and a
// single key, whose setting holds across a restart on the same data folder.
#include <gtest/gtest.h>

#ifdef JIGSAW_PROGRAM

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Json.h"

namespace fs = std::filesystem;
using engine::JsonValue;

namespace {

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  bool Has(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

Box BoxOf(const JsonValue& v) {
  return {v["x"].AsFloat(), v["y"].AsFloat(), v["width"].AsFloat(), v["height"].AsFloat()};
}

// The menu's first picture at `grid` (1 to 5: 4, 6, 9, 12, 15 pieces), started.
std::string StartPuzzle(int grid, int pieces) {
  std::ostringstream s;
  s << "wait 5.5\ntap-if GuideSkip\ntap Picture 1\nframes 2\ntap Arrow\nwait 0.6\ntap Grid " << grid
    << "\nexpect-text PiecesMenu/Count " << pieces << " Pieces\ntap Arrow\nframes 3\ntap Start\nwait 0.5\n"
    << "expect-pieces " << pieces << "\n";
  return s.str();
}

class PiecePlayRun : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() /
                 ("jigsaw-piece-play-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // Runs SCRIPT with the output in dir/NAME, on the data folder dir/DATA (a fresh one of its own
  // unless given: a puzzle left unfinished would come back); true when the script ran to its end.
  bool Run(const std::string& name, const std::string& script, std::string data = {}) {
    if (data.empty()) data = "data-" + name;
    fs::create_directories(dir / data);
    std::ofstream(dir / (name + ".txt")) << script;
    const std::string command = "cd '" + dir.string() + "' && '" + std::string(JIGSAW_PROGRAM) + "' run " + name +
                                ".txt --out " + name + " --size 1280x720 --data-dir " + data + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
      std::ifstream log(dir / name / "run.log");
      std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      ADD_FAILURE() << name << " stopped; its log ends:\n" << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    }
    return ok;
  }

 public:
  JsonValue Layout(const std::string& run, const std::string& file) {
    std::ifstream in(dir / run / file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JsonValue doc = engine::Json::Parse(text);
    EXPECT_TRUE(doc.ok()) << run << "/" << file;
    return doc;
  }
 protected:
  // The pieces of a layout in the state given ("loose", "lifted", ...), and the highlighted one.
  static std::vector<int> InState(const JsonValue& layout, const std::string& state) {
    std::vector<int> out;
    for (size_t i = 0; i < layout["pieces"].size(); ++i)
      if (layout["pieces"][i]["state"].text() == state) out.push_back(layout["pieces"][i]["index"].AsInt());
    return out;
  }
  static int Highlighted(const JsonValue& layout) {
    int found = -1;
    for (size_t i = 0; i < layout["pieces"].size(); ++i)
      if (layout["pieces"][i]["highlighted"].text() == "True") {
        EXPECT_EQ(found, -1) << "two pieces highlighted";
        found = layout["pieces"][i]["index"].AsInt();
      }
    return found;
  }
};

struct Count {
  int grid, pieces;
};

class TapOnly : public PiecePlayRun, public ::testing::WithParamInterface<Count> {};

// A first run reads where the pieces lie (every run cuts and scatters alike); the second taps
// each one, then its place, and ends on the win.
TEST_P(TapOnly, EveryPieceTappedThenItsPlaceSolvesThePuzzle) {
  const Count c = GetParam();
  const std::string start = StartPuzzle(c.grid, c.pieces);
  ASSERT_TRUE(Run("look", start + "layout pieces.json\n"));
  JsonValue layout = Layout("look", "pieces.json");
  std::vector<Box> controls;
  for (size_t i = 0; i < layout["controls"].size(); ++i) controls.push_back(BoxOf(layout["controls"][i]));
  struct Loose {
    int index;
    Box box, home;
  };
  std::vector<Loose> loose;
  for (size_t i = 0; i < layout["pieces"].size(); ++i) {
    JsonValue p = layout["pieces"][i];
    ASSERT_EQ(p["state"].text(), "loose");
    loose.push_back({p["index"].AsInt(), BoxOf(p), BoxOf(p["home"])});
  }
  ASSERT_EQ(static_cast<int>(loose.size()), c.pieces);

  std::ostringstream s;
  s << start;
  for (size_t k = 0; k < loose.size(); ++k) {
    // A point of this piece that no other loose piece and no button covers.
    const Box& b = loose[k].box;
    float px = b.x + b.w / 2, py = b.y + b.h / 2;
    bool found = false;
    for (int fy = 1; fy < 10 && !found; ++fy)
      for (int fx = 1; fx < 10 && !found; ++fx) {
        float x = b.x + b.w * fx / 10, y = b.y + b.h * fy / 10;
        bool covered = false;
        for (size_t o = k + 1; o < loose.size(); ++o) covered = covered || loose[o].box.Has(x, y);
        for (const Box& ctl : controls) covered = covered || ctl.Has(x, y);
        if (!covered) px = x, py = y, found = true;
      }
    ASSERT_TRUE(found) << "piece " << loose[k].index << " is covered all over";
    const Box& h = loose[k].home;
    s << "tap-at " << px << " " << py << "\nlayout lift-" << k << ".json\n"
      << "tap-at " << h.x + h.w / 2 << " " << h.y + h.h / 2 << "\nwait 0.3\n";
  }
  s << "wait 3\nexpect-active WinPanel\n";
  ASSERT_TRUE(Run("taps", s.str()));
  for (size_t k = 0; k < loose.size(); ++k)
    EXPECT_EQ(InState(Layout("taps", "lift-" + std::to_string(k) + ".json"), "lifted"),
              std::vector<int>{loose[k].index})
        << "after the tap on piece " << loose[k].index;
}

INSTANTIATE_TEST_SUITE_P(AtEveryCount, TapOnly, ::testing::Values(Count{1, 4}, Count{2, 6}, Count{3, 9}, Count{4, 12}, Count{5, 15}),
                         [](const auto& info) { return std::to_string(info.param.pieces) + "Pieces"; });

TEST_F(PiecePlayRun, ArrowsStepTheHighlightAndEnterSendsEachPieceHome) {
  std::ostringstream s;
  s << StartPuzzle(3, 9) << "layout none.json\nkey right\nlayout first.json\nkey right\nlayout second.json\n"
    << "key left\nlayout back.json\nkey tab\nlayout tab.json\n";
  for (int k = 0; k < 9; ++k) s << "key enter\nwait 0.3\n";
  s << "wait 3\nexpect-active WinPanel\n";
  ASSERT_TRUE(Run("keys", s.str()));
  EXPECT_EQ(Highlighted(Layout("keys", "none.json")), -1) << "the highlight shows only once a key is used";
  int first = Highlighted(Layout("keys", "first.json")), second = Highlighted(Layout("keys", "second.json"));
  EXPECT_NE(first, -1);
  EXPECT_NE(second, -1);
  EXPECT_NE(first, second);
  EXPECT_EQ(Highlighted(Layout("keys", "back.json")), first);
  EXPECT_EQ(Highlighted(Layout("keys", "tab.json")), second);
}

// The number of Tabs after which the keyboard's highlight is on the control whose path ends with
// `name`, read from the layouts a run wrote after each of its Tabs ("tab-1.json" ...).
int TabsTo(PiecePlayRun& t, const std::string& run, int tabs, const std::string& name) {
  for (int i = 1; i <= tabs; ++i) {
    std::string focused = t.Layout(run, "tab-" + std::to_string(i) + ".json")["focused"].text();
    if (focused.size() >= name.size() && focused.compare(focused.size() - name.size(), name.size(), name) == 0) return i;
  }
  return -1;
}

TEST_F(PiecePlayRun, KeysAloneOpenAPictureStartItAndSolveIt) {
  const std::string menu = "wait 5.5\ntap-if GuideSkip\n";  // a grown-up's tap past the first-launch guide
  auto tabs = [](int n, bool layouts) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "key tab\n" + (layouts ? "layout tab-" + std::to_string(i) + ".json\n" : "");
    return s;
  };
  ASSERT_TRUE(Run("menu", menu + tabs(14, true)));
  const int toPicture = TabsTo(*this, "menu", 14, "Picture 1");
  ASSERT_GT(toPicture, 0) << "no Tab reaches the first picture";

  const std::string open = menu + tabs(toPicture, false) + "key enter\nframes 3\nexpect-scene GameScene\n";
  ASSERT_TRUE(Run("screen", open + tabs(12, true)));
  const int toStart = TabsTo(*this, "screen", 12, "Start");
  ASSERT_GT(toStart, 0) << "no Tab reaches the start button";

  std::string solve = open + tabs(toStart, false) + "key enter\nwait 0.5\nexpect-pieces 4\n";
  for (int k = 0; k < 4; ++k) solve += "key enter\nwait 0.3\n";  // the first Enter shows the highlight
  solve += "key enter\nwait 3\nexpect-active WinPanel\n";
  ASSERT_TRUE(Run("solve", solve));
}

TEST_F(PiecePlayRun, WithTheParentGatesYearFieldUpTheKeysAreTheGates) {
  ASSERT_TRUE(Run("gate", "wait 5.5\ntap-if GuideSkip\nkey tab\nlayout menu.json\ntap settingOpen\ntap privacy\n"
                          "expect-active GatePanel\nkey tab\nkey tab\nlayout gate.json\n"));
  EXPECT_FALSE(Layout("gate", "menu.json")["focused"].text().empty()) << "Tab on the menu shows the frame";
  EXPECT_EQ(Layout("gate", "gate.json")["focused"].text(), "") << "the frame stays off the gate";
}

TEST_F(PiecePlayRun, OneSwitchScanningSolvesAPuzzleWithOneKeyAndIsKeptAcrossARestart) {
  // The grown-ups turn scanning on and pick 1.5 s.
  ASSERT_TRUE(Run("settings",
                  "wait 5.5\ntap-if GuideSkip\ntap settingOpen\npage-to SettingsNext Scanning\nexpect-text Scanning/Label Switch scanning: off\n"
                  "tap Scanning\nexpect-text Scanning/Label Switch scanning: 1 s\ntap Scanning\n"
                  "expect-text Scanning/Label Switch scanning: 1.5 s\ntap closeSettings\n",
                  "kept"));

  // Started again on the same data folder: the row reads as it was left, the highlight shows and
  // steps by itself 1.5 s after the start (0.5 s before the first layout), and the space bar
  // alone places every piece.
  std::ostringstream s;
  s << "wait 5.5\ntap-if GuideSkip\ntap settingOpen\npage-to SettingsNext Scanning\nexpect-text Scanning/Label Switch scanning: 1.5 s\n"
    << "tap closeSettings\n"
    << StartPuzzle(2, 6).substr(std::string("wait 5.5\ntap-if GuideSkip\n").size())
    << "layout at-start.json\nwait 0.7\nlayout before-step.json\nwait 0.6\nlayout after-step.json\n";
  for (int k = 0; k < 6; ++k) s << "key space\nwait 0.3\n";
  s << "wait 3\nexpect-active WinPanel\n";
  ASSERT_TRUE(Run("scan", s.str(), "kept"));
  int start = Highlighted(Layout("scan", "at-start.json"));
  EXPECT_NE(start, -1) << "scanning shows the highlight from the start";
  EXPECT_EQ(Highlighted(Layout("scan", "before-step.json")), start);
  int stepped = Highlighted(Layout("scan", "after-step.json"));
  EXPECT_NE(stepped, -1);
  EXPECT_NE(stepped, start);
}

TEST_F(PiecePlayRun, WhileScanningATapAnywherePlacesTheHighlightedPieceAndMovesNone) {
  ASSERT_TRUE(Run("settings", "wait 5.5\ntap-if GuideSkip\ntap settingOpen\npage-to SettingsNext Scanning\ntap Scanning\ntap Scanning\ntap Scanning\n"
                              "expect-text Scanning/Label Switch scanning: 2 s\ntap closeSettings\n",
                              "kept"));
  // The tap lands on the board's middle, where no loose piece lies.
  ASSERT_TRUE(Run("look", StartPuzzle(1, 4) + "layout start.json\n"));
  Box board = BoxOf(Layout("look", "start.json")["board"]);
  std::ostringstream s;
  s << StartPuzzle(1, 4) << "layout start.json\ntap-at " << board.x + board.w / 2 << " " << board.y + board.h / 2
    << "\nwait 2\nlayout after.json\n";
  ASSERT_TRUE(Run("tap", s.str(), "kept"));
  int highlighted = Highlighted(Layout("tap", "start.json"));
  ASSERT_NE(highlighted, -1);
  EXPECT_EQ(InState(Layout("tap", "after.json"), "placed"), std::vector<int>{highlighted});
}

}  // namespace

#endif  // JIGSAW_PROGRAM

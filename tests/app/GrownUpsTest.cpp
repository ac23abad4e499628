// The grown-ups' corner in the real scenes: every control pressed, and an address opens only
// when a right year was confirmed for that very request; the deployment settings it reads; the
// rows other features add; the credits against the asset sources; the runner's journey.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "automation/Automation.h"
#include "deployment/Deployment.h"
#include "app/Game.h"
#include "grownups/GrownUpsMirror.h"
#include "grownups/GrownUpsParts.h"
#include "grownups/SettingsExtras.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/headless/World.h"
#include "platform/Input.h"
#include "platform/ui/EventRouter.h"
#include "platform/ui/Control.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIRect.h"
#include "catalogue/Names.h"
#include "shell/ParentLock.h"
#include "support/RecordingOpener.h"
#include "support/PressControl.h"

using namespace engine;

namespace {

const std::string kServer = "http://127.0.0.1:8080/";

// Presses controls by name through the real input path and keeps track of what it pressed.
struct Driver {
  World& world;
  RecordingOpener opener;
  std::set<std::string> pressed;

  explicit Driver(World& w) : world(w) {}

  bool Press(const std::string& name, float settle = 0.1f) {
    bool at = test::PressControl(world, name);
    EXPECT_TRUE(at) << name << " is not on the screen";
    if (!at) return false;
    pressed.insert(SceneManager::activeSceneName() + ":" + name);
    world.StepSeconds(settle);
    return true;
  }
  void Type(const std::string& year) {
    Press("Year", 0);
    for (int i = 0; i < 4; ++i) Press("Delete", 0);  // a wrong answer stays in the field
    for (char c : year) Press(std::string(1, c), 0);
    Press("OK", 0);
  }
  // Nothing may have opened since the last look.
  void NothingOpened(const std::string& after) {
    EXPECT_TRUE(opener.opened.empty()) << "opened after " << after << ": " << opener.opened.front();
    opener.opened.clear();
  }
  std::vector<std::string> TakeOpened() { return std::exchange(opener.opened, {}); }

  // The names of the controls a finger can reach now (active, interactable, on the screen).
  static std::vector<std::string> Reachable() {
    std::vector<std::string> names;
    for (GameObject* go : AllGameObjects()) {
      if (go->markedForDestruction() || !go->activeInHierarchy()) continue;
      auto* control = go->GetComponent<ui::Control>();
      if (!control || !control->enabled() || !control->interactable) continue;
      if (app::automation::WhereIs(go->name())) names.push_back(go->name());
    }
    return names;
  }
  // Presses every reachable control not pressed yet in this scene, checking after each that
  // nothing opened, until none is left or one of them leaves the scene. `last` go at the end.
  void Sweep(const std::set<std::string>& last) {
    std::string scene = SceneManager::activeSceneName();
    for (int guard = 0; guard < 200 && SceneManager::activeSceneName() == scene; ++guard) {
      std::string next;
      for (const std::string& n : Reachable())
        if (!pressed.count(scene + ":" + n) && (next.empty() || last.count(next))) next = n;
      if (next.empty()) return;
      Press(next, 0.4f);
      NothingOpened(scene + ":" + next);
    }
  }
};

std::string RightYear() { return std::to_string(ParentLock::YearsBack(30)); }

TEST(GrownUps, NoAddressOpensWithoutARightYearConfirmedForThatRequest) {
  World world;
  Driver d(world);
  engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  ASSERT_EQ(SceneManager::activeSceneName(), "MainMenu");

  d.Press("settingOpen");
  for (const char* b : {"music", "music", "credits", "closeCredits"}) d.Press(b);
  d.NothingOpened("the panel's own buttons");

  // Every link asks, and a closed question opens nothing.
  for (const char* link : {"privacy", "contactus", "rateme", "moreApps", "moregames", "likeus"}) {
    d.Press(link);
    EXPECT_TRUE(app::automation::IsActive("GatePanel")) << link;
    // Past the close button's tap-through guard: the next link may lie under it.
    d.Press("CloseGate", ui::kTapGuardSeconds + 0.1f);
    EXPECT_FALSE(app::automation::IsActive("GatePanel"));
    d.NothingOpened(link);
  }

  // Every key of the pad, a wrong answer, and the right year typed during the shake.
  d.Press("privacy");
  d.Press("Year");
  for (const char* key : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Delete", "Delete"}) d.Press(key, 0);
  d.Press("OK");
  EXPECT_EQ(app::automation::TextOf("Year/Text").value_or(""), "12");
  // A slower shake, so the right year goes in while it lasts.
  GameObject::FindObjectOfType<ParentLock>()->ShakeTime = 2.0f;
  d.Press("Confirm", 0);
  ASSERT_TRUE(app::automation::IsActive("GatePanel")) << "it shakes first";
  d.Type(RightYear());
  ASSERT_TRUE(app::automation::IsActive("GatePanel"));
  d.Press("Confirm", 2.1f);
  EXPECT_FALSE(app::automation::IsActive("GatePanel"));
  d.NothingOpened("a right year after a wrong one");

  // A right year typed for one request, then closed: the next request starts empty.
  d.Press("likeus");
  d.Type(RightYear());
  d.Press("CloseGate");
  d.Press("moregames");
  d.Press("Confirm", 2.1f);
  d.NothingOpened("a confirm with the field cleared by the new request");

  // The rate-us popup: stars, close, and five stars leading through the gate to the store.
  d.Press("RateUs");
  for (const char* b : {"Star1", "Star2", "Star3", "Star4", "Star5", "CloseRate", "RateUs", "Rate"}) d.Press(b);
  d.NothingOpened("the rate-us popup");
  ASSERT_TRUE(app::automation::IsActive("GatePanel"));
  d.Type(RightYear());
  d.Press("Confirm");
  EXPECT_EQ(d.TakeOpened(), std::vector<std::string>{kServer + "content/store/app.html?id=org.happyjigsaw.kids"});
  d.Press("Star2");
  d.Press("Rate");
  d.Type(RightYear());
  d.Press("Confirm");
  EXPECT_EQ(d.TakeOpened(), std::vector<std::string>{
                                "mailto:support@happyjigsaw.example?subject=Feedback%20for%20Happy%20Jigsaw%20Gplay"
                                "&body=Your%20Message%3a"});
  d.Press("CloseRate");
  d.Press("closeSettings");

  // Whatever else the menu holds; a picture last, to the puzzle screen. (The sticker board and
  // the first puzzle leave the menu too: MenuExtrasTest goes there.)
  d.pressed.insert("MainMenu:Stickers");
  d.pressed.insert("MainMenu:FirstPuzzle");
  d.Sweep({"Picture 1", "Picture 2", "Picture 3", "Picture 4", "Picture 5", "Picture 6", "Picture 7", "Picture 8",
           "Picture 9", "Picture 10", "Picture 11", "Picture 12", "Picture 13", "Picture 14", "Picture 15",
           "Picture 16"});
  world.StepSeconds(0.5f);
  ASSERT_EQ(SceneManager::activeSceneName(), "GameScene");

  // The puzzle screen's own settings, over a puzzle under way: one failed try, then the privacy
  // page; the taps on the panels move no piece and no camera.
  d.Press("Start", 1.0f);
  auto pieces = [] {
    std::vector<std::pair<float, float>> at;
    for (const auto& p : app::automation::LoosePieces()) at.emplace_back(p.grab.x, p.grab.y);
    return at;
  };
  auto before = pieces();
  ASSERT_FALSE(before.empty());
  Camera* cam = Camera::main();
  const float viewSize = cam->orthographicSize;
  const Vector3 viewAt = cam->transform().position();
  d.Press("settingOpen");
  d.Press("privacy");
  d.Type("1800");
  d.Press("Confirm", 0.6f);
  d.NothingOpened("a year out of range");
  d.Press("privacy");
  d.Type(RightYear());
  d.Press("Confirm");
  EXPECT_EQ(d.TakeOpened(), std::vector<std::string>{kServer + "content/privacy.html"});
  d.Press("closeSettings", 0.5f);
  EXPECT_EQ(pieces(), before);
  EXPECT_EQ(cam->orthographicSize, viewSize);
  EXPECT_EQ(cam->transform().position(), viewAt);
  d.Sweep({"Home", "NextPicture"});
  d.NothingOpened("the puzzle screen");
}

TEST(GrownUps, LinksTitleAndGateComeFromTheDeploymentSettings) {
  World world;
  app::RegisterScenes();  // reads the settings file first, so the test's settings win
  ASSERT_TRUE(app::Deployment::Get().LoadText(R"({
    "links": {"privacy": "https://maker.test/p.html", "titleApp": "Tiny & Co", "contactus": "hi@maker.test",
              "rateme": "market/details?id=", "GplayBundleId": "com.tiny"},
    "parentGate": {"on": false}})"));
  Driver d(world);
  engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  d.Press("settingOpen");
  d.Press("privacy");
  d.Press("contactus");
  d.Press("rateme");
  EXPECT_FALSE(app::automation::IsActive("GatePanel"));
  EXPECT_EQ(d.TakeOpened(), (std::vector<std::string>{
                                "https://maker.test/p.html",
                                "mailto:hi@maker.test?subject=Feedback%20for%20Tiny%20%26%20Co%20Gplay"
                                "&body=Your%20Message%3a",
                                kServer + "market/details?id=com.tiny"}));
  app::Deployment::Get().Load(app::AssetRootFor({}) + "/settings.json");
}

TEST(GrownUps, TheGateBoundsDefaultToTheClock) {
  World world;
  engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  auto* gate = GameObject::FindObjectOfType<ParentLock>();
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->AndroidParentGate);
  EXPECT_EQ(gate->oldestYear, ParentLock::YearsBack(100));
  EXPECT_EQ(gate->validYear, ParentLock::YearsBack(18));
}

TEST(GrownUps, AnAddedRowShowsClicksAndActs) {
  World world;
  int shown = 0;
  // The game's own rows come after this one (past the first page when the screen is short).
  app::SettingsExtras::Remove("ShowGuide");
  app::SettingsExtras::Remove("Sounds");
  app::SettingsExtras::Remove("Scanning");
  app::SettingsExtras::Remove("Calm");
  app::SettingsExtras::Remove("Contrast");
  app::SettingsExtras::Remove("BiggerPuzzles");
  app::SettingsExtras::Remove("Corner");
  app::SettingsExtras::Add({"Guide", "play", "Show the guide", [&shown] { ++shown; }});
  engine::Prefs::SetInt(names::prefs::GuideSeen, 1);  // past the first-launch guide
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  Driver d(world);
  d.Press("settingOpen");
  ASSERT_TRUE(test::ShowSettingsRow(world, "Guide"));  // the features' rows may fill more than a page
  EXPECT_EQ(app::automation::TextOf("Guide/Label").value_or(""), "Show the guide");
  d.Press("Guide");
  EXPECT_EQ(shown, 1);
  d.NothingOpened("an added row");
  app::SettingsExtras::Remove("Guide");
  for (const auto& e : app::SettingsExtras::All()) EXPECT_NE(e.name, "Guide");
}

// Every asset file belongs to a credits group, and every licence the sources name is on the page.
TEST(GrownUps, TheCreditsCoverEveryAssetAndLicence) {
  namespace fs = std::filesystem;
  const fs::path assets = fs::path(JIGSAW_SOURCE_DIR) / "assets";
  const auto& credits = app::grownups::Credits();
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    if (!entry.is_regular_file()) continue;
    std::string rel = fs::relative(entry.path(), assets).generic_string();
    std::string ext = entry.path().extension().string();
    if (ext == ".json" || ext == ".md" || ext == ".txt" || rel.rfind("LICENSES/", 0) == 0) continue;
    bool covered = false;
    for (const auto& c : credits)
      for (const auto& prefix : c.covers) covered = covered || rel.rfind(prefix, 0) == 0;
    EXPECT_TRUE(covered) << rel << " is on no line of the credits";
  }
  std::ifstream in(assets / "SOURCES.md");
  std::stringstream text;
  text << in.rdbuf();
  // The licence table: "| Licence | Covers | Text |", one row per licence.
  std::regex row(R"(^\| (Apache License 2\.0|MIT|SIL Open Font License 1\.1)[ |(])");
  int licences = 0;
  std::string line;
  while (std::getline(text, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) continue;
    ++licences;
    bool named = false;
    for (const auto& c : credits) named = named || c.licence.find(m[1].str()) != std::string::npos;
    EXPECT_TRUE(named) << m[1] << " is on no line of the credits";
  }
  EXPECT_EQ(licences, 3) << "the licence table of SOURCES.md changed: bring the credits up to date";
}

// The menu with the guide seen, the settings open.
void OpenSettings(World& world, Driver& d) {
  engine::Prefs::SetInt(names::prefs::GuideSeen, 1);
  app::Boot({"", app::kMenuScene});
  world.Step(2);
  ASSERT_EQ(SceneManager::activeSceneName(), "MainMenu");
  d.Press("settingOpen");
}

// The gate by keyboard alone, with the number pad closed or opened by a tap; a slip taken back
// with Backspace; Enter confirms (closing the pad first), and only a right year opens the page.
TEST(GrownUps, TheGateAnswersTheKeyboard) {
  const std::string right = RightYear();
  struct Case {
    const char* what;
    bool tapField;
    std::vector<std::string> keys;  // digits typed, "<" Backspace
    bool opens;
  } cases[] = {
      {"typed", false, {right}, true},
      {"typed with a slip taken back", false, {right.substr(0, 3), "7", "<", right.substr(3)}, true},
      {"typed on the open pad", true, {right}, true},
      {"a year out of range", false, {"1800"}, false},
      {"too short", false, {right.substr(0, 3)}, false},
      {"everything taken back", false, {right, "<", "<", "<", "<"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    Driver d(world);
    OpenSettings(world, d);
    d.Press("privacy");
    ASSERT_TRUE(app::automation::IsActive("GatePanel"));
    if (c.tapField) {
      ASSERT_TRUE(d.Press("Year"));
      ASSERT_TRUE(app::automation::IsActive("NumericKeypad"));
    }
    for (const std::string& k : c.keys) {
      if (k == "<") world.PressKey(KeyCode::Backspace);
      else InputFeed::Text(k);
      world.Step(2);
    }
    world.PressKey(KeyCode::Return);
    world.StepSeconds(0.2f);
    EXPECT_FALSE(app::automation::IsActive("NumericKeypad"));
    if (c.opens) EXPECT_EQ(d.TakeOpened(), std::vector<std::string>{kServer + "content/privacy.html"});
    else d.NothingOpened(c.what);
  }
}

// What a screen reader hears of each grown-up screen, and its presses acting as taps: the
// settings, the music switch, the credits, the rate-us stars, and the gate passed through its
// number pad to the privacy page.
TEST(GrownUps, TheMirrorTellsEachScreenAndPressesItsControls) {
  World world;
  Driver d(world);
  EXPECT_EQ(app::DescribeGrownUps().panel, "");
  OpenSettings(world, d);
  auto labels = [](const app::GrownUpsView& v, app::GrownUpsView::Item::Kind kind) {
    std::vector<std::string> out;
    for (const auto& i : v.items)
      if (i.kind == kind) out.push_back(i.label + (i.state.empty() ? "" : " (" + i.state + ")"));
    return out;
  };
  auto press = [&](const std::string& label) {
    for (const auto& i : app::DescribeGrownUps().items)
      if (i.label == label) {
        EXPECT_TRUE(app::PressGrownUp(i)) << label;
        world.StepSeconds(0.2f);
        return;
      }
    ADD_FAILURE() << label << " is not in the mirror";
  };
  using Kind = app::GrownUpsView::Item::Kind;

  app::GrownUpsView v = app::DescribeGrownUps();
  EXPECT_EQ(v.panel, "SettingsPanel");
  EXPECT_EQ(v.title, "For grown-ups");
  // In reading order; the rows other features add come between.
  std::vector<std::string> want = {"Close",         "Music: On",    "Credits",     "Rate us",  "Privacy policy",
                                   "Send feedback", "Rate the app", "Our website", "More apps", "Follow us"};
  std::vector<std::string> have = labels(v, Kind::Button);
  auto next = have.begin();
  for (const std::string& w : want) {
    next = std::find(next, have.end(), w);
    EXPECT_NE(next, have.end()) << w << " missing or out of order";
  }
  // The page number too, when the features' rows fill more than a page.
  std::vector<std::string> texts = labels(v, Kind::Text);
  std::erase_if(texts, [](const std::string& t) { return t.rfind("Page ", 0) == 0; });
  EXPECT_EQ(texts, (std::vector<std::string>{"Music", "These open outside the game, after a grown-up check:"}));
  press("Music: On");
  have = labels(app::DescribeGrownUps(), Kind::Button);
  EXPECT_NE(std::find(have.begin(), have.end(), "Music: Off"), have.end());

  press("Credits");
  v = app::DescribeGrownUps();
  EXPECT_EQ(v.panel, "CreditsPanel");
  EXPECT_EQ(v.title, "Credits");
  ASSERT_FALSE(labels(v, Kind::Text).empty());
  EXPECT_EQ(labels(v, Kind::Text).front(), app::grownups::Credits().front().what);
  press("Close");
  EXPECT_EQ(app::DescribeGrownUps().panel, "SettingsPanel");

  press("Rate us");
  v = app::DescribeGrownUps();
  EXPECT_EQ(v.panel, "RatePanel");
  EXPECT_EQ(labels(v, Kind::Button),
            (std::vector<std::string>{"1 star (chosen)", "2 stars", "3 stars", "4 stars", "5 stars", "Rate", "Close"}));
  press("3 stars");
  EXPECT_EQ(labels(app::DescribeGrownUps(), Kind::Button)[2], "3 stars (chosen)");
  press("Close");

  press("Privacy policy");
  v = app::DescribeGrownUps();
  EXPECT_EQ(v.panel, "GatePanel");
  EXPECT_EQ(v.title, "Grown-ups only");
  EXPECT_EQ(labels(v, Kind::Field), std::vector<std::string>{"Year"});
  press("Year");
  v = app::DescribeGrownUps();
  EXPECT_EQ(v.panel, "NumericKeypad");
  EXPECT_EQ(labels(v, Kind::Button), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "Delete",
                                                               "0", "OK", "Done"}));
  for (char c : RightYear()) press(std::string(1, c));
  EXPECT_EQ(labels(app::DescribeGrownUps(), Kind::Text), std::vector<std::string>{RightYear()});
  press("OK");
  EXPECT_EQ(labels(app::DescribeGrownUps(), Kind::Field), std::vector<std::string>{"Year (" + RightYear() + ")"});
  d.NothingOpened("the year typed");
  press("Confirm");
  EXPECT_EQ(d.TakeOpened(), std::vector<std::string>{kServer + "content/privacy.html"});
}

// Rows past one page: the mirror names the pager and the page, and its "Next page" turns it.
TEST(GrownUps, TheMirrorTurnsTheSettingsPages) {
  World world;
  Driver d(world);
  for (const auto& e : std::vector(app::SettingsExtras::All())) app::SettingsExtras::Remove(e.name);
  for (int i = 1; i <= 9; ++i) app::SettingsExtras::Add({"Row" + std::to_string(i), "play", "Row " + std::to_string(i), {}});
  OpenSettings(world, d);
  auto has = [](const std::string& label) {
    for (const auto& i : app::DescribeGrownUps().items)
      if (i.label == label) return true;
    return false;
  };
  // How many pages there are depends on the rows the game's features add besides these.
  auto hasPage = [](const std::string& page) {
    for (const auto& i : app::DescribeGrownUps().items)
      if (i.label.rfind(page + " / ", 0) == 0) return true;
    return false;
  };
  ASSERT_TRUE(has("Next page"));
  EXPECT_FALSE(has("Previous page"));
  EXPECT_TRUE(hasPage("Page 1")) << "no page number";
  EXPECT_FALSE(has("Row 9"));
  for (const auto& i : app::DescribeGrownUps().items) {
    if (i.label == "Next page") {
      EXPECT_TRUE(app::PressGrownUp(i));
    }
  }
  world.StepSeconds(0.3f);
  EXPECT_TRUE(has("Previous page"));
  EXPECT_TRUE(hasPage("Page 2")) << "not turned";
  for (const auto& e : std::vector(app::SettingsExtras::All())) app::SettingsExtras::Remove(e.name);
}

#ifdef JIGSAW_PROGRAM
// The headless runner's journey: settings, the privacy page asked for, the gate failed once,
// then passed, and the privacy address handed on (and only logged).
TEST(GrownUps, TheRunnerJourneyOpensThePrivacyPageAfterOneFailedTry) {
  namespace fs = std::filesystem;
  fs::path out = fs::temp_directory_path() / ("grownups-journey-" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out);
  std::string year = RightYear();
  std::ofstream script(out / "journey.txt");
  script << "wait 5.5\nexpect-scene MainMenu\ntap-if GuideSkip\nwait 0.6\ntap settingOpen\nframes 2\nexpect-text music/Label On\n"
            "tap privacy\nframes 2\nexpect-active GatePanel\n"
            "tap Year\ntap 1\ntap 8\ntap 0\ntap 0\ntap OK\ntap Confirm\nexpect-log Year Entered Wrong\nwait 0.6\n"
            "expect-inactive GatePanel\nexpect-no-opened\n"
            "tap privacy\ntap Year\n";
  for (char c : year) script << "tap " << c << "\n";
  script << "tap OK\ntap Confirm\nexpect-log opening privacy\n"
            "expect-opened http://127.0.0.1:8080/content/privacy.html\nexpect-no-opened\n";
  script.close();
  std::string cmd = std::string(JIGSAW_PROGRAM) + " run " + (out / "journey.txt").string() + " --out " +
                    (out / "run").string() + " > " + (out / "stdout.txt").string() + " 2>&1";
  int status = std::system(cmd.c_str());
  std::ifstream log(out / "run" / "run.log");
  std::stringstream all;
  all << log.rdbuf();
  EXPECT_EQ(status, 0) << all.str();
  EXPECT_NE(all.str().find("Open URL: http://127.0.0.1:8080/content/privacy.html"), std::string::npos);
  fs::remove_all(out);
}
#endif

}  // namespace

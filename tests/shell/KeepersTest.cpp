// The persistent keepers (app state, music, click sound) across launches and scene loads.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Mixer.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/headless/AudioCapture.h"
#include "platform/headless/World.h"
#include "shell/AudioManager.h"
#include "shell/MainAppManager.h"
#include "catalogue/Messages.h"
#include "shell/MusicManager.h"
#include "catalogue/Names.h"
#include "shell/ProgressBtnScript.h"
#include "shell/buttonScript.h"

using namespace engine;
using shelltest::BusRecorder;
using shelltest::CountObjectsNamed;

namespace {

// Sends "PopButton" when enabled, i.e. before any Start of its scene.
class EarlyClicker : public Component {
 public:
  void OnEnable() override { MessageBus::Send(this, msg::PopButton, 0); }
};

// A menu like the game's: the three keepers, three picture buttons, and a listener made last.
class MenuScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    music = shelltest::RampClip("music", 48000 * 10);
    music->name = "music";
    click = shelltest::RampClip("click", 24000);
    SceneManager::SetBuildList({{std::string(names::scene::MainMenu), [this] { BuildMenu(); }},
                                {std::string(names::scene::GameScene), [this] { BuildGame(); }}});
  }

  void BuildMenu() {
    GameObject::Create("AppState")->AddComponent<MainAppManager>();
    GameObject* m = GameObject::Create(std::string(names::object::MusicManager));
    m->AddComponent<MusicManager>();
    auto* musicSource = m->AddComponent<AudioSource>();
    musicSource->clip = music;
    musicSource->loop = true;
    GameObject* a = GameObject::Create("AudioManager");
    a->AddComponent<AudioManager>();
    a->AddComponent<AudioSource>()->clip = click;
    if (earlyClicker) GameObject::Create("Early")->AddComponent<EarlyClicker>();
    for (int i = 0; i < 3; ++i) GameObject::Create("Picture" + std::to_string(i))->AddComponent<ProgressBtnScript>();
    recorder = GameObject::Create("Recorder")->AddComponent<BusRecorder>();
  }
  void BuildGame() {
    GameObject::Create("Back")->AddComponent<buttonScript>();
    recorder = GameObject::Create("Recorder")->AddComponent<BusRecorder>();
  }

  AudioSource* musicSource() { return MusicManager::instance()->GetComponent<AudioSource>(); }
  AudioSource* clickSource() { return AudioManager::instance()->GetComponent<AudioSource>(); }

  World world;
  AudioClipPtr music, click;
  bool earlyClicker = false;
  BusRecorder* recorder = nullptr;
};

TEST_F(MenuScenes, LaunchCountsOneSceneAndHearsClicksOnlyAfterTheClickKeeperStarted) {
  earlyClicker = true;
  world.LoadScene(0);
  // Created and enabled, none started: only the recorder (made after the early clicker) listens
  // for clicks so far, and the early click went nowhere.
  EXPECT_EQ(MessageBus::ListenerCount(msg::PopButton), 1);
  EXPECT_EQ(recorder->Count(msg::PopButton), 0);
  EXPECT_FALSE(clickSource()->isPlaying());

  world.Step();
  EXPECT_FALSE(clickSource()->isPlaying()) << "a click sent before the keeper started is not heard";
  // The keeper's launch point, then one per picture button; the recorder was made after all of
  // them and still hears every one, since listeners register before any Start runs.
  ASSERT_EQ(recorder->Count(msg::OnSceneOver), 4);
  for (const auto& e : recorder->entries) {
    if (e.name == std::string_view(msg::OnSceneOver)) {
      EXPECT_EQ(std::get<float>(e.data), 1.0f);
    }
  }

  EXPECT_EQ(AudioManager::audioPlayer.get(), clickSource());
  MessageBus::Send(nullptr, msg::PopButton, 0);
  EXPECT_TRUE(clickSource()->isPlaying());
}

TEST_F(MenuScenes, EnteringTheMenuAgainKeepsOneOfEachKeeperWithItsValuesAndOneMusicTrack) {
  world.LoadScene(0);
  world.Step();
  MainAppManager* keeper = MainAppManager::Instance();
  MusicManager* musicKeeper = MusicManager::instance();
  AudioManager* clickKeeper = AudioManager::instance();
  ASSERT_TRUE(keeper && musicKeeper && clickKeeper);
  keeper->levelNumber = 7;
  keeper->PiecesNumber = 4;
  ASSERT_TRUE(musicSource()->isPlaying());

  AudioCapture sound;
  SceneManager::LoadScene(names::scene::GameScene);
  world.Step(3);
  ASSERT_EQ(SceneManager::activeSceneName(), names::scene::GameScene);
  SceneManager::LoadScene(names::scene::MainMenu);
  world.Step();  // the menu loads after this frame
  ASSERT_EQ(SceneManager::activeSceneName(), names::scene::MainMenu);
  world.Step(3);

  EXPECT_EQ(MainAppManager::Instance(), keeper);
  EXPECT_EQ(keeper->levelNumber, 7);
  EXPECT_EQ(keeper->PiecesNumber, 4);
  EXPECT_EQ(MusicManager::instance(), musicKeeper);
  EXPECT_EQ(AudioManager::instance(), clickKeeper);
  EXPECT_EQ(GameObject::FindObjectsOfType<MainAppManager>().size(), 1u);
  EXPECT_EQ(CountObjectsNamed(names::object::MusicManager), 1);
  EXPECT_EQ(CountObjectsNamed("AudioManager"), 1);

  // The copies stepped aside in Awake: no second track, no second launch point, no second click
  // listener.
  EXPECT_EQ(Mixer::Get().voiceCount(), 1);
  EXPECT_TRUE(musicSource()->isPlaying());
  EXPECT_EQ(recorder->Count(msg::OnSceneOver), 3) << "only the three picture buttons";
  EXPECT_EQ(MessageBus::ListenerCount(msg::PopButton), 2) << "the click keeper and the new recorder";

  // The one track went on through both loads: the music ramp never starts over.
  ASSERT_GT(sound.frames(), 1000u);
  size_t restarts = 0;
  for (size_t i = 1; i < sound.frames(); ++i) restarts += sound.left(i) < sound.left(i - 1) ? 1 : 0;
  EXPECT_EQ(restarts, 0u);
}

TEST_F(MenuScenes, AKeeperThatIsDestroyedLeavesNoRecordBehind) {
  world.LoadScene(0);
  world.Step();
  ASSERT_NE(MainAppManager::Instance(), nullptr);
  GameObject::Destroy(&MainAppManager::Instance()->gameObject());
  GameObject::Destroy(&MusicManager::instance()->gameObject());
  world.Step();
  EXPECT_EQ(MainAppManager::Instance(), nullptr);
  EXPECT_EQ(MusicManager::instance(), nullptr);

  auto* fresh = GameObject::Create("AppState")->AddComponent<MainAppManager>();
  EXPECT_EQ(MainAppManager::Instance(), fresh);
  EXPECT_TRUE(fresh->gameObject().keptAcrossLoads());
}

TEST(ClickKeeper, EveryClickRestartsTheSoundFromItsStartAndTwoInOneFrameGiveOneClick) {
  World world;
  AudioClipPtr click = shelltest::RampClip("click", 24000);
  GameObject* go = GameObject::Create("AudioManager");
  go->AddComponent<AudioManager>();
  auto* source = go->AddComponent<AudioSource>();
  source->clip = click;
  world.Step();

  AudioCapture sound;
  MessageBus::Send(nullptr, msg::PopButton, 0);
  world.Step(3);
  ASSERT_EQ(sound.frames(), 4800u);
  EXPECT_FLOAT_EQ(sound.left(0), click->samples[0]);
  EXPECT_FLOAT_EQ(sound.left(4799), click->samples[4799]);

  sound.Clear();
  MessageBus::Send(nullptr, msg::PopButton, 0);
  MessageBus::Send(nullptr, msg::PopButton, 1);
  world.Step();
  EXPECT_EQ(Mixer::Get().voiceCount(), 1);
  EXPECT_FLOAT_EQ(sound.left(0), click->samples[0]);
  EXPECT_FLOAT_EQ(sound.left(1599), click->samples[1599]);
}

TEST(ClickKeeper, ASecondCopyMadeLaterRegistersNothingAndSendsNothing) {
  World world;
  GameObject* first = GameObject::Create("AudioManager");
  first->AddComponent<AudioManager>();
  first->AddComponent<AudioSource>();
  auto* recorder = GameObject::Create("Recorder")->AddComponent<BusRecorder>();
  world.Step();
  ASSERT_EQ(recorder->Count(msg::OnSceneOver), 1);

  GameObject* copy = GameObject::Create("AudioManager");
  copy->AddComponent<AudioManager>();
  copy->AddComponent<AudioSource>();
  EXPECT_TRUE(copy->markedForDestruction());
  world.Step(2);
  EXPECT_EQ(recorder->Count(msg::OnSceneOver), 1);
  EXPECT_EQ(MessageBus::ListenerCount(msg::PopButton), 2);  // the keeper and the recorder
  EXPECT_EQ(AudioManager::instance()->gameObject().instanceId(), first->instanceId());
}

// The stored music choice, applied when the keeper is enabled. The scene's source may be set to
// play by itself (playOnAwake), so "stop" and "leave as it is" can be told apart.
struct MusicCase {
  const char* what;
  int stored;  // 0: nothing stored
  bool sceneStartsMusic;
  bool playing;
  bool musicStatus;
  int storedAfter;
};

void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.what; }

class MusicChoice : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MusicChoice, IsAppliedWhenTheKeeperIsEnabled) {
  const MusicCase& c = GetParam();
  World world;
  if (c.stored) SaveStore::SaveInt(names::save::musicCheck, c.stored);
  Application::set_targetFrameRate(-1);

  GameObject* go = GameObject::Create(std::string(names::object::MusicManager));
  go->SetActive(false);  // settings first, as a scene sets them
  auto* source = go->AddComponent<AudioSource>();
  source->clip = shelltest::ToneClip("music", 48000, 0.2f);
  source->loop = true;
  source->playOnAwake = c.sceneStartsMusic;
  auto* keeper = go->AddComponent<MusicManager>();
  go->SetActive(true);
  world.Step();

  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_EQ(source->isPlaying(), c.playing);
  EXPECT_EQ(keeper->musicStatus, c.musicStatus);
  ASSERT_TRUE(SaveStore::Exists(names::save::musicCheck));
  EXPECT_EQ(SaveStore::LoadInt(names::save::musicCheck), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, MusicChoice,
    ::testing::Values(MusicCase{"FirstLaunchStoresOnAndPlays", 0, false, true, true, 1},
                      MusicCase{"OnPlays", 1, false, true, true, 1},
                      MusicCase{"OffStopsTheScenesMusic", 2, true, false, false, 2},
                      MusicCase{"UnknownLeavesTheScenesMusicPlaying", 7, true, true, true, 7},
                      MusicCase{"UnknownLeavesTheScenesSilence", 7, false, false, true, 7}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(MusicKeeper, TheStoredChoiceSurvivesARestartOfTheApp) {
  World world;
  {
    GameObject* go = GameObject::Create(std::string(names::object::MusicManager));
    go->AddComponent<MusicManager>();
    go->AddComponent<AudioSource>();
  }
  ASSERT_EQ(SaveStore::LoadInt(names::save::musicCheck), 1);
  SaveStore::SaveInt(names::save::musicCheck, 2);  // the settings panel switched the music off
  SaveStore::Reload();                             // a new process reads the file again
  EXPECT_EQ(SaveStore::LoadInt(names::save::musicCheck), 2);
}

// Asks for the music keeper in its Awake, before the keeper's own Awake has run.
class EarlyAsker : public Component {
 public:
  MusicManager* found = nullptr;
  void Awake() override { found = MusicManager::instance(); }
};

TEST(MusicKeeper, AnAccessorAskedBeforeTheKeeperWokeFindsItAndTheKeeperStays) {
  World world;
  SceneManager::SetBuildList({{"Menu", [] {
                                 GameObject::Create("Asker")->AddComponent<EarlyAsker>();
                                 GameObject* m = GameObject::Create(std::string(names::object::MusicManager));
                                 m->AddComponent<MusicManager>();
                                 m->AddComponent<AudioSource>()->clip = shelltest::ToneClip("music", 4800, 0.2f);
                               }}});
  world.LoadScene(0);
  auto* asker = GameObject::FindObjectOfType<EarlyAsker>();
  ASSERT_NE(asker->found, nullptr);
  EXPECT_EQ(asker->found, MusicManager::instance());
  GameObject& keeper = asker->found->gameObject();
  EXPECT_FALSE(keeper.markedForDestruction()) << "the keeper it found is not a copy of itself";
  EXPECT_TRUE(keeper.keptAcrossLoads());
  EXPECT_TRUE(keeper.GetComponent<AudioSource>()->isPlaying());
}

}  // namespace

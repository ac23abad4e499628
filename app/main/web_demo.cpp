#include "app/main/web_demo.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/Automation.h"
#include "app/DemoScene.h"
#include "app/Game.h"
#include "look/Look.h"
#include "platform/Assets.h"
#include "platform/ImageCodec.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/OpenUrl.h"
#include "platform/Prefs.h"
#include "platform/SaveStore.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/WebRequest.h"
#include "platform/ui/Control.h"
#include "platform/ui/EventRouter.h"
#include "platform/web/WebApp.h"
#include "platform/web/WebImageDecode.h"
#include "shell/MusicManager.h"
#include "catalogue/Names.h"

using namespace engine;

namespace {

// The demo remembers, in the data folder, how often its button was tapped and how often the
// page was put away (the quit step), so a reload shows that what was stored survived.
const std::string kDemoTapsKey(names::prefs::demoTaps);
const std::string kDemoQuitsKey(names::prefs::demoQuits);

struct Demo {
  app::DemoObjects objects;
  int storedTaps = 0;   // as read at start
  int storedQuits = 0;
  int clicks = 0;       // this visit
  std::vector<std::string> dropped;
};
Demo& TheDemo() {
  static Demo d;
  return d;
}

class QuitCounter : public Component {
 public:
  void OnApplicationQuit() override { Prefs::SetInt(kDemoQuitsKey, Prefs::GetInt(kDemoQuitsKey, 0) + 1); }
};

void BuildDemo() {
  Demo& d = TheDemo();
  d.storedTaps = Prefs::GetInt(kDemoTapsKey, 0);
  d.storedQuits = Prefs::GetInt(kDemoQuitsKey, 0);
  d.clicks = 0;
  d.dropped.clear();
  app::DemoEvents events;
  events.clicked = [](int n) {
    Demo& demo = TheDemo();
    demo.clicks = n;
    Prefs::SetInt(kDemoTapsKey, demo.storedTaps + n);
  };
  events.dropped = [](int index, Vector3 p) {
    TheDemo().dropped.push_back(std::to_string(index) + " " + std::to_string(p.x) + " " + std::to_string(p.y));
  };
  std::string greeting = d.storedTaps > 0 ? "Welcome back! " + std::to_string(d.storedTaps) + (d.storedTaps == 1 ? " tap" : " taps") + " so far"
                                          : std::string(app::kDemoGreeting);
  d.objects = app::BuildDemoScene(events, greeting);
  GameObject::Create("Quit Counter")->AddComponent<QuitCounter>();
}



// ---- the browser tests' hook (only with ?test=1) ----

struct TestHook {
  // Touches as the engine saw them, by phase, and the most fingers down at once.
  int began = 0, moved = 0, ended = 0, canceled = 0, maxTouches = 0;
  int escapes = 0;  // Escape presses
  std::map<std::string, int> keys;  // presses of each engine key, by name
  std::string typed;                // every text typed
  // The primary button's last presses and releases: where, at what size, and what UI was there.
  std::vector<nlohmann::json> presses;
  std::map<int, std::shared_ptr<WebRequest>> requests;
  std::map<int, nlohmann::json> results;
  int nextRequest = 1;
  // performance.now() of the first frame on which the game's menu answered a tap on its first
  // picture (the menu scene active and that picture's button the control under its centre).
  double menuInteractiveAtMs = -1;
  std::string state;
  std::string reply;  // the last query's answer, kept until the next
};
TestHook& Hook() {
  static TestHook h;
  return h;
}

bool Answers(const std::string& name) {
  auto p = app::automation::WhereIs(name);
  ui::Control* c = p ? ui::ControlAt(*p) : nullptr;
  return c && c->gameObject().name() == name;
}

// The first picture, or on a first visit the guide over the menu, takes a tap.
bool MenuAnswers() {
  if (SceneManager::activeSceneName() != std::string(names::scene::MainMenu)) return false;
  return Answers("Picture 1") || Answers("GuideNext");
}

void WatchFrame() {
  TestHook& h = Hook();
  if (h.menuInteractiveAtMs < 0 && MenuAnswers()) h.menuInteractiveAtMs = emscripten_get_now();
  int down = 0;
  for (const Touch& t : Input::touches()) {
    switch (t.phase) {
      case TouchPhase::Began: ++h.began; break;
      case TouchPhase::Moved: ++h.moved; break;
      case TouchPhase::Ended: ++h.ended; break;
      case TouchPhase::Canceled: ++h.canceled; break;
      default: break;
    }
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) ++down;
  }
  h.maxTouches = std::max(h.maxTouches, down);
  if (Input::GetKeyDown(KeyCode::Escape)) ++h.escapes;
  static const char* kKeyNames[] = {"Escape", "Space", "Return", "Backspace", "F11", "LeftArrow", "RightArrow",
                                    "UpArrow", "DownArrow", "Tab"};
  static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count));
  for (size_t k = 0; k < std::size(kKeyNames); ++k)
    if (Input::GetKeyDown(static_cast<KeyCode>(k))) ++h.keys[kKeyNames[k]];
  h.typed += Input::inputString();
  for (int edge = 0; edge < 2; ++edge) {
    if (!(edge == 0 ? Input::GetMouseButtonDown(0) : Input::GetMouseButtonUp(0))) continue;
    Vector3 m = Input::mousePosition();
    ui::Control* c = ui::ControlAt({m.x, m.y});
    h.presses.push_back({{"edge", edge == 0 ? "down" : "up"}, {"frame", Time::frameCount()}, {"x", m.x}, {"y", m.y},
                         {"width", Screen::width()}, {"height", Screen::height()},
                         {"control", c ? ui::PathOf(c->gameObject()) : std::string()}});
    if (h.presses.size() > 10) h.presses.erase(h.presses.begin());
  }
  for (auto it = h.requests.begin(); it != h.requests.end();) {
    const WebRequest& r = *it->second;
    if (!r.isDone()) {
      ++it;
      continue;
    }
    h.results[it->first] = {{"progress", r.progress()}, {"error", r.error()}, {"code", r.responseCode()},
                            {"bytes", r.downloadedBytes()}, {"text", r.text().substr(0, 200)}};
    it = h.requests.erase(it);
  }
}

nlohmann::json Point(Vector2 screen) {
  Vector2 p = web::ScreenToPage(screen);
  return {{"x", p.x}, {"y", p.y}};
}

const char* Reply(const nlohmann::json& j) {
  Hook().reply = j.dump();
  return Hook().reply.c_str();
}

// The music keeper's source playing, and the stored choice not "off".
bool MusicOn() {
  if (SaveStore::LoadInt(names::save::musicCheck, names::save::musicOn) == names::save::musicOff) return false;
  for (GameObject* go : AllGameObjects()) {
    if (go->markedForDestruction() || !go->activeInHierarchy() || !go->GetComponent<MusicManager>()) continue;
    if (auto* source = go->GetComponent<AudioSource>(); source && source->isPlaying()) return true;
  }
  return false;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* jigsaw_test_state() {
  const Demo& d = TheDemo();
  const TestHook& h = Hook();
  const web::Stats& st = web::stats();
  nlohmann::json sprites = nlohmann::json::array();
  for (int i = 0; i < static_cast<int>(d.objects.sprites.size()); ++i)
    sprites.push_back(Point(app::DemoSpriteCenter(d.objects, i)));
  nlohmann::json results = nlohmann::json::object();
  for (const auto& [id, r] : h.results) results[std::to_string(id)] = r;
  const ui::Text* label = d.objects.label.get();
  nlohmann::json j = {
      {"scene", SceneManager::activeSceneName()},
      {"label", label ? label->text() : std::string()},
      {"clicks", d.clicks},
      {"storedTaps", d.storedTaps},
      {"storedQuits", d.storedQuits},
      {"prefsTaps", Prefs::GetInt(kDemoTapsKey, 0)},
      {"prefsQuits", Prefs::GetInt(kDemoQuitsKey, 0)},
      {"dropped", d.dropped},
      {"button", Point(app::DemoButtonCenter(d.objects))},
      {"sprites", sprites},
      {"touches", {{"began", h.began}, {"moved", h.moved}, {"ended", h.ended}, {"canceled", h.canceled},
                   {"max", h.maxTouches}}},
      {"frames", st.frames},
      {"drawnFrames", st.drawnFrames},
      {"frameMs", st.frameMs},
      {"lastMs", {{"game", st.lastGameMs}, {"render", st.lastRenderMs}, {"present", st.lastPresentMs},
                  {"audio", st.lastAudioMs}}},
      {"firstFrameAtMs", st.firstFrameAtMs},
      {"width", st.width},
      {"height", st.height},
      {"pixelRatio", st.pixelRatio},
      {"webgl", st.webgl},
      {"gpu", st.gpu},
      {"audio", {{"underruns", st.audioUnderruns}, {"aheadMs", st.audioAheadMs}, {"newSounds", st.newSounds},
                 {"newSoundLeadMs", st.newSoundLeadMs}}},
      {"rest", {{"resting", st.resting}, {"frames", st.restFrames}, {"wakes", st.wakes}, {"wakeFrame", st.wakeFrame},
                {"wakeFrameDrew", st.wakeFrameDrew}}},
      {"syncs", st.syncs},
      {"syncPending", st.syncPending},
      {"requests", results},
      {"presses", h.presses},
      {"escapes", h.escapes},
      {"keys", h.keys},
      {"typed", h.typed},
      {"menuInteractiveAtMs", h.menuInteractiveAtMs},
  };
  Hook().state = j.dump();
  return Hook().state.c_str();
}

EMSCRIPTEN_KEEPALIVE int jigsaw_test_request(const char* url, float timeoutSeconds) {
  TestHook& h = Hook();
  auto r = WebRequest::Get(url);
  r->set_timeout(timeoutSeconds);
  r->Send();
  int id = h.nextRequest++;
  h.requests[id] = r;
  return id;
}

EMSCRIPTEN_KEEPALIVE int jigsaw_test_open_url(const char* url) { return OpenUrl(url) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void jigsaw_test_set_frame_rate(int fps) { Application::set_targetFrameRate(fps); }

EMSCRIPTEN_KEEPALIVE void jigsaw_test_set_max_pixels(int pixels) { web::SetMaxPixels(pixels); }

// ---- the game's queries (automation/Automation.h), points in page CSS pixels ----

EMSCRIPTEN_KEEPALIVE const char* jigsaw_test_where(const char* name) {
  auto p = app::automation::WhereIs(name);
  return Reply(p ? Point(*p) : nlohmann::json(nullptr));
}

EMSCRIPTEN_KEEPALIVE const char* jigsaw_test_pieces() {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& piece : app::automation::LoosePieces())
    out.push_back({{"index", piece.index}, {"grab", Point(piece.grab)}, {"drop", Point(piece.drop)}});
  return Reply(out);
}

EMSCRIPTEN_KEEPALIVE const char* jigsaw_test_text(const char* name) {
  auto t = app::automation::TextOf(name);
  return Reply(t ? nlohmann::json(*t) : nlohmann::json(nullptr));
}

EMSCRIPTEN_KEEPALIVE const char* jigsaw_test_scene() { return Reply(SceneManager::activeSceneName()); }

EMSCRIPTEN_KEEPALIVE int jigsaw_test_active(const char* name) { return app::automation::IsActive(name) ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int jigsaw_test_solved() { return app::automation::PuzzleSolved() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int jigsaw_test_tune() { return app::automation::WinTunePlaying() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int jigsaw_test_piece_count() { return app::automation::PieceCount(); }

EMSCRIPTEN_KEEPALIVE int jigsaw_test_music_on() { return MusicOn() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int jigsaw_test_frames() { return web::stats().frames; }

EMSCRIPTEN_KEEPALIVE const char* jigsaw_test_compare_renderers() {
  const web::RendererComparison c = web::CompareRenderers();
  return Reply({{"gpu", c.gpu}, {"max", c.difference.max}, {"over4", c.difference.over4}, {"mean", c.difference.mean}});
}

EMSCRIPTEN_KEEPALIVE const char* jigsaw_test_compare_icons() {
  const web::PreparedPngs before = web::preparedPngs();  // what the game took before this check
  int icons = 0, differ = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Assets::root() + "/ui/icons", ec)) {
    if (entry.path().extension() != ".png") continue;
    ++icons;
    TexturePtr held = app::look::Icon(entry.path().stem().string());
    auto bytes = Assets::ReadBytes(entry.path().string());
    TexturePtr fresh = bytes ? ImageCodec::Decode(*bytes) : nullptr;
    bool same = held && fresh && held != fresh && held->width() == fresh->width() && held->height() == fresh->height() &&
                std::memcmp(held->data(), fresh->data(), size_t{4} * held->width() * held->height()) == 0;
    if (!same) ++differ;
  }
  return Reply({{"icons", icons}, {"differ", differ}, {"decoded", before.decoded}, {"taken", before.taken}});
}

}  // extern "C"

// Strings go in through the heap; the hook lives inside the module, where its helpers are.
EM_JS(void, jigsaw_install_test_hook, (), {
  var withString = function(s, f) {
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    try { return f(p); } finally { _free(p); }
  };
  window.jigsawTest = {
    state: function() { return JSON.parse(UTF8ToString(_jigsaw_test_state())); },
    request: function(url, timeoutSeconds) {
      return withString(url, function(p) { return _jigsaw_test_request(p, timeoutSeconds || 0); });
    },
    openUrl: function(url) {
      return withString(url, function(p) { return _jigsaw_test_open_url(p) === 1; });
    },
    setTargetFrameRate: function(fps) { _jigsaw_test_set_frame_rate(fps); },
    setMaxPixels: function(pixels) { _jigsaw_test_set_max_pixels(pixels); },
    where: function(name) {
      return withString(name, function(p) { return JSON.parse(UTF8ToString(_jigsaw_test_where(p))); });
    },
    pieces: function() { return JSON.parse(UTF8ToString(_jigsaw_test_pieces())); },
    text: function(name) {
      return withString(name, function(p) { return JSON.parse(UTF8ToString(_jigsaw_test_text(p))); });
    },
    scene: function() { return JSON.parse(UTF8ToString(_jigsaw_test_scene())); },
    active: function(name) { return withString(name, function(p) { return _jigsaw_test_active(p) === 1; }); },
    solved: function() { return _jigsaw_test_solved() === 1; },
    tune: function() { return _jigsaw_test_tune() === 1; },
    pieceCount: function() { return _jigsaw_test_piece_count(); },
    musicOn: function() { return _jigsaw_test_music_on() === 1; },
    frames: function() { return _jigsaw_test_frames(); },
    compareRenderers: function() { return JSON.parse(UTF8ToString(_jigsaw_test_compare_renderers())); },
    compareIcons: function() { return JSON.parse(UTF8ToString(_jigsaw_test_compare_icons())); }
  };
});

namespace app {

void StartWebDemo() {
  SceneManager::SetBuildList({{kDemoSceneName, BuildDemo}});
  SceneManager::LoadScene(0);
}

void InstallWebTestHook() { jigsaw_install_test_hook(); }

void WatchTestFrame() { WatchFrame(); }

}  // namespace app

// The game in the browser (the `jigsaw_web` target: jigsaw.js + jigsaw.wasm). The page
// (web/index.html) loads the asset package (jigsaw.data.js) and then this program; main() hands
// the start-up to the web backend (platform/web/WebApp.h) and returns, and the browser runs the
// frames from then on.
//
// What starts is the game, through the same start-up the desktop calls (app::Boot), with the
// assets the page preloaded. After every frame the grown-ups' screen that is up, if any, is told
// to the page's mirror for screen readers (GrownUpsMirror.h, WebApp.h ShowMirror).
//
// Address parameters of the page:
//   ?demo          the demo scene (web_demo.h) in place of the game
//   ?test=1        window.jigsawTest, the browser tests' hook (web_demo.h)
//   ?pixels=N      a fixed framebuffer pixel budget, not adapted to the frame's cost (0: the full
//                  device pixel ratio)
//   ?present=webgl present frames through a WebGL texture instead of putImageData
//   ?renderer=software|gl  who draws: the CPU, or the GPU through any WebGL context the browser
//                  gives; by default the GPU where its WebGL has no major performance caveat (a
//                  CPU emulation of a GPU counts as none), else the CPU
#include <cstdlib>
#include <string>
#include <vector>

#include <emscripten.h>

#include "deployment/Deployment.h"
#include <nlohmann/json.hpp>

#include "grownups/GrownUpsMirror.h"
#include "guide/FirstLaunchGuide.h"
#include "app/Game.h"
#include "app/main/web_demo.h"
#include "platform/Assets.h"
#include "platform/Runtime.h"
#include "platform/web/WebApp.h"
#include "platform/web/WebImageDecode.h"

namespace {

void StartGame() {
  // The content server serves the page, so the maker's server is the page's own origin.
  app::Deployment::Get().SetDefaultServer(std::string(emscripten_run_script_string("location.origin")) + "/");
  app::BootOptions boot;
  boot.assetRoot = engine::Assets::root();  // the backend set it to the preloaded /assets
  // As app::Boot does, in two tasks: the settings, then the first scene.
  app::RegisterScenes(boot);
  engine::web::BeforeFirstFrame([] { engine::Runtime::Get().LoadSceneNow(app::kSplashScene); });
}

// The page's mirror follows the grown-ups' screen; a press on it acts on the screen it was told.
void MirrorGrownUps() {
  static app::GrownUpsView shown;
  static bool told = false;
  app::GrownUpsView view = app::DescribeGrownUps();
  if (told && view == shown) {
    shown = std::move(view);  // the same words, the controls as they are now
    return;
  }
  told = true;
  shown = std::move(view);
  std::string text;
  if (!shown.panel.empty()) {
    nlohmann::json d = {{"title", shown.title}, {"items", nlohmann::json::array()}};
    for (const auto& item : shown.items) {
      using Kind = app::GrownUpsView::Item::Kind;
      const char* kind = item.kind == Kind::Button ? "button" : item.kind == Kind::Field ? "field" : "text";
      d["items"].push_back({{"kind", kind}, {"label", item.label}, {"state", item.state}});
    }
    text = d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  engine::web::ShowMirror(text, [](int index) {
    if (index >= 0 && index < static_cast<int>(shown.items.size())) app::PressGrownUp(shown.items[static_cast<size_t>(index)]);
  });
}

}  // namespace

int main() {
  engine::web::Options options;
  bool test = engine::web::PageParameter("test") == "1";
  bool demo = false;
  engine::web::PageParameter("demo", &demo);
  bool given = false;
  std::string pixels = engine::web::PageParameter("pixels", &given);
  if (given) {
    // A fixed budget, for measurements: no adapting to the frame's cost.
    options.maxPixels = std::atoi(pixels.c_str());
    options.adaptive = false;
  }
  if (engine::web::PageParameter("present") == "webgl") options.present = engine::web::Present::WebGL;
  if (engine::web::PageParameter("renderer") == "software") options.renderer = engine::web::Renderer::Software;
  if (engine::web::PageParameter("renderer") == "gl") options.renderer = engine::web::Renderer::Gl;
  options.afterFrame = [test, demo] {
    if (!demo) MirrorGrownUps();
    if (test) app::WatchTestFrame();
  };
  options.start = [test, demo] {
    if (test) app::InstallWebTestHook();
    if (demo) app::StartWebDemo();
    else StartGame();
  };
  // What the menu (with the first launch's guide over it) and the puzzle screen draw first,
  // decoded ahead in small tasks.
  engine::web::PrepareLaterPngs([] {
    std::vector<std::string> paths = {"ui/icons", "stickers/board_icon.png"};
    if (app::GuideDue()) paths.push_back("guide");
    return paths;
  });
  engine::web::Run(options);
  return 0;
}

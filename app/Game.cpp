#include "app/Game.h"

#include <cstdlib>

#include "corner/ParentsCorner.h"
#include "deployment/Deployment.h"
#include "guide/FirstLaunchGuide.h"
#include "pictures/Pictures.h"
#include "grownups/ScanningSwitch.h"
#include "grownups/ComfortSwitches.h"
#include "grownups/BiggerPuzzlesSwitch.h"
#include "grownups/SoundsSwitch.h"
#include "photos/PhotosPanel.h"
#include "platform/Assets.h"
#include "platform/Runtime.h"
#include "platform/Scene.h"
#include "catalogue/Names.h"

namespace app {

std::string AssetRootFor(const BootOptions& options) {
  if (!options.assetRoot.empty()) return options.assetRoot;
  // An empty variable counts as unset and falls through to the source tree.
  if (const char* env = std::getenv("JIGSAW_ASSETS"); env && *env) return env;
  return std::string(JIGSAW_SOURCE_DIR) + "/assets";
}

void RegisterScenes(const BootOptions& options) {
  std::string root = AssetRootFor(options);
  if (engine::Assets::root() != root) {
    engine::Assets::SetRoot(root);
    PictureLibrary::Get().Reset();
  }
  // The settings file, unless settings were given already (a test's, or an earlier Boot's).
  if (!Deployment::Get().given()) {
    const char* settings = std::getenv("JIGSAW_SETTINGS");
    Deployment::Get().Load(settings && *settings ? std::string(settings) : root + "/settings.json");
  }
  OfferGuideInSettings();
  OfferSoundsInSettings();
  OfferComfortInSettings();
  OfferPhotosInSettings();
  OfferBiggerPuzzlesInSettings();
  OfferScanningInSettings();
  corner::OfferCornerInSettings();
  engine::SceneManager::SetBuildList({
      {"Splash", BuildSplash},
      {std::string(names::scene::MainMenu), BuildMenu},
      {std::string(names::scene::GameScene), BuildGameScene},
      {std::string(names::scene::StickerBoard), BuildStickerBoard},
      {std::string(names::scene::FirstPuzzle), BuildFirstPuzzle},
  });
}

void Boot(const BootOptions& options) {
  RegisterScenes(options);
  engine::Runtime::Get().LoadSceneNow(options.firstScene);
}

}  // namespace app

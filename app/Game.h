// Game: the game's scenes and its start-up, shared by every program that runs it (the desktop
// window, the headless runner, the browser).
//
// Build list: 0 "Splash" (fades the splash picture in and out, then loads index 1),
// 1 "MainMenu" (the picture chooser), 2 "GameScene" (the puzzle screen), 3 "StickerBoard" (the
// won stickers), 4 "FirstPuzzle" (gentle four-piece puzzles for the youngest). The persistent keepers
// (app state, music, click sound) are part of the splash and of the menu, so whichever runs first
// creates them and later copies remove themselves.
//
//   app::BootOptions o;                 // asset root defaults to the source tree's assets/
//   app::Boot(o);                       // registers the scenes and loads the first one now
//   ... backend loop calling engine::Frame(dt) ...
#pragma once

#include <string>

namespace app {

struct BootOptions {
  std::string assetRoot;   // empty: $JIGSAW_ASSETS, else the source tree's assets/
  int firstScene = 0;      // build index to start with
};

inline constexpr int kSplashScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kGameScene = 2;

// Sets the asset root and the build list. Idempotent.
void RegisterScenes(const BootOptions& options = {});
// RegisterScenes, then loads options.firstScene at once.
void Boot(const BootOptions& options = {});
// The asset root Boot would use for `options`.
std::string AssetRootFor(const BootOptions& options);

void BuildSplash();
void BuildMenu();
void BuildGameScene();
void BuildStickerBoard();
void BuildFirstPuzzle();

}  // namespace app

// Scene: the build list of scenes and scene loading.
//
// A scene is a name and a builder function that creates its objects (scenes are built in code).
// The build list gives every scene its build index, from 0:
//
//   SceneManager::SetBuildList({{"Splash", BuildSplash}, {"MainMenu", BuildMenu}, ...});
//   SceneManager::LoadScene("MainMenu");   // happens after the current frame
//
// A load requested during a frame is carried out after that frame: every object not kept with
// DontDestroyOnLoad is destroyed (OnDisable, OnDestroy), the builder runs, and then every new
// component gets Awake and OnEnable, in creation order, before any of them starts; then they
// start, still before the frame is drawn. If several loads are requested in one frame, the last
// one wins; one requested by a Start of the new scene is carried out right after it. Unknown
// names or indices are logged as warnings and ignored.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SceneDefinition {
  std::string name;
  std::function<void()> build;
};

namespace SceneManager {
void SetBuildList(std::vector<SceneDefinition> scenes);
int sceneCountInBuildSettings();
void LoadScene(std::string_view name);
void LoadScene(int buildIndex);
// Build index and name of the scene that was loaded last (-1 and "" before the first load).
int activeSceneIndex();
std::string activeSceneName();
// Index of a scene in the build list, or -1.
int BuildIndexOf(std::string_view name);
bool loadPending();
}  // namespace SceneManager

}  // namespace engine

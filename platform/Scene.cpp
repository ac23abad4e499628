/*
 * Holds the scene list and turns load requests into an index for Runtime. LoadScene only records
 * that index, so the active scene stays the old one until Runtime's frame reaches its load step.
 * There the old objects are destroyed before RunSceneBuilder creates the new ones.
 */
#include "platform/Scene.h"

#include <string>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace engine {

namespace {
std::vector<SceneDefinition>& BuildList() {
  static std::vector<SceneDefinition> list;
  return list;
}
}  // namespace

bool RunSceneBuilder(int index) {
  auto& list = BuildList();
  // LoadSceneNow passes its index on unchecked, so one outside the list stops here and builds
  // nothing.
  if (index < 0 || index >= static_cast<int>(list.size())) return false;
  if (list[index].build) list[index].build();
  return true;
}

void SceneManager::SetBuildList(std::vector<SceneDefinition> scenes) { BuildList() = std::move(scenes); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(BuildList().size()); }

int SceneManager::BuildIndexOf(std::string_view name) {
  auto& list = BuildList();
  // Where names repeat, the lowest index wins; a later scene of that name can be loaded only by
  // index.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}

void SceneManager::LoadScene(std::string_view name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Warning("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list");
    return;
  }
  Runtime::Get().RequestLoad(index);
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Warning("Scene with build index " + std::to_string(buildIndex) +
                 " couldn't be loaded because it is not in the build list");
    return;
  }
  Runtime::Get().RequestLoad(buildIndex);
}

int SceneManager::activeSceneIndex() { return Runtime::Get().activeScene(); }

std::string SceneManager::activeSceneName() {
  int i = activeSceneIndex();
  auto& list = BuildList();
  // The index is -1 before the first load, and may lie past the end if a shorter list was set
  // since.
  return (i >= 0 && i < static_cast<int>(list.size())) ? list[i].name : std::string();
}

bool SceneManager::loadPending() { return Runtime::Get().pendingLoad() >= 0; }

}  // namespace engine

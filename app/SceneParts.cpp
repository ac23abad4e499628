#include "app/SceneParts.h"

#include "app/AdsSetup.h"

#include <map>

#include "platform/GameObject.h"
#include "shell/AudioManager.h"
#include "shell/MainAppManager.h"
#include "shell/MusicManager.h"
#include "shell/Names.h"

using namespace engine;

namespace app {

AudioClipPtr Clip(const std::string& name) {
  static std::map<std::string, AudioClipPtr> cache;
  auto [it, fresh] = cache.try_emplace(name);
  if (fresh) it->second = AudioClip::Load("audio/" + name);
  return it->second;
}

Camera* NewMainCamera(Color background, float orthographicSize) {
  GameObject* go = GameObject::Create("Main Camera");
  go->transform().set_position({0, 0, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = orthographicSize;
  cam->backgroundColor = background;
  return cam;
}

void BuildKeepers() {
  GameObject::Create("MainAppManager")->AddComponent<MainAppManager>();

  GameObject* music = GameObject::Create(std::string(names::object::MusicManager));
  auto* source = music->AddComponent<AudioSource>();
  source->clip = Clip("music_main");
  source->loop = true;
  source->volume = 0.45f;
  music->AddComponent<MusicManager>();

  GameObject* click = GameObject::Create("AudioManager");
  auto* clickSource = click->AddComponent<AudioSource>();
  clickSource->clip = Clip("click");
  clickSource->volume = 0.8f;
  click->AddComponent<AudioManager>();

  BuildAdKeeper();
}

}  // namespace app

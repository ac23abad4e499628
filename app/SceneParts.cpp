#include "app/SceneParts.h"

#include <algorithm>

#include "app/AdsSetup.h"
#include "corner/PlayClock.h"
#include "corner/RestTime.h"
#include "look/Clips.h"
#include "platform/ui/Canvas.h"
#include "look/Look.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "shell/AudioManager.h"
#include "shell/MainAppManager.h"
#include "shell/MusicManager.h"
#include "catalogue/Names.h"

using namespace engine;

namespace app {

Camera* NewMainCamera(Color background, float orthographicSize) {
  GameObject* go = GameObject::Create("Main Camera");
  go->transform().set_position({0, 0, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = orthographicSize;
  cam->backgroundColor = background;
  return cam;
}

void FrameArea(Camera& camera, float left, float right, float top, float bottom) {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float canvasScale = ui::ExpandScale(w, h);  // the UI's scale from its reference size
  float topShare = look::kTopBar * canvasScale / h, bottomShare = look::kBannerReserve * canvasScale / h;
  float band = std::max(0.3f, 1.0f - topShare - bottomShare);
  camera.orthographic = true;
  camera.orthographicSize = std::max((top - bottom) / (2.0f * band), (right - left) / (2.0f * (w / h)));
  float centreY = (top + bottom) / 2 - (bottomShare - topShare) * camera.orthographicSize;
  camera.transform().set_position({(left + right) / 2, centreY, -10});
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

  // The parents' corner: play time counted, the gentle break kept.
  GameObject* parents = GameObject::Create("ParentsCornerKeeper");
  parents->AddComponent<corner::PlayClock>();
  parents->AddComponent<corner::RestKeeper>();
}

}  // namespace app

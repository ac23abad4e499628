#include "shell/Splash.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/ui/UIRect.h"

using namespace engine;

namespace {

void LoadNextScene() { SceneManager::LoadScene(SceneManager::activeSceneIndex() + 1); }

// Lays the element out so that it covers exactly the screen rectangle (0, 0, width, height),
// whatever rectangle its parent has. Directly under a full-screen canvas this is a plain stretch
// to the parent, which also follows later changes of the screen size.
void CoverScreen(ui::Image& image) {
  GameObject& go = image.gameObject();
  auto* rect = go.GetComponent<ui::UIRect>();
  if (!rect) rect = go.AddComponent<ui::UIRect>();
  const int w = Screen::width(), h = Screen::height();
  ui::Frame parent = ui::ParentFrameOf(go, w, h);
  // The screen's corners in the parent's own units, measured from its pivot.
  Vector2 a = parent.Unmap({0, 0}), b = parent.Unmap({static_cast<float>(w), static_cast<float>(h)});
  Rect want{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  const Rect& box = parent.rect;
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->pivot = {0.5f, 0.5f};
  rect->sizeDelta = {want.width - box.width, want.height - box.height};
  rect->set_anchoredPosition(want.center() - box.center());
}

}  // namespace

void Splash::Start() {
  Time::set_timeScale(1);
  ui::Image* image = splashTexture.get();
  if (!image || !image->hasPicture()) {
    LoadNextScene();
    return;
  }
  CoverScreen(*image);
  color = image->color;
  color.a = 0;
  image->color = color;
  state = 0;
  stateTime = Time::time() + animationTime;
  running_ = true;
}

void Splash::Update() {
  if (!running_) return;
  float now = Time::time();
  if (now <= stateTime) {
    // A fade takes animationTime whatever its length (the rate was once a fixed 1 per second,
    // so a shorter fade never reached the picture's full colour).
    float rate = animationTime > 0 ? 1.0f / animationTime : 1.0f;
    color.a += Time::deltaTime() * rate * static_cast<float>(1 - state);
    if (ui::Image* image = splashTexture.get()) image->color = color;
    return;
  }
  switch (state) {
    case 0:
      state = 1;
      stateTime = now + stayTime;
      break;
    case 1:
      state = 2;
      stateTime = now + animationTime;
      break;
    case 2:
      state = 3;
      break;
    default:
      LoadNextScene();
      break;
  }
}

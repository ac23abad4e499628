// The splash: the maker's picture fades in, stays, fades out; then the menu.
#include "app/Game.h"
#include "app/SceneParts.h"
#include "platform/ImageCodec.h"
#include "platform/ui/Factory.h"
#include "shell/Splash.h"

using namespace engine;
using namespace engine::ui;

namespace app {

void BuildSplash() {
  // The sky of the picture fills the bands a screen of another shape leaves.
  NewMainCamera(Color::FromBytes(94, 195, 247));
  BuildKeepers();

  GameObject* canvas = NewCanvas("Canvas");
  Image* picture = NewImage(canvas, "Splash", {0, 0}, Color::white(), 0);
  picture->texture = ImageCodec::LoadTextureAsset("splash/splash");
  picture->preserveAspect = true;
  picture->GetComponent<UIRect>()->StretchToParent();
  auto* splash = GameObject::Create("Splash")->AddComponent<Splash>();
  // Short: small children came to play, and a phone's first start should reach the menu fast.
  splash->animationTime = 0.4f;
  splash->stayTime = 0.6f;
  if (picture->hasPicture()) splash->splashTexture = picture;
}

}  // namespace app

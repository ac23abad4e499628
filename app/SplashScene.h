// AssetWait: keeps the splash on its picture while assets are still arriving (Assets::arrived()
// below 1, the web build's later package), and shows a bar of how far they have come once the
// picture's own time is up. With every asset in (the desktop, or a quick download) it does
// nothing, and the splash runs its usual course.
#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/UIRect.h"

class Splash;

namespace app {

class AssetWait : public engine::Component {
 public:
  engine::Ref<Splash> splash;
  engine::Ref<engine::ui::UIRect> bar;   // hidden until the wait outlasts the splash's time
  engine::Ref<engine::ui::UIRect> fill;  // its width follows Assets::arrived()
  bool shown = false;

  void Update() override;

 private:
  float holdFrom_ = -1;
  bool holding_ = false;
};

}  // namespace app

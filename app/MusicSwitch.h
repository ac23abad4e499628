// MusicSwitch: the music on/off button of the menu. It plays or stops the music keeper's source
// and stores the choice where the music keeper reads it at launch ("musicCheck": 1 on, 2 off),
// so the choice is kept across launches. Its icon shows the current state.
#pragma once

#include "platform/Component.h"
#include "platform/Texture.h"
#include "platform/ui/Image.h"

namespace app {

class MusicSwitch : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> icon;
  engine::TexturePtr onIcon, offIcon;

  void Start() override;
  void Toggle();
  bool musicOn() const;

 private:
  void Show();
};

}  // namespace app

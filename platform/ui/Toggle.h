// Toggle: an on/off UI control (placeholder interface; the UI canvas work completes it).
#pragma once

#include "platform/Component.h"

namespace engine::ui {

class Toggle : public Component {
 public:
  bool isOn() const { return isOn_; }
  void set_isOn(bool on) { isOn_ = on; }

 private:
  bool isOn_ = true;
};

}  // namespace engine::ui

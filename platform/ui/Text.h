// Text: a UI text label (placeholder interface; the UI canvas work completes it).
#pragma once

#include <string>

#include "platform/Component.h"

namespace engine::ui {

class Text : public Component {
 public:
  const std::string& text() const { return text_; }
  void set_text(std::string t) { text_ = std::move(t); }

 private:
  std::string text_;
};

}  // namespace engine::ui

// What the scene tests outside the puzzle screen share: the screen shapes they check, in device
// pixels (phones both ways up, tablets both ways up, desktops, a small phone, a square window),
// a UI object's box on the screen, and a puzzle solved by finger.
#pragma once

#include <string>

#include "automation/Automation.h"
#include "automation/LayoutReport.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/headless/World.h"
#include "platform/ui/UIRect.h"

namespace scenechecks {

struct Size {
  int w, h;
  std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};

inline constexpr Size kSizes[] = {{2532, 1170}, {1170, 2532}, {2048, 1536}, {1536, 2048},
                                  {1920, 1080}, {1280, 800},  {844, 390},   {1000, 1000}};

// For INSTANTIATE_TEST_SUITE_P: "2532x1170" and so on.
inline std::string TestName(const auto& info) { return info.param.Name(); }

// The screen box of the UI object `name` (empty when there is none).
inline app::layout::ScreenBox BoxOf(const std::string& name) {
  engine::GameObject* go = engine::GameObject::Find(name);
  auto* r = go ? go->GetComponent<engine::ui::UIRect>() : nullptr;
  if (!r) return {};
  engine::Rect s = r->ScreenRect();
  return {s.x, engine::Screen::height() - s.yMax(), s.width, s.height};
}

// Drags the running puzzle's pieces home one by one, as a finger would; true once it is solved.
inline bool SolveByFinger(engine::World& world) {
  for (int guard = 0; !app::automation::PuzzleSolved() && guard < 200; ++guard) {
    auto loose = app::automation::LoosePieces();
    if (loose.empty()) {
      world.Step();
      continue;
    }
    world.Drag(loose.front().grab, loose.front().drop, 6);
    world.Step(2);
  }
  return app::automation::PuzzleSolved();
}

}  // namespace scenechecks

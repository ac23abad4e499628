// GrownUpsParts: the pieces GrownUps.cpp puts together (see GrownUps.h), one file each:
// SettingsPanel.cpp (settings and credits), RatePanel.cpp, ParentGatePanel.cpp, and the calm
// look they share (GrownUps.cpp). Grown-up screens are cream panels with quiet grey-blue buttons:
// readable for a parent, nothing bright that calls a child to press a link.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "shell/ParentLock.h"
#include "shell/RatePopup.h"
#include "shell/SettingController.h"

namespace app::grownups {

inline constexpr engine::Color kQuiet{0.88f, 0.91f, 0.95f, 1};  // grown-up buttons
inline constexpr engine::Color kQuietEdge{0.62f, 0.70f, 0.80f, 1};

// A modal: a dimmed layer over the whole screen (reaching past its edges, so a shake never shows
// one) holding a cream panel of `size` with `icon` and `title` along its top. `root` is what to
// show and hide; `panel` takes the content.
struct Modal {
  engine::GameObject* root;
  engine::GameObject* panel;
};
Modal NewModal(engine::GameObject* canvas, const std::string& name, engine::Vector2 size, const std::string& icon,
               const std::string& title);
// Gives a modal's panel (its `panel`) a new size and its place on a canvas of `canvasSize`, the
// title following. The panel sits in the band between the screen's top row of buttons and the
// banner strip, so its close button lies over none of the buttons beneath; centred there, or as
// high as the band allows when it is taller. Returns how much of the close button still lies over
// controls beneath (0: clear), in square canvas units.
float SizeModal(engine::GameObject* panel, engine::Vector2 size, engine::Vector2 canvasSize);
// The height a panel has above the banner strip: all of it (`belowTopRow` false), or what
// SizeModal can place below the screen's top row of buttons.
float ModalRoom(engine::Vector2 canvasSize, bool belowTopRow);
// The round close button in a panel's top-right corner.
engine::ui::Button* CloseButton(engine::GameObject* panel, const std::string& name);
// A quiet wide button with a label (and an icon on its left when given).
engine::ui::Button* QuietButton(engine::GameObject* parent, const std::string& name, const std::string& label,
                                engine::Vector2 size, const std::string& icon = {});
// A text of `size` at `anchor` + `offset` of `parent`.
engine::ui::Text* Words(engine::GameObject* parent, const std::string& name, const std::string& text, float fontSize,
                        engine::ui::Anchor anchor, engine::Vector2 offset, engine::Vector2 size, bool bold = false);
void Put(engine::Component* c, engine::ui::Anchor anchor, engine::Vector2 offset, engine::Vector2 size);

// Lays a panel out for the shape of its canvas (in canvas units): when it opens, and again
// whenever that shape changes (a phone turned while it is up). Put it on the modal's root; give it
// `layOut`, or derive and override LayOut.
class ShapedLayout : public engine::Component {
 public:
  engine::Ref<engine::ui::Canvas> canvas;
  std::function<void(engine::Vector2 canvasSize)> layOut;
  std::function<void()> onOpen;  // before the layout, each time it opens

  void OnEnable() override {
    if (onOpen) onOpen();
    Refresh();
  }
  void Update() override;
  void Refresh();

 protected:
  virtual void LayOut(engine::Vector2 canvasSize) {
    if (layOut) layOut(canvasSize);
  }

 private:
  engine::Vector2 laidFor_{-1, -1};
};
// The width a panel of `wanted` width takes on a canvas `canvasWidth` wide: all of it, or the
// canvas less a margin each side.
float PanelWidthOn(float canvasWidth, float wanted);

// One group of assets on the credits page: what it is, who made it, under which licence, and
// the asset paths (prefixes under assets/) it covers.
struct Credit {
  std::string what, who, licence;
  std::vector<std::string> covers;
};
const std::vector<Credit>& Credits();

// Each builds its panels on `canvas` and returns the component that runs them.
SettingController* BuildSettingsPanel(engine::GameObject* canvas);
RatePopup* BuildRatePanel(engine::GameObject* canvas);
ParentLock* BuildParentGatePanel(engine::GameObject* canvas);
// The parent gate on a canvas of its own ("ParentGate", order 200, above every grown-up panel),
// with the deployment's gate settings: BuildGrownUps makes one, and so does a screen that needs
// the gate in a scene without the grown-ups' corner.
ParentLock* BuildParentGate();

}  // namespace app::grownups

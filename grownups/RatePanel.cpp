// The rate-us popup: five stars, a rate button and a close button (see GrownUps.h).
#include <string>

#include "grownups/GrownUpsParts.h"
#include "look/Look.h"
#include "platform/MessageBus.h"
#include "platform/ui/Factory.h"
#include "catalogue/Messages.h"

using namespace engine;
using namespace engine::ui;

namespace app::grownups {

RatePopup* BuildRatePanel(GameObject* canvas) {
  constexpr Vector2 kPanel{820, 480};
  constexpr float kStar = 112, kStarGap = 22;
  Modal m = NewModal(canvas, "RatePanel", kPanel, "star", "Do you like " + std::string(look::kTitle) + "?");

  GameObject* host = GameObject::Create("RateUs");
  host->transform().SetParent(&canvas->transform(), false);
  auto* popup = host->AddComponent<RatePopup>();
  popup->RateUsPanel = Ref<GameObject>(m.root);
  popup->fillStar = look::Icon("star");
  popup->emptyStar = look::Icon("star_empty");
  Ref<RatePopup> target(popup);
  auto click = [](Button* b) { b->onClick.AddListener([b] { MessageBus::Send(b, msg::PopButton, 0); }); };

  float rowWidth = 5 * kStar + 4 * kStarGap;
  for (int i = 0; i < 5; ++i) {
    Image* star = NewImage(m.panel, "Star" + std::to_string(i + 1), {kStar, kStar}, Color::white(), 0);
    // A rate press before any tap counts as one star, so one star shows chosen from the start.
    star->texture = i == 0 ? popup->fillStar : popup->emptyStar;
    star->preserveAspect = true;
    Put(star, Anchor::Top, {-rowWidth / 2 + kStar / 2 + i * (kStar + kStarGap), -140}, {kStar, kStar});
    Button* b = star->gameObject().AddComponent<Button>();
    click(b);
    b->onClick.AddListener(Call(target, &RatePopup::goRateStar, i));
    popup->stars[static_cast<size_t>(i)] = Ref<GameObject>(&star->gameObject());
  }
  Text* hint = Words(m.panel, "Hint", "Tap a star, then Rate. A grown-up check comes first.", 30, Anchor::Top,
                     {0, -276}, {kPanel.x - 80, 50});
  // Upright, as wide as the canvas allows: the stars still fit, the hint takes two lines.
  auto* layout = m.root->AddComponent<ShapedLayout>();
  layout->canvas = Ref<Canvas>(canvas->GetComponent<Canvas>());
  GameObject* panel = m.panel;
  layout->layOut = [panel, hint, kPanel](Vector2 canvasSize) {
    const float width = PanelWidthOn(canvasSize.x, kPanel.x);
    const float hintHeight = width < kPanel.x ? 84 : 50;
    Put(hint, Anchor::Top, {0, -270}, {width - 60, hintHeight});
    SizeModal(panel, {width, kPanel.y + hintHeight - 50}, canvasSize);
  };

  Button* rate = QuietButton(m.panel, "Rate", "Rate", {300, 96}, "ok");
  Put(rate, Anchor::Bottom, {0, 32}, {300, 96});
  click(rate);
  rate->onClick.AddListener(Call(target, &RatePopup::RateBtn));

  Button* close = CloseButton(m.panel, "CloseRate");
  click(close);
  close->onClick.AddListener(Call(target, &RatePopup::hideRatePopup));
  return popup;
}

}  // namespace app::grownups

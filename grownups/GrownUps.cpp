#include "grownups/GrownUps.h"

#include <algorithm>

#include "deployment/Deployment.h"
#include "grownups/GrownUpsParts.h"
#include "look/Look.h"
#include "platform/Screen.h"
#include "platform/ui/Factory.h"

using namespace engine;
using namespace engine::ui;

namespace app {

namespace grownups {

void Put(Component* c, Anchor anchor, Vector2 offset, Vector2 size) {
  c->GetComponent<UIRect>()->Place(anchor, offset, size, true);
}

void ShapedLayout::Update() {
  engine::ui::Canvas* c = canvas.get();
  if (c && c->SizeAt(Screen::width(), Screen::height()) != laidFor_) Refresh();
}

void ShapedLayout::Refresh() {
  engine::ui::Canvas* c = canvas.get();
  if (!c) return;
  laidFor_ = c->SizeAt(Screen::width(), Screen::height());
  LayOut(laidFor_);
}

float PanelWidthOn(float canvasWidth, float wanted) { return std::min(wanted, canvasWidth - 40); }

Text* Words(GameObject* parent, const std::string& name, const std::string& text, float fontSize, Anchor anchor,
            Vector2 offset, Vector2 size, bool bold) {
  Text* t = NewText(parent, name, text, fontSize, size, look::kInk);
  if (bold) t->fontStyle = FontStyle::Bold;
  Put(t, anchor, offset, size);
  return t;
}

Modal NewModal(GameObject* canvas, const std::string& name, Vector2 size, const std::string& icon,
               const std::string& title) {
  Image* dim = look::Dimmer(canvas, name);
  dim->GetComponent<UIRect>()->Place(Anchor::Stretch, {0, 0}, {240, 240});
  Image* panel = look::Panel(&dim->gameObject(), "Panel", size);
  panel->outlineColor = kQuietEdge;
  Image* badge = NewImage(&panel->gameObject(), "Badge", {76, 76}, Color::white(), 0);
  badge->texture = look::Icon(icon);
  badge->preserveAspect = true;
  badge->raycastTarget = false;
  Put(badge, Anchor::TopLeft, {34, -24}, {76, 76});
  Text* heading = Words(&panel->gameObject(), "Title", title, 50, Anchor::Top, {0, -22}, {size.x - 260, 80}, true);
  heading->wrap = false;
  heading->bestFit = true;
  SizeModal(&panel->gameObject(), size);
  dim->gameObject().SetActive(false);
  return {&dim->gameObject(), &panel->gameObject()};
}

void SizeModal(GameObject* panel, Vector2 size) {
  // Centred in the band above the banner strip.
  Put(panel->GetComponent<Image>(), Anchor::Center, {0, look::kBannerReserve / 2 - 10}, size);
  if (Transform* t = panel->transform().Find("Title"))
    Put(t->gameObject().GetComponent<Text>(), Anchor::Top, {0, -22}, {size.x - 260, 80});
}

Button* CloseButton(GameObject* panel, const std::string& name) {
  // 96 units stay above 48 CSS px on the smallest phone, whose canvas scale is about 0.54.
  Button* b = look::IconButton(panel, name, "close", kQuiet, 96);
  b->GetComponent<Image>()->outlineColor = kQuietEdge;
  Put(b, Anchor::TopRight, {-20, -18}, {96, 96});
  return b;
}

Button* QuietButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 size,
                    const std::string& icon) {
  Button* b = look::WordButton(parent, name, label, size, kQuiet, icon);
  auto* face = b->GetComponent<Image>();
  face->outlineColor = kQuietEdge;
  face->outlineWidth = 3;
  face->cornerRadius = 26;
  Text* t = b->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>();
  t->fontSize = 34;
  t->fontStyle = FontStyle::Bold;
  return b;
}

ParentLock* BuildParentGate() {
  const Deployment& d = Deployment::Get();
  ParentLock* gate = BuildParentGatePanel(NewCanvas("ParentGate", 200));
  gate->AndroidParentGate = d.Bool("parentGate.on", true);
  gate->oldestYear = d.Int("parentGate.oldestYear", gate->oldestYear);
  gate->validYear = d.Int("parentGate.validYear", gate->validYear);
  return gate;
}

}  // namespace grownups

Button* BuildGrownUps(GameObject* parent, Anchor anchor, Vector2 offset) {
  const Deployment& d = Deployment::Get();

  GameObject* canvas = NewCanvas("GrownUps", 100);
  canvas->GetComponent<Canvas>()->turnsUpright = true;  // its panels lay themselves out upright
  SettingController* settings = grownups::BuildSettingsPanel(canvas);
  settings->titleApp = d.String("links.titleApp", look::kTitle);
  settings->GplayBundleId = d.String("links.GplayBundleId", "org.happyjigsaw.kids");
  auto link = [&d](std::string_view key, std::string_view fallback) { return d.Url(d.String(key, fallback)); };
  settings->privacyLink = link("links.privacy", "content/privacy.html");
  settings->wxsiteLink = link("links.wxsite", "content/maker/index.html");
  settings->likeusLink = link("links.likeus", "content/maker/social.html");
  settings->moregamesLink = link("links.moregames", "content/store/developer.html");
  settings->ratemeLink = link("links.rateme", "content/store/app.html?id=");
  settings->contactMail = d.String("links.contactus", "support@happyjigsaw.example");
  grownups::BuildRatePanel(canvas);

  grownups::BuildParentGate();

  // The way in: a quiet gear, not a bright button, held to open (look::kHoldSeconds).
  Button* open = look::HoldIconButton(parent, "settingOpen", "settings", grownups::kQuiet);
  open->GetComponent<Image>()->outlineColor = grownups::kQuietEdge;
  open->GetComponent<UIRect>()->Place(anchor, offset, {look::kGrownUpButton, look::kGrownUpButton}, true);
  open->onClick.AddListener(
      Call(Ref<SettingController>(settings), &SettingController::BtnTapped, std::string("settingOpen")));
  return open;
}

}  // namespace app

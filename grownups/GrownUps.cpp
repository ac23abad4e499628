#include "grownups/GrownUps.h"

#include <algorithm>
#include <vector>

#include "deployment/Deployment.h"
#include "grownups/GrownUpsParts.h"
#include "look/Look.h"
#include "platform/Screen.h"
#include "platform/ui/Factory.h"
#include "platform/ui/ScrollRect.h"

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
  SizeModal(&panel->gameObject(), size, {1280, 720});
  dim->gameObject().SetActive(false);
  return {&dim->gameObject(), &panel->gameObject()};
}

namespace {
// The close button's size and insets in its panel's top corner, and how far a panel's empty
// bottom margin may reach into the banner strip (its last row stays above the strip).
constexpr float kClose = 96, kCloseTop = 18, kCloseSide = 20, kIntoBanner = 24;
// Just below the screen's top row of buttons (look::IconButton at the margin).
constexpr float kBelowTopRow = look::kMargin + look::kIconButton + 2;

// Marks a panel's close button, so SizeModal finds it.
class CloseCorner : public Component {};

Canvas* RootCanvas(GameObject& go) {
  Canvas* found = nullptr;
  for (Transform* t = &go.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

// The live controls of the canvases drawn under `canvas` (the screen a panel covers, and the
// panels below it), in `canvas` units from its top-left corner. A scroll view counts by the
// buttons it shows, not by its empty margins.
std::vector<Rect> ControlsUnder(const Canvas& canvas) {
  std::vector<Rect> out;
  const float s = canvas.scaleFactor(), height = static_cast<float>(Screen::height());
  for (Control* c : GameObject::FindObjectsOfType<Control>()) {
    if (!c->enabled() || !c->interactable || dynamic_cast<ScrollRect*>(c)) continue;
    Canvas* root = RootCanvas(c->gameObject());
    auto* rect = c->GetComponent<UIRect>();
    if (!root || !rect || root->sortingOrder >= canvas.sortingOrder) continue;
    Rect r = rect->ScreenRect();
    if (r.xMax() <= 0 || r.x >= Screen::width() || r.yMax() <= 0 || r.y >= height) continue;  // scrolled away
    out.push_back({r.x / s, (height - r.yMax()) / s, r.width / s, r.height / s});
  }
  return out;
}

float Overlap(const Rect& a, const Rect& b) {
  float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
  float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}
}  // namespace

float ModalRoom(Vector2 canvasSize, bool belowTopRow) {
  return canvasSize.y - (belowTopRow ? kBelowTopRow - kCloseTop : 10) - (look::kBannerReserve - kIntoBanner);
}

float SizeModal(GameObject* panel, Vector2 size, Vector2 canvasSize) {
  // Where the panel's top edge may go (from the canvas's top): centred in the band above the
  // banner strip, just below the screen's top row of buttons, or as low as the band allows; and
  // its close button in the right or the left corner. The first of these whose close button lies
  // over no live control beneath is taken (the least covered one when none is clear): a second
  // tap on the spot that closed the panel then meets nothing.
  const float lowest = std::max(canvasSize.y - (look::kBannerReserve - kIntoBanner) - size.y, 0.0f);
  const float centred = std::clamp((canvasSize.y - look::kBannerReserve - size.y) / 2 + 10, 0.0f, lowest);
  const float belowTopRow = std::min(kBelowTopRow - kCloseTop, lowest);
  Canvas* canvas = RootCanvas(*panel);
  const std::vector<Rect> under = canvas ? ControlsUnder(*canvas) : std::vector<Rect>{};
  float top = centred, bestCover = -1;
  bool left = false;
  for (float y : {centred, belowTopRow, lowest})
    for (bool onLeft : {false, true}) {
      float x = onLeft ? (canvasSize.x - size.x) / 2 + kCloseSide : (canvasSize.x + size.x) / 2 - kCloseSide - kClose;
      Rect close{x, y + kCloseTop, kClose, kClose};
      float cover = 0;
      for (const Rect& r : under) cover += Overlap(close, r);
      if (bestCover < 0 || cover < bestCover) {
        bestCover = cover;
        top = y;
        left = onLeft;
      }
    }
  Put(panel->GetComponent<Image>(), Anchor::Center, {0, canvasSize.y / 2 - top - size.y / 2}, size);
  if (Transform* t = panel->transform().Find("Title"))
    Put(t->gameObject().GetComponent<Text>(), Anchor::Top, {0, -22}, {size.x - 260, 80});
  // The badge takes the corner the close button leaves.
  if (auto* close = panel->GetComponentInChildren<CloseCorner>(true))
    Put(close, left ? Anchor::TopLeft : Anchor::TopRight, {left ? kCloseSide : -kCloseSide, -kCloseTop},
        {kClose, kClose});
  if (Transform* badge = panel->transform().Find("Badge"))
    Put(badge->gameObject().GetComponent<Image>(), left ? Anchor::TopRight : Anchor::TopLeft,
        {left ? -34.0f : 34.0f, -24}, {76, 76});
  return bestCover;
}

Button* CloseButton(GameObject* panel, const std::string& name) {
  // 96 units stay above 48 CSS px on the smallest phone, whose canvas scale is about 0.54.
  Button* b = look::IconButton(panel, name, "close", kQuiet, kClose);
  b->GetComponent<Image>()->outlineColor = kQuietEdge;
  b->gameObject().AddComponent<CloseCorner>();
  Put(b, Anchor::TopRight, {-kCloseSide, -kCloseTop}, {kClose, kClose});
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
  GameObject* gateCanvas = NewCanvas("ParentGate", 200);
  gateCanvas->GetComponent<Canvas>()->turnsUpright = true;
  ParentLock* gate = BuildParentGatePanel(gateCanvas);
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

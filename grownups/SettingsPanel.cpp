// The settings panel and the credits page (see GrownUps.h for the names of their controls).
#include <algorithm>
#include <string>

#include "grownups/GrownUpsParts.h"
#include "look/Look.h"
#include "grownups/SettingsExtras.h"
#include "platform/MessageBus.h"
#include "platform/ui/Factory.h"
#include "catalogue/Messages.h"

using namespace engine;
using namespace engine::ui;

namespace app::grownups {

namespace {

// Rows of 94 units: 49 CSS px on the smallest phone (667 x 375), above the 48 a grown-up's finger needs.
constexpr float kRow = 94, kRowStep = 104, kFirstRow = -118;
constexpr int kExtraRoom = 3;  // rows below the panel's own three
// As tall as the links need, and taller for each added row. 1000 wide: on the narrowest canvas
// (1280 units, tablets and upright phones) its close button stays clear of the top-right
// buttons of the screen beneath.
constexpr float kPanelWidth = 1000, kLinkWidth = 232, kLinkStep = 244, kLinksLeft = 504;
// The left column: music, credits beside rate-us, then the extras.
Vector2 PanelSize(int extras) { return {kPanelWidth, std::max(540.0f, -kFirstRow + (2 + extras) * kRowStep + 24)}; }

// The six links, in the order a parent looks for them.
struct LinkRow {
  const char* name;
  const char* label;
};
constexpr LinkRow kLinks[] = {
    {"privacy", "Privacy policy"}, {"contactus", "Send feedback"}, {"rateme", "Rate the app"},
    {"moreApps", "Our website"},   {"moregames", "More apps"},     {"likeus", "Follow us"},
};

// Clicks and acts as the controller's button `name`.
void Bind(Button* b, SettingController* settings, const std::string& name) {
  b->onClick.AddListener(Call(Ref<SettingController>(settings), &SettingController::BtnTapped, name));
}

Text* LeftAligned(Text* t) {
  t->alignment = TextAnchor::MiddleLeft;
  return t;
}

GameObject* BuildSettings(GameObject* canvas, SettingController* settings) {
  int extras = std::min(static_cast<int>(SettingsExtras::All().size()), kExtraRoom);
  const Vector2 size = PanelSize(extras);
  Modal m = NewModal(canvas, "SettingsPanel", size, "lock", "For grown-ups");
  Bind(CloseButton(m.panel, "closeSettings"), settings, "closeSettings");

  // Left: the game's own settings, then the rows other features add.
  float y = kFirstRow;
  LeftAligned(Words(m.panel, "MusicLabel", "Music", 40, Anchor::TopLeft, {44, y}, {180, kRow}, true));
  Button* music = QuietButton(m.panel, "music", "On", {236, kRow}, "music");
  Put(music, Anchor::TopLeft, {224, y}, {236, kRow});
  Bind(music, settings, "music");
  settings->musicText = Ref<GameObject>(&music->gameObject().transform().Find("Label")->gameObject());

  y -= kRowStep;
  Button* credits = QuietButton(m.panel, "credits", "Credits", {202, kRow});
  Put(credits, Anchor::TopLeft, {44, y}, {202, kRow});
  Bind(credits, settings, "credits");

  Button* rate = QuietButton(m.panel, "RateUs", "Rate us", {202, kRow});
  Put(rate, Anchor::TopLeft, {258, y}, {202, kRow});
  Bind(rate, settings, "RateUs");
  rate->onClick.AddListener([rate] { MessageBus::Send(rate, msg::RATEUSPOPUP, 0); });

  for (const SettingsExtra& extra : SettingsExtras::All()) {
    if (extras-- == 0) break;
    y -= kRowStep;
    Button* b = QuietButton(m.panel, extra.name, extra.label, {416, kRow}, extra.icon);
    Put(b, Anchor::TopLeft, {44, y}, {416, kRow});
    Bind(b, settings, extra.name);
    if (extra.action) b->onClick.AddListener(extra.action);
  }

  // Right: everything that leaves the game, each behind the parent gate.
  Image* rule = NewImage(m.panel, "Rule", {4, size.y - 150}, kQuietEdge, 2);
  rule->raycastTarget = false;
  Put(rule, Anchor::TopLeft, {kLinksLeft - 28, -118}, {4, size.y - 150});
  Text* note = LeftAligned(Words(m.panel, "LinksNote", "These open outside the game, after a grown-up check:", 30,
                                 Anchor::TopLeft, {kLinksLeft, -112}, {kLinkStep + kLinkWidth, 80}));
  note->bestFit = true;
  for (int i = 0; i < 6; ++i) {
    const LinkRow& link = kLinks[i];
    Button* b = QuietButton(m.panel, link.name, link.label, {kLinkWidth, kRow});
    Put(b, Anchor::TopLeft, {kLinksLeft + (i % 2) * kLinkStep, -206 - (i / 2) * kRowStep}, {kLinkWidth, kRow});
    b->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>()->bestFit = true;
    Bind(b, settings, link.name);
  }
  return m.root;
}

GameObject* BuildCredits(GameObject* canvas, SettingController* settings) {
  const Vector2 size{1120, 600};
  Modal m = NewModal(canvas, "CreditsPanel", size, "puzzle", "Credits");
  Bind(CloseButton(m.panel, "closeCredits"), settings, "closeCredits");
  float y = -112;
  int row = 0;
  for (const Credit& c : Credits()) {
    std::string n = std::to_string(++row);
    LeftAligned(Words(m.panel, "What" + n, c.what, 30, Anchor::TopLeft, {56, y}, {size.x - 112, 40}, true));
    Text* by = LeftAligned(Words(m.panel, "Who" + n, c.who + "  \xC2\xB7  " + c.licence, 26, Anchor::TopLeft,
                                 {56, y - 38}, {size.x - 112, 40}));
    by->bestFit = true;
    y -= 92;
  }
  return m.root;
}

}  // namespace

const std::vector<Credit>& Credits() {
  static const std::vector<Credit> credits = {
      {"Pictures, menu pictures, stickers, the guide, splash and icons",
       "Noto Emoji artwork by Google Inc., changed and composed by us", "Apache License 2.0",
       {"pictures/", "thumbs/", "stickers/", "guide/", "splash/", "ui/icons/"}},
      {"Music and win tunes",
       "Our notes, played with FluidR3 Mono GM by Michael Cowgill, after Fluid (R3) GM by Frank Wen", "MIT licence",
       {"audio/1.", "audio/2.", "audio/3.", "audio/4.", "audio/5.", "audio/6.", "audio/7.", "audio/8.", "audio/9.",
        "audio/10.", "audio/11.", "audio/12.", "audio/13.", "audio/14.", "audio/15.", "audio/16.", "audio/music_"}},
      {"Letters: the Andika font", "SIL International", "SIL Open Font License 1.1", {"fonts/"}},
      {"Sound effects", "Made by us with SoX", "our own work",
       {"audio/click.", "audio/grab.", "audio/drop.", "audio/snap."}},
      {"Backgrounds, the puzzle board and piece shapes", "Made by us", "our own work", {"ui/backdrop.", "tab"}},
  };
  return credits;
}

SettingController* BuildSettingsPanel(GameObject* canvas) {
  GameObject* host = GameObject::Create("Settings");
  host->transform().SetParent(&canvas->transform(), false);
  auto* settings = host->AddComponent<SettingController>();
  settings->settingObj = Ref<GameObject>(BuildSettings(canvas, settings));
  settings->creditObj = Ref<GameObject>(BuildCredits(canvas, settings));
  return settings;
}

}  // namespace app::grownups

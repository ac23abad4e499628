// GrownUps: the grown-ups' corner of a scene: a settings button, and behind it the settings
// panel (music on/off, credits, a rate-us button, the six links and any SettingsExtras), the
// credits page, the rate-us popup and the parent gate, which every link passes first.
//
//   app::BuildGrownUps(canvas, ui::Anchor::BottomLeft, {look::kMargin, 0});
//
// Call it once from a scene builder; it makes the settings button "settingOpen" under `parent`
// at `anchor` + `offset` (a round button of look::kGrownUpButton that opens the settings only
// after a press held for look::kHoldSeconds: a child's tap does nothing; the scenes put it in
// the bottom strip beside the banner, away from the child's buttons), and the rest on canvases of
// their own above the scene's: "GrownUps" (order 100: settings, credits, rate-us) and
// "ParentGate" (order 200), so the gate also covers panels of other features that ask it (the
// cross-promotion panel sends "PARENTGATE" "CROSSPROMO" and gets "OnGoToLink"). The panels turn
// upright with the screen (a canvas scaled by its short side) and lay themselves out again for
// each shape: wide, settings left and links right; narrow, one column.
//
// Named controls, for the runner and tests:
//   settings: "music" (its label "music/Label" reads "On" / "Off"), "credits", "RateUs",
//             "rateme", "privacy", "contactus", "likeus", "moregames", "moreApps", "closeSettings";
//             with more rows than fit, the pager "SettingsBack", "SettingsPage" ("2 / 3"),
//             "SettingsNext";
//   credits:  "closeCredits"; when its groups need more than one page, "CreditsBack", "CreditsNext";
//   rate-us:  "Star1" .. "Star5", "Rate", "CloseRate";
//   gate:     "Year" (opens the number pad: keys "0" .. "9", "Delete", "OK"), "Confirm", "CloseGate".
// A keyboard answers the gate too: digits into the year, Backspace, Enter to confirm. What each
// screen shows, in words, for a screen reader: GrownUpsMirror.h.
//
// Deployment settings (deployment/Deployment.h), with their defaults:
//   links.titleApp       "Happy Jigsaw"          links.GplayBundleId  "org.happyjigsaw.kids"
//   links.privacy        content/privacy.html    links.wxsite         content/maker/index.html
//   links.likeus         content/maker/social.html
//   links.moregames      content/store/developer.html
//   links.rateme         content/store/app.html?id=   (the bundle id is appended)
//   links.contactus      support@happyjigsaw.example  (the mailbox of the feedback mail)
//   parentGate.on        true
//   parentGate.oldestYear / parentGate.validYear    the gate's own (ParentLock.h)
// Relative addresses resolve against the maker's server (Deployment::Url); the default pages are
// placeholders under content/, served at /content/ by tools/serve_web.sh.
#pragma once

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIRect.h"

namespace app {

engine::ui::Button* BuildGrownUps(engine::GameObject* parent, engine::ui::Anchor anchor, engine::Vector2 offset);

}  // namespace app

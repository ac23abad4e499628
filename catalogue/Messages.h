// Messages: every message name the game sends or listens for, each bound to its one data kind.
//
//   MessageBus::Send(this, msg::QUESTIONOVER, 2.5f);          // compiles only with a float
//   MessageBus::AddListener(msg::QUESTIONOVER, Listener::Of(this, &AdManager::OnQuestionOver));
//
// Listeners read the data as the kind given here (AsFloat, AsBool, AsString, AsInt).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/MessageBus.h"

namespace msg {

using engine::MessageName;

// A puzzle has just been assembled (2.5 activity points for the ad scheduler).
inline constexpr MessageName<float> QUESTIONOVER{"QUESTIONOVER"};
// Scene points for the ad scheduler: 1.0 from scene and picture buttons and at launch, 8.0 when
// the cross-promotion panel closes.
inline constexpr MessageName<float> OnSceneOver{"OnSceneOver"};
// The reachability probe's result.
inline constexpr MessageName<bool> OnNetWorkCheck{"OnNetWorkCheck"};
// A button was pressed (0 from scene, picture and page buttons; 1 from the settings panel).
inline constexpr MessageName<int32_t> PopButton{"PopButton"};
// Ask the parent gate for a target code: "LIKEUS", "MOREGAMES", "PRIVACY", "CONTACTUS", "WXSITE",
// "RATING", "CROSSPROMO", "PHOTOS" (the grown-up's photos panel), or the game's own grown-up
// places "CORNER" and "REST".
inline constexpr MessageName<std::string> PARENTGATE{"PARENTGATE"};
inline constexpr MessageName<int32_t> PARENTGATEHIDE{"PARENTGATEHIDE"};
// The gate approved: the link kind "wxsite", "rateme", "privacy", "likeus", "contactus", "moregames",
// or "photos" (no link: the photos panel opens), "corner" (the parents' corner opens) and "rest"
// (the rest screen ends).
inline constexpr MessageName<std::string> PARENTGATERETURN{"PARENTGATERETURN"};
inline constexpr MessageName<int32_t> OnShakeParent{"OnShakeParent"};
inline constexpr MessageName<int32_t> OnGoToLink{"OnGoToLink"};
// Opens the rate-us popup; the settings panel's rate-us button sends it.
inline constexpr MessageName<int32_t> RATEUSPOPUP{"RATEUSPOPUP"};
// The rest screen came (true) or went (false): no ads, banner included, while it shows.
inline constexpr MessageName<bool> OnRestTime{"OnRestTime"};
// No sender in the game; its listener waits for it.
inline constexpr MessageName<int32_t> OnsetShake{"OnsetShake"};
// Sent after an ad was shown; nobody listens.
inline constexpr MessageName<int32_t> ADMOBINTERSTITIALSHOWN{"ADMOBINTERSTITIALSHOWN"};
inline constexpr MessageName<int32_t> SUPERAWESOMEINTERSTITIALSHOWN{"SUPERAWESOMEINTERSTITIALSHOWN"};
inline constexpr MessageName<int32_t> SUPERAWESOMEVIDEOSHOWN{"SUPERAWESOMEVIDEOSHOWN"};

// The parent gate's target codes ("PARENTGATE") and the link kinds it answers with
// ("PARENTGATERETURN"); "CROSSPROMO" is answered with "OnGoToLink".
namespace gatecode {
inline constexpr std::string_view WXSITE = "WXSITE", RATING = "RATING", PRIVACY = "PRIVACY", LIKEUS = "LIKEUS",
                                  CONTACTUS = "CONTACTUS", MOREGAMES = "MOREGAMES", CROSSPROMO = "CROSSPROMO",
                                  PHOTOS = "PHOTOS", CORNER = "CORNER", REST = "REST";
}  // namespace gatecode
namespace linkkind {
inline constexpr std::string_view wxsite = "wxsite", rateme = "rateme", privacy = "privacy", likeus = "likeus",
                                  contactus = "contactus", moregames = "moregames", photos = "photos",
                                  corner = "corner", rest = "rest";
}  // namespace linkkind

}  // namespace msg

// AdStage: where our two ad client libraries draw their ads, above the game.
//
// One persistent canvas "AdStage" (sorting order kSortingOrder, above every scene's canvas),
// made on first use and kept across scene loads:
//   "AdBanner"      the banner, centred in the bottom strip that the layouts keep free; one
//                   banner at a time (the owner that showed last); HideBanner only hides the
//                   owner's own.
//   "AdFullScreen"  an interstitial or a video over the whole screen: an opaque calm backdrop
//                   that takes every press (nothing beneath gets one), the creative fitted in
//                   it, a small "Ad" badge, and the large round "AdClose" button at the top
//                   centre, shown from the first frame: not over a corner, where the screens
//                   beneath keep their buttons (a second tap on it reaches nothing there). A
//                   video also has a progress bar ("AdProgress") and closes by itself at its end.
// While a full-screen ad is up the game is held: the time scale is 0 and the mixer's master
// volume is 0; both go back to what they were when it closes, before `closed` is called.
// `closed(ended)` is called once, on the main thread: ended is true when a video ran out.
//
// While a panel's dimming layer is up (ui::ScreenShade), the banner is covered by the same shade
// ("AdBannerShade"), so it does not stay bright above a dimmed screen; the full-screen ad is
// never shaded.
//
// Main thread only. Pictures are decoded here (once per creative); a creative whose picture does
// not decode is refused (ShowFullScreen returns false, ShowBanner shows nothing).
#pragma once

#include <functional>
#include <memory>

#include "platform/Math.h"
#include "platform/ads/HouseAds.h"

namespace engine::ads::AdStage {

inline constexpr int kSortingOrder = 1000;

// `size` in canvas units of the 1280 × 720 reference canvas.
bool ShowBanner(const void* owner, const std::shared_ptr<const Creative>& creative, Vector2 size);
void HideBanner(const void* owner);
bool bannerShowing();
const void* bannerOwner();
// The banner's shade as drawn now (clear when none is up).
Color bannerShade();

bool ShowFullScreen(const std::shared_ptr<const Creative>& creative, bool video, std::function<void(bool)> closed);
bool fullScreenShowing();
// What the close button does (nothing when no full-screen ad is up).
void Close();

}  // namespace engine::ads::AdStage

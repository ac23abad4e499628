// CrossPromoPanel: the cross-promotion panel of the menu, built into the scene being made.
//
// Makes the "CrossPromo" object with its CanvasCrossPromo (which fetches the feed and pictures),
// the open button "MoreApps" on `menuCanvas` (bottom left, beside the settings gear in the
// grown-ups' corner, opened by a held press like it; hidden until all 31 pictures are in), and
// the panel "CrossPromoPanel" on a canvas of its own above the menu, hidden until opened:
// background, header, close button "PromoClose", the first app's headline "PromoHeadline" with
// its button "PromoDownload", the middle banner and title, and twelve tiles "PromoApp1" ...
// "PromoApp12" (each a link button) with their icons and names "PromoName1" ... "PromoName12".
// The layout is made for the 1280 × 720 reference canvas, centred, so phones and tablets in
// landscape both fit it; the bottom strip stays free for the banner.
//
// Deployment settings ("crosspromo" section of the settings file, defaults in code):
//   crosspromo.url            the feed (default: content/crosspromo/feed.json on the maker's server)
//   crosspromo.AppID          this app's key in the feed (default "jigsaw")
//   crosspromo.OnGplay        show the open button once ready (default true)
//   crosspromo.retryPause     first pause, seconds, before the feed load is tried again (1)
//   crosspromo.retryPauseMax  the longest pause (60)
// Addresses in the feed (pictures, store links) are relative to the feed's address, so by default
// the links open the apps' pages on the same server (content/crosspromo/apps/).
#pragma once

#include "platform/GameObject.h"

class CanvasCrossPromo;

namespace app {

CanvasCrossPromo* BuildCrossPromo(engine::GameObject* menuCanvas);

}  // namespace app

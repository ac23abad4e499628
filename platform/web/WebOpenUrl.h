// WebOpenUrl: OpenUrl in the browser (see platform/OpenUrl.h): a new tab with no opener and no
// referrer, window.open(url, "_blank", "noopener,noreferrer"). Browsers open it only shortly after
// a tap or click (the game's button handlers run in the frame right after the tap, which is in
// time). The web backend installs it at start-up.
#pragma once

namespace engine {

void InstallWebUrlOpener();

}  // namespace engine

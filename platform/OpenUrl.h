// OpenUrl: shows a web page (or starts an e-mail) outside the game: the system's browser on the
// desktop, a new tab in the browser.
//
//   engine::OpenUrl("https://example.org/privacy");
//
// Only http://, https:// and mailto: addresses are opened (the scheme in any letter case, with
// something after it, and no spaces or control characters anywhere); anything else (file:,
// javascript:, a bare path, a custom scheme) is refused with a warning and false, so an address
// taken from downloaded content can neither run a local program nor a script. A page opens with
// no way back into the game (no opener, no referrer).
//
// The backend installs the way to open at start-up (SetUrlOpener): the web backend opens a new
// tab, the native one runs xdg-open, the headless runner (`jigsaw run`) only logs
// "Open URL: ADDRESS" so scripts can check it. Without an opener OpenUrl logs and returns false;
// tests install their own to see what would have been opened. The opener returns whether
// it handed the address on; what the browser then does is out of the game's hands.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

bool OpenUrl(const std::string& url);

// Whether `url` is one OpenUrl would hand on (see above).
bool IsOpenableUrl(std::string_view url);

// Replaces the opener (nullptr: none). Called only with addresses that passed IsOpenableUrl.
void SetUrlOpener(std::function<bool(const std::string& url)> opener);

}  // namespace engine

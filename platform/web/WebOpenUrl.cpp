#include "platform/web/WebOpenUrl.h"

#include <emscripten.h>

#include <string>

#include "platform/OpenUrl.h"

// With "noopener" window.open returns null even when the tab opened, so only a throw (a page
// that forbids pop-ups outright) counts as failure.
EM_JS(int, jigsaw_open_url, (const char* url), {
  try {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
  } catch (e) {
    return 0;
  }
});

namespace engine {

void InstallWebUrlOpener() {
  SetUrlOpener([](const std::string& url) { return jigsaw_open_url(url.c_str()) != 0; });
}

}  // namespace engine

// Deployment: the settings a deployment changes without a rebuild (server addresses, link
// addresses, the app's title and store id, ad units and placements, weights, thresholds, year
// bounds). They live in one JSON file read at start; every reader passes its default in code, so
// a missing file, a missing key or a value of the wrong kind leaves the default in force.
//
//   app::Deployment& d = app::Deployment::Get();
//   std::string privacy = d.String("links.privacy", d.Url("privacy.html"));
//   int every = d.Int("ads.numberOfScenesBetweenAds", 17);
//
// Keys are dotted paths into nested objects ("links.privacy" is {"links": {"privacy": ...}}).
// Which file: $JIGSAW_SETTINGS when set, else settings.json in the asset root. app::Boot reads it
// unless settings were already given (a test's LoadText, an earlier Boot); Reset() forgets them.
// A file that cannot be read or parsed is logged once and the defaults stay.
//
// "server" is the base address of the maker's web server; Url() resolves a path against it.
// Its default is the local content server (http://127.0.0.1:8080/); the browser build sets the
// page's own origin as the default instead, since the content server serves the page too.
#pragma once

#include <string>
#include <string_view>

#include "platform/Json.h"

namespace app {

class Deployment {
 public:
  static Deployment& Get();

  // Reads the settings file at `path`; false (defaults in force, one warning) when it cannot.
  bool Load(const std::string& path);
  // Takes settings from a JSON text (tests); false when it is not a JSON object.
  bool LoadText(std::string_view json);
  // Back to the defaults (tests); the next Boot reads the file again.
  void Reset();
  // Settings were given: Load was called, or LoadText succeeded, since the last Reset.
  bool given() const { return given_; }

  std::string String(std::string_view key, std::string_view fallback) const;
  int Int(std::string_view key, int fallback) const;
  float Float(std::string_view key, float fallback) const;
  bool Bool(std::string_view key, bool fallback) const;
  // The raw value at `key` (empty when missing), for lists and objects.
  engine::JsonValue Value(std::string_view key) const;

  // The maker's server, ending in "/".
  std::string server() const;
  // `path` resolved against server(); an address with a scheme is returned as it is.
  std::string Url(std::string_view path) const;
  // The server used when the settings name none (the web backend sets the page's origin).
  void SetDefaultServer(std::string address);

 private:
  engine::JsonValue doc_;
  bool given_ = false;
  std::string defaultServer_ = "http://127.0.0.1:8080/";
};

}  // namespace app

// Test support for the cross-promotion panel: a feed site on the real content server, and a
// panel that can be started and stopped in the same data folder as an app would be.
//
//   PromoSite site("7");                     // feed.json of version 7 and 31 tiny pictures
//   test::ContentServer server(site.dir.path());
//   CanvasCrossPromo* promo = StartPromo(server.Url("/feed.json"));
//   test::StepUntil(world, [&] { return promo->pictureCount() == 31; });
//   StopPromo(promo);                        // the app goes; Prefs are read again at next start
#pragma once

#if defined(__EMSCRIPTEN__)
#error "PromoSite.h needs a native build: the content server is a process"
#endif

#include <map>
#include <string>

#include "crosspromo/CanvasCrossPromo.h"
#include "crosspromo/PromoFeed.h"
#include "platform/GameObject.h"
#include "platform/ImageCodec.h"
#include "platform/Prefs.h"
#include "platform/Texture.h"
#include "support/ContentServer.h"

namespace promotest {

inline constexpr const char* kApp = "app";

// The name feed picture n carries unless told otherwise: "P1" ... "P31".
inline std::string DefaultName(int n) { return "P" + std::to_string(n); }

// A 3 × 2 picture whose colour tells picture n and the version apart.
inline std::vector<uint8_t> PicturePng(int n, int shade) {
  engine::Texture t(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) t.at(x, y) = {static_cast<uint8_t>(n * 8), static_cast<uint8_t>(shade), 90, 255};
  return engine::ImageCodec::EncodePng(t);
}

struct PromoSite {
  test::TempDir dir;
  std::map<int, std::string> names;  // overrides of DefaultName
  std::map<int, std::string> links;  // "image" + m + "LinkURLGplay"

  explicit PromoSite(const std::string& version) { Publish(version); }

  // Writes feed.json of `version` and pictures whose colour depends on it.
  void Publish(const std::string& version) {
    int shade = 0;
    for (char c : version) shade = (shade * 31 + c) & 0xff;
    std::string entry;
    for (int n = 1; n <= crosspromo::kPictureCount; ++n) {
      auto it = names.find(n);
      std::string name = it != names.end() ? it->second : DefaultName(n);
      entry += "\"" + crosspromo::NameKey(n) + "\": " + Quoted(name) + ", ";
      entry += "\"" + crosspromo::DownloadKey(n) + "\": \"pics/p" + std::to_string(n) + ".png\", ";
      std::vector<uint8_t> png = PicturePng(n, shade);
      dir.Write("pics/p" + std::to_string(n) + ".png", std::string(png.begin(), png.end()));
    }
    for (const auto& [m, link] : links) entry += "\"" + crosspromo::LinkKey(m) + "\": " + Quoted(link) + ", ";
    entry += "\"other\": 1";
    feedText = "{\"lastNetworkUpdate\": " + version + ", \"update\": " + version + ", \"" + kApp + "\": {" + entry + "}}";
    dir.Write("feed.json", feedText);
  }

  static std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "\"";
  }

  std::string feedText;
};

// A fresh start of the panel: a new object with the component, as the menu scene makes it.
inline CanvasCrossPromo* StartPromo(const std::string& url, float retryPause = 1.0f, float retryPauseMax = 60.0f) {
  engine::GameObject* go = engine::GameObject::Create("CrossPromo");
  auto* promo = go->AddComponent<CanvasCrossPromo>();
  promo->url = url;
  promo->AppID = kApp;
  promo->retryPause = retryPause;
  promo->retryPauseMax = retryPauseMax;
  return promo;
}

// The app goes away: its routines and downloads end; preferences are read again at next start.
inline void StopPromo(engine::World& world, CanvasCrossPromo* promo) {
  engine::GameObject::Destroy(&promo->gameObject());
  world.Step(2);
  engine::Prefs::Reload();
}

}  // namespace promotest

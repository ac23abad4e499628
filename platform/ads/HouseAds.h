// HouseAds: the house-ad service that both of our ad client libraries load from.
//
// One load is one HTTP GET of  SERVICE + FORMAT + ".json?" + query,  for example
//   http://127.0.0.1:8080/content/ads/interstitial.json?sdk=admob&unit=ca-app-pub-...&
//       max_ad_content_rating=G&tag_for_child_directed_treatment=1
// The query carries what the request says about itself (library, format's unit or placement,
// the request's extras, test mode) and nothing that identifies the device or the player: no
// device id, advertising id, locale, screen or clock. The answer is a JSON object:
//   {"fill": true, "creatives": [{"image": "creatives/x.png", "title": "...", "seconds": 8}]}
// or {"fill": false} (a 204 answer, or no creatives, also mean no fill). The creatives take turns
// (one counter per process); the picture is then fetched from the service too (a relative path
// only: no scheme, no "..", so a bad answer cannot send the app elsewhere) and its bytes come back
// with the answer. Pictures are decoded later, on the main thread (AdStage).
//
// Load() runs on the transport's event thread from start to end: `done` is called there once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdTransport.h"

namespace engine::ads {

struct Creative {
  std::string title;
  std::string image;             // the picture's path under the service
  std::vector<uint8_t> bytes;    // PNG or JPEG
  float seconds = 0;             // a video's length; 0 for still formats
};

struct HouseAdQuery {
  std::string sdk;      // "admob", "superawesome"
  std::string format;   // "banner", "interstitial", "video"
  std::string unit;     // ad unit or placement id
  std::vector<std::pair<std::string, std::string>> extras;
  bool test = false;
};

struct HouseAdAnswer {
  enum class Kind { Filled, NoFill, Failed };
  Kind kind = Kind::Failed;
  std::shared_ptr<const Creative> creative;  // when Filled
  std::string message;                       // when Failed (or "No fill")
};

namespace HouseAds {
// The service's address, ending in "/" (one is added). Thread-safe.
void SetServiceUrl(std::string url);
std::string serviceUrl();
std::string RequestUrl(const HouseAdQuery& query);
// Reads an answer document: Filled with `creative` chosen (no bytes yet), NoFill, or Failed.
HouseAdAnswer ParseAnswer(const std::string& text, uint64_t turn);
void Load(const std::shared_ptr<AdTransport>& transport, HouseAdQuery query,
          std::function<void(HouseAdAnswer)> done);
}  // namespace HouseAds

}  // namespace engine::ads

// SuperAwesome: our client library for the SuperAwesome network: a banner instance, and the
// interstitial and video formats by placement id, served by the house-ad service (HouseAds.h).
//
//   auto banner = SABannerAd::Create();
//   banner->enableTestMode();  banner->setConfiguration(SAConfiguration::PRODUCTION);
//   banner->setCallback([](int placement, SAEvent e) { ... });   // raised on the event thread
//   banner->load(placementId);  ... banner->play();
//   SAVideoAd::setCallback(...);  SAVideoAd::load(placementId);  SAVideoAd::play(placementId);
//
// Every load asks the service with the content rating "G" and child-directed treatment, the
// placement and the test flag; nothing about the device or the player.
//
// Events, per format, each with the placement id:
//   load    adLoaded (filled), adEmpty (no fill), adFailedToLoad (error, bad answer), or
//           adAlreadyLoaded when that placement already holds an ad; a load while one is on
//           its way is ignored.
//   play    interstitial and video: adShown, or adFailedToShow when nothing is loaded or the
//           picture cannot be shown; then adClosed when the close button is pressed; a video
//           that runs to its end raises adEnded and then adClosed. Playing uses the ad up.
//           banner: draws the loaded banner in the bottom strip (no event); close() takes it
//           away again (no event) and keeps it loaded.
//   adClicked is never raised: house ads open nothing (a tap on an ad must not lead a child out
//           of the app).
// Settings: test mode (per banner instance, and one switch each for interstitials and videos;
// off until switched on), the banner's configuration (PRODUCTION until set), landscape
// orientation for the full-screen formats, the video close button. Events come from the
// library's own thread (AdTransport.h), in order, except adEnded and adClosed, raised at once
// where the ad goes (the main thread), never behind a download; everything else is called on
// the main thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/ads/HouseAds.h"

namespace engine::ads::superawesome {

enum class SAEvent { adLoaded, adEmpty, adFailedToLoad, adAlreadyLoaded, adShown, adFailedToShow, adClicked, adEnded, adClosed };
const char* Name(SAEvent e);

enum class SAConfiguration { PRODUCTION, STAGING };
using SACallback = std::function<void(int placementId, SAEvent event)>;

class SABannerAd : public std::enable_shared_from_this<SABannerAd> {
 public:
  static std::shared_ptr<SABannerAd> Create();
  void enableTestMode() { test_ = true; }
  void disableTestMode() { test_ = false; }
  bool isTestEnabled() const { return test_; }
  void setConfiguration(SAConfiguration c) { configuration_ = c; }
  SAConfiguration configuration() const { return configuration_; }
  void setCallback(SACallback cb);
  void load(int placementId);
  void play();
  void close();
  bool hasAdAvailable() const;

 private:
  SABannerAd() = default;
  bool test_ = false;
  SAConfiguration configuration_ = SAConfiguration::PRODUCTION;
  mutable std::mutex mutex_;
  SACallback callback_;
  bool loading_ = false;
  int placement_ = 0;
  std::shared_ptr<const Creative> creative_;
};

// The full-screen formats, SAInterstitialAd and SAVideoAd: one process-wide state each. The
// close-button switch is the video's (the interstitial always has its button).
template <bool Video>
class SAFullScreenAd {
 public:
  static void setCallback(SACallback cb);
  static void load(int placementId);
  static void play(int placementId);
  static bool hasAdAvailable(int placementId);
  static void enableTestMode();
  static void disableTestMode();
  static bool isTestEnabled();
  static void setOrientationLandscape();
  static bool isLandscape();
  static void enableCloseButton();
  static bool closeButtonEnabled();
};
using SAInterstitialAd = SAFullScreenAd<false>;
using SAVideoAd = SAFullScreenAd<true>;

// The library's event thread, made on first use; a reset (tests) drops it with every setting,
// callback and loaded ad.
std::shared_ptr<AdTransport> LibraryTransport();
void ResetLibrary();

}  // namespace engine::ads::superawesome

// SuperAwesomeScript: the SuperAwesome adapter, beside the ad scheduler on its persistent object.
// One banner instance and the interstitial and video formats of our SuperAwesome client library
// (platform/ads/SuperAwesome.h), by placement id.
//
// While enabled it listens to "OnNetWorkCheck" (IsNetworkAvail) and fills five scheduler slots:
// SuperAStartBanners (ShowSuperABanner), ShowSuperAInterstitual (ShowSuperAInterstitial),
// ShowSuperAVideo (OnShowSuperAVideo), LoadSuperAVideo (OnLoadDSAVideoAds), LoadSuperAInterstitual
// (OnLoadSAInterstitial). Enabling runs OnLoadAll (test mode when TestMode, a new banner instance
// with the production configuration, landscape, the video close button, a video and an
// interstitial load) and then clears canShowAds. Loads of the full-screen formats happen only
// while IsNetworkAvail; a positive answer starts none by itself.
//
// canShowAds is one flag for both formats: true on either's load, false when either is played,
// fails to load, fails to show or is closed. A played ad sends "SUPERAWESOMEVIDEOSHOWN" or
// "SUPERAWESOMEINTERSTITIALSHOWN" (1). A closed ad of either format, and one that failed to
// show, raise AdsClosed (the log line of a close reads "adClicked for "). A banner event other
// than loaded hands the banner to AdMob ("SA BAnner Fail Admob BAckup").
//
// Events come from the library's thread and are handled on the main thread, in order.
// Changes against faults:
//  - A failed load is retried after a pause that doubles from 2 s up to 64 s (back to 2 s after a
//    load), not at once: with the service failing, the immediate retry asked it again and again
//    within the same second, for good.
//  - "Already loaded" counts as a load ("Ad already loaded for "): the load after "shown" lands
//    while the ad is up, the close clears the flag, and every later load was answered "already
//    loaded" and ignored, so the network showed nothing more for the rest of the session.
//  - An interstitial that fails to show raises AdsClosed as the video does: the scheduler had
//    hidden the banner and counted the ad as shown, and the banner stayed away until a later ad
//    closed.
#pragma once

#include <memory>

#include "ads/AdSignal.h"
#include "platform/Component.h"
#include "platform/MessageBus.h"
#include "platform/ads/SuperAwesome.h"

class SuperAwesomeScript : public engine::Component {
 public:
  int placementIdBanner = 30471;
  int placementIdInterstitial = 30473;
  int placementIdVideo = 30479;
  bool TestMode = true;
  std::shared_ptr<engine::ads::superawesome::SABannerAd> banner;
  bool canShowAds = false;
  bool IsNetworkAvail = false;

  static AdSignal AdsClosed;

  void OnEnable() override;
  void OnDisable() override;

  void OnNetWorkCheck(const engine::Message& m);
  void OnLoadAll();
  void OnLoadBanner(bool ifFirst);
  void OnLoadDSAVideoAds();
  void OnLoadSAInterstitial();
  void OnShowSuperAVideo();
  void ShowSuperAInterstitial();
  void ShowSuperABanner();
  void OnTEmpShowBannerAds();
  void OnTEmpHideBannerAds();

  void OnBannerEvent(int placementId, engine::ads::superawesome::SAEvent e);
  void OnVideoEvent(int placementId, engine::ads::superawesome::SAEvent e);
  void OnInterstitialEvent(int placementId, engine::ads::superawesome::SAEvent e);

  // The pause before the next retry of a failed load, per format (seconds).
  float videoRetryDelay() const { return videoRetry_; }
  float interstitialRetryDelay() const { return interstitialRetry_; }

 private:
  void OnFullScreenEvent(int placementId, engine::ads::superawesome::SAEvent e, bool video);
  engine::Routine RetryLoad(bool video, float seconds);
  bool PlayIfLoaded(void (*play)(int), int placementId, engine::MessageName<int32_t> shown);
  float videoRetry_ = 2, interstitialRetry_ = 2;
};

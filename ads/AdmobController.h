// AdmobController: the AdMob adapter, beside the ad scheduler on its persistent object. Owns one
// banner view at the bottom and one interstitial of our AdMob client library
// (platform/ads/MobileAds.h), both loaded with requests that carry "max_ad_content_rating" "G".
//
// While enabled it fills five scheduler slots: LoadAdmobInterstitual ("loading AdmobInterstitual",
// load), InitAds ("Init Admob", load the banner), ShowAdmobInterstitual (below), StartBanners
// ("Starting BAnners", canStartBanner, show the banner), DestroyBanners (hide it). Enabling also
// clears admobInterstitualReceived and runs the set-up: a fresh banner view (the old one is
// destroyed) of the adaptive full-width size, the interstitial, the five library handlers, and
// the first interstitial load. The banner is not loaded by the set-up.
//
// Show request: with an interstitial loaded, "Showing AdmobInterstitual", InterstitualIsLoaded,
// show, admobInterstitualReceived false, "ADMOBINTERSTITIALSHOWN" (1) and, 3.0 s of real time
// later whether or not it was closed, a new load. Without: a load at once, "No Ad Loaded " and
// InterstitualNotLoaded (the scheduler asks SuperAwesome).
//
// Library events, raised on the library's thread, are handed to the main thread and handled
// there in order: banner loaded (shown when canStartBanner), banner failed ("Banner Failed to
// load: " + message, BannerNotLoaded), interstitial loaded (admobInterstitualReceived), failed
// ("Interstitial Failed to load: " + message, flag false), closed ("OnClose Ads", AdsClosed, flag
// false). Failures are not retried here.
#pragma once

#include <memory>
#include <string>

#include "ads/AdSDKInterface.h"
#include "ads/AdSignal.h"
#include "platform/Component.h"
#include "platform/ads/MobileAds.h"

class AdmobController : public engine::Component, public AdSDKInterface {
 public:
  // The maker's ad units; deployment settings.
  std::string admobAndroidBanner = "ca-app-pub-7000000000000001/1000000001";
  std::string admobAndroidInterstitual = "ca-app-pub-7000000000000001/1000000002";
  std::string admobIOSBanner = "ca-app-pub-7000000000000001/1000000003";
  std::string admobIOSInterstitual = "ca-app-pub-7000000000000001/1000000004";

  std::string adUnitId_Banner;
  std::string adUnitId_Interstitial;
  engine::ads::admob::AdRequest request_Banner;
  engine::ads::admob::AdRequest request_Interstitial;
  std::shared_ptr<engine::ads::admob::BannerView> bannerView;
  std::shared_ptr<engine::ads::admob::InterstitialAd> interstitial;
  bool admobInterstitualReceived = false;
  bool canStartBanner = false;
  bool isSetup = false;

  static AdSignal InterstitualNotLoaded, InterstitualIsLoaded, BannerNotLoaded, AdsClosed;

  void OnEnable() override;
  void OnDisable() override;

  void cacheInterstitual() override;
  void ifNoInterstitual() override {}

  void HandleLoadAdmobInterstitual();
  void HandleInitAds();
  void HandleShowAdmobInterstitual();
  void HandleStartBanners();
  void HandleDestoryBanners();
  void OnTempShowBanner();
  void OnTempHideBanner();

  void HandleBannerLoaded();
  void HandleBannerFailToLoad(const std::string& message);
  void HandleinterstitialReceivedAdEvent();
  void HandleinterstitialFailReceivedAdEvent(const std::string& message);
  void OnInterstitialClosedHandler();

 private:
  void OnSetupAdmob();
  engine::Routine callLoadInterstitual();
  void Detach();
  int bannerLoadedId_ = 0, bannerFailedId_ = 0, interLoadedId_ = 0, interFailedId_ = 0, interClosedId_ = 0;
};

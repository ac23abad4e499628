// AdManager: the ad scheduler. It decides when a full-screen ad (interstitial or video) is due and
// which network shows it, starts the banner and brings it back after a full-screen ad, and reads
// the remote ad configuration. One persistent instance, on the scene object that also carries the
// two adapters (AdmobController, SuperAwesomeScript), which it reaches as sibling components and
// through the ten operation slots below that they fill while enabled.
//
// Counting (bus messages): "QUESTIONOVER" adds to adPoints; at numberOfActivitiesBetweenAds they
// go back to 0 and an ad becomes due (isAdsReady), nothing is shown. "OnSceneOver" adds to
// scenePoints; at numberOfScenesBetweenAds an ad becomes due and OnCheckAds tries one; only a
// shown ad sets scenePoints to 0, so after a failed try the next "OnSceneOver" tries again.
// "OnNetWorkCheck" sets IsNetworkAvail; without it nothing is ever shown.
//
// OnCheckAds draws randomAd from 1..99 and returns false unless IsNetworkAvail and isAdsReady.
// Bands, in this order, each "r <= upper end": AdMob (A = AdmobWeight, "Going Admob Ads"), the
// SuperAwesome interstitial (A + I, "Going SA Ads Interstitial"), the SuperAwesome video
// (A + I + V, "Going SA Ads Video"). A network with nothing loaded gets a load (the interstitial
// band asks for a video load, the video band for an interstitial load) and the try returns false.
// A loaded one: adPoints 0, isAdsReady false, show, hide the banner, true. Above every band: an
// AdMob show request, false, nothing reset.
//
// Configuration (at the first frame): GET `url`; a success (progress exactly 1, no error) logs
// "good", takes "update" as jsonVersion and, when it is new (shell/SharedVersion.h: it differs
// from the stored "jsonversion", which the cross-promotion feed shares, or from the version of
// the cached document), stores it and writes the text to the cache "/JsonFile.json" in the data
// folder; then the
// document is read from the cache (or downloaded again when there is none): weights
// "interstitial" -> "admob", "saVideo", "saIntertitial" (decimal integers) and the banner owner
// "banners" -> "admobBanner", "saBanner" (on when "True"); a missing key or a bad weight stops the
// reading there and no banner set-up follows; so does a document without "update". A failed
// request keeps the scene's values and sets the banner up anyway. Banner set-up: 1.0 s later,
// StartBanners + InitAds for AdMob, or SuperAStartBanners for SuperAwesome; then the AdMob
// interstitial is loaded.
//
// After a full-screen ad closes (OnAdsWasClosed): "Ads Closed", isAdsReady false, and 0.3 s later
// the music plays again when it is on, the puzzle screen (if loaded) moves on to the next picture
// ("Reset Game"), both counters are 0 and the banner of its owner shows again.
//
// The rest screen (corner/RestTime.h): "OnRestTime" true hides the banner and holds every ad (no
// try, no banner back after an ad, a banner set-up waits); false brings the banner back.
//
// Changes from the rules as first written, each against a fault:
//  - A cached document that is not JSON is downloaded again instead of being read (it would
//    stop every later start's reading while the version stays the same).
//  - The second download counts only without an error (an error page was cached as the document).
//  - A version is also new when the cached document carries another one: with the feed's version
//    equal to this one, whichever check stored it first left the other's cache stale for good.
//  - Each SuperAwesome banner fall-back waits twice as long as the one before (1 s, 2 s, ... 64 s):
//    with both banners failing, the fall-backs went round every second for good.
#pragma once

#include <functional>
#include <string>

#include "ads/AdSignal.h"
#include "platform/Component.h"
#include "platform/Json.h"
#include "platform/MessageBus.h"
#include "platform/Object.h"

class AdManager : public engine::Component {
 public:
  // Scene settings, with the game's values (app/AdsSetup.h lets the deployment change them).
  // Thresholds: a menu arrival brings 17 scene points (the button home, or the click keeper at
  // launch, and the 16 picture buttons) and nothing else in play sends any, so 51 makes the first
  // try on the third menu arrival: never at launch, never inside a puzzle. A shown ad (and its
  // close) starts the count over, so the next needs three more menu arrivals (fewer when the
  // cross-promotion panel is closed on the way: 8 points each). A try that finds nothing loaded
  // keeps the points: every later scene change tries again (up to 17 in one arrival) until one
  // shows. The weights fill the draw (45 + 40 + 14 = 99): a draw above them would ask AdMob to
  // show without starting the count over. Seven activity points are three finished puzzles (2.5
  // each): they make an ad due but show nothing on their own.
  int AdmobWeight = 45;
  int SuperAIntertitialWeight = 40;
  int SuperAVideoWeight = 14;
  int numberOfActivitiesBetweenAds = 7;
  int numberOfScenesBetweenAds = 51;
  std::string url = "http://127.0.0.1:8080/content/crosspromo/MarivelJsonFile.json";

  float adPoints = 0;
  float scenePoints = 0;
  int randomAd = 0;
  bool isAdsReady = false;
  bool IsNetworkAvail = false;
  bool admobBanner = true;
  bool saBanner = false;
  std::string jsonVersion;
  std::string JsonString;
  engine::JsonValue itemData;

  // The operation slots the adapters fill.
  static AdSignal InitAds, StartBanners, DestroyBanners, LoadAdmobInterstitual, ShowAdmobInterstitual,
      SuperAStartBanners, ShowSuperAInterstitual, ShowSuperAVideo, LoadSuperAVideo, LoadSuperAInterstitual;

  static AdManager* instance();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnQuestionOver(const engine::Message& m);
  void OnSceneOver(const engine::Message& m);
  void OnNetWorkCheck(const engine::Message& m);
  void OnRestTime(const engine::Message& m);
  bool OnCheckAds();
  void chooseNetwork();
  void OnSaFailToLoadBanner();
  void AdmobInterstitualNotLoaded();
  void AdmobBannerNotLoaded();
  void SAVideoAdsNotLoaded();
  void SAInterstitualAdsNotLoaded();
  void OnAdsWasClosed();
  // The cache file's full path.
  static std::string CachePath();

 private:
  engine::Routine OnCheckUpdate();
  engine::Routine OnStartJson();
  bool OnDoneLoadedJson();
  engine::Routine DelaySetup(float seconds);
  engine::Routine delayBackAudio();
  void loadAllInterstituals();
  // One band of the attempt: its log line, then a show (and true) or the not-ready load (false).
  bool TryBand(const char* line, bool ready, const AdSignal& show, const std::function<void()>& notReady);
  void HideBanner();
  void OnGobackBanner();

  static engine::Ref<AdManager> _instance;
  bool kept_ = false;
  int bannerFallbacks_ = 0;
  bool resting_ = false;
  bool bannerWaits_ = false;  // the banner's set-up came during a rest
};

#include "ads/SuperAwesomeScript.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "catalogue/Messages.h"

using namespace engine;
using namespace engine::ads::superawesome;

AdSignal SuperAwesomeScript::AdsClosed;

namespace {
constexpr float kFirstRetry = 2, kLastRetry = 64;

// A library callback handed to the main thread; skipped there once the adapter is gone.
SACallback OnMain(SuperAwesomeScript* self, void (SuperAwesomeScript::*handler)(int, SAEvent)) {
  Ref<SuperAwesomeScript> ref(self);
  return [ref, handler](int placement, SAEvent e) {
    MainThread::Post([ref, handler, placement, e] {
      if (SuperAwesomeScript* s = ref.get()) (s->*handler)(placement, e);
    });
  };
}
}  // namespace

void SuperAwesomeScript::OnEnable() {
  MessageBus::AddListener(msg::OnNetWorkCheck, Listener::Of(this, &SuperAwesomeScript::OnNetWorkCheck), true);
  AdManager::SuperAStartBanners.Add(this, [this] { ShowSuperABanner(); });
  AdManager::ShowSuperAInterstitual.Add(this, [this] { ShowSuperAInterstitial(); });
  AdManager::ShowSuperAVideo.Add(this, [this] { OnShowSuperAVideo(); });
  AdManager::LoadSuperAVideo.Add(this, [this] { OnLoadDSAVideoAds(); });
  AdManager::LoadSuperAInterstitual.Add(this, [this] { OnLoadSAInterstitial(); });
  OnLoadAll();
  canShowAds = false;
}

void SuperAwesomeScript::OnDisable() {
  MessageBus::RemoveListener(msg::OnNetWorkCheck, Listener::Of(this, &SuperAwesomeScript::OnNetWorkCheck), true);
  AdManager::SuperAStartBanners.Remove(this);
  AdManager::ShowSuperAInterstitual.Remove(this);
  AdManager::ShowSuperAVideo.Remove(this);
  AdManager::LoadSuperAVideo.Remove(this);
  AdManager::LoadSuperAInterstitual.Remove(this);
}

void SuperAwesomeScript::OnNetWorkCheck(const Message& m) { IsNetworkAvail = m.AsBool(); }

void SuperAwesomeScript::OnLoadAll() {
  if (TestMode) {
    SAInterstitialAd::enableTestMode();
    SAVideoAd::enableTestMode();
  }
  OnLoadBanner(true);
  SAInterstitialAd::setOrientationLandscape();
  SAVideoAd::setOrientationLandscape();
  SAVideoAd::enableCloseButton();
  OnLoadDSAVideoAds();
  OnLoadSAInterstitial();
}

void SuperAwesomeScript::OnLoadBanner(bool ifFirst) {
  if (ifFirst) {
    banner = SABannerAd::Create();
    if (TestMode) banner->enableTestMode();
    banner->setConfiguration(SAConfiguration::PRODUCTION);
    banner->setCallback(OnMain(this, &SuperAwesomeScript::OnBannerEvent));
  } else if (banner) {
    banner->load(placementIdBanner);
  }
}

void SuperAwesomeScript::OnLoadDSAVideoAds() {
  if (IsNetworkAvail) SAVideoAd::load(placementIdVideo);
  SAVideoAd::setCallback(OnMain(this, &SuperAwesomeScript::OnVideoEvent));
}

void SuperAwesomeScript::OnLoadSAInterstitial() {
  if (IsNetworkAvail) SAInterstitialAd::load(placementIdInterstitial);
  SAInterstitialAd::setCallback(OnMain(this, &SuperAwesomeScript::OnInterstitialEvent));
}

void SuperAwesomeScript::OnBannerEvent(int, SAEvent e) {
  Log::Info(std::string("Banner Event ") + Name(SAEvent::adLoaded) + " " + Name(e));
  if (e == SAEvent::adLoaded) {
    if (banner) banner->play();
    return;
  }
  Log::Info("SA BAnner Fail Admob BAckup");
  if (auto* manager = GetComponent<AdManager>()) manager->OnSaFailToLoadBanner();
}

void SuperAwesomeScript::OnVideoEvent(int placementId, SAEvent e) { OnFullScreenEvent(placementId, e, true); }
void SuperAwesomeScript::OnInterstitialEvent(int placementId, SAEvent e) { OnFullScreenEvent(placementId, e, false); }

void SuperAwesomeScript::OnFullScreenEvent(int placementId, SAEvent e, bool video) {
  const std::string id = std::to_string(placementId);
  auto loadAgain = [this, video] {
    if (!IsNetworkAvail) return;
    if (video) SAVideoAd::load(placementIdVideo);
    else SAInterstitialAd::load(placementIdInterstitial);
  };
  float& retry = video ? videoRetry_ : interstitialRetry_;
  switch (e) {
    case SAEvent::adLoaded:
      Log::Info("Ad loaded for " + id);
      canShowAds = true;
      retry = kFirstRetry;
      break;
    case SAEvent::adAlreadyLoaded:
      // The load that followed "shown" may land while the ad is still up; the close then clears
      // the flag and every later load is answered this way. The ad is there: it may be shown.
      Log::Info("Ad already loaded for " + id);
      canShowAds = true;
      break;
    case SAEvent::adFailedToLoad:
      Log::Info("adFailedToLoad for " + id);
      canShowAds = false;
      if (IsNetworkAvail) {
        StartCoroutine(RetryLoad(video, retry));
        retry = std::min(retry * 2, kLastRetry);
      }
      break;
    case SAEvent::adShown:
      Log::Info("adShown for " + id);
      loadAgain();
      break;
    case SAEvent::adFailedToShow:
      Log::Info("adFailedToShow for " + id);
      canShowAds = false;
      // Reported as a close in both formats: the scheduler has hidden the banner for it.
      AdsClosed.Invoke();
      loadAgain();
      break;
    case SAEvent::adClosed:
      Log::Info("adClicked for " + id);
      canShowAds = false;
      AdsClosed.Invoke();
      loadAgain();
      break;
    default:
      break;
  }
}

Routine SuperAwesomeScript::RetryLoad(bool video, float seconds) {
  co_await WaitForSecondsRealtime(seconds);
  if (!IsNetworkAvail) co_return;
  if (video) SAVideoAd::load(placementIdVideo);
  else SAInterstitialAd::load(placementIdInterstitial);
}

bool SuperAwesomeScript::PlayIfLoaded(void (*play)(int), int placementId, engine::MessageName<int32_t> shown) {
  if (!canShowAds) return false;
  play(placementId);
  canShowAds = false;
  MessageBus::Send(this, shown, 1);
  return true;
}

void SuperAwesomeScript::OnShowSuperAVideo() {
  if (!PlayIfLoaded(&SAVideoAd::play, placementIdVideo, msg::SUPERAWESOMEVIDEOSHOWN)) {
    Log::Info("Fail Show SA Video");
    ShowSuperAInterstitial();
  }
  Log::Info("Now trying to Load SA Video");
  OnLoadDSAVideoAds();
}

void SuperAwesomeScript::ShowSuperAInterstitial() {
  if (!PlayIfLoaded(&SAInterstitialAd::play, placementIdInterstitial, msg::SUPERAWESOMEINTERSTITIALSHOWN))
    Log::Info("Fail Show SA Interstitial");
  Log::Info("Now trying to Load SA Interstitial");
  OnLoadSAInterstitial();
}

void SuperAwesomeScript::ShowSuperABanner() {
  bool available = banner && banner->hasAdAvailable();
  Log::Info(std::string("Show SA Banner is ") + (available ? "True" : "False"));
  if (available) banner->play();
  else OnLoadBanner(false);
}

void SuperAwesomeScript::OnTEmpShowBannerAds() {
  if (banner && banner->hasAdAvailable()) {
    banner->play();
  } else {
    OnLoadBanner(true);
    OnLoadBanner(false);
  }
}

void SuperAwesomeScript::OnTEmpHideBannerAds() {
  if (banner) banner->close();
}

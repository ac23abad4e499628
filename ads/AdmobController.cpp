#include "ads/AdmobController.h"

#include "ads/AdManager.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/MessageBus.h"
#include "catalogue/Messages.h"

using namespace engine;
using namespace engine::ads::admob;

AdSignal AdmobController::InterstitualNotLoaded, AdmobController::InterstitualIsLoaded,
    AdmobController::BannerNotLoaded, AdmobController::AdsClosed;

namespace {
constexpr const char* kRatingKey = "max_ad_content_rating";
constexpr const char* kRating = "G";

// A library event, handed to the main thread; skipped there once the adapter is gone.
template <class... A>
auto OnMain(AdmobController* self, void (AdmobController::*handler)(A...)) {
  Ref<AdmobController> ref(self);
  return [ref, handler](auto... args) {
    MainThread::Post([ref, handler, args...] {
      if (AdmobController* c = ref.get()) (c->*handler)(args...);
    });
  };
}
}  // namespace

void AdmobController::OnEnable() {
  AdManager::LoadAdmobInterstitual.Add(this, [this] { HandleLoadAdmobInterstitual(); });
  AdManager::InitAds.Add(this, [this] { HandleInitAds(); });
  AdManager::ShowAdmobInterstitual.Add(this, [this] { HandleShowAdmobInterstitual(); });
  AdManager::StartBanners.Add(this, [this] { HandleStartBanners(); });
  AdManager::DestroyBanners.Add(this, [this] { HandleDestoryBanners(); });
  admobInterstitualReceived = false;
  OnSetupAdmob();
}

void AdmobController::OnDisable() {
  AdManager::LoadAdmobInterstitual.Remove(this);
  AdManager::InitAds.Remove(this);
  AdManager::ShowAdmobInterstitual.Remove(this);
  AdManager::StartBanners.Remove(this);
  AdManager::DestroyBanners.Remove(this);
  if (isSetup) Detach();
}

void AdmobController::Detach() {
  if (bannerView) {
    bannerView->OnBannerAdLoadFailed.Remove(bannerFailedId_);
    bannerView->OnBannerAdLoaded.Remove(bannerLoadedId_);
  }
  if (interstitial) {
    interstitial->OnAdLoaded.Remove(interLoadedId_);
    interstitial->OnAdFailedToLoad.Remove(interFailedId_);
    interstitial->OnAdClosed.Remove(interClosedId_);
  }
}

void AdmobController::OnSetupAdmob() {
  adUnitId_Banner = admobAndroidBanner;
  if (bannerView) bannerView->Destroy();
  AdSize size = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
  bannerView = BannerView::Create(adUnitId_Banner, size, AdPosition::Bottom);
  request_Banner = AdRequest::Builder().AddExtra(kRatingKey, kRating).Build();
  bannerFailedId_ = bannerView->OnBannerAdLoadFailed.Add(OnMain(this, &AdmobController::HandleBannerFailToLoad));
  bannerLoadedId_ = bannerView->OnBannerAdLoaded.Add(OnMain(this, &AdmobController::HandleBannerLoaded));

  adUnitId_Interstitial = admobAndroidInterstitual;
  interstitial = InterstitialAd::Create(adUnitId_Interstitial);
  interLoadedId_ = interstitial->OnAdLoaded.Add(OnMain(this, &AdmobController::HandleinterstitialReceivedAdEvent));
  interFailedId_ = interstitial->OnAdFailedToLoad.Add(OnMain(this, &AdmobController::HandleinterstitialFailReceivedAdEvent));
  interClosedId_ = interstitial->OnAdClosed.Add(OnMain(this, &AdmobController::OnInterstitialClosedHandler));

  request_Interstitial = AdRequest::Builder().AddExtra(kRatingKey, kRating).Build();
  interstitial->LoadAd(request_Interstitial);
  isSetup = true;
}

void AdmobController::cacheInterstitual() {
  if (interstitial) interstitial->LoadAd(request_Interstitial);
}

void AdmobController::HandleLoadAdmobInterstitual() {
  Log::Info("loading AdmobInterstitual");
  if (interstitial) interstitial->LoadAd(request_Interstitial);
}

void AdmobController::HandleInitAds() {
  Log::Info("Init Admob");
  if (bannerView) bannerView->LoadAd(request_Banner);
}

void AdmobController::HandleShowAdmobInterstitual() {
  if (admobInterstitualReceived) {
    Log::Info("Showing AdmobInterstitual");
    InterstitualIsLoaded.Invoke();
    if (interstitial) interstitial->Show();
    admobInterstitualReceived = false;
    MessageBus::Send(this, msg::ADMOBINTERSTITIALSHOWN, 1);
    StartCoroutine(callLoadInterstitual());
  } else {
    HandleLoadAdmobInterstitual();
    Log::Info("No Ad Loaded ");
    InterstitualNotLoaded.Invoke();
  }
}

Routine AdmobController::callLoadInterstitual() {
  // Real time: the game is held while the ad is up, and the reload must not wait for the close.
  co_await WaitForSecondsRealtime(3.0f);
  HandleLoadAdmobInterstitual();
}

void AdmobController::HandleStartBanners() {
  Log::Info("Starting BAnners");
  canStartBanner = true;
  if (bannerView) bannerView->Show();
}

void AdmobController::HandleDestoryBanners() {
  if (bannerView) bannerView->Hide();
}

void AdmobController::OnTempShowBanner() {
  if (bannerView) bannerView->Show();
}

void AdmobController::OnTempHideBanner() {
  if (bannerView) bannerView->Hide();
}

void AdmobController::HandleBannerLoaded() {
  if (canStartBanner && bannerView) bannerView->Show();
}

void AdmobController::HandleBannerFailToLoad(const std::string& message) {
  Log::Info("Banner Failed to load: " + message);
  BannerNotLoaded.Invoke();
}

void AdmobController::HandleinterstitialReceivedAdEvent() { admobInterstitualReceived = true; }

void AdmobController::HandleinterstitialFailReceivedAdEvent(const std::string& message) {
  Log::Info("Interstitial Failed to load: " + message);
  admobInterstitualReceived = false;
}

void AdmobController::OnInterstitialClosedHandler() {
  Log::Info("OnClose Ads");
  AdsClosed.Invoke();
  admobInterstitualReceived = false;
}

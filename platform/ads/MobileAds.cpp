#include "platform/ads/MobileAds.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/ads/AdStage.h"

namespace engine::ads::admob {

std::shared_ptr<AdTransport> LibraryTransport() { return ads::LibraryTransport("admob"); }

void ResetLibrary() {
  DropLibraryTransport("admob");
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  int w = width;
  if (w == FullWidth || w <= 0) {
    // The canvas's width in canvas units: the reference 1280 × 720, expanded to the screen's shape.
    float sw = static_cast<float>(std::max(1, Screen::width())), sh = static_cast<float>(std::max(1, Screen::height()));
    w = static_cast<int>(sw / std::min(sw / 1280.0f, sh / 720.0f));
  }
  w = std::min(w, 728);
  AdSize s;
  s.width = w;
  s.height = std::clamp(static_cast<int>(w * 0.15f), 50, 90);
  return s;
}

bool AdSlotState::isLoaded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return creative_ != nullptr;
}

std::shared_ptr<const Creative> AdSlotState::creative() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return creative_;
}

void AdSlotState::Forget() {
  std::lock_guard<std::mutex> lock(mutex_);
  creative_.reset();
}

void AdSlotState::StartLoad(const AdRequest& request, std::function<void(bool, std::string)> done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (loading_) return;
    loading_ = true;
  }
  HouseAdQuery q;
  q.sdk = "admob";
  q.format = format_;
  q.unit = unit_;
  q.extras = request.extras();
  q.extras.emplace_back("tag_for_child_directed_treatment", "1");
  std::weak_ptr<AdSlotState> weak = weak_from_this();
  HouseAds::Load(LibraryTransport(), q, [weak, done](HouseAdAnswer a) {
    auto self = weak.lock();
    if (!self) return;
    bool ok = a.kind == HouseAdAnswer::Kind::Filled;
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->loading_ = false;
      if (ok) self->creative_ = a.creative;
    }
    done(ok, ok ? std::string() : a.message);
  });
}

std::shared_ptr<BannerView> BannerView::Create(std::string unitId, AdSize size, AdPosition) {
  return std::shared_ptr<BannerView>(new BannerView(std::move(unitId), size));
}

void BannerView::LoadAd(const AdRequest& request) {
  if (destroyed_) return;
  std::weak_ptr<BannerView> weak = std::static_pointer_cast<BannerView>(shared_from_this());
  StartLoad(request, [weak](bool ok, std::string message) {
    auto self = weak.lock();
    if (!self) return;
    // A shown banner takes the new creative on the main thread, before the handlers hear of it.
    MainThread::Post([weak] {
      if (auto s = weak.lock()) s->Refresh();
    });
    if (ok) self->OnBannerAdLoaded.Raise();
    else self->OnBannerAdLoadFailed.Raise(message);
  });
}

void BannerView::Refresh() {
  if (visible_ && !destroyed_ && isLoaded()) AdStage::ShowBanner(this, creative(), {float(size_.width), float(size_.height)});
  else AdStage::HideBanner(this);
}

void BannerView::Show() {
  visible_ = true;
  Refresh();
}

void BannerView::Hide() {
  visible_ = false;
  Refresh();
}

void BannerView::Destroy() {
  destroyed_ = true;
  visible_ = false;
  Refresh();
}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string unitId) {
  return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(unitId)));
}

void InterstitialAd::LoadAd(const AdRequest& request) {
  std::weak_ptr<InterstitialAd> weak = std::static_pointer_cast<InterstitialAd>(shared_from_this());
  StartLoad(request, [weak](bool ok, std::string message) {
    auto self = weak.lock();
    if (!self) return;
    if (ok) self->OnAdLoaded.Raise();
    else self->OnAdFailedToLoad.Raise(message);
  });
}

void InterstitialAd::Show() {
  std::shared_ptr<const Creative> c = creative();
  if (!c) return;
  Forget();
  std::weak_ptr<InterstitialAd> weak = std::static_pointer_cast<InterstitialAd>(shared_from_this());
  // Raised at once, on the thread that saw the close (the player's tap on the main thread), not
  // handed to the event thread: a download there may hold it for many seconds, and the game
  // would meanwhile go on under an ad it believes is still up.
  auto closed = [weak](bool) {
    if (auto s = weak.lock()) s->OnAdClosed.Raise();
  };
  if (!AdStage::ShowFullScreen(c, false, closed)) {
    Log::Warning("Interstitial could not be shown: " + c->image);
    closed(false);
  }
}

}  // namespace engine::ads::admob

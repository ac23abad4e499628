// MobileAds: our client library for the AdMob network: a banner view and an interstitial, loaded
// with requests from a builder, served by the house-ad service (HouseAds.h).
//
//   auto size = AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
//   auto banner = BannerView::Create(unitId, size, AdPosition::Bottom);
//   AdRequest request = AdRequest::Builder().AddExtra("max_ad_content_rating", "G").Build();
//   banner->OnBannerAdLoaded.Add([] { ... });        // raised on the library's event thread
//   banner->LoadAd(request);  banner->Show();          // show may come before the load
//
// Requests. Every load asks the service with the request's extras, and always with child-
// directed treatment ("tag_for_child_directed_treatment=1": this library only serves a children's
// app); nothing else about the device or the player is sent.
//
// Behaviour:
//   BannerView    LoadAd: asynchronous; a load while one is on its way is ignored. Raises
//                 OnBannerAdLoaded, or OnBannerAdLoadFailed("No fill" or the failure). Show/Hide
//                 set whether it is drawn (in the AdStage's bottom strip) and may be called at
//                 any time; a shown banner appears once loaded. Destroy hides it for good.
//   InterstitialAd  LoadAd: as above (OnAdLoaded / OnAdFailedToLoad(message)). IsLoaded: loaded
//                 and not shown since. Show: puts it in front of the game (AdStage) and clears
//                 IsLoaded; nothing when none is loaded. OnAdClosed when the player closes it
//                 (also at once, after a warning, if its picture cannot be shown, so the caller
//                 is never left waiting).
// Events come from the library's own thread (AdTransport.h), in the order they happened, except
// OnAdClosed, raised at once where the close is seen (the main thread) so that no download on
// that thread can hold it back.
// Everything else is called on the main thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/ads/AdEvent.h"
#include "platform/ads/HouseAds.h"

namespace engine::ads::admob {

struct AdSize {
  static constexpr int FullWidth = -1;
  int width = 320, height = 50;  // canvas units
  // The anchored banner for the current screen: the given width (FullWidth: the canvas's whole
  // width, at most 728 for the creative's shape) and a height of 15 % of it, between 50 and 90.
  static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

enum class AdPosition { Top, Bottom };

class AdRequest {
 public:
  class Builder {
   public:
    Builder& AddExtra(std::string key, std::string value) {
      extras_.emplace_back(std::move(key), std::move(value));
      return *this;
    }
    AdRequest Build() const { return AdRequest(extras_); }

   private:
    std::vector<std::pair<std::string, std::string>> extras_;
  };
  AdRequest() = default;
  const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }

 private:
  explicit AdRequest(std::vector<std::pair<std::string, std::string>> e) : extras_(std::move(e)) {}
  std::vector<std::pair<std::string, std::string>> extras_;
};

// What a format shares: its unit, the load in flight, the creative it holds.
class AdSlotState : public std::enable_shared_from_this<AdSlotState> {
 public:
  bool isLoaded() const;
  const std::string& unitId() const { return unit_; }

 protected:
  AdSlotState(std::string unit, std::string format) : unit_(std::move(unit)), format_(std::move(format)) {}
  // Starts a load unless one is on its way; `done(ok, message)` runs on the event thread.
  void StartLoad(const AdRequest& request, std::function<void(bool, std::string)> done);
  std::shared_ptr<const Creative> creative() const;
  void Forget();

 private:
  std::string unit_, format_;
  mutable std::mutex mutex_;
  bool loading_ = false;
  std::shared_ptr<const Creative> creative_;
};

class BannerView : public AdSlotState {
 public:
  static std::shared_ptr<BannerView> Create(std::string unitId, AdSize size, AdPosition position);
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  bool isVisible() const { return visible_; }
  AdSize size() const { return size_; }

  AdEvent<> OnBannerAdLoaded;
  AdEvent<std::string> OnBannerAdLoadFailed;

 private:
  BannerView(std::string unit, AdSize size) : AdSlotState(std::move(unit), "banner"), size_(size) {}
  void Refresh();
  AdSize size_;
  bool visible_ = false, destroyed_ = false;
};

class InterstitialAd : public AdSlotState {
 public:
  static std::shared_ptr<InterstitialAd> Create(std::string unitId);
  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return isLoaded(); }
  void Show();

  AdEvent<> OnAdLoaded;
  AdEvent<std::string> OnAdFailedToLoad;
  AdEvent<> OnAdClosed;

 private:
  explicit InterstitialAd(std::string unit) : AdSlotState(std::move(unit), "interstitial") {}
};

// The library's event thread, made on first use; tests drop it so the next use makes a fresh one.
std::shared_ptr<AdTransport> LibraryTransport();
void ResetLibrary();

}  // namespace engine::ads::admob

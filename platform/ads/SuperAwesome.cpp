#include "platform/ads/SuperAwesome.h"

#include <map>

#include "platform/Runtime.h"
#include "platform/ads/AdStage.h"

namespace engine::ads::superawesome {

namespace {


HouseAdQuery Query(const char* format, int placement, bool test) {
  HouseAdQuery q;
  q.sdk = "superawesome";
  q.format = format;
  q.unit = std::to_string(placement);
  q.extras = {{"max_ad_content_rating", "G"}, {"tag_for_child_directed_treatment", "1"}};
  q.test = test;
  return q;
}

SAEvent EventOf(const HouseAdAnswer& a) {
  switch (a.kind) {
    case HouseAdAnswer::Kind::Filled: return SAEvent::adLoaded;
    case HouseAdAnswer::Kind::NoFill: return SAEvent::adEmpty;
    default: return SAEvent::adFailedToLoad;
  }
}

// One full-screen format (interstitial or video).
struct Format : std::enable_shared_from_this<Format> {
  explicit Format(const char* n, bool v) : name(n), video(v) {}
  const char* name;
  bool video;
  std::mutex mutex;
  SACallback callback;
  std::map<int, std::shared_ptr<const Creative>> loaded;
  std::map<int, bool> loading;
  bool test = false, landscape = false, closeButton = false;

  void Raise(int placement, SAEvent e) {
    SACallback cb;
    {
      std::lock_guard<std::mutex> lock(mutex);
      cb = callback;
    }
    if (cb) cb(placement, e);
  }
  void RaiseLater(int placement, SAEvent e) {
    std::weak_ptr<Format> weak = weak_from_this();
    LibraryTransport()->Run([weak, placement, e] {
      if (auto f = weak.lock()) f->Raise(placement, e);
    });
  }
  void Load(int placement) {
    bool test_, already = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (loading[placement]) return;
      already = loaded[placement] != nullptr;
      if (!already) loading[placement] = true;
      test_ = test;
    }
    if (already) {
      RaiseLater(placement, SAEvent::adAlreadyLoaded);
      return;
    }
    std::weak_ptr<Format> weak = weak_from_this();
    HouseAds::Load(LibraryTransport(), Query(name, placement, test_), [weak, placement](HouseAdAnswer a) {
      auto f = weak.lock();
      if (!f) return;
      {
        std::lock_guard<std::mutex> lock(f->mutex);
        f->loading[placement] = false;
        if (a.kind == HouseAdAnswer::Kind::Filled) f->loaded[placement] = a.creative;
      }
      f->Raise(placement, EventOf(a));
    });
  }
  void Play(int placement) {
    std::shared_ptr<const Creative> c;
    {
      std::lock_guard<std::mutex> lock(mutex);
      c = loaded[placement];
      loaded[placement].reset();
    }
    std::weak_ptr<Format> weak = weak_from_this();
    bool isVideo = video;
    // Raised at once, where the close is seen (see MobileAds' interstitial: not behind a
    // download on the event thread).
    auto closed = [weak, placement, isVideo](bool ended) {
      auto f = weak.lock();
      if (!f) return;
      if (isVideo && ended) f->Raise(placement, SAEvent::adEnded);
      f->Raise(placement, SAEvent::adClosed);
    };
    if (c && AdStage::ShowFullScreen(c, video, closed)) {
      RaiseLater(placement, SAEvent::adShown);
      return;
    }
    RaiseLater(placement, SAEvent::adFailedToShow);
  }
  bool Has(int placement) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = loaded.find(placement);
    return it != loaded.end() && it->second;
  }
};

std::shared_ptr<Format>& FormatOf(bool video) {
  static std::shared_ptr<Format> formats[2] = {std::make_shared<Format>("interstitial", false),
                                               std::make_shared<Format>("video", true)};
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    Runtime::Get().resetHooks.push_back([] { ResetLibrary(); });
  }
  return formats[video ? 1 : 0];
}

}  // namespace

const char* Name(SAEvent e) {
  switch (e) {
    case SAEvent::adLoaded: return "adLoaded";
    case SAEvent::adEmpty: return "adEmpty";
    case SAEvent::adFailedToLoad: return "adFailedToLoad";
    case SAEvent::adAlreadyLoaded: return "adAlreadyLoaded";
    case SAEvent::adShown: return "adShown";
    case SAEvent::adFailedToShow: return "adFailedToShow";
    case SAEvent::adClicked: return "adClicked";
    case SAEvent::adEnded: return "adEnded";
    case SAEvent::adClosed: return "adClosed";
  }
  return "";
}

std::shared_ptr<AdTransport> LibraryTransport() { return ads::LibraryTransport("superawesome"); }

void ResetLibrary() {
  DropLibraryTransport("superawesome");
  FormatOf(false) = std::make_shared<Format>("interstitial", false);
  FormatOf(true) = std::make_shared<Format>("video", true);
}

// ---- banner ----

std::shared_ptr<SABannerAd> SABannerAd::Create() { return std::shared_ptr<SABannerAd>(new SABannerAd()); }

void SABannerAd::setCallback(SACallback cb) {
  std::lock_guard<std::mutex> lock(mutex_);
  callback_ = std::move(cb);
}

void SABannerAd::load(int placementId) {
  std::weak_ptr<SABannerAd> weak = weak_from_this();
  auto raise = [weak](int placement, SAEvent e) {
    auto self = weak.lock();
    if (!self) return;
    SACallback cb;
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      cb = self->callback_;
    }
    if (cb) cb(placement, e);
  };
  bool already = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (loading_) return;
    already = creative_ && placement_ == placementId;
    if (!already) loading_ = true;
  }
  if (already) {
    LibraryTransport()->Run([raise, placementId] { raise(placementId, SAEvent::adAlreadyLoaded); });
    return;
  }
  HouseAds::Load(LibraryTransport(), Query("banner", placementId, test_), [weak, raise, placementId](HouseAdAnswer a) {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard<std::mutex> lock(self->mutex_);
      self->loading_ = false;
      if (a.kind == HouseAdAnswer::Kind::Filled) {
        self->creative_ = a.creative;
        self->placement_ = placementId;
      }
    }
    raise(placementId, EventOf(a));
  });
}

bool SABannerAd::hasAdAvailable() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return creative_ != nullptr;
}

void SABannerAd::play() {
  std::shared_ptr<const Creative> c;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    c = creative_;
  }
  if (c) AdStage::ShowBanner(this, c, {728, 90});
}

void SABannerAd::close() { AdStage::HideBanner(this); }

// ---- interstitial and video ----

template <bool V>
void SAFullScreenAd<V>::setCallback(SACallback cb) {
  auto& f = FormatOf(V);
  std::lock_guard<std::mutex> lock(f->mutex);
  f->callback = std::move(cb);
}
template <bool V> void SAFullScreenAd<V>::load(int p) { FormatOf(V)->Load(p); }
template <bool V> void SAFullScreenAd<V>::play(int p) { FormatOf(V)->Play(p); }
template <bool V> bool SAFullScreenAd<V>::hasAdAvailable(int p) { return FormatOf(V)->Has(p); }
template <bool V> void SAFullScreenAd<V>::enableTestMode() { FormatOf(V)->test = true; }
template <bool V> void SAFullScreenAd<V>::disableTestMode() { FormatOf(V)->test = false; }
template <bool V> bool SAFullScreenAd<V>::isTestEnabled() { return FormatOf(V)->test; }
template <bool V> void SAFullScreenAd<V>::setOrientationLandscape() { FormatOf(V)->landscape = true; }
template <bool V> bool SAFullScreenAd<V>::isLandscape() { return FormatOf(V)->landscape; }
template <bool V> void SAFullScreenAd<V>::enableCloseButton() { FormatOf(V)->closeButton = true; }
template <bool V> bool SAFullScreenAd<V>::closeButtonEnabled() { return FormatOf(V)->closeButton; }

template class SAFullScreenAd<false>;
template class SAFullScreenAd<true>;

}  // namespace engine::ads::superawesome

#include "ads/AdManager.h"

#include <algorithm>
#include <cstdint>

#include "ads/AdmobController.h"
#include "ads/SuperAwesomeScript.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PersistentSingleton.h"
#include "platform/Random.h"
#include "platform/WebRequest.h"
#include "catalogue/Messages.h"
#include "shell/MusicManager.h"
#include "catalogue/Names.h"
#include "shell/OnPuzzleStart.h"
#include "play/GameController.h"
#include "shell/SharedVersion.h"

using namespace engine;

Ref<AdManager> AdManager::_instance;
AdSignal AdManager::InitAds, AdManager::StartBanners, AdManager::DestroyBanners,
    AdManager::LoadAdmobInterstitual, AdManager::ShowAdmobInterstitual, AdManager::SuperAStartBanners,
    AdManager::ShowSuperAInterstitual, AdManager::ShowSuperAVideo, AdManager::LoadSuperAVideo,
    AdManager::LoadSuperAInterstitual;

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// A weight: a decimal integer, as a JSON number or a string of digits.
bool ReadWeight(const JsonValue& v, int& out) {
  if (!v.exists()) return false;
  int a = v.AsInt(0), b = v.AsInt(1);
  if (a != b) return false;
  out = a;
  return true;
}
}  // namespace

AdManager* AdManager::instance() { return FindInstance(_instance); }

std::string AdManager::CachePath() { return Files::persistentDataPath() + std::string(names::file::adConfigCache); }

void AdManager::Awake() { kept_ = KeepFirstInstance(_instance, this); }

void AdManager::OnEnable() {
  if (!kept_) return;
  AdmobController::InterstitualNotLoaded.Add(this, [this] { AdmobInterstitualNotLoaded(); });
  AdmobController::BannerNotLoaded.Add(this, [this] { AdmobBannerNotLoaded(); });
  AdmobController::AdsClosed.Add(this, [this] { OnAdsWasClosed(); });
  SuperAwesomeScript::AdsClosed.Add(this, [this] { OnAdsWasClosed(); });
  MessageBus::AddListener(msg::QUESTIONOVER, Listener::Of(this, &AdManager::OnQuestionOver), true);
  MessageBus::AddListener(msg::OnSceneOver, Listener::Of(this, &AdManager::OnSceneOver), true);
  MessageBus::AddListener(msg::OnNetWorkCheck, Listener::Of(this, &AdManager::OnNetWorkCheck), true);
  MessageBus::AddListener(msg::OnRestTime, Listener::Of(this, &AdManager::OnRestTime), true);
}

void AdManager::OnDisable() {
  AdmobController::InterstitualNotLoaded.Remove(this);
  AdmobController::BannerNotLoaded.Remove(this);
  AdmobController::AdsClosed.Remove(this);
  SuperAwesomeScript::AdsClosed.Remove(this);
  MessageBus::RemoveListener(msg::QUESTIONOVER, Listener::Of(this, &AdManager::OnQuestionOver), true);
  MessageBus::RemoveListener(msg::OnSceneOver, Listener::Of(this, &AdManager::OnSceneOver), true);
  MessageBus::RemoveListener(msg::OnNetWorkCheck, Listener::Of(this, &AdManager::OnNetWorkCheck), true);
  MessageBus::RemoveListener(msg::OnRestTime, Listener::Of(this, &AdManager::OnRestTime), true);
}

void AdManager::Start() {
  if (!kept_) return;
  _instance = this;
  StartCoroutine(OnCheckUpdate());
}

void AdManager::OnDestroy() {
  if (_instance.get() == this) _instance.reset();
}

// ---- configuration ----

Routine AdManager::OnCheckUpdate() {
  auto req = WebRequest::Get(url);
  req->Send();
  co_await req->Wait();
  if (!(req->progress() == 1.0f && req->error().empty())) {
    StartCoroutine(DelaySetup(1.0f));
    co_return;
  }
  Log::Info("good");
  std::string text = req->text();
  JsonValue doc = Json::Parse(text);
  if (!doc.ok() || !doc.has("update")) co_return;
  jsonVersion = doc["update"].text();
  if (SharedVersion::IsNew(jsonVersion, CachePath(), "update")) {
    SharedVersion::Store(jsonVersion);
    JsonString = text;
    Files::WriteText(CachePath(), JsonString);
  }
  co_await OnStartJson();
}

Routine AdManager::OnStartJson() {
  if (Files::Exists(CachePath())) {
    std::string cached = Files::ReadText(CachePath()).value_or("");
    JsonValue doc = Json::Parse(cached);
    if (doc.isObject()) {
      JsonString = cached;
      itemData = doc;
      OnDoneLoadedJson();
      co_return;
    }
    Log::Warning("Ad configuration cache is unreadable; downloading it again");
  }
  auto req = WebRequest::Get(url);
  req->Send();
  co_await req->Wait();
  if (!(req->progress() == 1.0f && req->error().empty())) co_return;
  JsonString = req->text();
  Files::WriteText(CachePath(), JsonString);
  itemData = Json::Parse(JsonString);
  OnDoneLoadedJson();
}

bool AdManager::OnDoneLoadedJson() {
  JsonValue inter = itemData["interstitial"];
  if (!ReadWeight(inter["admob"], AdmobWeight)) return false;
  if (!ReadWeight(inter["saVideo"], SuperAVideoWeight)) return false;
  if (!ReadWeight(inter["saIntertitial"], SuperAIntertitialWeight)) return false;
  JsonValue banners = itemData["banners"];
  if (!banners["admobBanner"].exists()) return false;
  admobBanner = banners["admobBanner"].text() == "True";
  if (!banners["saBanner"].exists()) return false;
  saBanner = banners["saBanner"].text() == "True";
  Log::Info(std::string("added to load  Admob - ") + TrueFalse(admobBanner) + " SA - " + TrueFalse(saBanner));
  Log::Info(std::string("Admob Banner : ") + TrueFalse(admobBanner));
  Log::Info(std::string("SA Banner : ") + TrueFalse(saBanner));
  Log::Info("Admob Weight : " + std::to_string(AdmobWeight));
  Log::Info("SA Video Weight : " + std::to_string(SuperAVideoWeight));
  Log::Info("SA Intertitial Weight : " + std::to_string(SuperAIntertitialWeight));
  StartCoroutine(DelaySetup(1.0f));
  return true;
}

Routine AdManager::DelaySetup(float seconds) {
  co_await WaitForSeconds(seconds);
  if (resting_) {
    bannerWaits_ = true;  // set up when the rest is over
    co_return;
  }
  if (admobBanner) {
    StartBanners.Invoke();
    InitAds.Invoke();
  } else if (saBanner) {
    Log::Info("Admanager SA Start Banners");
    SuperAStartBanners.Invoke();
  }
  loadAllInterstituals();
}

void AdManager::loadAllInterstituals() { LoadAdmobInterstitual.Invoke(); }

// ---- counting and the attempt ----

void AdManager::OnQuestionOver(const Message& m) {
  adPoints += m.AsFloat();
  if (adPoints >= static_cast<float>(numberOfActivitiesBetweenAds)) {
    adPoints = 0;
    isAdsReady = true;
  }
}

void AdManager::OnSceneOver(const Message& m) {
  scenePoints += m.AsFloat();
  if (scenePoints >= static_cast<float>(numberOfScenesBetweenAds)) {
    isAdsReady = true;
    if (OnCheckAds()) scenePoints = 0;
  }
}

void AdManager::OnNetWorkCheck(const Message& m) { IsNetworkAvail = m.AsBool(); }

bool AdManager::OnCheckAds() {
  randomAd = Random::Range(1, 100);
  if (!IsNetworkAvail || !isAdsReady || resting_) return false;
  // Summed wide: weights near the integer limit would overflow the bands' ends.
  const int64_t A = AdmobWeight, I = SuperAIntertitialWeight, V = SuperAVideoWeight;
  auto* admob = GetComponent<AdmobController>();
  auto* sa = GetComponent<SuperAwesomeScript>();
  const bool saReady = sa && sa->canShowAds;
  if (randomAd <= A)
    return TryBand("Going Admob Ads", admob && admob->admobInterstitualReceived, ShowAdmobInterstitual,
                   [] { LoadAdmobInterstitual.Invoke(); });
  if (randomAd <= A + I)
    return TryBand("Going SA Ads Interstitial", saReady, ShowSuperAInterstitual, [this] { SAVideoAdsNotLoaded(); });
  if (randomAd <= A + I + V)
    return TryBand("Going SA Ads Video", saReady, ShowSuperAVideo, [this] { SAInterstitualAdsNotLoaded(); });
  ShowAdmobInterstitual.Invoke();
  return false;
}

bool AdManager::TryBand(const char* line, bool ready, const AdSignal& show, const std::function<void()>& notReady) {
  Log::Info(line);
  if (!ready) {
    notReady();
    return false;
  }
  adPoints = 0;
  isAdsReady = false;
  show.Invoke();
  HideBanner();
  return true;
}

void AdManager::chooseNetwork() {
  randomAd = Random::Range(1, 100);
  Log::Info("Ad choice number is " + std::to_string(randomAd));
  if (!IsNetworkAvail) return;
  // Summed wide: weights near the integer limit would overflow the bands' ends.
  const int64_t A = AdmobWeight, I = SuperAIntertitialWeight, V = SuperAVideoWeight;
  if (randomAd <= A) ShowAdmobInterstitual.Invoke();
  else if (randomAd <= A + I) ShowSuperAInterstitual.Invoke();
  else if (randomAd <= A + I + V) ShowSuperAVideo.Invoke();
  else ShowAdmobInterstitual.Invoke();
}

void AdManager::HideBanner() {
  if (admobBanner) {
    if (auto* a = GetComponent<AdmobController>()) a->OnTempHideBanner();
  } else if (saBanner) {
    if (auto* s = GetComponent<SuperAwesomeScript>()) s->OnTEmpHideBannerAds();
  }
}

void AdManager::OnRestTime(const Message& m) {
  bool resting = m.AsBool();
  if (resting == resting_) return;
  resting_ = resting;
  if (resting) {
    HideBanner();
  } else if (bannerWaits_) {
    bannerWaits_ = false;
    StartCoroutine(DelaySetup(0));
  } else {
    OnGobackBanner();
  }
}

void AdManager::OnGobackBanner() {
  if (resting_) return;
  if (admobBanner) {
    if (auto* a = GetComponent<AdmobController>()) a->OnTempShowBanner();
  } else if (saBanner) {
    if (auto* s = GetComponent<SuperAwesomeScript>()) s->OnTEmpShowBannerAds();
  }
}

// ---- notifications and fall-backs ----

void AdManager::OnSaFailToLoadBanner() {
  admobBanner = true;
  saBanner = false;
  float wait = static_cast<float>(1 << std::min(bannerFallbacks_, 6));
  ++bannerFallbacks_;
  StartCoroutine(DelaySetup(wait));
}

void AdManager::AdmobInterstitualNotLoaded() {
  if (!ShowSuperAVideo.empty()) ShowSuperAVideo.Invoke();
  else if (!ShowSuperAInterstitual.empty()) ShowSuperAInterstitual.Invoke();
}

void AdManager::AdmobBannerNotLoaded() { SuperAStartBanners.Invoke(); }
void AdManager::SAVideoAdsNotLoaded() { LoadSuperAVideo.Invoke(); }
void AdManager::SAInterstitualAdsNotLoaded() { LoadSuperAInterstitual.Invoke(); }

void AdManager::OnAdsWasClosed() {
  Log::Info("Ads Closed");
  isAdsReady = false;
  StartCoroutine(delayBackAudio());
}

Routine AdManager::delayBackAudio() {
  // Real time: the game may still be held when the ad's close arrives.
  co_await WaitForSecondsRealtime(0.3f);
  if (GameObject* music = GameObject::Find(names::object::MusicManager)) {
    auto* keeper = music->GetComponent<MusicManager>();
    auto* source = music->GetComponent<AudioSource>();
    if (keeper && keeper->musicStatus && source) source->Play();
  }
  if (GameObject* game = GameObject::Find(names::object::GameManager)) {
    // A puzzle the child has under way (started once the ad was gone) is never thrown away.
    auto* screen = game->GetComponent<OnPuzzleStart>();
    GameController* play = screen ? screen->PuzGameController.get() : nullptr;
    if (play && play->enabled() && play->puzzle && !play->gameFinished) {
      Log::Info("Reset Game skipped: a puzzle is under way");
    } else {
      Log::Info("Reset Game");
      if (screen) screen->OnGenerate();
    }
  }
  adPoints = 0;
  scenePoints = 0;
  OnGobackBanner();
}

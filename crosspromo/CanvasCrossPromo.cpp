#include "crosspromo/CanvasCrossPromo.h"

#include <cstring>
#include <memory>
#include <vector>

#include "crosspromo/PromoFeed.h"
#include "platform/Files.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/OpenUrl.h"
#include "platform/Sprite.h"
#include "platform/WebRequest.h"
#include "catalogue/Messages.h"
#include "catalogue/Names.h"
#include "shell/ParentLock.h"
#include "shell/SharedVersion.h"

using namespace engine;
using namespace crosspromo;

void CanvasCrossPromo::OnEnable() {
  MessageBus::AddListener(msg::OnGoToLink, Listener::Of(this, &CanvasCrossPromo::OnGoToLink));
}

void CanvasCrossPromo::OnDisable() {
  MessageBus::RemoveListener(msg::OnGoToLink, Listener::Of(this, &CanvasCrossPromo::OnGoToLink));
}

void CanvasCrossPromo::Start() {
  if (auto* panel = CrossPromoCanvas.get()) panel->SetActive(false);
  if (auto* button = btnReady.get()) button->SetActive(false);
  IsReady = false;
  UIObj.assign(kPictureCount + 1, nullptr);
  AppName.assign(kPictureCount + 1, std::string());
  saveImage = Files::persistentDataPath() + "/";
  pause_ = RetryPause(retryPause, retryPauseMax);
  Track(StartCoroutine(OnCheckUpdate()));
  Track(StartCoroutine(OnStart(0)));
}

namespace {
// A complete answer with a status below 400; an error page is no feed, whatever it holds.
bool Fetched(const WebRequest& req) { return req.progress() == 1.0f && req.error().empty(); }
}  // namespace

std::string CanvasCrossPromo::VersionOf(const std::string& text) const {
  JsonValue doc = Json::Parse(text);
  return doc[kVersionKey].text();
}

Routine CanvasCrossPromo::OnCheckUpdate() {
  auto req = WebRequest::Get(url);
  req->set_maxBodyBytes(kMaxFeedBytes);
  req->Send();
  co_await req->Wait();
  if (!Fetched(*req)) {
    Log::Info("Cross-promotion update check failed: " + req->error());
    co_return;
  }
  JsonValue doc = Json::Parse(req->text());
  JsonValue version = doc[kVersionKey];
  if (!version.exists() || version.isNull()) {
    Log::Warning("Cross-promotion feed has no lastNetworkUpdate; nothing stored");
    co_return;
  }
  jsonVersion = version.text();
  const std::string cache = saveImage + std::string(kFeedFile);
  if (!SharedVersion::IsNew(jsonVersion, cache, kVersionKey)) co_return;
  SharedVersion::Store(jsonVersion);
  JsonString = req->text();
  if (!Files::WriteText(cache, JsonString))
    Log::Warning("Cannot write the cross-promotion feed cache");
}

Routine CanvasCrossPromo::OnStart(float pause) {
  if (pause > 0) co_await WaitForSecondsRealtime(pause);
  std::string cache = saveImage + std::string(kFeedFile);
  if (Files::Exists(cache)) {
    std::string cached = Files::ReadText(cache).value_or("");
    if (IsFeed(cached)) {
      JsonString = std::move(cached);
      jsonVersion = VersionOf(JsonString);
      OnDoneDownloadJson();
      co_return;
    }
    Log::Warning("Cross-promotion feed cache is unreadable; downloading it again");
  }
  auto req = WebRequest::Get(url);
  req->set_maxBodyBytes(kMaxFeedBytes);
  req->Send();
  co_await req->Wait();
  if (!Fetched(*req)) {
    Log::Info("Cross-promotion feed not loaded: " + req->error());
    co_return;
  }
  if (!IsFeed(req->text())) {
    Log::Warning("Cross-promotion feed answer is no feed (a sign-in page?); nothing stored");
    co_return;
  }
  JsonString = req->text();
  jsonVersion = VersionOf(JsonString);
  if (!Files::WriteText(cache, JsonString)) Log::Warning("Cannot write the cross-promotion feed cache");
  OnDoneDownloadJson();
}

void CanvasCrossPromo::OnDoneDownloadJson() {
  itemData = Json::Parse(JsonString);
  if (!itemData.ok()) Log::Warning("Cross-promotion feed is not a JSON document");
  for (int n = 1; n <= kPictureCount; ++n) Track(StartCoroutine(btn(n - 1, n, generation_)));
}

std::string CanvasCrossPromo::getItem(const std::string& name, const std::string& type) const {
  JsonValue entry = itemData[name];
  if (entry.size() == 0) return {};
  return entry[type].text();
}

Routine CanvasCrossPromo::btn(int slot, int number, int generation) {
  std::string name = getItem(AppID, NameKey(number));
  AppName[slot] = name;
  if (name.empty()) co_return;
  // The file is named once, for the feed this picture belongs to: an update check that brings
  // a new version meanwhile must not file this (older) picture under the new version's name.
  std::string path = saveImage + PictureFile(AppID, name, jsonVersion);
  if (Files::Exists(path)) {
    std::optional<std::vector<uint8_t>> bytes = Files::ReadBytes(path);
    TexturePtr picture = bytes ? ImageCodec::Decode(*bytes, name) : nullptr;
    if (picture) {
      UIObj[slot] = picture;
      co_return;
    }
    Log::Warning("Cross-promotion picture " + path + " is damaged; downloading it again");
  }
  std::string address = getItem(AppID, DownloadKey(number));
  if (address.empty()) co_return;
  auto req = WebRequest::Get(Resolve(url, address));
  req->set_maxBodyBytes(kMaxPictureBytes);
  req->Send();
  co_await req->Wait();
  if (generation != generation_) co_return;
  if (Fetched(*req)) {
    pause_.Succeeded();
    TexturePtr picture = ImageCodec::Decode(req->bytes(), name);
    if (!picture) {
      Log::Warning("Cross-promotion picture " + address + " is not an image");
      co_return;
    }
    UIObj[slot] = picture;
    // A PNG that decoded is filed as it came: the same pixels, without encoding them again (most
    // of a second of a phone's main thread for a large picture).
    std::vector<uint8_t> fetched = req->bytes();
    bool png = fetched.size() >= 8 && std::memcmp(fetched.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
    if (!Files::WriteBytes(path, png ? fetched : ImageCodec::EncodePng(*picture)))
      Log::Warning("Cannot write the cross-promotion picture " + path);
    co_return;
  }
  Log::Warning(req->error() + " " + AppID + " " + address);
  RestartFeedLoad();
}

void CanvasCrossPromo::RestartFeedLoad() {
  ++generation_;
  for (int id : routines_) StopCoroutine(id);
  routines_.clear();
  float pause = pause_.Failed();
  Log::Info("Cross-promotion feed load starts again in " + std::to_string(pause) + " s");
  Track(StartCoroutine(OnStart(pause)));
}

int CanvasCrossPromo::pictureCount() const {
  int n = 0;
  for (int k = 0; k < kPictureCount && k < static_cast<int>(UIObj.size()); ++k) n += UIObj[k] ? 1 : 0;
  return n;
}

ui::Image* CanvasCrossPromo::Element(int slot) const {
  switch (slot) {
    case 0: return Background.get();
    case 1: return Header.get();
    case 2: return closebtn.get();
    case 3: return MainHeadline.get();
    case 4: return MainDownLoadBtn.get();
    case 5: return WhiteLine.get();
    case 6: return WhiteLineText.get();
    default: break;
  }
  if (slot < 7 || slot >= kPictureCount) return nullptr;
  int j = (slot - 7) / 2;
  return (slot - 7) % 2 == 0 ? Iconbg[j].get() : Icon[j].get();
}

void CanvasCrossPromo::LateUpdate() {
  if (IsReady && !showing && showBtn) {
    for (int k = 0; k < kPictureCount; ++k) {
      const TexturePtr& picture = UIObj[k];
      if (!picture) continue;
      Rect whole{0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height())};
      if (ui::Image* element = Element(k)) element->sprite = Sprite::Create(picture, whole, {0.5f, 0.5f});
      if (k >= 8 && (k - 8) % 2 == 0)
        if (ui::Text* label = IconName[(k - 8) / 2].get()) label->set_text(AppName[k]);
    }
    showing = true;
  }
  if (!IsReady && !UIObj.empty() && pictureCount() == kPictureCount) {
    IsReady = true;
    showing = false;
    if (OnGplay)
      if (auto* button = btnReady.get()) button->SetActive(true);
  }
}

void CanvasCrossPromo::startShowing() {
  showBtn = true;
  if (auto* panel = CrossPromoCanvas.get()) panel->SetActive(true);
}

void CanvasCrossPromo::OnDestroyClose() {
  MessageBus::Send(this, msg::OnSceneOver, 8.0f);
  showBtn = false;
  if (auto* panel = CrossPromoCanvas.get()) panel->SetActive(false);
}

void CanvasCrossPromo::pressBtnLink(int m) {
  linktogo = getItem(AppID, LinkKey(m));
  Log::Info("Cross-promotion link " + std::to_string(m) + ": " + linktogo);
  if (linktogo.empty()) return;
  MessageBus::Send(this, msg::PARENTGATE, std::string("CROSSPROMO"));
}

void CanvasCrossPromo::OnGoToLink(const Message& message) {
  if (linktogo.empty()) return;
  // Anything can send "OnGoToLink" on the bus; only the parent gate's own approval opens a link.
  if (!ParentLock::IsApproving(message.sender)) {
    Log::Warning("Not opening the cross-promotion link " + linktogo + ": the answer did not come from the parent gate");
    return;
  }
  std::string address = Resolve(url, linktogo);
  if (!IsWebAddress(address)) {
    Log::Warning("Not opening the cross-promotion link " + linktogo + ": only http and https are opened");
    return;
  }
  OpenUrl(address);
}

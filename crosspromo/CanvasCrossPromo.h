// CanvasCrossPromo: the panel that shows the maker's other apps, from a downloaded feed.
//
// Data side. When it starts, two routines run side by side:
//   - the update check (OnCheckUpdate) fetches `url`; when the feed's "lastNetworkUpdate" is new
//     (SharedVersion.h: it differs from the stored "jsonversion", which the ad scheduler shares,
//     or from the version of the cached feed), it stores the new version and writes the feed to
//     the cache file "crosspromo.json" in the data folder. The panel on screen keeps what it
//     has; the new feed is used from the next start.
//   - the feed load (OnStart) reads the cache file, or when there is none fetches `url` and writes
//     it there, then starts the 31 picture loads (btn). Each picture comes from its versioned
//     cache file (AppID + "_" + name + "_v" + version + ".png", see PromoFeed.h) or is downloaded
//     and written there; files of older versions stay. Slot n - 1 of UIObj receives picture n.
//     A picture's file name is fixed when its load starts, so one that arrives after the update
//     check stored a newer version is still filed under its own feed's version. A cached file
//     that no longer decodes is fetched again; a download that is no image leaves the slot empty.
//   A picture download that fails (an error status, no connection, a timeout) stops every
//   routine of the panel and starts the feed load again, after a pause that doubles with each
//   failure in a row (retryPause up to retryPauseMax, real seconds) and starts over after a
//   download that succeeds; without it a server that is down would be asked again every frame.
//
// Screen side. The open button (btnReady) shows in the frame in which the 31st picture arrives,
// if OnGplay. startShowing() (the open button) shows CrossPromoCanvas; in the first frame it is
// open, every picture goes on its image element and the twelve names on their labels, once.
// OnDestroyClose() (the close button) sends "OnSceneOver" with 8.0 and hides the panel.
// pressBtnLink(m) keeps the feed's link "image" + m + "LinkURLGplay" and asks the parent gate
// ("PARENTGATE" with "CROSSPROMO"); a link button without a link asks nothing. The gate answers
// "OnGoToLink" only on approval, and only then is the link opened: an "OnGoToLink" that the gate
// did not send itself (ParentLock::IsApproving) is refused with a warning.
//
// Outside input: names and the version become cache file names only through PromoFeed's safe
// form; links and picture addresses may be relative to the feed's address, and a link is opened
// only when it is an http or https address. A response with an error status is never cached, nor
// is an answer that is no feed (PromoFeed.h: a Wi-Fi sign-in page served with status 200); a
// cache file that is no feed (cut short) is passed over and the feed fetched again.
//
// The per-frame steps run in LateUpdate, after the routines, so a picture that arrives in a frame
// shows the button in that same frame. The component must sit on an object that stays active
// (the panel itself is hidden and shown): routines end when their object is deactivated.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "crosspromo/RetryPause.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/MessageBus.h"
#include "platform/Object.h"
#include "platform/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class CanvasCrossPromo : public engine::Component {
 public:
  static constexpr int kApps = 12;

  // Settings.
  std::string url;     // the feed document
  std::string AppID;   // this app's entry in the feed
  bool OnGplay = true;
  float retryPause = 1.0f;
  float retryPauseMax = 60.0f;

  // Scene elements (optional; a missing one is skipped).
  engine::Ref<engine::GameObject> CrossPromoCanvas;
  engine::Ref<engine::GameObject> btnReady;
  engine::Ref<engine::ui::Image> Background, Header, closebtn, MainHeadline, MainDownLoadBtn, WhiteLine, WhiteLineText;
  std::array<engine::Ref<engine::ui::Image>, kApps> Iconbg;
  std::array<engine::Ref<engine::ui::Image>, kApps> Icon;
  std::array<engine::Ref<engine::ui::Text>, kApps> IconName;

  // State.
  std::string JsonString;
  engine::JsonValue itemData;
  std::string jsonVersion;
  std::string saveImage;
  std::vector<engine::TexturePtr> UIObj;  // 32 slots, 0 to 30 used
  std::vector<std::string> AppName;       // 32 names, by slot
  bool IsReady = false;
  bool showing = false;
  bool showBtn = false;
  std::string linktogo;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;

  void startShowing();
  void OnDestroyClose();
  void pressBtnLink(int m);
  void OnGoToLink(const engine::Message& message);

  // The text form of member `type` of the feed's member `name`; empty when `name` has no members.
  std::string getItem(const std::string& name, const std::string& type) const;
  // How many of the 31 slots hold a picture.
  int pictureCount() const;
  // The picture number the link buttons pass for app icon j (0 to 11), and for the headline.
  static int IconLinkNumber(int j) { return 9 + 2 * j; }
  static constexpr int kHeadlineLinkNumber = 4;

 private:
  engine::Routine OnCheckUpdate();
  engine::Routine OnStart(float pause);
  void OnDoneDownloadJson();
  engine::Routine btn(int slot, int number, int generation);
  // Stops the update check, the feed load and every picture load, then starts the feed load
  // again after the pause this failure earns.
  void RestartFeedLoad();
  void Track(int id) { routines_.push_back(id); }
  std::string VersionOf(const std::string& text) const;
  engine::ui::Image* Element(int slot) const;

  crosspromo::RetryPause pause_;
  std::vector<int> routines_;  // ids of the panel's running routines
  int generation_ = 0;         // grows at each restart; older picture loads then do nothing
};

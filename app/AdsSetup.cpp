#include "app/AdsSetup.h"

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "ads/NetWorkCheck.h"
#include "ads/SuperAwesomeScript.h"
#include "deployment/Deployment.h"
#include "platform/GameObject.h"
#include "platform/ads/HouseAds.h"

using namespace engine;

namespace app {

void BuildAdKeeper() {
  const Deployment& d = Deployment::Get();
  ads::HouseAds::SetServiceUrl(d.Url(d.String("ads.service", "content/ads/")));
  const std::string config = d.Url(d.String("ads.config", "content/crosspromo/MarivelJsonFile.json"));

  GameObject* go = GameObject::Create("AdManager");
  auto* manager = go->AddComponent<AdManager>();
  manager->url = config;
  manager->AdmobWeight = d.Int("ads.AdmobWeight", manager->AdmobWeight);
  manager->SuperAIntertitialWeight = d.Int("ads.SuperAIntertitialWeight", manager->SuperAIntertitialWeight);
  manager->SuperAVideoWeight = d.Int("ads.SuperAVideoWeight", manager->SuperAVideoWeight);
  manager->numberOfScenesBetweenAds = d.Int("ads.numberOfScenesBetweenAds", manager->numberOfScenesBetweenAds);
  manager->numberOfActivitiesBetweenAds = d.Int("ads.numberOfActivitiesBetweenAds", manager->numberOfActivitiesBetweenAds);

  auto* admob = go->AddComponent<AdmobController>();
  admob->admobAndroidBanner = d.String("ads.admob.banner", admob->admobAndroidBanner);
  admob->admobAndroidInterstitual = d.String("ads.admob.interstitial", admob->admobAndroidInterstitual);
  admob->admobIOSBanner = d.String("ads.admob.iosBanner", admob->admobIOSBanner);
  admob->admobIOSInterstitual = d.String("ads.admob.iosInterstitial", admob->admobIOSInterstitual);

  auto* sa = go->AddComponent<SuperAwesomeScript>();
  sa->placementIdBanner = d.Int("ads.superawesome.banner", sa->placementIdBanner);
  sa->placementIdInterstitial = d.Int("ads.superawesome.interstitial", sa->placementIdInterstitial);
  sa->placementIdVideo = d.Int("ads.superawesome.video", sa->placementIdVideo);
  sa->TestMode = d.Bool("ads.TestMode", sa->TestMode);

  go->AddComponent<NetWorkCheck>()->url_ = config;
}

}  // namespace app

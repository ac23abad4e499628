// AdsSetup: the persistent ad object of the game, built with the keepers at start-up.
//
// One scene object "AdManager" carrying the scheduler (AdManager), the two network adapters
// (AdmobController, SuperAwesomeScript) and the reachability probe (NetWorkCheck), so the probe runs
// once per process. Its settings come from the deployment settings' "ads" section:
//
//   ads.config   "content/crosspromo/MarivelJsonFile.json"  the remote configuration (also probed)
//   ads.service  "content/ads/"                              the house-ad service
//   ads.AdmobWeight, ads.SuperAIntertitialWeight, ads.SuperAVideoWeight,
//   ads.numberOfScenesBetweenAds, ads.numberOfActivitiesBetweenAds   (their values and why:
//                                                                    AdManager.h)
//   ads.admob.banner / .interstitial / .iosBanner / .iosInterstitial   ad unit ids
//   ads.superawesome.banner / .interstitial / .video                   placement ids
//   ads.TestMode                                                     SuperAwesome test ads
// A component's own value is the default of every setting it has (the unit ids, placements,
// weights, thresholds, test mode), so each is written once.
//
// A copy built when a scene is entered again removes itself.
#pragma once

namespace app {

void BuildAdKeeper();

}  // namespace app

// AdsSetup: the persistent ad object of the game, built with the keepers at start-up.
//
// One scene object "AdManager" carrying the scheduler (AdManager), the two network adapters
// (AdmobController, SuperAwesomeScript) and the reachability probe (NetWorkCheck), so the probe runs
// once per process. Its settings come from the deployment settings' "ads" section, each with its
// default here:
//
//   ads.config   "content/crosspromo/MarivelJsonFile.json"  the remote configuration (also probed)
//   ads.service  "content/ads/"                              the house-ad service
//   ads.AdmobWeight 45, ads.SuperAIntertitialWeight 40, ads.SuperAVideoWeight 14
//   ads.numberOfScenesBetweenAds 51, ads.numberOfActivitiesBetweenAds 7
//   ads.admob.banner / .interstitial / .iosBanner / .iosInterstitial   ad unit ids
//   ads.superawesome.banner / .interstitial / .video                   placement ids
//   ads.TestMode true
//
// Thresholds: a menu visit brings 17 scene points (the button home, or the click keeper at launch,
// and the 16 picture buttons), and nothing else in play sends any, so 51 makes an attempt on the
// third menu arrival: never at launch, never inside a puzzle (attempts only happen on those
// scene changes), and at most one full-screen ad every three menu visits, that is every few
// puzzles. Seven activity points are three finished puzzles (2.5 each): they make an ad due but
// show nothing on their own. A copy built when a scene is entered again removes itself.
#pragma once

namespace app {

void BuildAdKeeper();

}  // namespace app

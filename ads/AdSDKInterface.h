// AdSDKInterface: what an ad network adapter offers the scheduler's interstitial handling, in
// slot order: cacheInterstitual (load an interstitial) and ifNoInterstitual (the adapter's answer
// to a missing one).
#pragma once

class AdSDKInterface {
 public:
  virtual ~AdSDKInterface() = default;
  virtual void cacheInterstitual() = 0;
  virtual void ifNoInterstitual() = 0;
};

// RatePopup: the rate-us panel: five stars and a rate button. A tap on a star chooses a rating;
// the rate button then asks the parent gate for the store page ("PARENTGATE" "RATING") after
// four or five stars, or for the feedback mail ("CONTACTUS") after one to three; the settings
// controller opens what the gate lets through.
//
// Awake hides RateUsPanel. While enabled it listens for "RATEUSPOPUP" (OnShowRatePopup): shows
// the panel and sends "PARENTGATEHIDE" 0, closing a gate question that may be open. The stars
// keep their state across openings.
//
// goRateStar(i), star i (0 to 4) tapped: stars 0..i show fillStar, the rest emptyStar; another
// value changes no image. Either way rateNum = i. rateNum starts at 0, so a rate press without a
// tap counts as one star. RateBtn(): rateNum 3 or 4 -> "RATING"; 0, 1 or 2 -> "CONTACTUS";
// anything else -> nothing. The panel stays open; hideRatePopup() (the close button) hides it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MessageBus.h"
#include "platform/Object.h"
#include "platform/Texture.h"

class RatePopup : public engine::Component {
 public:
  engine::Ref<engine::GameObject> RateUsPanel;
  std::array<engine::Ref<engine::GameObject>, 5> stars;  // left to right, each with a ui::Image
  engine::TexturePtr fillStar, emptyStar;

  int32_t rateNum = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnShowRatePopup(const engine::Message& message);
  void goRateStar(int32_t numStar);
  void RateBtn();
  void hideRatePopup();
};

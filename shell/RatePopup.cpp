#include "shell/RatePopup.h"

#include <string>

#include "platform/ui/Image.h"
#include "catalogue/Messages.h"

using namespace engine;

void RatePopup::Awake() { hideRatePopup(); }

void RatePopup::OnEnable() {
  MessageBus::AddListener(msg::RATEUSPOPUP, Listener::Of(this, &RatePopup::OnShowRatePopup), true);
}

void RatePopup::OnDisable() {
  MessageBus::RemoveListener(msg::RATEUSPOPUP, Listener::Of(this, &RatePopup::OnShowRatePopup), true);
}

void RatePopup::OnShowRatePopup(const Message&) {
  if (GameObject* panel = RateUsPanel.get()) panel->SetActive(true);
  MessageBus::Send(this, msg::PARENTGATEHIDE, 0);
}

void RatePopup::goRateStar(int32_t numStar) {
  rateNum = numStar;
  if (numStar < 0 || numStar >= static_cast<int32_t>(stars.size())) return;
  for (int32_t i = 0; i < static_cast<int32_t>(stars.size()); ++i) {
    GameObject* star = stars[static_cast<size_t>(i)].get();
    if (auto* image = star ? star->GetComponent<ui::Image>() : nullptr)
      image->texture = i <= numStar ? fillStar : emptyStar;
  }
}

void RatePopup::RateBtn() {
  if (rateNum == 3 || rateNum == 4) MessageBus::Send(this, msg::PARENTGATE, std::string(msg::gatecode::RATING));
  else if (rateNum >= 0 && rateNum <= 2) MessageBus::Send(this, msg::PARENTGATE, std::string(msg::gatecode::CONTACTUS));
}

void RatePopup::hideRatePopup() {
  if (GameObject* panel = RateUsPanel.get()) panel->SetActive(false);
}

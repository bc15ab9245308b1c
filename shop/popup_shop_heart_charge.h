#pragma once
// Two hours of unlimited hearts for money. Closed without a purchase it hands over to the heart
// shop. This configuration never opens it (the player data says the product cannot be bought).
#include <string>

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace oak {

class PopupShopHeartCharge : public Popup {
 public:
  engine::Ref<engine::Text> textRatedPrice;
  engine::Ref<engine::Text> textOrgPrice;
  bool isBuyed = false;
  std::string imageNameHash = "0";

  // Takes the artwork signature and puts the purchase-analytics record in place for the close.
  void BaseOpen() override;
  void Start() override;
  void OnEventClose() override;
  // False when the store refused to start the purchase.
  bool OnEventPressBuy();

 private:
  void OnPurchased();
};

}  // namespace oak

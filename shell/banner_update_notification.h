#pragma once
// The banner that tells of a newer version in the store, with a button to the store page.
#include <string>

#include "shell/banner.h"

namespace oak {

class BannerUpdateNotification : public Banner {
 public:
  bool isSendedAppEvent = false;
  std::string storeVersion;

  void CloseBanner() override;
  void PressGoToMarketButton();
};

}  // namespace oak

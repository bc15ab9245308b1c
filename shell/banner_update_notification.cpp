/*
 * Opens the store page on a button press and, on closing, lowers the manager's banner count when a
 * manager exists.
 */
#include "shell/banner_update_notification.h"

#include "data/player_data_hooks.h"
#include "shell/banner_manager.h"
#include "shell/ui_manager.h"

namespace oak {

void BannerUpdateNotification::CloseBanner() {
  if (BannerManager* m = BannerManager::Existing()) m->Close();
}

void BannerUpdateNotification::PressGoToMarketButton() {
  PlayerDataHooks::Current().flow->OpenUrl(UIManager::StoreURL);
}

}  // namespace oak

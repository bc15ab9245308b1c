#pragma once
// What the ad facade asks of the app shell: the modal loading indicator, the popup that waits for
// a rewarded video, and what the current popup is. The defaults use the UI manager and the popup
// manager (without them: no indicator, no waiting popup, no popup open); tests install their own.
#include <functional>

namespace oak {

struct AdShellHooks {
  std::function<void()> showLoading;
  std::function<void()> hideLoading;
  // Opens the waiting popup: `onReady` runs once when a rewarded video is ready to show,
  // `onCancel` when the player closes the popup instead. False when no popup could be opened.
  std::function<bool(std::function<void()> onReady, std::function<void()> onCancel)> openAdLoadingPopup;
  // The current popup is the coin shop B.
  std::function<bool()> currentPopupIsShopCoinB;
  // The current popup sells a store product (a return may come from the store's dialog).
  std::function<bool()> currentPopupSellsInAppPurchase;

  static AdShellHooks& Current();
  // Back to the defaults (also on every engine reset).
  static void Reset();
};

}  // namespace oak

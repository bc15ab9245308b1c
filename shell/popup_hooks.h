#pragma once
// What the common popups ask of the UI manager, the ad facade and the application. The UI
// manager installs its own; until then the defaults below act (the icon table of the look, no
// currency bar, no fly effects, no advert, the engine's quit).
#include <functional>
#include <string>

#include "data/server_item_index.h"
#include "engine/core/transform.h"

namespace oak {

struct PopupUiHooks {
  // UIManager.SetCoinCurrencyMenuLayer(isPopupOverLayer).
  std::function<void(bool overPopups)> setCoinCurrencyMenuLayer;
  // UIManager.holdOnUpdateCoin.
  std::function<void(bool hold)> setHoldOnUpdateCoin;
  // Fly effects from an icon into the bar.
  std::function<void(engine::Transform* from, int amount)> showGetCoinEffect;
  std::function<void(engine::Transform* from, int amount)> showGetSoftCoinEffect;
  // UIManager.GetServerRewardItemTypeSprite: the icon of an item, "" for none.
  std::function<std::string(ServerItemIndex)> rewardItemSprite;
  // AdNetworkManager.IsRewardedVideoReady.
  std::function<bool()> isRewardedVideoReady;
  std::function<void()> quitApplication;

  static PopupUiHooks& Current();
  // Back to the defaults (also on every engine reset).
  static void Reset();
};

}  // namespace oak

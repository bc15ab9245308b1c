#pragma once
// Small steps the offer popups share: a reward object's icon and count, the store's price
// texts, the purchase context, the reward popup, and the fly effects that end in an action.
#include <functional>
#include <string>
#include <vector>

#include "data/reward_item_data.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "shell/popup.h"
#include "shop/iap_manager.h"

namespace oak::offer_ui {

// "2h", "30m", "x3".
std::string CountText(const RewardItemData& r);
// Fills an object with children "Item" (icon) and "Text" (count); nothing for none.
void FillRewardObject(engine::GameObject* obj, const RewardItemData& r);
// The store's price of a product, made pretty; "" while the store has none.
std::string PriceText(IAPManager::StoreProductType product);
// The price before a discount of `saleRate` percent; "" when unknown.
std::string PreSalePriceText(IAPManager::StoreProductType product, int saleRate);
// The artwork signature of a popup or shop item for the purchase analytics: the case-insensitive
// hashes of the sprite names of every image below `root`, summed with wrap-around, as decimal
// text ("0" for none).
std::string ImageNameHash(const engine::GameObject* root);
// The signature recorded for a product in a popup's purchase-analytics list; "0" when none is.
std::string RecordedImageNameHash(const Popup& popup, const std::string& productId);
// The context list of a popup's purchase.
IAPManager::AppEventParams PopupPurchaseParams(const std::string& at, const std::string& atDetail);
// Whether a popup is still there to show a purchase.
std::function<bool()> Alive(engine::Ref<Popup> popup);
// The reward popup showing items already granted; `onClose` when it closes. Without a reward
// popup `onClose` runs at once.
void ShowRewards(const std::vector<RewardItemData>& items, std::function<void()> onClose);
// Coins (or soft coins, season coins) flying from `from` into the bar, then `done`; `done` runs
// at once without a UI manager or with nothing to fly.
void FlyCoins(ServerItemIndex currency, engine::GameObject* from, engine::Vector2 offset, int amount,
              std::function<void()> done);
void SetText(const engine::Ref<engine::Text>& text, const std::string& value);
void SetActive(const engine::Ref<engine::GameObject>& obj, bool active);

}  // namespace oak::offer_ui

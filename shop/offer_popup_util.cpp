/*
 * Gives the offer popups their shared steps: turning rewards and prices into text, identifying
 * artwork for analytics, and running the reward popup and coin flights. The functions keep no
 * state of their own; they look up the IAP, popup or UI manager at each call and fall back quietly
 * when it is absent. Steps that take a completion callback still run it on the fallback path, so a
 * popup's sequence cannot stall there.
 */
#include "shop/offer_popup_util.h"

#include "data/player_data_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/string_extensions.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"

namespace oak::offer_ui {

std::string CountText(const RewardItemData& r) { return PlayerDataManager::GetRewardCountValue(r.item_index, r.value); }

void FillRewardObject(engine::GameObject* obj, const RewardItemData& r) {
  if (!obj) return;
  if (engine::GameObject* item = obj->Find("Item")) {
    if (auto* img = item->Get<engine::Image>()) img->SetSprite(std::string(ui::ItemIconSprite(r.item_index)));
  }
  if (engine::GameObject* text = obj->Find("Text")) {
    if (auto* t = text->Get<engine::Text>()) t->SetText(CountText(r));
  }
}

std::string PriceText(IAPManager::StoreProductType product) {
  IAPManager* iap = IAPManager::Existing();
  if (!iap) return {};
  return IAPManager::GetPrettyLocalizedPriceString(iap->GetProductPrice(static_cast<int>(product)));
}

std::string PreSalePriceText(IAPManager::StoreProductType product, int saleRate) {
  IAPManager* iap = IAPManager::Existing();
  if (!iap) return {};
  return IAPManager::GetOrgPriceByDiscount(iap->GetProduct(static_cast<int>(product)), saleRate);
}

std::string ImageNameHash(const engine::GameObject* root) {
  if (!root) return "0";
  std::vector<engine::Image*> images;
  root->GetAllInChildren(images, true);
  uint64_t sum = 0;
  // Addition ignores order, so rearranging the images leaves the signature unchanged, while a
  // sprite used twice counts twice. Images without a sprite add nothing.
  for (const engine::Image* image : images)
    if (!image->sprite().empty()) sum += StringExtensions::djb2HashCaseInsensitive(image->sprite());
  return std::to_string(sum);
}

std::string RecordedImageNameHash(const Popup& popup, const std::string& productId) {
  for (const Popup::PopupIAPAppEventData& d : popup.iapAppEventDataList)
    if (d.productId == productId) return d.imageNameHash;
  return "0";
}

IAPManager::AppEventParams PopupPurchaseParams(const std::string& at, const std::string& atDetail) {
  return {{"at", at}, {"more_offer", "0"}, {"at_detail", atDetail}, {"at_loc", "popup"}};
}

// The returned check looks at the popup each time it is called, not once here, and a popup already
// marked for destruction counts as gone.
std::function<bool()> Alive(engine::Ref<Popup> popup) {
  return [popup] { return popup.Get() != nullptr && !popup->IsPendingDestroy(); };
}

void ShowRewards(const std::vector<RewardItemData>& items, std::function<void()> onClose) {
  PopupManager* pm = PopupManager::Instance();
  engine::Ref<PopupRewardItems> p = pm ? pm->Create<PopupRewardItems>(PopupType::PopupRewardItems) : nullptr;
  if (!p) {
    if (onClose) onClose();
    return;
  }
  // The close event is attached before Open, so it is in place however soon the popup closes.
  if (onClose) p->SetCloseEvent(std::move(onClose));
  p->Open(items);
}

void FlyCoins(ServerItemIndex currency, engine::GameObject* from, engine::Vector2 offset, int amount,
              std::function<void()> done) {
  UIManager* ui = UIManager::Existing();
  // No effect starts on this path, so the currency's own hold flag is cleared here, before `done`
  // runs and can look at the bar. The other currencies' flags stay as they are.
  if (!ui || !from || amount <= 0) {
    if (currency == ServerItemIndex::Coin) UIManager::holdOnUpdateCoin = false;
    if (currency == ServerItemIndex::SoftCoin) UIManager::holdOnUpdateSoftCoin = false;
    if (currency == ServerItemIndex::SeasonEventCoin) UIManager::holdOnUpdateSeasonEventCoin = false;
    if (done) done();
    return;
  }
  if (currency == ServerItemIndex::SoftCoin)
    ui->ShowGetSoftCoinEffect(from->transform(), offset, std::move(done), amount);
  else if (currency == ServerItemIndex::SeasonEventCoin)
    ui->ShowGetSeasonEventCoinEffect(from->transform(), offset, std::move(done), amount);
  else
    ui->ShowGetCoinEffect(from->transform(), offset, std::move(done), amount);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.Get()) t->SetText(value);
}

void SetActive(const engine::Ref<engine::GameObject>& obj, bool active) {
  if (engine::GameObject* o = obj.Get()) o->SetActive(active);
}

}  // namespace oak::offer_ui

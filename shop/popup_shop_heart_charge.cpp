/*
 * Offers the two-hour heart charge as a store purchase and opens the heart shop when it is closed
 * unbought. BaseOpen computes the image hash that both the analytics record and the purchase
 * parameters carry, so it has to run before OnEventPressBuy. Start fills in the prices and reports
 * the popup as shown. A completed purchase reaches OnPurchased, which sets isBuyed before closing
 * so that OnEventClose does not hand over.
 */
#include "shop/popup_shop_heart_charge.h"

#include "analytics/app_event_manager.h"
#include "shell/popup_manager.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shop/iap_manager.h"
#include "shop/offer_popup_util.h"

namespace oak {

namespace {
constexpr int kProduct = static_cast<int>(IAPManager::StoreProductType::HeartCharge2Hour);
constexpr int kSaleRate = 50;
}  // namespace

void PopupShopHeartCharge::BaseOpen() {
  Popup::BaseOpen();
  imageNameHash = offer_ui::ImageNameHash(gameObject());
  // Emptied first so that opening again leaves one record instead of adding another.
  iapAppEventDataList.clear();
  iapAppEventDataList.push_back(
      {PopupTypeForIAPAppEvent::HasInAppPurchase, imageNameHash, IAPManager::GetProductId(kProduct)});
}

void PopupShopHeartCharge::Start() {
  Popup::Start();
  IAPManager* iap = IAPManager::Instance();
  if (!iap) return;
  if (textRatedPrice)
    textRatedPrice->SetText(IAPManager::GetPrettyLocalizedPriceString(iap->GetProductPrice(kProduct)));
  if (textOrgPrice) {
    const engine::StoreProduct* product =
        iap->Store() ? iap->Store()->Product(IAPManager::GetProductId(kProduct)) : nullptr;
    const std::string org = IAPManager::GetOrgPriceByDiscount(product, kSaleRate);
    // With no original price to show, the label is hidden rather than left with its placeholder
    // text.
    if (org.empty()) {
      textOrgPrice->gameObject()->SetActive(false);
    } else {
      textOrgPrice->SetText(org);
    }
  }
  AppEventManager::SendAppEventPurchaseFunnelPopupShown(PurchaseTypeOfPopup::HeartCharge2Hour);
}

bool PopupShopHeartCharge::OnEventPressBuy() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  IAPManager* iap = IAPManager::Instance();
  if (!iap || isBuyed) return false;
  IAPManager::AppEventParams params = {
      {"at", PopupName()}, {"more_offer", "0"}, {"at_detail", imageNameHash}, {"at_loc", "popup"}};
  engine::Ref<PopupShopHeartCharge> self = this;
  return iap->BuyProduct(
      kProduct, std::move(params),
      [self](const IAPManager::PurchaseEventArgs&) {
        if (PopupShopHeartCharge* me = self.Get()) me->OnPurchased();
      },
      nullptr, [self] { return self.Get() != nullptr; });
}

void PopupShopHeartCharge::OnPurchased() {
  // The store manager granted the two hours and stored the day of the purchase; this closes.
  if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
  isBuyed = true;
  OnEventClose();
}

void PopupShopHeartCharge::OnEventClose() {
  // Decided before the base close runs, so nothing the close changes can alter the answer. A
  // purchase or a pending action keeps the heart shop shut.
  const bool handOver = !isBuyed && !ActionPending();
  Popup::OnEventClose();
  if (!handOver) return;
  if (PopupManager* pm = PopupManager::Existing()) {
    if (engine::Ref<Popup> shop = pm->Create(PopupType::PopupShopHeart)) shop->BaseOpen();
  }
}

}  // namespace oak

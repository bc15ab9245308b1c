/*
 * Fills the coin shop's two pages and runs its purchases and rewarded adverts. Fixed rows and
 * packages built from the store manager's rewards are handed to the items, each of which starts
 * its own purchase and shows the coins once the store reports success. The popup listens to the
 * store manager separately, from Start until it closes or is destroyed, to total the visit's
 * purchases and to refill the view when the starter pack is bought. Adverts take their own path,
 * limited by a daily count in the player data that is checked at the press and again at the
 * reward.
 */
#include "shop/popup_shop_coin.h"

#include "analytics/app_event_manager.h"
#include "analytics/mmp_connect_manager.h"
#include "analytics/zorv_event_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"
#include "shell/utils.h"
#include "shop/offer_popup_util.h"
#include "shop/shop_ads.h"

namespace oak {

using P = IAPManager::StoreProductType;
using S = ServerItemIndex;

// Each row holds its number, the coins, the store product and the saving in percent. Row 1 sells
// 550 coins with a rate of 10; row 0 has rate 0, so its saving label is hidden.
const std::array<ShopCoinData, 6>& PopupShopCoin::shopCoinData() {
  static const std::array<ShopCoinData, 6> rows = {{{0, 100, P::Coin1, 0},
                                                    {1, 550, P::Coin2, 10},
                                                    {2, 1200, P::Coin3, 15},
                                                    {3, 2500, P::Coin4, 25},
                                                    {4, 5300, P::Coin5, 35},
                                                    {5, 11000, P::Coin6, 50}}};
  return rows;
}

namespace {
ShopCoinPackageData Package(P product, int rate) {
  // The goods are the store manager's, so the shop shows exactly what a purchase grants.
  auto goods = IAPManager::ProductRewards(product);
  ShopCoinPackageData d;
  d.storeProductType = product;
  d.rate = rate;
  // Coin entries are added together and everything else keeps the store's order: coins of 100 and
  // 50 around a booster would give coinValue 150 and one good.
  for (const auto& r : goods) {
    if (r.item_index == S::Coin)
      d.coinValue += r.value;
    else
      d.listRewardItemDatas.push_back(r);
  }
  return d;
}
}  // namespace

// Built from the store's rewards on the first call and kept from then on, so the returned
// reference stays valid.
const ShopCoinPackageData& PopupShopCoin::starterPackageData() {
  static const ShopCoinPackageData d = Package(P::StarterPack, 30);
  return d;
}

const std::array<ShopCoinPackageData, 5>& PopupShopCoin::shopCoinPackageData() {
  static const std::array<ShopCoinPackageData, 5> d = {Package(P::CoinPackage_1, 30), Package(P::CoinPackage_2, 35),
                                                       Package(P::CoinPackage_3, 40), Package(P::CoinPackage_4, 50),
                                                       Package(P::CoinPackage_5, 55)};
  return d;
}

// ------------------------------------------------------------------ items

void ItemsShopCoin::FillPrice(int rate) {
  if (textDiscount) {
    if (rate > 0) {
      std::string text = LocalizingStringManager::Lang("SHOP_COIN_SAVE_RATE");
      // Only the three characters of the placeholder are replaced: with rate 30, "{0}%" becomes
      // "30%". A text without the placeholder is shown as it is.
      const size_t at = text.find("{0}");
      textDiscount->SetText(at == std::string::npos ? text : text.replace(at, 3, std::to_string(rate)));
    } else if (auto* parent = textDiscount->gameObject()->parent()) {
      // Hides the label's parent, so that whatever surrounds the text goes with it.
      parent->SetActive(false);
    }
  }
  IAPManager* iap = IAPManager::Existing();
  // Product() depends on isPackage and the stored data, so SetData must set both before it calls
  // FillPrice.
  const int index = static_cast<int>(Product());
  if (iap && iap->IsStoreInitialized) {
    if (textPrice) textPrice->SetText(IAPManager::GetPrettyLocalizedPriceString(iap->GetProductPrice(index)));
    if (buttonPurchase) buttonPurchase->SetInteractable(iap->AvailableToPurchaseProduct(index));
  } else if (!isPackage && textPrice) {
    // Until the store is ready a coin row shows dashes, while a package keeps the text it already
    // has.
    textPrice->SetText("--------");
  }
}

void ItemsShopCoin::SetData(const ShopCoinData& data) {
  isPackage = false;
  shopCoinData = data;
  if (textCoin) textCoin->SetText(Utils::GetCurrencyNumberString(int64_t{data.coin}));
  FillPrice(data.rate);
  imageNameHash = offer_ui::ImageNameHash(gameObject());
}

void ItemsShopCoin::SetData(const ShopCoinPackageData& data) {
  isPackage = true;
  coinPackageData = data;
  if (textCoin) textCoin->SetText(Utils::GetCurrencyNumberString(int64_t{data.coinValue}));
  const size_t goods = data.listRewardItemDatas.size();
  // Goods beyond the row's places are only logged and not drawn; the purchase itself does not
  // depend on what is drawn.
  if (goods > rewardImages.size() && !rewardImages.empty())
    engine::Log::Warning("[Shop] a coin package adds " + std::to_string(goods) + " goods; the row shows " +
                         std::to_string(rewardImages.size()));
  // Runs over the places, not the goods, so that leftovers are hidden: with 3 goods and 8 places,
  // 0 to 2 are shown and 3 to 7 hidden.
  for (size_t i = 0; i < rewardImages.size(); ++i) {
    engine::Image* image = rewardImages[i].Get();
    engine::Text* value = i < rewardValues.size() ? rewardValues[i].Get() : nullptr;
    if (!image) continue;
    const bool shown = i < goods;
    if (shown) {
      const RewardItemData& r = data.listRewardItemDatas[i];
      image->SetSprite(std::string(ui::ItemIconSprite(r.item_index)));
      if (value) value->SetText(PlayerDataManager::GetRewardCountValue(r.item_index, r.value));
    }
    if (auto* slot = image->gameObject()->parent()) slot->SetActive(shown);
  }
  FillPrice(data.rate);
  imageNameHash = offer_ui::ImageNameHash(gameObject());
}

bool ItemsShopCoin::OnPressPurchaseButton() {
  IAPManager* iap = IAPManager::Instance();
  if (!iap) return false;
  IAPManager::AppEventParams params = {
      {"at", "PopupShop"}, {"more_offer", "1"}, {"at_detail", imageNameHash}, {"at_loc", "shop"}};
  // The callbacks may run after the item is gone, so they hold a reference and test it. The last
  // one answers whether the item still exists and is visible.
  engine::Ref<ItemsShopCoin> self = this;
  return iap->BuyProduct(
      static_cast<int>(Product()), std::move(params),
      [self](const IAPManager::PurchaseEventArgs& e) {
        if (ItemsShopCoin* me = self.Get()) me->OnPurchased(e);
      },
      nullptr, [self] { return self.Get() != nullptr && self->gameObject()->activeInHierarchy(); },
      PurchaseTypeOfPopup::Regual_Coin_Store);
}

void ItemsShopCoin::OnPurchased(const IAPManager::PurchaseEventArgs& e) {
  // The goods are already granted and saved; this only shows them.
  ++shownPurchases;
  // Only coins get the flying effect, which starts 82 units further left for a package.
  const int coins = isPackage ? coinPackageData.coinValue : shopCoinData.coin;
  if (UIManager* ui = UIManager::Existing()) {
    ui->HideLoading();
    ui->ShowGetCoinEffect(transform(), isPackage ? engine::Vector2{-82, 0} : engine::Vector2{0, 0}, nullptr, coins);
  }
}

void ItemsShopCoinByAD::Start() {
  if (textCoin) textCoin->SetText(std::to_string(RewardCoinCount));
  Refresh();
}

void ItemsShopCoinByAD::Refresh() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // A count below zero is shown as 0.
  if (textRemain && pd) textRemain->SetText(std::to_string(std::max(0, pd->RemainAdViewByCoinShop)));
}

// True means that an advert was asked for, not that coins were granted. The reward is decided in
// the callback, from the count as it stands then.
bool ItemsShopCoinByAD::OnPressViewAD() {
  // Sent before the checks, so refused presses count as clicks too; the start event below is sent
  // only once an advert can be shown.
  ZorvEventManager::SendAppEventADStartButtonClicked(3);
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd) return false;
  if (pd->RemainAdViewByCoinShop <= 0) {
    engine::Log::Info("[Shop] no coin-shop advert left today");
    return false;
  }
  ShopAds& ads = ShopAds::Current();
  if (!ads.CanView() || !ads.showRewardAVIAd) return false;
  ZorvEventManager::SendAppEventRewardADStart(3);
  engine::Ref<ItemsShopCoinByAD> self = this;
  ads.showRewardAVIAd([self](bool rewarded) {
    // Fetched again, since the advert ends long after the press.
    PlayerDataManager* player = PlayerDataManager::Existing();
    if (!rewarded || !player) return;
    AppEventManager::SendAppEventAdCompleteSimple(AdAccessedBy::Coin_Store_Popup);
    // Two adverts started before either ended must not pass the day's allowance.
    if (player->RemainAdViewByCoinShop <= 0) {
      engine::Log::Warning("[Shop] advert reward past today's allowance; not granted");
      return;
    }
    // The view is used up and saved before the coins are granted. With one view left and two
    // adverts running, the first to end brings the count to 0 and the second stops at the check
    // above.
    player->RemainAdViewByCoinShop = std::max(0, player->RemainAdViewByCoinShop - 1);
    player->SaveADViewByCoinShop();
    player->RewardServerItem(ServerItemIndex::Coin, RewardCoinCount, ItemEarnedBy::AD_Watching_Reward, "PurchaseByRV",
                             "-", player->CurrentLevelNo, true);
    // The coins are granted by now, so a row that has gone loses only the refresh and the effect.
    ItemsShopCoinByAD* me = self.Get();
    if (!me) return;
    me->Refresh();
    if (UIManager* ui = UIManager::Existing()) {
      ui->HideLoading();
      // Once the day's last view is used, the shop closes, but only after the coin effect has
      // ended.
      const bool last = player->RemainAdViewByCoinShop <= 0;
      engine::Ref<ItemsShopCoinByAD> again = me;
      ui->ShowGetCoinEffect(
          me->transform(), {0, 0},
          [again, last] {
            if (!last || !again) return;
            if (auto* shop = again->gameObject()->GetInParent<PopupShopCoin>()) shop->OnEventClose();
          },
          RewardCoinCount);
    }
  });
  return true;
}

// ------------------------------------------------------------------ popup

namespace {
// The open popup below `self` (it may still be sliding out), or none.
PopupType PopupBeneath(const Popup* self) {
  const PopupManager* pm = PopupManager::Existing();
  if (!pm) return PopupType::PopupNone;
  const auto& open = pm->listOpenedPopupObject;
  // Walks from the end of the list, where the topmost popup is, and passes over this popup and
  // those about to be destroyed.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    const Popup* p = it->Get();
    if (p && p != self && !p->IsPendingDestroy()) return p->popupType;
  }
  return PopupType::PopupNone;
}
}  // namespace

void PopupShopCoin::Start() {
  Popup::Start();
  pageExpandedType = CoinShopPageExpandedType::Unexpanded;
  FillView();
  AppEventManager::SendAppEventPurchaseFunnelPopupShown(purchaseTypeOfPopup);
  AppEventManager::SendAppEventShopEnter();
  MMPConnectManager::SendEvent(MMPBase::EventName::ShopVisit);
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(true);
  visitReported_ = false;
  purchaseCount = 0;
  purchasePrice = 0;
  routeDetail = ZorvEventManager::GetRoute();
  // Only the exact routes "Lobby" and "Game" count as "main"; any other text gives "popup".
  route = routeDetail == "Lobby" || routeDetail == "Game" ? "main" : "popup";
  openRealtime = engine::Time::realtimeSinceStartup();
  if (IAPManager* iap = IAPManager::Existing()) {
    engine::Ref<PopupShopCoin> self = this;
    // The token must be handed back on closing or destruction, or the store manager would keep
    // calling this handler.
    handlerToken_ = iap->AddPurchaseSuccessHandler([self](int index, double price) {
      if (PopupShopCoin* me = self.Get()) me->OnPurchaseSuccess(index, price);
    });
  }
}

// Runs at the start and again after the starter pack is bought, so it sets both the shown and the
// hidden state of whatever depends on the offer.
void PopupShopCoin::FillView() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  const bool starter = pd && pd->IsStarterPackAvailable();
  if (removeAdsNotice) removeAdsNotice->SetActive(pd && !pd->IsPayUser());
  if (ObjMainType1) ObjMainType1->SetActive(true);
  if (ObjMainType2) ObjMainType2->SetActive(false);
  // Passes over slots the template lacks, and picks the SetData overload from the type of the
  // data.
  auto fill = [](const std::vector<engine::Ref<ItemsShopCoin>>& slots, size_t i, const auto& data) {
    if (i < slots.size())
      if (ItemsShopCoin* it = slots[i].Get()) it->SetData(data);
  };
  for (const auto& slot : starterPacks) {
    if (ItemsShopCoin* it = slot.Get()) {
      it->gameObject()->SetActive(starter);
      if (starter) it->SetData(starterPackageData());
    }
  }
  const auto& packages = shopCoinPackageData();
  const auto& rows = shopCoinData();
  // The first page's last package slot sits where the starter pack shows.
  for (size_t i = 0; i < shopCoinPackageScriptType1.size() && i < packages.size(); ++i)
    fill(shopCoinPackageScriptType1, i, packages[i]);
  // The last package slot and the starter pack share one place, so one is shown exactly when the
  // other is hidden.
  if (!shopCoinPackageScriptType1.empty())
    if (ItemsShopCoin* last = shopCoinPackageScriptType1.back().Get()) last->gameObject()->SetActive(!starter);
  // The first page takes the three smallest amounts: 100, 550 and 1200 coins.
  for (size_t i = 0; i < 3 && i < shopCoinScriptType1.size(); ++i) fill(shopCoinScriptType1, i, rows[i]);
  for (size_t i = 0; i < packages.size(); ++i) fill(shopCoinPackageScriptType2, i, packages[i]);
  for (size_t i = 0; i < rows.size(); ++i) fill(shopCoinScriptType2, i, rows[i]);
}

void PopupShopCoin::OnPressGoType2() {
  if (ObjMainType1) ObjMainType1->SetActive(false);
  if (ObjMainType2) ObjMainType2->SetActive(true);
  pageExpandedType = CoinShopPageExpandedType::Expanded;
  // Counts on across both lists, so the coin rows follow the packages. With five packages and six
  // rows the first row starts after 0.5 seconds and the last after 1.0, ending at 1.13. Missing
  // slots use up no delay.
  int n = 0;
  for (const auto* list : {&shopCoinPackageScriptType2, &shopCoinScriptType2}) {
    for (const auto& slot : *list) {
      ItemsShopCoin* it = slot.Get();
      if (!it) continue;
      engine::Transform* tr = it->transform();
      // Stops a scale still running from an earlier press, which would otherwise compete with the
      // new one.
      engine::Tweens::Kill(tr);
      tr->SetLocalScale({0, 0, 0});
      engine::Tweens::Scale(tr, {1, 1, 1}, 0.13f).SetDelay(0.1f * static_cast<float>(n++)).SetUnscaled();
    }
  }
}

// Adds to the totals reported at closing. Buying the starter pack ends its offer, so the refill
// gives its place back to the package slot.
void PopupShopCoin::OnPurchaseSuccess(int productIndex, double localPrice) {
  purchaseCount += 1;
  purchasePrice += localPrice;
  if (productIndex == static_cast<int>(IAPManager::StoreProductType::StarterPack)) FillView();
}

void PopupShopCoin::OnEventClose() {
  Popup::OnEventClose();
  UIManager::holdOnUpdateCoin = false;
  if (UIManager* ui = UIManager::Existing()) {
    ui->SetCoinCurrencyMenuLayer(false);
    // The popup underneath that sells for coins shows the bar over itself again; in a level
    // the bar otherwise goes.
    const PopupType beneath = PopupBeneath(this);
    const SceneControlManager* flow = SceneControlManager::Existing();
    const bool inLevel = flow && flow->CurrentSceneType == SceneType::Game;
    const bool sellsForCoins = beneath == PopupType::PopupInGameItemStore ||
                               beneath == PopupType::PopupPurchaseBooster || beneath == PopupType::PopupShopHeart;
    const bool levelEnd =
        inLevel && (beneath == PopupType::PopupGameOver || beneath == PopupType::PopupWinningStreakGameOver);
    // There are three outcomes: the bar is raised again for a popup that sells for coins or for a
    // level's end, hidden in a level otherwise, and outside a level simply left on its normal
    // layer.
    if (sellsForCoins || levelEnd)
      ui->SetCoinCurrencyMenuLayer(true);
    else if (inLevel)
      ui->HideCoinCurrencyMenuLayer(true);
  }
  if (IAPManager* iap = IAPManager::Existing()) iap->RemovePurchaseSuccessHandler(handlerToken_);
  // Zero marks the handler as removed, so OnDestroy does not remove it again.
  handlerToken_ = 0;
  // A second close action (the back key after the button) reports the visit once.
  if (visitReported_) return;
  visitReported_ = true;
  // The visit's length is cut to whole seconds, so 12.9 is reported as 12, and a negative one as
  // 0.
  const double open = engine::Time::realtimeSinceStartup() - openRealtime;
  ZorvEventManager::SendAppEventShopOpen(route, routeDetail, open > 0 ? static_cast<int>(open) : 0, purchaseCount,
                                         purchasePrice);
}

// Covers a popup that is destroyed without being closed first, as when its scene goes away; no
// visit is reported then.
void PopupShopCoin::OnDestroy() {
  if (handlerToken_ != 0)
    if (IAPManager* iap = IAPManager::Existing()) iap->RemovePurchaseSuccessHandler(handlerToken_);
}

}  // namespace oak

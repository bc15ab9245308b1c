/*
 * Sells boosters for coins through two popups. The in-game store takes a fixed row from
 * InGameStoreRow when it opens, and a press on buy charges that row through BuyBoosterWithCoins.
 * The purchase popup instead looks its price and texts up in tables indexed by the booster's enum
 * value, and reports its outcome to the opener through a callback. Both change coins and stock
 * inside one store batch and send analytics afterwards, with the balance from before and after the
 * purchase. A player with too few coins is sent to the coin shop and nothing is charged.
 */
#include "shop/popup_in_game_item_store.h"

#include "analytics/app_event_common_parameters.h"
#include "analytics/app_event_manager.h"
#include "analytics/zorv_event_manager.h"
#include "data/localizing_string_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/platform/obscured_prefs.h"
#include "shell/popup_manager.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"

namespace oak {

// Types without a case give an empty optional, which callers must test before reading a price.
// Shuffle, for example, gives a pack of 3 for 90 coins.
std::optional<InGameStoreItem> InGameStoreRow(BoosterType t) {
  using S = ServerItemIndex;
  switch (t) {
    case BoosterType::Hammer:
      return InGameStoreItem{
          t, S::BoosterHammer, 3, 190, "POPUP_BOOSTER_STORE_HAMMER_TITLE", "POPUP_BOOSTER_STORE_HAMMER_DESC", 134};
    case BoosterType::CandyPack:
      return InGameStoreItem{
          t,  S::BoosterCandyPack, 3, 290, "POPUP_BOOSTER_STORE_CANDYPACK_TITLE", "POPUP_BOOSTER_STORE_CANDYPACK_DESC",
          136};
    case BoosterType::Shuffle:
      return InGameStoreItem{t,  S::BoosterShuffle, 3, 90, "ITEM_TITLE_PINWHEEL", "POPUP_BOOSTER_STORE_PINWHEEL_DESC",
                             140};
    case BoosterType::HBomb:
      return InGameStoreItem{
          t, S::BoosterHBomb, 3, 290, "POPUP_BOOSTER_STORE_HBOMB_TITLE", "POPUP_BOOSTER_STORE_HBOMB_DESC", 138};
    case BoosterType::VBomb:
      return InGameStoreItem{
          t, S::BoosterVBomb, 3, 290, "POPUP_BOOSTER_STORE_VBOMB_TITLE", "POPUP_BOOSTER_STORE_VBOMB_DESC", 139};
    default: return std::nullopt;
  }
}

// Every refusal comes before the first write, so false means that coins and stock are as they
// were. The price may equal the whole balance: 190 coins suffice for a price of 190.
bool BuyBoosterWithCoins(BoosterType t, int count, int price, const std::string& at) {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd || !HasBoosterStock(t) || price < 0 || pd->Coin() < price) return false;
  // The sum is made in 64 bits so that it cannot overflow int before the comparison. Landing
  // exactly on the maximum is allowed.
  if (int64_t{pd->BoosterStock(t)} + count > PlayerDataManager::kMaxBoosterStock) {
    engine::Log::Warning("[Shop] booster stock would pass its maximum; nothing bought");
    return false;
  }
  engine::PrefStore& store = engine::ObscuredPrefs::Store();
  // The coin and booster changes must both stay between BeginBatch and EndBatch, or one could be
  // saved without the other. A return added in between would leave the batch open.
  store.BeginBatch();
  pd->DecreaseCoin(price);
  pd->IncreaseBoosterData(t, count, ItemEarnedBy::Purchased_with_Coins, at, "Game");
  pd->SaveBoosterData();
  store.EndBatch();
  return true;
}

// ------------------------------------------------------------------ in-game item store

void PopupInGameItemStoreNew::Open(BoosterType boosterType) {
  // The open report names the booster sold (PopupInGameItemStore_Hammer); set before the open
  // sends it, and again at every open of a reused popup.
  popupName = std::string(PopupTypeName(PopupType::PopupInGameItemStore)) + "_" + EnumName(boosterType);
  BaseOpen();
  buyBoosterType = boosterType;
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(true);
  // Assigned even when there is no row, so a reused popup drops its former item and OnPressBuyItem
  // answers NoRow instead of selling the previous booster.
  itemData = InGameStoreRow(boosterType);
  if (!itemData) {
    engine::Log::Warning("[Shop] the in-game store sells no booster of type " +
                         std::to_string(static_cast<int>(boosterType)));
    return;
  }
  if (textTitle) textTitle->SetText(LocalizingStringManager::Lang(itemData->titleKey));
  if (textDesc) textDesc->SetText(LocalizingStringManager::Lang(itemData->descKey));
  if (itemImage) itemImage->SetSprite(std::string(ui::ItemIconSprite(itemData->iid)));
  if (textCount) textCount->SetText(std::to_string(itemData->normal_cnt));
  if (textPrice) textPrice->SetText(std::to_string(itemData->normal_price));
}

// Charges by the row stored at Open. The popup closes itself only after Bought; the other results
// leave it open, so the player can press again, for instance after getting coins.
PopupInGameItemStoreNew::BuyResult PopupInGameItemStoreNew::OnPressBuyItem() {
  if (!itemData) return BuyResult::NoRow;
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd) return BuyResult::Refused;
  if (pd->Coin() < itemData->normal_price) {
    // The box is static state and is filled before the shop opens, so that anything reading it
    // during the opening finds this purchase as the cause.
    AppEventManager::m_TempBox.coinCategory = CoinCategory::InGameItem;
    AppEventManager::m_TempBox.adAccessedBy = AdAccessedBy::Coin_Store_Automatic_Popup;
    if (PopupManager* pm = PopupManager::Existing()) pm->OpenPopupShopCoin();
    return BuyResult::TooFewCoins;
  }
  // Read before the purchase because the report needs both balances: a Hammer pack bought with 500
  // coins is reported as 190 spent, from 500 to 310.
  const int before = pd->Coin();
  if (!BuyBoosterWithCoins(buyBoosterType, itemData->normal_cnt, itemData->normal_price, "PurchaseByJewel"))
    return BuyResult::Refused;
  const int gid = MapData::main ? MapData::main->gid : -1;
  AppEventManager::SendAppEventCoinConsumed(itemData->normal_price, gid, before, pd->Coin(), CoinCategory::InGameItem,
                                            "InGameItem", static_cast<int>(itemData->iid));
  ZorvEventManager::SendAppEventHardCurrencyConsumed(itemData->normal_price, "IngameItem", EnumName(buyBoosterType));
  // The hook may be empty, and the purchase is complete without it: the stock was already credited
  // above, so the flight must not add boosters again.
  if (showPurchasedBooster) showPurchasedBooster(itemData->spawnEffect, buyBoosterType, itemData->normal_cnt);
  OnEventClose();
  return BuyResult::Bought;
}

void PopupInGameItemStoreNew::OnEventClose() {
  Popup::OnEventClose();
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(false);
}

// ------------------------------------------------------------------ pre-game booster purchase

void PopupPurchaseBooster::Open(BoosterType type, std::function<void(bool)> callback) {
  // The type is stored even if it is outside the tables; OnEventBuy tests it again before using it
  // as an index.
  boosterType = type;
  closeCallback = std::move(callback);
  const int i = static_cast<int>(type);
  // The cost, title, content and sprite tables have eight entries, so a new booster type needs an
  // entry in all four and a higher bound here and in OnEventBuy.
  if (i >= 0 && i < 8) {
    if (textCost) textCost->SetText(std::to_string(boosterCosts[i]));
    if (boosterIcon) boosterIcon->SetSprite(boosterSprites[static_cast<size_t>(i)]);
    if (textTitle) textTitle->SetText(LocalizingStringManager::Lang(titleKeys[i]));
    if (textContent) textContent->SetText(LocalizingStringManager::Lang(contentKeys[i]));
  }
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(true);
}

// A refusal returns false with the popup still open and the callback still held, so a later press
// can succeed. The callback hears of a purchase or of a close, not of a refused press.
bool PopupPurchaseBooster::OnEventBuy() {
  const int i = static_cast<int>(boosterType);
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd || i < 0 || i >= 8) return false;
  const int cost = boosterCosts[i];
  if (pd->Coin() < cost) {
    AppEventManager::m_TempBox.coinCategory = CoinCategory::PreBooster;
    AppEventManager::m_TempBox.adAccessedBy = AdAccessedBy::Coin_Store_Automatic_Popup;
    if (PopupManager* pm = PopupManager::Existing()) pm->OpenPopupShopCoin();
    return false;
  }
  const int before = pd->Coin();
  if (!HasBoosterStock(boosterType) ||
      int64_t{pd->BoosterStock(boosterType)} + 3 > PlayerDataManager::kMaxBoosterStock) {
    engine::Log::Warning("[Shop] booster stock would pass its maximum; nothing bought");
    return false;
  }
  // The counter is raised directly (its earning is reported below, as bought here), with the
  // coins in one save.
  {
    engine::PrefStore& store = engine::ObscuredPrefs::Store();
    store.BeginBatch();
    pd->DecreaseCoin(cost);
    // Takes the new total, not the amount added: a stock of 4 is written as 7.
    pd->UpdateBoosterData(boosterType, pd->BoosterStock(boosterType) + 3);
    store.EndBatch();
  }
  // Relies on the enum's order: PreRainbow and everything after it count as pre-game boosters.
  const bool preGame = i >= static_cast<int>(BoosterType::PreRainbow);
  if (preGame) {
    const int gid = MapData::main ? MapData::main->gid : pd->CurrentLevelNo;
    AppEventManager::SendAppEventPreBoosterPurchased(gid, AppEventCommonParameters::GetBoosterName(boosterType));
  }
  const char* pack = boosterType == BoosterType::PreHBomb        ? "4*1 Booster Pack"
                     : boosterType == BoosterType::PreRainbow    ? "Rainbow Pack"
                     : boosterType == BoosterType::PreSimpleBomb ? "3X3 Booster Pack"
                                                                 : "";
  AppEventManager::SendAppEventCoinConsumed(cost, -1, before, pd->Coin(), CoinCategory::PreBooster, pack, 0);
  ZorvEventManager::SendAppEventBoosterEarn(boosterType, 3, "PurchaseByJewel", preGame ? "PopupReady" : "ingame");
  ZorvEventManager::SendAppEventHardCurrencyConsumed(cost, "PreBooster", EnumName(boosterType));
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(false);
  // The base class's close is called directly, because this class's own OnEventClose would run
  // Finish(false) and use up the callback before the purchase could be reported.
  Popup::OnEventClose();
  Finish(true);
  return true;
}

void PopupPurchaseBooster::OnEventClose() {
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(false);
  Popup::OnEventClose();
  Finish(false);
}

// The callback is moved out and the member emptied before the call, so it runs at most once per
// Open. A callback that opens this popup again can install a new one without it being wiped on
// return.
void PopupPurchaseBooster::Finish(bool bought) {
  auto cb = std::move(closeCallback);
  closeCallback = nullptr;
  if (cb) cb(bought);
}

}  // namespace oak

/*
 * Sells the store's products, grants what was bought and reports it. BuyProduct opens one purchase
 * at a time and keeps its callbacks; the store answers through ProcessPurchase, OnPurchaseFailed
 * or OnPurchaseDeferred. Goods, transaction record and queued reports go into one save, and the
 * store gets its confirmation only after that save holds. A kill in between therefore brings a
 * redelivery, which the record recognises, and not lost or doubled goods. Reports leave after the
 * confirmation or at the next store start. Product index, StoreProductType and both tables share
 * one order.
 */
#include "shop/iap_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "analytics/app_event_manager.h"
#include "analytics/fernwick_zorv_event.h"
#include "analytics/mmp_connect_manager.h"
#include "analytics/zorv_event_manager.h"
#include "data/player_data_hooks.h"
#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "shell/popup_manager.h"
#include "shell/scene_lobby.h"
#include "shell/ui_manager.h"
#include "shell/utils.h"
#include "shop/ad_network_manager.h"
#include "shop/offer_products.h"
#include "shop/popup_shop_coin.h"
#include "shop/purchase_report_queue.h"

namespace oak {

using P = IAPManager::StoreProductType;
using S = ServerItemIndex;

// The position is the product's number in StoreProductType, so moving an entry would attach other
// goods and another price to it. The store's id has "go_" in front: index 0 is "go_jewel_100".
const std::array<const char*, IAPManager::kProductCount> IAPManager::productIds = {
    "jewel_100",
    "jewel_550",
    "jewel_1200",
    "jewel_2500",
    "jewel_5300",
    "jewel_11000",
    "oaken_pack",
    "city_pack",
    "special_pack",
    "platinum_pack",
    "vip_pack",
    "beginner_pack",
    "qzv_piggy_bank_400",
    "qzv_piggy_bank_700",
    "qzv_piggy_bank_1000",
    "qzv_special_offer_1",
    "qzv_special_offer_2",
    "qzv_special_offer_3",
    "qzv_special_offer_4",
    "qzv_heart_2hour",
    "qzv_event_coin_pack",
    "qzv_season_event_pack_1",
    "qzv_season_event_pack_2",
    "qzv_season_event_pack_3",
    "qzv_big_sale_1",
    "qzv_big_sale_2",
    "endless_treasure_1",
    "endless_treasure_2",
    "endless_treasure_3",
    "endless_treasure_4",
    "endless_treasure_5",
    "endless_treasure_6",
    "endless_treasure_7",
    "endless_treasure_8",
    "endless_treasure_9",
    "dont_give_up_pack",
};

// Prices in cents, at the same positions as productIds: "99" at index 0 becomes 0.99 through
// ParseCents. They feed the pay total and the reports; the price shown to the player comes from
// the store.
const std::array<const char*, IAPManager::kProductCount> IAPManager::priceDollar = {
    "99",  "499", "999",  "1999", "3999", "7499", "699",  "1299", "2999", "4999", "9999", "199",
    "399", "799", "1299", "899",  "1499", "2499", "2499", "399",  "499",  "499",  "999",  "1999",
    "299", "999", "299",  "499",  "799",  "999",  "1499", "1999", "2999", "4999", "9999", "199",
};

namespace {

// Invariant decimal parse: the process locale never turns "0.99" into 0 or 99.
bool ParseDecimal(std::string_view s, double& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return false;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be used up: "1,99" stops at the comma and is refused, not accepted as 1.
  // Infinity and NaN, which from_chars can read, are refused as well.
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

// "499" gives 4.99. On a refusal dollars keeps the value the caller gave it.
bool ParseCents(const char* text, double& dollars) {
  double cents = 0;
  if (!ParseDecimal(text, cents)) return false;
  dollars = cents / 100.0;
  return true;
}

std::vector<RewardItemData> BoosterSet(int each, int simpleBomb, int heartHours) {
  std::vector<RewardItemData> v = {{S::BoosterHammer, each},  {S::BoosterVBomb, each},      {S::BoosterHBomb, each},
                                   {S::BoosterShuffle, each}, {S::PreBoosterRainbow, each}, {S::PreBoosterHBomb, each}};
  // The two extras join only above 0, so a pack without them carries no entry with a count of
  // zero.
  if (simpleBomb > 0) v.push_back({S::PreBoosterSimpleBomb, simpleBomb});
  if (heartHours > 0) v.push_back({S::UnlimitHeartHour, heartHours});
  return v;
}

}  // namespace

IAPManager::~IAPManager() = default;

void IAPManager::Update() {
  if (store_) store_->Update();
  if (!unconfirmed_.empty()) {
    // Unscaled time, so the retry also runs while the game is paused with a time scale of 0.
    retryClock_ += engine::Time::unscaledDeltaTime();
    if (retryClock_ >= kConfirmRetrySeconds) {
      // Starts again before the try: a save that fails once more waits another full interval, and
      // a broken disk is not written to every frame.
      retryClock_ = 0;
      RetryUnconfirmed();
    }
  }
}

void IAPManager::UseStore(std::unique_ptr<engine::PurchaseService> store) {
  store_ = std::move(store);
  if (store_) {
    // The closure reads store_ when it runs and passes this object as the listener. A null store
    // clears the closure too, which sends Initialize down its failure branch.
    startStore = [this] {
      std::vector<std::string> ids;
      ids.reserve(kProductCount);
      for (int i = 0; i < kProductCount; ++i) ids.push_back(GetProductId(i));
      store_->Initialize(ids, this);
    };
  } else {
    startStore = nullptr;
  }
}

void IAPManager::Initialize() {
  ++initializeCalls;
  // The three flags are set before the start because the answer may come within the call, as it
  // does below without a purchase service; set afterwards they would overwrite it.
  Initializing = true;
  IsStoreInitialized = false;
  IsStoreInitFailed = false;
  if (startStore) {
    startStore();
  } else {
    // No purchase service: the start fails, so a later network change may try again.
    engine::Log::Warning("[IAP] no purchase service; store start failed");
    OnStoreInitializeFailed("no purchase service");
  }
}

void IAPManager::OnStoreInitialized() {
  // Reports a kill left queued after their purchase's save leave before any redelivery.
  SendQueuedReports();
  Initializing = false;
  // Must precede the loop, since GetProduct answers null while this is false. The loop only asks
  // whether any product is known: the selection becomes 0 whichever one is found.
  IsStoreInitialized = true;
  IsStoreInitFailed = false;
  for (int i = 0; i < kProductCount; ++i) {
    if (GetProduct(i)) {
      m_SelectedItemIndex = 0;
      break;
    }
  }
}

void IAPManager::OnStoreInitializeFailed(const std::string& reason) {
  // The queued reports need no store, so they leave after a failed start as well.
  SendQueuedReports();
  if (!reason.empty()) engine::Log::Warning("[IAP] store start failed: " + reason);
  Initializing = false;
  IsStoreInitialized = false;
  IsStoreInitFailed = true;
}

std::string IAPManager::GetProductId(int storeIndex) {
  // An index out of range gives an empty id, by which BuyProduct refuses the request.
  if (storeIndex < 0 || storeIndex >= kProductCount) return {};
  return std::string("go_") + productIds[static_cast<size_t>(storeIndex)];
}

// The inverse of GetProductId; -1 marks an id that is not sold here, and ProcessPurchase leaves
// such a transaction pending.
int IAPManager::IndexOfStoreId(std::string_view storeId) {
  for (int i = 0; i < kProductCount; ++i)
    if (GetProductId(i) == storeId) return i;
  return -1;
}

const engine::StoreProduct* IAPManager::GetProduct(int storeIdIndex) const {
  if (!store_ || !IsStoreInitialized || storeIdIndex < 0 || storeIdIndex >= kProductCount) return nullptr;
  return store_->Product(GetProductId(storeIdIndex));
}

std::string IAPManager::GetProductPrice(int storeIdIndex) const {
  const engine::StoreProduct* p = GetProduct(storeIdIndex);
  return p ? p->localizedPriceString : std::string();
}

bool IAPManager::AvailableToPurchaseProduct(int storeIdIndex) const {
  const engine::StoreProduct* p = GetProduct(storeIdIndex);
  return p && p->availableToPurchase;
}

// True means that the request went to the store and the result comes later, through success or
// fail. Neither is called when alive answers false by then, when the payment is deferred or when
// another product is delivered. A false return calls neither of them.
bool IAPManager::BuyProduct(int storeIdIndex, AppEventParams params, SuccessCallback success, FailCallback fail,
                            std::function<bool()> alive, std::optional<PurchaseTypeOfPopup> popupType) {
  const std::string id = GetProductId(storeIdIndex);
  if (id.empty()) {
    engine::Log::Error("[IAP] no product with index " + std::to_string(storeIdIndex));
    return false;
  }
  if (m_PurchaseInProgress) {
    // The open purchase's callbacks would be replaced and its goods shown by the wrong popup.
    engine::Log::Warning("[IAP] a purchase is already open; " + id + " refused");
    return false;
  }
  const std::string route = ZorvEventManager::GetRoute();
  params.emplace_back("route", route);
  ZorvEventManager::Pairs clicked;
  // The outer loop over the keys fixes their order in the event, whatever order the caller used,
  // and leaves the caller's other parameters out.
  for (const char* key : {"at", "at_detail", "at_loc"})
    for (const auto& [k, v] : params)
      if (k == key) clicked.emplace_back(k, v);
  clicked.emplace_back("product_id", id);
  clicked.emplace_back("id", id);
  clicked.emplace_back("route", route);
  // Sent before the store is checked, so a tap counts as a click even when the store is not ready.
  ZorvEventManager::SendAppEventBuyButtonClicked(clicked);
  UIManager* ui = UIManager::Existing();
  if (ui) ui->ShowLoading();
  if (!store_ || !IsStoreInitialized) {
    // No purchase was opened, so no store answer will take the indicator down later.
    if (ui) ui->HideLoading();
    return false;
  }
  // All of the purchase's state is in place before InitiatePurchase, because the answer handlers
  // read it and the store may call them before that call returns.
  m_SelectedItemIndex = storeIdIndex;
  appEventParams = std::move(params);
  m_PurchaseInProgress = true;
  actionPurchaseSuccess = std::move(success);
  actionPurchaseFail = std::move(fail);
  purchaseAlive_ = std::move(alive);
  purchasePopupType_ = popupType;
  Step("asked");
  store_->InitiatePurchase(id);
  return true;
}

// Clears the callbacks too, so whoever still needs one copies it first, as ProcessPurchase and
// OnPurchaseFailed do.
void IAPManager::EndPurchase() {
  m_PurchaseInProgress = false;
  actionPurchaseSuccess = nullptr;
  actionPurchaseFail = nullptr;
  purchaseAlive_ = nullptr;
  purchasePopupType_.reset();
}

bool IAPManager::IsHandledTransaction(const std::string& transactionId) const {
  // The record is one text of ids joined by commas. Whole items are compared, so "12" does not
  // match a stored "123".
  std::stringstream in(engine::ObscuredPrefs::GetString(KEY_HANDLED_TRANSACTIONS));
  std::string item;
  while (std::getline(in, item, ','))
    if (item == transactionId) return true;
  return false;
}

// Rewrites the record with the new id at its end, so trimming drops the oldest. During a batch
// nothing is trimmed: none of its transactions is confirmed yet, and one whose id was dropped
// could be granted again on redelivery. The next single purchase trims the list.
void IAPManager::MarkHandled(const std::string& transactionId) {
  std::vector<std::string> ids;
  std::stringstream in(engine::ObscuredPrefs::GetString(KEY_HANDLED_TRANSACTIONS));
  std::string item;
  while (std::getline(in, item, ','))
    if (!item.empty()) ids.push_back(item);
  ids.push_back(transactionId);
  // A confirmed transaction never comes back, so only the latest few need remembering.
  if (!batching_ && ids.size() > kHandledKept) ids.erase(ids.begin(), ids.end() - static_cast<long>(kHandledKept));
  std::string joined;
  for (const auto& s : ids) joined += (joined.empty() ? "" : ",") + s;
  engine::ObscuredPrefs::SetString(KEY_HANDLED_TRANSACTIONS, joined);
}

// The fixed goods of the plain products. An empty list is no error by itself: GrantAndRecord asks
// OfferPurchaseGoods first and answers NoGoods only when there is no offer and this list is empty.
std::vector<RewardItemData> IAPManager::ProductRewards(StoreProductType product) {
  switch (product) {
    case P::Coin1: return {{S::Coin, 100}};
    case P::Coin2: return {{S::Coin, 550}};
    case P::Coin3: return {{S::Coin, 1200}};
    case P::Coin4: return {{S::Coin, 2500}};
    case P::Coin5: return {{S::Coin, 5300}};
    case P::Coin6: return {{S::Coin, 11000}};
    case P::CoinPackage_1: {
      auto v = BoosterSet(2, 0, 0);
      v.insert(v.begin(), {S::Coin, 550});
      return v;
    }
    case P::CoinPackage_2:
    case P::CoinPackage_3:
    case P::CoinPackage_4:
    case P::CoinPackage_5: {
      static constexpr int coins[] = {1200, 2500, 5300, 11000};
      static constexpr int each[] = {3, 8, 12, 24};
      // Turns the product into an index of the two tables, which needs the four packages to be
      // neighbours in the enum. CoinPackage_3 gives k = 1: 2500 coins, 8 of each booster, 8 simple
      // bombs and 8 hours of unlimited hearts.
      const int k = static_cast<int>(product) - static_cast<int>(P::CoinPackage_2);
      auto v = BoosterSet(each[k], each[k], each[k]);
      v.insert(v.begin(), {S::Coin, coins[k]});
      return v;
    }
    case P::StarterPack: {
      return {{S::Coin, 150},         {S::BoosterHammer, 1},     {S::BoosterVBomb, 1},   {S::BoosterHBomb, 1},
              {S::BoosterShuffle, 1}, {S::PreBoosterRainbow, 1}, {S::PreBoosterHBomb, 1}};
    }
    case P::HeartCharge2Hour: return {{S::UnlimitHeartHour, 2}};
    default: return {};
  }
}

namespace {

// While a purchase is granted, the player data's earning events go into its queued reports.
class CatchPlayerAnalytics {
 public:
  // Swaps only the analytics member in a copy of the current hooks, so the other hooks stay as
  // they are, and remembers the one it replaces.
  CatchPlayerAnalytics() {
    PlayerDataHooks hooks = PlayerDataHooks::Current();
    saved_ = hooks.analytics;
    caught_ = std::make_shared<QueuedPlayerAnalytics>(saved_);
    hooks.analytics = caught_;
    PlayerDataHooks::Install(std::move(hooks));
  }
  ~CatchPlayerAnalytics() { Restore(); }
  // No copies: a second object would put the saved hook back a second time, at its own end.
  CatchPlayerAnalytics(const CatchPlayerAnalytics&) = delete;
  CatchPlayerAnalytics& operator=(const CatchPlayerAnalytics&) = delete;
  nlohmann::json Take() {
    // The old hook returns before the queue is moved out, so later events go straight to it and
    // not into an emptied queue.
    Restore();
    return std::move(caught_->calls);
  }

 private:
  void Restore() {
    // Take and the destructor both come here; only the first puts the hook back, so the destructor
    // cannot undo an installation made after Take.
    if (restored_) return;
    restored_ = true;
    PlayerDataHooks hooks = PlayerDataHooks::Current();
    hooks.analytics = saved_;
    PlayerDataHooks::Install(std::move(hooks));
  }
  std::shared_ptr<IPlayerAnalytics> saved_;
  std::shared_ptr<QueuedPlayerAnalytics> caught_;
  bool restored_ = false;
};

int UnixNow() {
  const int64_t now = engine::Clock::Current().UtcNowSeconds();
  // A clock before 1970 gives 0, and one past the 32-bit range stays at 2147483647 instead of
  // wrapping to a negative time.
  return static_cast<int>(std::clamp<int64_t>(now, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Grants one transaction and saves it, but leaves the confirmation to the caller. NoGoods returns
// before anything is changed. Saved and SaveFailed both mean that the player already has the goods
// in memory; they differ only in whether the file took them, so after SaveFailed the goods must
// not be granted again.
IAPManager::GrantResult IAPManager::GrantAndRecord(StoreProductType product, const engine::StoreTransaction& t,
                                                   PurchaseTypeOfPopup popupType) {
  PlayerDataManager* pd = PlayerDataManager::Instance();
  if (!pd) return GrantResult::NoGoods;
  // The starter pack bought in the coin shop is granted as the shop's packages are.
  const bool asShopPackage = product == P::StarterPack && popupType == PurchaseTypeOfPopup::Regual_Coin_Store;
  const std::optional<OfferGoods> offer = asShopPackage ? std::nullopt : OfferPurchaseGoods(product, *pd);
  const auto rewards = offer ? offer->items : ProductRewards(product);
  // An offer's goods may be empty (an empty piggy bank) and are still its purchase.
  if (!offer && rewards.empty()) return GrantResult::NoGoods;
  const int gid = pd->CurrentLevelNo;
  Granted granted;
  // Taken before the goods arrive; the report later describes the player as of this moment.
  granted.coinsBefore = pd->Coin();
  granted.payCountBefore = pd->PayCount;
  granted.payTotalBefore = pd->PayTotalDollar;
  granted.coinsGained = 0;
  if (SeriesPackStepOfProduct(product) > 0) {
    // A series step reports only its leading coins, not those of its box.
    if (!rewards.empty() && rewards.front().item_index == S::Coin) granted.coinsGained = rewards.front().value;
  } else {
    for (const auto& r : rewards)
      if (r.item_index == S::Coin) granted.coinsGained += r.value;
  }
  engine::PrefStore& goods = engine::ObscuredPrefs::Store();
  engine::PrefStore& plain = engine::Prefs::Store();
  // The goods, the transaction's record, the pay state and the purchase's reports reach the
  // obscuring store's file in one write; the plain store's copy of the pay state follows, and
  // is mended from the first at the next start when a kill falls between them.
  goods.BeginBatch();
  plain.BeginBatch();
  CatchPlayerAnalytics caught;
  // Has to be decided before PayCount rises below, since only a count of 0 marks the first
  // purchase.
  if (pd->PayCount == 0) pd->WaitReceiveFirstPayReward = true;
  MarkHandled(t.transactionId);
  Step("grant_begun");
  for (const auto& r : rewards) {
    const bool coin = r.item_index == S::Coin;
    if (offer) {
      // An offer may name a separate source for its coins; without one they are booked under the
      // same source as its other items.
      const ItemEarnedBy by = coin && offer->coinEarnedBy ? *offer->coinEarnedBy : offer->earnedBy;
      pd->RewardServerItem(r.item_index, r.value, by, "PurchaseByPackage", "PurchaseByPackage",
                           offer->atCurrentLevel ? gid : -1, coin);
    } else if (product == P::HeartCharge2Hour) {
      pd->RewardServerItem(r.item_index, r.value, ItemEarnedBy::HeartCharge2Hour, "PurchaseByPackage",
                           "PurchaseByPackage", -1, false);
    } else {
      pd->RewardServerItem(r.item_index, r.value,
                           coin ? ItemEarnedBy::Purchased_with_Real_Money : ItemEarnedBy::Purchased_with_Coins,
                           "PurchaseByPackage", "PurchaseByPackage", coin ? gid : -1, coin);
    }
    Step("granting");
  }
  if (offer && offer->record) offer->record(*pd);
  if (asShopPackage) pd->PurchasedStarterPack();
  if (product == P::HeartCharge2Hour) pd->SetBuyHeartCharge2HourProduct();
  if (AdNetworkManager* ads = AdNetworkManager::Existing()) ads->ResetAdTime();
  double dollars = 0;
  // A price that cannot be read adds nothing to the total, while the purchase still counts in
  // PayCount.
  if (ParseCents(priceDollar[static_cast<size_t>(product)], dollars)) pd->PayTotalDollar += static_cast<float>(dollars);
  pd->PayCount += 1;
  pd->LastPayUnixTimeStamp = UnixNow();
  pd->SavePayInfo();

  const engine::StoreProduct* sp = store_ ? store_->Product(t.productId) : nullptr;
  // Outside a batch the queue is loaded anew for each purchase and stored below. Within a batch
  // the first grant loads it, the later ones append to the same copy, and ProcessPurchases stores
  // it once at the end.
  if (!batching_ || !batchQueue_) batchQueue_ = purchase_reports::Load();
  nlohmann::json& queue = *batchQueue_;
  // Keeps everything the reports need as it is now, since they may be sent in a later run with
  // another shop page open or other store prices. The caught earning events come last: Take also
  // ends the catching.
  queue.push_back({{"transaction_id", t.transactionId},
                   {"product", static_cast<int>(product)},
                   {"popup", static_cast<int>(popupType)},
                   {"coins_before", granted.coinsBefore},
                   {"coins_gained", granted.coinsGained},
                   {"pay_count_before", granted.payCountBefore},
                   {"pay_total_before", granted.payTotalBefore},
                   {"page", static_cast<int>(PopupShopCoin::pageExpandedType)},
                   {"local_price", sp ? sp->localizedPrice : std::string()},
                   {"currency", sp ? sp->isoCurrencyCode : std::string()},
                   {"receipt", t.receipt},
                   {"earned", caught.Take()}});
  if (!batching_) {
    purchase_reports::Store(queue);
    batchQueue_.reset();
  }
  Step("before_save");
  // Decides between Saved and SaveFailed. While ProcessPurchases runs its batch this answer is not
  // used; the outer batch's own EndBatch decides for all of its transactions.
  const bool held = goods.EndBatch();
  Step("goods_saved");
  if (!plain.EndBatch()) engine::Log::Warning("[IAP] the plain copy of the pay state was not written; mended later");
  Step("granted");
  return held ? GrantResult::Saved : GrantResult::SaveFailed;
}

bool IAPManager::SaveForConfirm() {
  // The obscuring store holds the goods and the record; the plain one only a copy of the pay
  // state, mended from the first, so only the first decides.
  const bool held = engine::ObscuredPrefs::Store().Save();
  engine::Prefs::Store().SaveIfDirty();
  return held;
}

void IAPManager::ConfirmSaved(const std::string& transactionId) {
  // Call only after a save held and with a store set: once confirmed, the transaction is not
  // delivered again, so the goods must already be in the file.
  store_->ConfirmPendingPurchase(transactionId);
  Step("confirmed");
  SendQueuedReports();
}

void IAPManager::HoldUnconfirmed(const std::string& transactionId) {
  engine::Log::Error("[IAP] the save of " + transactionId +
                     " did not hold; the purchase stays pending and is confirmed once a save holds");
  // A transaction redelivered while it still waits is already listed; a second entry would confirm
  // it twice.
  if (std::find(unconfirmed_.begin(), unconfirmed_.end(), transactionId) == unconfirmed_.end())
    unconfirmed_.push_back(transactionId);
}

void IAPManager::RetryUnconfirmed() {
  if (unconfirmed_.empty() || !store_) return;
  // One save of the whole store covers every waiting purchase. If it fails, the list stays as it
  // is for the next try.
  if (!SaveForConfirm()) return;
  engine::Log::Info("[IAP] the save held; " + std::to_string(unconfirmed_.size()) + " purchase(s) confirmed");
  // The list is emptied before the first call, so a purchase put on hold meanwhile lands in the
  // new list and does not disturb the loop.
  for (const auto& id : std::exchange(unconfirmed_, {})) store_->ConfirmPendingPurchase(id);
  Step("confirmed");
  SendQueuedReports();
}

// Sends every queued report, then empties the queue. Without player data it returns early and the
// queue waits for a later call. The emptied queue is stored only after the last report is out, so
// a kill on the way repeats reports rather than losing them.
void IAPManager::SendQueuedReports() {
  nlohmann::json queue = purchase_reports::Load();
  if (queue.empty()) return;
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd) return;
  for (const auto& e : queue) {
    // Gives nothing for a missing member or one of another type, so a damaged entry falls back to
    // defaults instead of throwing.
    auto num = [&](const char* key) -> std::optional<double> {
      if (!e.is_object() || !e.contains(key) || !e[key].is_number()) return std::nullopt;
      return e[key].get<double>();
    };
    auto text = [&](const char* key) {
      return e.is_object() && e.contains(key) && e[key].is_string() ? e[key].get<std::string>() : std::string();
    };
    const auto product = num("product");
    // The number becomes an index into the product tables, so an entry outside them is skipped; it
    // leaves the queue with the others.
    if (!product || *product < 0 || *product >= kProductCount) {
      engine::Log::Warning("[IAP] a queued purchase report is unreadable; dropped");
      continue;
    }
    // The earning events caught during the grant go out first, through the analytics hook
    // installed now.
    if (e.contains("earned"))
      if (const auto& hooks = PlayerDataHooks::Current(); hooks.analytics)
        ReplayPlayerAnalytics(e["earned"], *hooks.analytics);
    Granted g;
    g.coinsBefore = static_cast<int>(num("coins_before").value_or(0));
    g.coinsGained = static_cast<int>(num("coins_gained").value_or(0));
    g.payCountBefore = static_cast<int>(num("pay_count_before").value_or(0));
    g.payTotalBefore = static_cast<float>(num("pay_total_before").value_or(0));
    const auto p = static_cast<StoreProductType>(static_cast<int>(*product));
    const auto popup = static_cast<PurchaseTypeOfPopup>(static_cast<int>(num("popup").value_or(0)));
    // SendAppEventPurchased reads the shop page from this shared variable, so it holds the page of
    // the purchase during the report and gets its present value back afterwards.
    const auto page = PopupShopCoin::pageExpandedType;
    PopupShopCoin::pageExpandedType =
        static_cast<PopupShopCoin::CoinShopPageExpandedType>(static_cast<int>(num("page").value_or(2)));
    ReportPurchase(p, g, popup);
    PopupShopCoin::pageExpandedType = page;
    double localPrice = 0;
    ParseDecimal(text("local_price"), localPrice);
    const std::string currency = text("currency");
    const std::string receipt = text("receipt");
    MMPConnectManager::TrackPurchaseRevenue(localPrice, currency, receipt);
    fernwick::analytics::ZorvEvent::ReportInAppPurchase(text("transaction_id"), GetProductId(static_cast<int>(p)),
                                                        currency, text("local_price"), receipt);
    ZorvEventManager::SendAppEventHistoryStateInfo();
  }
  // Handed over: the queue goes in one write.
  purchase_reports::Store(nlohmann::json::array());
  if (!engine::ObscuredPrefs::Store().Save())
    engine::Log::Warning("[IAP] the sent purchase reports stay queued in the file until the next write");
  Step("reports_sent");
}

// Handles each delivery, asked for or not: the open purchase, one redelivered after a kill, or a
// deferred payment that came through. A known transaction is only confirmed again. A new one is
// granted first, then confirmed or put on hold, and the callbacks come last.
void IAPManager::ProcessPurchase(const engine::StoreTransaction& t) {
  const int index = IndexOfStoreId(t.productId);
  // Read now, because EndPurchase clears the flag before the last uses below.
  const bool forOpenPurchase = m_PurchaseInProgress;
  if (IsHandledTransaction(t.transactionId)) {
    // Granted (and its reports queued) in an earlier run or an earlier save that did not hold;
    // confirmed once the save holds. A purchase of this run waiting for it is closed.
    engine::Log::Info("[IAP] " + t.transactionId + " was granted before; confirmed again");
    // Only a delivery of the selected product closes the open purchase here; an old transaction of
    // another product leaves it waiting for its own answer.
    if (forOpenPurchase && index == m_SelectedItemIndex) {
      if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
      EndPurchase();
    }
    if (batching_)
      batchGranted_.push_back(t.transactionId);
    else if (SaveForConfirm())
      ConfirmSaved(t.transactionId);
    else
      HoldUnconfirmed(t.transactionId);
    return;
  }
  // The popup type decides the grant's sources: the asking popup's for the product it asked,
  // else the product's own offer popup.
  PurchaseTypeOfPopup popupType = PopupTypeOfProduct(static_cast<StoreProductType>(std::max(index, 0)));
  // The match matters for the starter pack: asked for in the coin shop it is granted as a shop
  // package, while one redelivered without an open purchase keeps its own popup type and goes
  // through its offer.
  if (forOpenPurchase && index == m_SelectedItemIndex && purchasePopupType_) popupType = *purchasePopupType_;
  const PlayerDataManager* player = PlayerDataManager::Existing();
  // Read before the grant, which raises PayCount; afterwards it would not be 0 for a first
  // purchase.
  const bool firstPurchase = player && player->PayCount == 0;
  const GrantResult result =
      index < 0 ? GrantResult::NoGoods : GrantAndRecord(static_cast<StoreProductType>(index), t, popupType);
  if (result == GrantResult::NoGoods) {
    // Left pending, so it is not lost: a later build that sells it grants it.
    engine::Log::Error("[IAP] no goods known for " + t.productId + " (" + t.transactionId + "); left pending");
    if (forOpenPurchase && index != m_SelectedItemIndex) {
      if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
      EndPurchase();
    }
    return;
  }
  if (batching_)
    batchGranted_.push_back(t.transactionId);
  else if (result == GrantResult::Saved)
    ConfirmSaved(t.transactionId);
  else
    HoldUnconfirmed(t.transactionId);

  // The first purchase ever lights the lobby's first-purchase badge at once.
  if (firstPurchase)
    if (SceneLobby* lobby = engine::GameObject::FindFirstActive<SceneLobby>()) lobby->OnWaitFirstPayReward();
  const auto product = static_cast<StoreProductType>(index);
  const engine::StoreProduct* sp = store_->Product(t.productId);
  double localPrice = 0;
  if (sp) ParseDecimal(sp->localizedPrice, localPrice);
  PurchaseEventArgs e{product, t, sp ? sp->localizedPrice : std::string()};

  // Only the popup that asked for this very product hears of it, and only while it is there.
  SuccessCallback callback;
  if (forOpenPurchase) {
    // The open purchase ends even when another product arrives; its success callback then stays
    // silent, as the popup would otherwise show goods that the player did not get.
    const bool matches = index == m_SelectedItemIndex;
    const bool alive = !purchaseAlive_ || purchaseAlive_();
    if (matches && alive) callback = actionPurchaseSuccess;
    if (!matches)
      engine::Log::Warning("[IAP] asked for " + GetProductId(m_SelectedItemIndex) + ", the store delivered " +
                           t.productId + "; granted as delivered");
    if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
    EndPurchase();
  }
  // Called after EndPurchase, so the popup may open the next purchase from inside its callback
  // without being refused.
  if (callback) callback(e);
  // A copy, so a handler may add or remove handlers while the loop runs; one removed during it
  // still hears of this purchase. The price passed is 0 when the store does not list the product.
  auto handlers = successHandlers_;
  for (auto& [token, h] : handlers)
    if (h) h(index, localPrice);
}

// Grants several transactions with one save: three of them make one outer batch, one decision on
// the save and three confirmations. A single transaction, or a call made while a batch is already
// running, goes straight to ProcessPurchase.
void IAPManager::ProcessPurchases(const std::vector<engine::StoreTransaction>& ts) {
  if (ts.size() < 2 || batching_) {
    for (const auto& t : ts) ProcessPurchase(t);
    return;
  }
  engine::PrefStore& goods = engine::ObscuredPrefs::Store();
  engine::PrefStore& plain = engine::Prefs::Store();
  goods.BeginBatch();
  plain.BeginBatch();
  // While this is set, ProcessPurchase only collects the ids in batchGranted_; confirming there
  // would come before the outer save.
  batching_ = true;
  for (const auto& t : ts) ProcessPurchase(t);
  batching_ = false;
  // Stored before EndBatch, so the reports are part of the same write as the goods they describe.
  if (batchQueue_) purchase_reports::Store(*std::exchange(batchQueue_, std::nullopt));
  const bool held = goods.EndBatch();
  plain.EndBatch();
  std::vector<std::string> ids = std::exchange(batchGranted_, {});
  if (!held) {
    // The goods stay granted in memory; RetryUnconfirmed confirms all of these ids once a later
    // save holds.
    for (const auto& id : ids) HoldUnconfirmed(id);
    return;
  }
  // The store writes its record once for the confirmations of one delivery.
  for (const auto& id : ids) store_->ConfirmPendingPurchase(id);
  Step("confirmed");
  SendQueuedReports();
}

PurchaseTypeOfPopup IAPManager::PopupTypeOfProduct(StoreProductType product) {
  using T = PurchaseTypeOfPopup;
  const int i = static_cast<int>(product);
  if (product >= P::Coin1 && product <= P::CoinPackage_5) return T::Regual_Coin_Store;
  // Carries the step over by its distance from the first: PiggyBankStep2 is 1 past PiggyBankStep1
  // in both enums. This and the special offers below need both enums to keep their steps in the
  // same order.
  if (product >= P::PiggyBankStep1 && product <= P::PiggyBankStep3)
    return static_cast<T>(static_cast<int>(T::PiggyBankStep1) + i - static_cast<int>(P::PiggyBankStep1));
  if (product >= P::SpecialOffer1 && product <= P::SpecialOffer4)
    return static_cast<T>(static_cast<int>(T::SpecialOffer1) + i - static_cast<int>(P::SpecialOffer1));
  if (product >= P::SeasonEventPack1 && product <= P::SeasonEventPack3) return T::SeasonEventPackage;
  if (product >= P::SeriesPack1 && product <= P::SeriesPack9) return T::SeriesPack;
  switch (product) {
    case P::StarterPack: return T::Starter_Pack_Popup;
    case P::HeartCharge2Hour: return T::HeartCharge2Hour;
    case P::EventEpisodeCoinPack: return T::EventCoinPack;
    case P::BigSalePack1:
    case P::BigSalePack2: return T::BigSalePackage;
    case P::DontGiveUp: return T::DontGiveUp;
    default: return T::Others;
  }
}

CoinPurchasedProductType IAPManager::PurchasedProductKind(StoreProductType product) {
  const int i = static_cast<int>(product);
  if (i <= static_cast<int>(P::Coin6)) return CoinPurchasedProductType::Regular_Coin_Pack;
  // The six coin products, indexes 0 to 5, share one kind. After them index 6 gives kind 1 and
  // index 7 kind 2, until everything from Etc on is reported as Etc.
  return static_cast<CoinPurchasedProductType>(std::min(i - 5, static_cast<int>(CoinPurchasedProductType::Etc)));
}

void IAPManager::SendAppEventPurchased(PurchaseTypeOfPopup purchaseTypeOfPopup, StoreProductType storeProductType,
                                       int userCoinBefore, int getCoin) {
  const int index = static_cast<int>(storeProductType);
  if (index < 0 || index >= kProductCount) return;
  double dollars = 0;
  // An unreadable cent text reports a price of 0.
  if (!ParseCents(priceDollar[static_cast<size_t>(index)], dollars)) dollars = 0;
  const auto price = static_cast<float>(dollars);
  const CoinPurchasedProductType kind = PurchasedProductKind(storeProductType);
  const PlayerDataManager* pd = PlayerDataManager::Existing();
  const int gid = pd ? pd->CurrentLevelNo : 0;
  // A purchase that brought no coins, such as a heart charge, skips this event and sends only the
  // general one.
  if (getCoin > 0) AppEventManager::SendAppEventCoinPurchased(gid, userCoinBefore, getCoin, price, kind);
  const auto page = static_cast<CoinShopPageExpandedType>(static_cast<int>(PopupShopCoin::pageExpandedType));
  AppEventManager::SendAppEventPurchased(gid, userCoinBefore, getCoin, price, kind, page);
  // Asked while ReportPurchase shows the pay values from before this purchase; with the new ones
  // the buyer would already count as a paying user. Without player data the event is sent as well.
  if (!pd || !pd->IsPayUser())
    AppEventManager::SendAppEventFirstTimePurchase(gid, userCoinBefore, getCoin, price,
                                                   CoinPurchasedProductType::Regular_Coin_Pack);
  // The funnel's last step: a purchase whose popup never reported its showing counts 0 s.
  const engine::DateTime shown = AppEventManager::m_TempBox.PurchaseFunnelStepElapsedTime;
  int elapsed = 0;
  if (shown != engine::DateTime{}) {
    const double s = (engine::Clock::Current().LocalNow() - shown).TotalSeconds();
    // A clock set back gives 0, and a span too long for an int is capped, because casting such a
    // double would be undefined. 12.7 s counts as 12.
    elapsed = s <= 0 ? 0 : s >= 2147483647.0 ? 2147483647 : static_cast<int>(s);
  }
  AppEventManager::SendAppEventPurchaseFunnelConfirmed(purchaseTypeOfPopup, userCoinBefore, price, elapsed);
}

void IAPManager::ReportPurchase(StoreProductType product, const Granted& granted, PurchaseTypeOfPopup popupType) {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd) return;
  // The grant saved the new pay count and total with the goods; the report describes the
  // player as they were before this purchase, so it is shown the old values while it is built.
  const int payCount = pd->PayCount;
  const float payTotal = pd->PayTotalDollar;
  pd->PayCount = granted.payCountBefore;
  pd->PayTotalDollar = granted.payTotalBefore;
  SendAppEventPurchased(popupType, product, granted.coinsBefore, granted.coinsGained);
  // The real values return at once; a pay save made between the swap and this point would store
  // the old count and total.
  pd->PayCount = payCount;
  pd->PayTotalDollar = payTotal;
}

void IAPManager::OnPurchaseFailed(const std::string& productId, engine::PurchaseFailureReason reason) {
  // Without an open purchase there is nobody to tell, so a late or repeated failure is ignored.
  if (!m_PurchaseInProgress) return;
  FailCallback fail = actionPurchaseFail;
  const bool alive = !purchaseAlive_ || purchaseAlive_();
  // Comes after the copy of the callback and the question to alive, since it clears both, and
  // before the callback, which may then open a new purchase.
  EndPurchase();
  if (fail && alive) {
    // This path returns before HideLoading and the default handling, so the callback has to take
    // down the loading indicator itself.
    fail(reason);
    return;
  }
  if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
  // A cancel is the player's own choice and ends quietly; other reasons are logged and go to the
  // default handler.
  if (reason != engine::PurchaseFailureReason::UserCancelled) {
    engine::Log::Warning("[IAP] purchase of " + productId + " failed");
    if (onDefaultFailure) onDefaultFailure(reason);
  }
}

void IAPManager::OnPurchaseDeferred(const std::string& productId) {
  // The payment waits for approval; the goods come with its transaction, maybe in a later run.
  if (!m_PurchaseInProgress) return;
  if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
  // When the approved transaction arrives it finds this purchase closed, so it is granted without
  // the popup's success callback.
  EndPurchase();
}

int IAPManager::AddPurchaseSuccessHandler(std::function<void(int, double)> handler) {
  // Tokens only count up, so an old token cannot remove a handler added later.
  const int token = nextHandlerToken_++;
  successHandlers_[token] = std::move(handler);
  return token;
}

void IAPManager::RemovePurchaseSuccessHandler(int token) { successHandlers_.erase(token); }

std::string IAPManager::GetPrettyLocalizedPriceString(std::string_view s) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // "$4.99" becomes "$ 4.99". "US$4.99" stays as it is, because its second character is not a
  // digit.
  if (s.size() >= 2 && !digit(s[0]) && digit(s[1])) return std::string(s.substr(0, 1)) + " " + std::string(s.substr(1));
  // A multi-byte sign (yen, euro, won) is one character too.
  if (!s.empty() && static_cast<unsigned char>(s[0]) >= 0xC0) {
    // Counts the bytes of the first UTF-8 character: the euro sign has a lead byte and two
    // continuation bytes, so n is 3 and the space goes in before the digit.
    size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    if (n < s.size() && digit(s[n])) return std::string(s.substr(0, n)) + " " + std::string(s.substr(n));
  }
  return std::string(s);
}

std::string IAPManager::GetOrgPriceByDiscount(const engine::StoreProduct* product, int saleRate) {
  // A rate of 100 would divide by zero below, and a higher one would give a negative price.
  if (!product || saleRate >= 100) return {};
  double price = 0;
  if (!ParseDecimal(product->localizedPrice, price)) return {};
  // Works back from the sale price: 4.99 at a rate of 50 is 4.99 * 100 / 50 = 9.98. Only the whole
  // part 9 is used, and the ".99" of the store's own price text follows it, which gives 9.99.
  const float a = static_cast<float>(price) * 100.0f / static_cast<float>(100 - saleRate);
  std::string suffix;
  const std::string& text = product->localizedPriceString;
  const size_t dot = text.rfind('.');
  // Price texts without a dot, as for yen, get no suffix.
  if (dot != std::string::npos) suffix = text.substr(dot);
  return GetCurrencySymbol(product->isoCurrencyCode) + " " +
         Utils::GetCurrencyNumberString(static_cast<int64_t>(std::trunc(a))) + suffix;
}

std::string IAPManager::GetCurrencySymbol(std::string_view iso) {
  static const std::pair<const char*, const char*> table[] = {
      {"USD", "$"},  {"EUR", "€"},   {"GBP", "£"},  {"HKD", "HK$"}, {"JPY", "¥"},  {"MOP", "$"},  {"KRW", "₩"},
      {"AUD", "A$"}, {"CAD", "C$"},  {"CNY", "元"}, {"NZD", "NZ$"}, {"SGD", "S$"}, {"INR", "₹"},  {"BRL", "R$"},
      {"THB", "฿"},  {"IDR", "Rp"},  {"PHP", "₱"},  {"SAR", "﷼"},   {"MYR", "RM"}, {"SEK", "kr"}, {"NOK", "kr"},
      {"MXN", "$"},  {"RUB", "₽"}, {"ZAR", "R"},  {"TRY", "₺"},
  };
  for (const auto& [code, symbol] : table)
    if (iso == code) return symbol;
  // A code that is not in the table stands for itself, so a price in CHF is shown with "CHF".
  return std::string(iso);
}

}  // namespace oak

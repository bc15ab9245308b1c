#pragma once
// The store facade: the product table, prices for display, and the purchase flow over the
// platform's purchase service.
//
// A purchase's goods are granted here, from the product the store delivered (never from what
// was asked), together with the record of its transaction id in one save; only then is the
// transaction confirmed to the store. A kill at any step therefore either leaves the
// transaction pending (delivered again at the next start, granted then) or finds it in the
// handled record (confirmed again, granted nothing). The popup's success callback only shows
// and reports what was granted.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/app_event_enums.h"
#include "data/reward_item_data.h"
#include "engine/platform/purchase_service.h"
#include "shell/mono_singleton.h"

namespace oak {

class IAPManager : public MonoSingleton<IAPManager>, public engine::PurchaseListener {
 public:
  // Store products, numbered as the store ids are listed.
  enum class StoreProductType {
    None = -1,
    Coin1 = 0,
    Coin2 = 1,
    Coin3 = 2,
    Coin4 = 3,
    Coin5 = 4,
    Coin6 = 5,
    CoinPackage_1 = 6,
    CoinPackage_2 = 7,
    CoinPackage_3 = 8,
    CoinPackage_4 = 9,
    CoinPackage_5 = 10,
    StarterPack = 11,
    PiggyBankStep1 = 12,
    PiggyBankStep2 = 13,
    PiggyBankStep3 = 14,
    SpecialOffer1 = 15,
    SpecialOffer2 = 16,
    SpecialOffer3 = 17,
    SpecialOffer4 = 18,
    HeartCharge2Hour = 19,
    EventEpisodeCoinPack = 20,
    SeasonEventPack1 = 21,
    SeasonEventPack2 = 22,
    SeasonEventPack3 = 23,
    BigSalePack1 = 24,
    BigSalePack2 = 25,
    SeriesPack1 = 26,
    SeriesPack2 = 27,
    SeriesPack3 = 28,
    SeriesPack4 = 29,
    SeriesPack5 = 30,
    SeriesPack6 = 31,
    SeriesPack7 = 32,
    SeriesPack8 = 33,
    SeriesPack9 = 34,
    DontGiveUp = 35,
  };

  static constexpr int kProductCount = 36;
  static const std::array<const char*, kProductCount> productIds;   // stems; store id = "go_" + stem
  static const std::array<const char*, kProductCount> priceDollar;  // US cents as decimal text
  static constexpr const char* KEY_HANDLED_TRANSACTIONS = "IAPHandledTransactions";
  static constexpr size_t kHandledKept = 64;

  using AppEventParams = std::vector<std::pair<std::string, std::string>>;
  struct PurchaseEventArgs {
    StoreProductType product = StoreProductType::None;
    engine::StoreTransaction transaction;
    std::string localPrice;  // invariant decimal text of the store's price
  };
  using SuccessCallback = std::function<void(const PurchaseEventArgs&)>;
  using FailCallback = std::function<void(engine::PurchaseFailureReason)>;

  ~IAPManager() override;
  void Update() override;

  // The purchase service in use; the manager keeps it. Null: no store on this platform.
  void UseStore(std::unique_ptr<engine::PurchaseService> store);
  engine::PurchaseService* Store() const { return store_.get(); }

  static std::string GetProductId(int storeIndex);
  // The product index of a store id, or -1.
  static int IndexOfStoreId(std::string_view storeId);
  std::string GetProductPrice(int storeIdIndex) const;
  const engine::StoreProduct* GetProduct(int storeIdIndex) const;
  bool AvailableToPurchaseProduct(int storeIdIndex) const;

  // Starts a purchase for a popup. False when the store is not started or another purchase is
  // still open (refused, logged). `alive` tells whether the popup that asked is still there when
  // the answer comes; a purchase answered after its popup went is granted without the callback.
  // `popupType` is the asking popup's kind for the purchase reports; without it (and for a
  // purchase no popup asked for) the product's own offer popup is reported.
  bool BuyProduct(int storeIdIndex, AppEventParams appEventParams, SuccessCallback success, FailCallback fail,
                  std::function<bool()> alive = {}, std::optional<PurchaseTypeOfPopup> popupType = std::nullopt);

  static std::string GetPrettyLocalizedPriceString(std::string_view s);
  static std::string GetOrgPriceByDiscount(const engine::StoreProduct* product, int saleRate);
  static std::string GetCurrencySymbol(std::string_view iso);
  // The goods of a product, as granted on its purchase (empty for products this build does not
  // sell).
  static std::vector<RewardItemData> ProductRewards(StoreProductType product);

  // The popup that sells a product, for the reports of a purchase no popup is waiting for.
  static PurchaseTypeOfPopup PopupTypeOfProduct(StoreProductType product);
  // The product kind of the purchase reports: 0 for the plain coin amounts, else product - 5.
  static CoinPurchasedProductType PurchasedProductKind(StoreProductType product);
  // The purchase report of one granted purchase: coin-purchased (when it brought coins),
  // purchased, first-time (for a player who had never paid) and the funnel's confirmed step.
  // Reads the pay count and total as they stood before this purchase.
  static void SendAppEventPurchased(PurchaseTypeOfPopup purchaseTypeOfPopup, StoreProductType storeProductType,
                                    int userCoinBefore, int getCoin);

  // Raised after every completed purchase with the product index and the store's local price.
  int AddPurchaseSuccessHandler(std::function<void(int, double)> handler);
  void RemovePurchaseSuccessHandler(int token);

  bool IsHandledTransaction(const std::string& transactionId) const;
  // Purchases granted whose save has not held yet (not confirmed to the store).
  size_t UnconfirmedCount() const { return unconfirmed_.size(); }

  // engine::PurchaseListener
  void OnStoreInitialized() override;
  void OnStoreInitializeFailed(const std::string& reason) override;
  void ProcessPurchase(const engine::StoreTransaction& t) override;
  // Grants them all in one save, then confirms them together.
  void ProcessPurchases(const std::vector<engine::StoreTransaction>& ts) override;
  void OnPurchaseFailed(const std::string& productId, engine::PurchaseFailureReason reason) override;
  void OnPurchaseDeferred(const std::string& productId) override;

  int m_SelectedItemIndex = -1;
  bool m_PurchaseInProgress = false;
  AppEventParams appEventParams;
  // Test hook: called at each step of a purchase ("grant_begun", "granting" per good,
  // "before_save", "goods_saved", "granted", "confirmed", "reports_sent").
  std::function<void(std::string_view)> onStep;
  // Called for a failure no popup handles (the purchase-failed popup, unless cancelled).
  std::function<void(engine::PurchaseFailureReason)> onDefaultFailure;

  bool IsStoreInitialized = false;
  bool IsStoreInitFailed = false;
  bool Initializing = false;

  // Marks the store as initialising and starts it. The store answers through
  // OnStoreInitialized / OnStoreInitializeFailed.
  void Initialize();

  // How the store is started; the purchase service installs itself here.
  std::function<void()> startStore;
  int initializeCalls = 0;

 private:
  // What a grant changed, for the reports that follow it.
  struct Granted {
    int coinsBefore = 0;
    int coinsGained = 0;
    int payCountBefore = 0;
    float payTotalBefore = 0;
  };
  enum class GrantResult { NoGoods, Saved, SaveFailed };
  static constexpr float kConfirmRetrySeconds = 1.0f;
  GrantResult GrantAndRecord(StoreProductType product, const engine::StoreTransaction& t,
                             PurchaseTypeOfPopup popupType);
  // The purchase reports of one granted purchase, describing the player as before it.
  static void ReportPurchase(StoreProductType product, const Granted& granted, PurchaseTypeOfPopup popupType);
  // Sends every queued purchase report, then empties the queue in one write.
  void SendQueuedReports();
  bool SaveForConfirm();
  void ConfirmSaved(const std::string& transactionId);
  void HoldUnconfirmed(const std::string& transactionId);
  void RetryUnconfirmed();
  void MarkHandled(const std::string& transactionId);
  void Step(std::string_view name) {
    if (onStep) onStep(name);
  }
  void EndPurchase();

  std::unique_ptr<engine::PurchaseService> store_;
  SuccessCallback actionPurchaseSuccess;
  FailCallback actionPurchaseFail;
  std::function<bool()> purchaseAlive_;
  std::optional<PurchaseTypeOfPopup> purchasePopupType_;
  std::map<int, std::function<void(int, double)>> successHandlers_;
  // Granted in memory, their save not yet held: confirmed to the store once one holds.
  std::vector<std::string> unconfirmed_;
  float retryClock_ = 0;
  // Inside ProcessPurchases: the grants' confirmations wait for the batch's one save.
  bool batching_ = false;
  std::vector<std::string> batchGranted_;
  std::optional<nlohmann::json> batchQueue_;
  int nextHandlerToken_ = 1;
};

}  // namespace oak

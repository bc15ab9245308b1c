#pragma once
// The in-app purchase service as the game sees a platform store: a catalogue of products with
// localised prices, purchases the player confirms, cancels or that fail, deferred purchases
// (approved later, as with a parent's consent), and transactions that stay pending until the
// game confirms them: an unconfirmed transaction is delivered again at the next start.
//
// This build has no platform store, so the service answers itself. Each purchase asks
// `askLater` (the window's small dialog, answering frames later) or `ask`; without either the
// next scripted answer is taken, and with no script the purchase is confirmed. Answers and callbacks arrive on Update
// (the main thread), never inside the call that caused them, as with a real store.
//
// Files in its folder: "store_pending.json" (transactions not yet confirmed, written atomically
// before the game hears of them) and "store_calls.jsonl" (one JSON line per call and answer).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct StoreProduct {
  std::string id;
  std::string localizedPriceString;  // as shown: "$0.99", "1,99 €"
  std::string localizedPrice;        // invariant decimal text: "0.99"
  std::string isoCurrencyCode;       // "USD"
  bool availableToPurchase = true;
  std::string title;  // the store listing's name: "100 Coins"
};

enum class PurchaseFailureReason {
  PurchasingUnavailable = 0,
  ExistingPurchasePending = 1,
  ProductUnavailable = 2,
  SignatureInvalid = 3,
  UserCancelled = 4,
  PaymentDeclined = 5,
  DuplicateTransaction = 6,
  Unknown = 7,
};

struct StoreTransaction {
  std::string transactionId;
  std::string productId;
  std::string receipt;
};

class PurchaseListener {
 public:
  virtual ~PurchaseListener() = default;
  virtual void OnStoreInitialized() = 0;
  virtual void OnStoreInitializeFailed(const std::string& reason) = 0;
  // A paid transaction. It stays pending (and comes again at the next start) until the game
  // calls ConfirmPendingPurchase with its id.
  virtual void ProcessPurchase(const StoreTransaction& t) = 0;
  // Transactions delivered together (the unfinished ones at a start): the game may grant them
  // in one save. The default takes them one by one.
  virtual void ProcessPurchases(const std::vector<StoreTransaction>& ts) {
    for (const auto& t : ts) ProcessPurchase(t);
  }
  virtual void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) = 0;
  // The purchase waits for approval outside the game; its transaction comes later, maybe in
  // another run.
  virtual void OnPurchaseDeferred(const std::string& productId) {}
};

class PurchaseService {
 public:
  // How the player (or the script) answers one purchase.
  enum class Answer { Confirm, Cancel, Fail, Defer, DeliverOther };
  struct Step {
    Answer answer = Answer::Confirm;
    std::string otherProductId;  // DeliverOther: the product the store hands over instead
  };

  // `folder` holds the pending record and the call log; empty: memory only, no log.
  explicit PurchaseService(std::string folder);

  // Products the store lists; ids asked for at Initialize and missing here are not listed.
  void SetCatalogue(std::vector<StoreProduct> products);
  void FailNextInitialize(std::string reason) { failInitReason_ = std::move(reason); }

  // Starts the store for these ids; the listener hears OnStoreInitialized (then every pending
  // transaction again) or OnStoreInitializeFailed on a later Update.
  void Initialize(const std::vector<std::string>& productIds, PurchaseListener* listener);
  bool IsInitialized() const { return initialized_; }
  // The listed product with this id, or null (not initialised, not listed).
  const StoreProduct* Product(std::string_view id) const;

  void InitiatePurchase(const std::string& productId);
  // The game has granted and saved the goods: the transaction leaves the pending record.
  void ConfirmPendingPurchase(const std::string& transactionId);
  // Approves the oldest deferred purchase; its transaction is delivered on the next Update.
  bool ApproveDeferred();

  // Delivers queued answers. Call once a frame.
  void Update();

  void Script(std::deque<Step> steps) { script_ = std::move(steps); }
  std::function<Step(const StoreProduct&)> ask;
  // The answer of an asynchronous ask. Only its first call counts; dropped without a call (a
  // dialog closed by a scene change) it answers Cancel, so the purchase never stays open.
  using Reply = std::function<void(Step)>;
  std::function<void(const StoreProduct&, Reply)> askLater;
  // Test hook, called at each step of a purchase by name ("recorded", "delivering").
  std::function<void(std::string_view)> onStep;

  size_t PendingCount() const;
  // Transactions ever made (each one charged the player); kept with the pending record.
  uint64_t TransactionCount() const { return nextId_ - 1; }
  size_t DeferredCount() const;

 private:
  struct Record {
    StoreTransaction t;
    bool deferred = false;
  };
  void Load();
  bool Save();
  void Log(const std::string& call, const std::string& productId, const std::string& detail);
  void Step_(std::string_view name);
  StoreTransaction NewTransaction(const std::string& productId);
  void Answer_(const std::string& productId, const Step& step);

  std::string folder_;
  std::vector<StoreProduct> catalogue_;
  std::vector<StoreProduct> listed_;
  std::vector<Record> records_;
  uint64_t nextId_ = 1;
  std::deque<Step> script_;
  std::deque<std::function<void()>> queue_;
  PurchaseListener* listener_ = nullptr;
  std::string failInitReason_;
  bool initialized_ = false;
  bool delivering_ = false;  // inside Update's deliveries: the record is written at their end
  bool dirty_ = false;
  // Replies outliving the service see it gone.
  std::shared_ptr<PurchaseService*> self_ = std::make_shared<PurchaseService*>(this);
};

}  // namespace engine

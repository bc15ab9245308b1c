/*
 * Plays the part of a platform store. A purchase call gets its answer, puts any transaction on
 * record and queues a callback, which Update later runs on the listener. A paid record stays in
 * records_ until ConfirmPendingPurchase erases it, and each Initialize that succeeds hands over
 * all paid records still there. Save rewrites the pending file from records_ and nextId_; while
 * Update delivers, it only marks the record dirty, and Update writes it once at the end. The
 * constructor loads the file, so earlier transactions are known before the first Initialize.
 */
#include "engine/platform/purchase_service.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/entropy.h"
#include "engine/platform/files.h"

namespace engine {

namespace {
constexpr const char* kPendingFile = "store_pending.json";
constexpr const char* kCallLog = "store_calls.jsonl";

// The names go into the call log. The last return serves a value outside the enumerators, which no
// case matches.
const char* ReasonName(PurchaseFailureReason r) {
  switch (r) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}
}  // namespace

PurchaseService::PurchaseService(std::string folder) : folder_(std::move(folder)) { Load(); }

void PurchaseService::SetCatalogue(std::vector<StoreProduct> products) { catalogue_ = std::move(products); }

namespace {

// A counter the record may carry: a whole number from 1 on, small enough to count on from.
constexpr uint64_t kMaxNext = uint64_t{1} << 53;

}  // namespace

// Runs once, from the constructor. Whatever the file holds, the service ends up usable: a missing
// or unreadable record leaves no transactions and a counter of 1.
void PurchaseService::Load() {
  if (folder_.empty()) return;
  const std::string path = Files::Join(folder_, kPendingFile);
  Files::RemoveStaleTempFiles(path);
  if (Files::Exists(path) && !Files::IsFile(path)) {
    // A folder or a device where the record was: moved aside like a damaged one.
    engine::Log::Error("[Store] the pending record is not a regular file; set aside");
    Files::MoveAside(path);
    return;
  }
  // No record yet, as on a first run.
  if (!Files::IsFile(path)) return;
  auto text = Files::ReadText(path);
  // With exceptions off, parse returns a discarded value for bad text, and a failed read gives
  // null. Neither is an object, so both take the path below.
  nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    // Keep the damaged record for inspection; the store's own books are the truth on a device.
    engine::Log::Error("[Store] unreadable pending record; set aside");
    Files::MoveAside(path);
    return;
  }
  // Every member is read by its type; a wrong one is logged, and the file is kept aside as it
  // was while the records that read well stay pending.
  bool damaged = false;
  // Logs and marks the damage but does not stop the load; the file is replaced only at the end,
  // after every entry has been looked at.
  auto bad = [&](const std::string& what) {
    engine::Log::Error("[Store] pending record: " + what);
    damaged = true;
  };
  if (j.contains("next")) {
    const auto& n = j["next"];
    if (n.is_number_unsigned() && n.get<uint64_t>() >= 1 && n.get<uint64_t>() <= kMaxNext)
      nextId_ = n.get<uint64_t>();
    else
      bad("\"next\" is not a count (" + n.dump() + "); counting on from the pending ones");
  }
  if (j.contains("pending") && !j["pending"].is_array()) bad("\"pending\" is not a list; nothing read from it");
  // A missing or wrong list becomes a null value, over which the loop runs zero times.
  const nlohmann::json& pending = j.contains("pending") && j["pending"].is_array() ? j["pending"] : nlohmann::json();
  size_t at = 0;
  for (const auto& r : pending) {
    const std::string where = "pending entry " + std::to_string(at++);
    if (!r.is_object()) {
      bad(where + " is not an object; skipped");
      continue;
    }
    // An absent member is accepted and leaves `out` empty; only a wrong type fails. A missing
    // transaction id is caught by the empty test further down.
    auto str = [&](const char* key, std::string& out) {
      if (!r.contains(key)) return true;
      if (!r[key].is_string()) return false;
      out = r[key].get<std::string>();
      return true;
    };
    Record rec;
    bool ok = str("transaction_id", rec.t.transactionId) && str("product_id", rec.t.productId) &&
              str("receipt", rec.t.receipt);
    // Without this member the record counts as paid and is delivered at the next start.
    if (r.contains("deferred")) {
      if (r["deferred"].is_boolean())
        rec.deferred = r["deferred"].get<bool>();
      else
        ok = false;
    }
    if (!ok || rec.t.transactionId.empty()) {
      bad(where + " has a member of the wrong type or no transaction id (" + r.dump() + "); skipped");
      continue;
    }
    records_.push_back(std::move(rec));
  }
  // The counter never falls behind an id on record.
  for (const auto& rec : records_) {
    const std::string& id = rec.t.transactionId;
    uint64_t n = 0;
    size_t i = 1;
    // Reads the digits after the T and stops at the first other character: "T12-18f3a" gives 12,
    // so a nextId_ of 5 becomes 13. The bound on n ends the loop long before the multiplication
    // could overflow 64 bits; an id of another form leaves n at 0 and the counter alone.
    for (; id.size() > 1 && id[0] == 'T' && i < id.size() && id[i] >= '0' && id[i] <= '9' && n < kMaxNext; ++i)
      n = n * 10 + static_cast<uint64_t>(id[i] - '0');
    if (n >= nextId_ && n < kMaxNext) nextId_ = n + 1;
  }
  // The damaged file has to be moved before Save, which writes the good records under the same
  // name and would overwrite it.
  if (damaged) {
    Files::MoveAside(path);
    Save();
  }
}

// True means written, or nothing to write now: no folder, or a delivery in progress. In the second
// case the result of the later write does not reach this caller.
bool PurchaseService::Save() {
  if (folder_.empty()) return true;
  if (delivering_) {
    // Inside the delivery of a batch: written once when it ends.
    dirty_ = true;
    return true;
  }
  dirty_ = false;
  nlohmann::json pending = nlohmann::json::array();
  for (const auto& r : records_) {
    pending.push_back({{"transaction_id", r.t.transactionId},
                       {"product_id", r.t.productId},
                       {"receipt", r.t.receipt},
                       {"deferred", r.deferred}});
  }
  // The counter and the records go out together, so a new id and the counter that has moved past
  // it land in the same write.
  nlohmann::json j = {{"next", nextId_}, {"pending", pending}};
  Files::CreateDir(folder_);
  return Files::WriteText(Files::Join(folder_, kPendingFile), j.dump());
}

// Adds one JSON line per event and leaves out an empty detail. A "failed" line is written when the
// queued callback runs, not when the purchase was asked for.
void PurchaseService::Log(const std::string& call, const std::string& productId, const std::string& detail) {
  if (folder_.empty()) return;
  nlohmann::json j = {{"call", call}, {"product_id", productId}};
  if (!detail.empty()) j["detail"] = detail;
  Files::AppendLine(Files::Join(folder_, kCallLog), j.dump());
}

void PurchaseService::Step_(std::string_view name) {
  if (onStep) onStep(name);
}

// Builds the transaction and moves the counter on in memory only. The caller has to add it to
// records_ and then call Save, or neither survives the run.
StoreTransaction PurchaseService::NewTransaction(const std::string& productId) {
  StoreTransaction t;
  // The counter starts again when the record is lost; the time and a random part keep an id
  // from ever naming an earlier transaction the game has granted.
  char tail[40];
  // The time in hex comes first, then exactly four hex digits of the random part: 0xa3 is written
  // as 00a3. At most 21 characters and the terminator are needed, so the buffer cannot cut the id
  // short.
  std::snprintf(tail, sizeof tail, "-%llx%04llx", static_cast<unsigned long long>(Clock::Current().UtcNowMs()),
                static_cast<unsigned long long>(Entropy::Next64() & 0xffff));
  t.transactionId = "T" + std::to_string(nextId_++) + tail;
  t.productId = productId;
  t.receipt = "{\"Store\":\"StandIn\",\"TransactionID\":\"" + t.transactionId + "\"}";
  return t;
}

// The listener is set at once, while the outcome waits in the queue. Queued callbacks read
// listener_ when they run, so they go to the listener set last, and none is called when it is
// null.
void PurchaseService::Initialize(const std::vector<std::string>& productIds, PurchaseListener* listener) {
  listener_ = listener;
  Log("initialize", "", std::to_string(productIds.size()) + " products");
  if (!failInitReason_.empty()) {
    // The reason is taken out as it is used, so one FailNextInitialize fails one start and the
    // next start goes through.
    std::string reason = std::exchange(failInitReason_, {});
    queue_.push_back([this, reason] {
      initialized_ = false;
      if (listener_) listener_->OnStoreInitializeFailed(reason);
    });
    return;
  }
  // The ids are captured by value, since the caller's list may be gone by the time Update runs
  // this.
  queue_.push_back([this, productIds] {
    // The list is rebuilt in the order of the ids asked for, so a pointer got from Product does
    // not outlive another start. Asking for a and b with only b in the catalogue lists b alone.
    listed_.clear();
    for (const auto& id : productIds) {
      auto it = std::find_if(catalogue_.begin(), catalogue_.end(), [&](const StoreProduct& p) { return p.id == id; });
      if (it != catalogue_.end()) listed_.push_back(*it);
    }
    initialized_ = true;
    if (!listener_) return;
    listener_->OnStoreInitialized();
    // An unfinished transaction of an earlier run comes again.
    std::vector<StoreTransaction> again;
    // Copied out of records_ because the listener may confirm inside ProcessPurchases, which
    // erases from records_. Deferred ones are left out: they are not paid yet.
    for (const auto& r : records_)
      if (!r.deferred) again.push_back(r.t);
    for (const auto& t : again) Log("redeliver", t.productId, t.transactionId);
    // Tested again, as OnStoreInitialized may have called Initialize with another listener or
    // none.
    if (listener_ && !again.empty()) listener_->ProcessPurchases(again);
  });
}

const StoreProduct* PurchaseService::Product(std::string_view id) const {
  if (!initialized_) return nullptr;
  for (const auto& p : listed_)
    if (p.id == id) return &p;
  return nullptr;
}

// Checks the product, then looks for an answer in a fixed order: askLater, ask, the script, and
// last the default Step, which confirms. A refused product uses up no scripted step.
void PurchaseService::InitiatePurchase(const std::string& productId) {
  Log("purchase", productId, "");
  const StoreProduct* p = Product(productId);
  if (!p || !p->availableToPurchase) {
    // Product also returns null before a successful start, so the flag tells "the store is not
    // running" from "this product is not on sale".
    const auto reason =
        initialized_ ? PurchaseFailureReason::ProductUnavailable : PurchaseFailureReason::PurchasingUnavailable;
    queue_.push_back([this, productId, reason] {
      Log("failed", productId, ReasonName(reason));
      if (listener_) listener_->OnPurchaseFailed(productId, reason);
    });
    return;
  }
  if (askLater) {
    // Answered once: the first reply, or Cancel when every copy of the reply is dropped unused.
    struct Once {
      // Weak, so a dialog still holding the reply does not keep the service's handle alive. Once
      // the service is destroyed, lock fails and the answer goes nowhere.
      std::weak_ptr<PurchaseService*> service;
      std::string productId;
      bool answered = false;
      void Give(const Step& step) {
        if (answered) return;
        // Set before the call, so that a second reply made while this one is being handled is
        // ignored as well.
        answered = true;
        if (auto s = service.lock()) (*s)->Answer_(productId, step);
      }
      ~Once() {
        try {
          Give(Step{Answer::Cancel, {}});
        } catch (...) {
          // Nothing may leave a destructor; the transaction stays with the store's next start.
        }
      }
    };
    auto once = std::make_shared<Once>();
    once->service = self_;
    once->productId = productId;
    // std::function may copy the reply, and all copies share one Once. Its destructor runs when
    // the last copy goes, and cancels if nobody has answered.
    askLater(*p, [once](const Step& step) { once->Give(step); });
    return;
  }
  Step step;
  if (ask) {
    step = ask(*p);
  } else if (!script_.empty()) {
    step = script_.front();
    script_.pop_front();
  }
  Answer_(productId, step);
}

// Every kind of answer comes through here, at once or frames later. Cancel and Fail leave no
// record; the other answers make a transaction and save it before their callback is queued.
void PurchaseService::Answer_(const std::string& productId, const Step& step) {
  switch (step.answer) {
    case Answer::Cancel:
    case Answer::Fail: {
      const auto reason =
          step.answer == Answer::Cancel ? PurchaseFailureReason::UserCancelled : PurchaseFailureReason::PaymentDeclined;
      queue_.push_back([this, productId, reason] {
        Log("failed", productId, ReasonName(reason));
        if (listener_) listener_->OnPurchaseFailed(productId, reason);
      });
      return;
    }
    case Answer::Defer: {
      // Recorded as unpaid: ConfirmPendingPurchase does not match it and a start does not deliver
      // it until ApproveDeferred clears the flag.
      records_.push_back({NewTransaction(productId), true});
      Save();
      Log("deferred", productId, records_.back().t.transactionId);
      queue_.push_back([this, productId] {
        if (listener_) listener_->OnPurchaseDeferred(productId);
      });
      return;
    }
    case Answer::Confirm:
    case Answer::DeliverOther: {
      // With DeliverOther the record, the receipt and the callback all carry the other product;
      // the one asked for appears only in the "purchase" log line.
      const std::string delivered = step.answer == Answer::DeliverOther ? step.otherProductId : productId;
      // The player is charged once the transaction is on record; from here it is never lost.
      records_.push_back({NewTransaction(delivered), false});
      Save();
      // A copy, because records_ may change before the queued callback runs.
      const StoreTransaction t = records_.back().t;
      Log("paid", delivered, t.transactionId);
      Step_("recorded");
      queue_.push_back([this, t] {
        Step_("delivering");
        if (listener_) listener_->ProcessPurchase(t);
      });
      return;
    }
  }
}

// Only a paid record can be confirmed. An unknown id, one confirmed before or one still deferred
// is logged and changes nothing, so confirming twice does no harm.
void PurchaseService::ConfirmPendingPurchase(const std::string& transactionId) {
  auto it = std::find_if(records_.begin(), records_.end(),
                         [&](const Record& r) { return r.t.transactionId == transactionId && !r.deferred; });
  if (it == records_.end()) {
    Log("confirm_unknown", "", transactionId);
    return;
  }
  // Copied before the erase, which destroys the record the iterator points at.
  const std::string productId = it->t.productId;
  records_.erase(it);
  Save();
  Log("confirm", productId, transactionId);
}

// Records are appended, so the first deferred one found is the oldest. False means none is
// waiting.
bool PurchaseService::ApproveDeferred() {
  auto it = std::find_if(records_.begin(), records_.end(), [](const Record& r) { return r.deferred; });
  if (it == records_.end()) return false;
  it->deferred = false;
  Save();
  const StoreTransaction t = it->t;
  Log("approved", t.productId, t.transactionId);
  // Before the store has started nothing is queued; the record now counts as paid, and Initialize
  // hands it over with the others.
  if (initialized_) {
    queue_.push_back([this, t] {
      if (listener_) listener_->ProcessPurchase(t);
    });
  }
  return true;
}

void PurchaseService::Update() {
  // Answers queued by the callbacks themselves wait for the next Update. The confirmations of
  // one Update's deliveries reach the record in one write.
  size_t n = queue_.size();
  delivering_ = true;
  while (n-- > 0 && !queue_.empty()) {
    // Moved out and popped before it runs, because the callback may push to the same queue.
    auto f = std::move(queue_.front());
    queue_.pop_front();
    f();
  }
  delivering_ = false;
  // Three purchases confirmed during the loop cost one write here, and none if nothing changed.
  if (dirty_) Save();
}

size_t PurchaseService::PendingCount() const {
  return static_cast<size_t>(
      std::count_if(records_.begin(), records_.end(), [](const Record& r) { return !r.deferred; }));
}

// Each record is either paid or deferred: three records with one deferred give 2 pending and 1
// deferred.
size_t PurchaseService::DeferredCount() const { return records_.size() - PendingCount(); }

}  // namespace engine

#include "engine/platform/purchase_service.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace engine {

namespace {
constexpr const char* kPendingFile = "store_pending.json";
constexpr const char* kCallLog = "store_calls.jsonl";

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

void PurchaseService::Load() {
  if (folder_.empty()) return;
  const std::string path = Files::Join(folder_, kPendingFile);
  Files::RemoveStaleTempFiles(path);
  if (!Files::IsFile(path)) return;
  auto text = Files::ReadText(path);
  nlohmann::json j = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    // Keep the damaged record for inspection; the store's own books are the truth on a device.
    engine::Log::Error("[Store] unreadable pending record; set aside");
    Files::MoveAside(path);
    return;
  }
  nextId_ = j.value("next", uint64_t{1});
  for (const auto& r : j.value("pending", nlohmann::json::array())) {
    if (!r.is_object()) continue;
    Record rec;
    rec.t.transactionId = r.value("transaction_id", "");
    rec.t.productId = r.value("product_id", "");
    rec.t.receipt = r.value("receipt", "");
    rec.deferred = r.value("deferred", false);
    if (!rec.t.transactionId.empty()) records_.push_back(std::move(rec));
  }
}

bool PurchaseService::Save() {
  if (folder_.empty()) return true;
  nlohmann::json pending = nlohmann::json::array();
  for (const auto& r : records_) {
    pending.push_back({{"transaction_id", r.t.transactionId},
                       {"product_id", r.t.productId},
                       {"receipt", r.t.receipt},
                       {"deferred", r.deferred}});
  }
  nlohmann::json j = {{"next", nextId_}, {"pending", pending}};
  Files::CreateDir(folder_);
  return Files::WriteText(Files::Join(folder_, kPendingFile), j.dump());
}

void PurchaseService::Log(const std::string& call, const std::string& productId, const std::string& detail) {
  if (folder_.empty()) return;
  nlohmann::json j = {{"call", call}, {"product_id", productId}};
  if (!detail.empty()) j["detail"] = detail;
  Files::AppendLine(Files::Join(folder_, kCallLog), j.dump());
}

void PurchaseService::Step_(std::string_view name) {
  if (onStep) onStep(name);
}

StoreTransaction PurchaseService::NewTransaction(const std::string& productId) {
  StoreTransaction t;
  t.transactionId = "T" + std::to_string(nextId_++);
  t.productId = productId;
  t.receipt = "{\"Store\":\"StandIn\",\"TransactionID\":\"" + t.transactionId + "\"}";
  return t;
}

void PurchaseService::Initialize(const std::vector<std::string>& productIds, PurchaseListener* listener) {
  listener_ = listener;
  Log("initialize", "", std::to_string(productIds.size()) + " products");
  if (!failInitReason_.empty()) {
    std::string reason = std::exchange(failInitReason_, {});
    queue_.push_back([this, reason] {
      initialized_ = false;
      if (listener_) listener_->OnStoreInitializeFailed(reason);
    });
    return;
  }
  queue_.push_back([this, productIds] {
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
    for (const auto& r : records_)
      if (!r.deferred) again.push_back(r.t);
    for (const auto& t : again) {
      Log("redeliver", t.productId, t.transactionId);
      if (listener_) listener_->ProcessPurchase(t);
    }
  });
}

const StoreProduct* PurchaseService::Product(std::string_view id) const {
  if (!initialized_) return nullptr;
  for (const auto& p : listed_)
    if (p.id == id) return &p;
  return nullptr;
}

void PurchaseService::InitiatePurchase(const std::string& productId) {
  Log("purchase", productId, "");
  const StoreProduct* p = Product(productId);
  if (!p || !p->availableToPurchase) {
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
      std::weak_ptr<PurchaseService*> service;
      std::string productId;
      bool answered = false;
      void Give(const Step& step) {
        if (answered) return;
        answered = true;
        if (auto s = service.lock()) (*s)->Answer_(productId, step);
      }
      ~Once() { Give(Step{Answer::Cancel, {}}); }
    };
    auto once = std::make_shared<Once>();
    once->service = self_;
    once->productId = productId;
    askLater(*p, [once](Step step) { once->Give(step); });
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
      const std::string delivered = step.answer == Answer::DeliverOther ? step.otherProductId : productId;
      // The player is charged once the transaction is on record; from here it is never lost.
      records_.push_back({NewTransaction(delivered), false});
      Save();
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

void PurchaseService::ConfirmPendingPurchase(const std::string& transactionId) {
  auto it = std::find_if(records_.begin(), records_.end(),
                         [&](const Record& r) { return r.t.transactionId == transactionId && !r.deferred; });
  if (it == records_.end()) {
    Log("confirm_unknown", "", transactionId);
    return;
  }
  const std::string productId = it->t.productId;
  records_.erase(it);
  Save();
  Log("confirm", productId, transactionId);
}

bool PurchaseService::ApproveDeferred() {
  auto it = std::find_if(records_.begin(), records_.end(), [](const Record& r) { return r.deferred; });
  if (it == records_.end()) return false;
  it->deferred = false;
  Save();
  const StoreTransaction t = it->t;
  Log("approved", t.productId, t.transactionId);
  if (initialized_) {
    queue_.push_back([this, t] {
      if (listener_) listener_->ProcessPurchase(t);
    });
  }
  return true;
}

void PurchaseService::Update() {
  // Answers queued by the callbacks themselves wait for the next Update.
  size_t n = queue_.size();
  while (n-- > 0 && !queue_.empty()) {
    auto f = std::move(queue_.front());
    queue_.pop_front();
    f();
  }
}

size_t PurchaseService::PendingCount() const {
  return static_cast<size_t>(
      std::count_if(records_.begin(), records_.end(), [](const Record& r) { return !r.deferred; }));
}

size_t PurchaseService::DeferredCount() const { return records_.size() - PendingCount(); }

}  // namespace engine

/*
 * Logs each reachability change and retries a failed store start once the network is verified.
 * Start subscribes once, the handler passes on to CheckCurrentNetStatus, and OnDestroy removes the
 * subscription.
 */
#include "shell/irv_manager.h"

#include <string>

#include "engine/core/log.h"
#include "shop/iap_manager.h"

namespace oak {

void IRVManager::Start() {
  if (subscribed_) return;
  subscribed_ = true;
  // The handler captures a Ref and not a bare pointer, so a change reported after this object is
  // gone is ignored.
  engine::Ref<IRVManager> self(this);
  token_ =
      engine::Reachability::StatusChanged().Add([self](engine::ReachabilityStatus status, const std::string& error) {
        IRVManager* me = self.Get();
        if (!me) return;
        std::string line = "[Reachability] status " + std::to_string(static_cast<int>(status));
        if (status == engine::ReachabilityStatus::Error) line += ": " + error;
        engine::Log::Info(line);
        me->CheckCurrentNetStatus();
      });
}

void IRVManager::OnDestroy() {
  if (subscribed_) engine::Reachability::StatusChanged().Remove(token_);
  subscribed_ = false;
}

void IRVManager::CheckCurrentNetStatus() {
  if (engine::Reachability::Status() != engine::ReachabilityStatus::Verified) return;
  IAPManager* iap = IAPManager::Instance();
  if (!iap || iap->Initializing) return;
  // A store start that has not failed is not begun from here.
  if (!iap->IsStoreInitialized && iap->IsStoreInitFailed) iap->Initialize();
}

}  // namespace oak

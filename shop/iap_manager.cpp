#include "shop/iap_manager.h"

#include "engine/core/log.h"

namespace oak {

void IAPManager::Initialize() {
  ++initializeCalls;
  Initializing = true;
  IsStoreInitialized = false;
  IsStoreInitFailed = false;
  if (startStore) {
    startStore();
  } else {
    // No purchase service: the start fails, so a later network change may try again.
    engine::Log::Warning("[IAP] no purchase service; store start failed");
    OnStoreInitializeFailed();
  }
}

void IAPManager::OnStoreInitialized() {
  Initializing = false;
  IsStoreInitialized = true;
  IsStoreInitFailed = false;
}

void IAPManager::OnStoreInitializeFailed() {
  Initializing = false;
  IsStoreInitialized = false;
  IsStoreInitFailed = true;
}

}  // namespace oak

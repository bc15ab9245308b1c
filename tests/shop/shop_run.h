#pragma once
// One game run for the shop tests: the engine, the stores opened on the data folder's files, the
// player data, and the store manager on the stand-in purchase service in that folder, started.
#include <deque>
#include <memory>
#include <string>

#include "data/player_data_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/prefs.h"
#include "shop/iap_manager.h"
#include "shop/store_catalogue.h"

namespace oaktest {

class ShopRun {
 public:
  using Step = engine::PurchaseService::Step;
  using Answer = engine::PurchaseService::Answer;

  explicit ShopRun(const std::string& dir, std::deque<Step> script = {}) {
    engine::Log::SetEchoLevel(engine::LogType::Error);
    engine::DataFolder::SetPath(dir);
    engine::Prefs::Reset();
    engine::Prefs::Open(dir);
    engine_ = std::make_unique<engine::Engine>();
    engine_->Reset();
    player_ = oak::PlayerDataManager::Instance();
    engine_->Step(engine::Engine::kFixedStep);
    iap_ = oak::IAPManager::Instance();
    auto store = oak::MakeStandInStore(dir);
    store->Script(std::move(script));
    iap().UseStore(std::move(store));
  }
  ~ShopRun() {
    engine_.reset();
    engine::Prefs::Reset();
    engine::DataFolder::SetPath("");
  }
  // Starts the store and runs until it answered (an unfinished purchase comes again then).
  bool Start() {
    iap().Initialize();
    for (int i = 0; i < 10 && iap().Initializing; ++i) Frame();
    Frame();
    return iap().IsStoreInitialized;
  }
  void Frame() { engine_->Step(engine::Engine::kFixedStep); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  oak::PlayerDataManager& player() { return *player_.Get(); }
  oak::IAPManager& iap() { return *iap_.Get(); }
  engine::PurchaseService& store() { return *iap().Store(); }

 private:
  std::unique_ptr<engine::Engine> engine_;
  engine::Ref<oak::PlayerDataManager> player_;
  engine::Ref<oak::IAPManager> iap_;
};

}  // namespace oaktest

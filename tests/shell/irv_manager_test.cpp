/*
 * Drives the reachability status by hand and checks how IRVManager reacts: whether it restarts the
 * store, what it reports as online and what it logs. The component subscribes in Start, so a test
 * that needs its reaction creates it and runs one frame before setting a status. The online
 * queries are static and are checked without a component.
 */
#include "shell/irv_manager.h"

#include <gtest/gtest.h>

#include "engine/platform/reachability.h"
#include "shop/iap_manager.h"
#include "tests/support/engine_fixture.h"

using namespace oak;
using engine::ReachabilityStatus;

namespace {

class IRVManagerTest : public oaktest::EngineTest {};

TEST_F(IRVManagerTest, StoreRestartsOnlyOnVerifiedAfterAFailedStart) {
  struct Case {
    const char* name;
    bool initialized, failed, initializing;
    ReachabilityStatus to;
    bool wantRestart;
  };
  const Case cases[] = {
      {"failed start, network verified", false, true, false, ReachabilityStatus::Verified, true},
      {"failed start, network pending", false, true, false, ReachabilityStatus::Pending, false},
      {"failed start, network error", false, true, false, ReachabilityStatus::Error, false},
      {"still initialising", false, false, true, ReachabilityStatus::Verified, false},
      {"already initialised", true, false, false, ReachabilityStatus::Verified, false},
      {"never started", false, false, false, ReachabilityStatus::Verified, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Engine and reachability are both reset, so no component, store flag or status from the
    // previous case carries over.
    eng().Reset();
    engine::Reachability::Reset();
    auto* irv = engine::GameObject::Create("IRV")->Add<IRVManager>();
    RunFrames(1);  // Start subscribes
    IAPManager* iap = IAPManager::Instance();
    // The flags must be in place before the status changes, because the reaction happens inside
    // SetStatus: the count is checked with no frame in between.
    iap->IsStoreInitialized = c.initialized;
    iap->IsStoreInitFailed = c.failed;
    iap->Initializing = c.initializing;
    int starts = 0;
    iap->startStore = [&] { ++starts; };
    engine::Reachability::SetStatus(c.to, "probe failed");
    EXPECT_EQ(starts, c.wantRestart ? 1 : 0);
    if (c.wantRestart) { EXPECT_TRUE(iap->Initializing); }
    (void)irv;
  }
}

TEST_F(IRVManagerTest, EveryStatusButOfflineCountsAsOnline) {
  // Even Error and Mismatch count as online here; only Offline does not, and it is reported as net
  // status 0.
  for (auto s : {ReachabilityStatus::Pending, ReachabilityStatus::Error, ReachabilityStatus::Mismatch,
                 ReachabilityStatus::Verified}) {
    engine::Reachability::SetStatus(s);
    EXPECT_TRUE(IRVManager::IsOnline()) << static_cast<int>(s);
  }
  engine::Reachability::SetStatus(ReachabilityStatus::Offline);
  EXPECT_FALSE(IRVManager::IsOnline());
  EXPECT_EQ(IRVManager::CurrentNetStatus(), 0);
}

TEST_F(IRVManagerTest, ErrorStatusIsLoggedWithItsText) {
  engine::GameObject::Create("IRV")->Add<IRVManager>();
  RunFrames(1);
  engine::Reachability::SetStatus(ReachabilityStatus::Error, "dns lookup failed");
  // The status is logged as its number, so reordering the enum would change this text.
  EXPECT_TRUE(LogContains("[Reachability] status 2: dns lookup failed"));
}

}  // namespace

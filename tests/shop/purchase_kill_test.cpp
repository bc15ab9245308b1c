// A purchase survives a kill at any step: a child run buys a coin package and SIGKILLs itself at
// the n-th step it reaches, and each next run starts the store on the same files. The steps, in
// a purchase's order, each one a kill point between two writes:
//   asked | recorded (the store's pending record written) | delivering | grant_begun |
//   granting x7 (one per good, memory only) | before_save | goods_saved (the obscuring store
//   written: goods, handled mark, pay state, queued reports; the plain copy not yet) |
//   granted (the plain copy written) | confirmed (the pending record rewritten) |
//   reports_sent (the reports handed over, the queue emptied in one write)
// and the same from delivering on when an earlier run's purchase is redelivered at the start
// (or confirmed / reports_sent when it had been granted). At the end every charged transaction
// was granted exactly once, the payer state agrees with the grants, and each purchase's
// reports and earning events were sent once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/analytics_services.h"
#include "engine/platform/files.h"
#include "tests/shop/shop_run.h"
#include "tests/support/temp_dir.h"

namespace {

using P = oak::IAPManager::StoreProductType;

struct Totals {
  int coins, hammers;
  uint64_t charged;
  size_t pending;
  int payCount, plainPayCount;
  float payTotal;
  int lastPay;
};

constexpr int kStepsPerPurchase = 16;

// Buys once, dying at the `killAt`-th step reached (0: never). Returns through the exit status.
void ChildRun(const std::string& dir, int killAt) {
  int steps = 0;
  auto hit = [&](std::string_view) {
    if (++steps == killAt) ::raise(SIGKILL);
  };
  oaktest::ShopRun run(dir);
  oak::AnalyticsServices::InstallPlayerHooks();
  run.iap().onStep = hit;
  run.store().onStep = hit;
  if (!run.Start()) ::_exit(2);
  if (!run.iap().BuyProduct(static_cast<int>(P::CoinPackage_1), {}, nullptr, nullptr)) ::_exit(3);
  run.Frames(3);
  ::_exit(run.store().PendingCount() == 0 ? 0 : 4);
}

Totals Read(const std::string& dir) {
  oaktest::ShopRun run(dir);
  oak::AnalyticsServices::InstallPlayerHooks();
  EXPECT_TRUE(run.Start());
  run.Frames(2);
  return {run.player().Coin(),
          run.player().BoosterStock(oak::BoosterType::Hammer),
          run.store().TransactionCount(),
          run.store().PendingCount(),
          run.player().PayCount,
          engine::Prefs::GetInt("P_Count", 0),
          run.player().PayTotalDollar,
          run.player().LastPayUnixTimeStamp};
}

// Events of that name in the mobile analytics stand-in's file, and how many of them carry the
// parameter value given.
int CountEvents(const std::string& dir, const std::string& name, const std::string& key = {},
                const std::string& value = {}) {
  std::ifstream in(engine::Files::Join(dir, "mobile_analytics_calls.jsonl"));
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || j.value("name", "") != name) continue;
    if (key.empty()) {
      ++n;
      continue;
    }
    for (const auto& p : j["params"])
      if (p[0] == key && p[1] == value) ++n;
  }
  return n;
}

TEST(PurchaseKill, NothingLostNothingTwiceOverManyKills) {
  oaktest::TempDir dir;
  const Totals start = Read(dir.str());
  int kills = 0, finished = 0;
  for (int round = 0; round < 14; ++round) {
    for (int killAt = 1; killAt <= kStepsPerPurchase + 2; ++killAt) {
      std::fflush(nullptr);
      pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) ChildRun(dir.str(), killAt);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        ++kills;
      } else {
        ASSERT_TRUE(WIFEXITED(status)) << "child crashed";
        ASSERT_EQ(WEXITSTATUS(status), 0) << "round " << round << " step " << killAt;
        ++finished;
      }
    }
  }
  const Totals end = Read(dir.str());
  const int granted = (end.coins - start.coins) / 550;
  const int charged = static_cast<int>(end.charged - start.charged);
  EXPECT_GE(kills, 200);
  EXPECT_EQ(end.pending, 0u);
  EXPECT_EQ((end.coins - start.coins) % 550, 0);
  EXPECT_EQ(charged - granted, 0) << "lost";
  EXPECT_EQ(granted - charged, 0) << "granted twice";
  EXPECT_EQ(end.hammers - start.hammers, 2 * charged) << "the package's boosters travel with its coins";
  // The payer state agrees with the goods, in both stores.
  EXPECT_EQ(end.payCount - start.payCount, charged);
  EXPECT_EQ(end.plainPayCount, end.payCount);
  EXPECT_NEAR(end.payTotal - start.payTotal, 6.99 * charged, 0.01 * charged + 0.01);
  EXPECT_GT(end.lastPay, 0) << "the last purchase's time is saved";
  // Each granted purchase's reports and earning events went out once.
  EXPECT_EQ(CountEvents(dir.str(), "PURCHASES_M"), charged);
  EXPECT_EQ(CountEvents(dir.str(), "COIN_PURCHASED_M"), charged);
  EXPECT_EQ(CountEvents(dir.str(), "FIRST_TIME_PURCHASE_M"), 1);
  EXPECT_EQ(CountEvents(dir.str(), "COIN_EARNED_M", "EARNED_BY", "Purchased with Real Money"), charged);
  RecordProperty("kills", kills);
  std::printf("kills %d, finished runs %d, charged %d, granted %d\n", kills, finished, charged, granted);
}

}  // namespace

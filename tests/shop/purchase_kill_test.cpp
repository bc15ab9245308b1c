// A purchase survives a kill at any step: a child run buys a coin package and SIGKILLs itself at
// the n-th step it reaches (the store charging, delivering, the grant, its save, the
// confirmation, also inside the redelivery of an earlier run's purchase); each next run starts
// the store on the same files. At the end every charged transaction was granted exactly once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/shop/shop_run.h"
#include "tests/support/temp_dir.h"

namespace {

using P = oak::IAPManager::StoreProductType;

struct Totals {
  int coins, hammers;
  uint64_t charged;
  size_t pending;
};

// Buys once, dying at the `killAt`-th step reached (0: never). Returns through the exit status.
void ChildRun(const std::string& dir, int killAt) {
  int steps = 0;
  auto hit = [&](std::string_view) {
    if (++steps == killAt) ::raise(SIGKILL);
  };
  oaktest::ShopRun run(dir);
  run.iap().onStep = hit;
  run.store().onStep = hit;
  if (!run.Start()) ::_exit(2);
  if (!run.iap().BuyProduct(static_cast<int>(P::CoinPackage_1), {}, nullptr, nullptr)) ::_exit(3);
  run.Frames(3);
  ::_exit(run.store().PendingCount() == 0 ? 0 : 4);
}

Totals Read(const std::string& dir) {
  oaktest::ShopRun run(dir);
  EXPECT_TRUE(run.Start());
  run.Frames(2);
  return {run.player().Coin(), run.player().BoosterStock(oak::BoosterType::Hammer), run.store().TransactionCount(),
          run.store().PendingCount()};
}

TEST(PurchaseKill, NothingLostNothingTwiceOverManyKills) {
  oaktest::TempDir dir;
  const Totals start = Read(dir.str());
  constexpr int kStepsPerPurchase = 14;  // the steps one purchase passes (one per good), counted with the hook
  int kills = 0, finished = 0;
  for (int round = 0; round < 16; ++round) {
    for (int killAt = 1; killAt <= kStepsPerPurchase; ++killAt) {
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
  RecordProperty("kills", kills);
  std::printf("kills %d, finished runs %d, charged %d, granted %d\n", kills, finished, charged, granted);
}

}  // namespace

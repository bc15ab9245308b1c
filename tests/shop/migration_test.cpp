// The update reward: its formula and that it is granted once.
#include <gtest/gtest.h>

#include <vector>

#include "shop/popup_update_migration.h"
#include "tests/shop/shop_test_fixture.h"

namespace {

using oak::BoosterType;
using oak::PlayerDataManager;
using oaktest::ShopTest;

// The cases fit (packs + 1) * 100 with a count below zero taken as zero: 7 packs give 800, none
// give 100, and -3 also gives 100. The last row checks a large count, where 999,999 packs give
// 100,000,000 coins.
TEST(UpdateMigration, Formula) {
  const std::pair<int, int> cases[] = {{0, 100}, {7, 800}, {1, 200}, {-3, 100}, {999'999, 100'000'000}};
  for (auto [packs, coins] : cases) EXPECT_EQ(oak::PopupUpdateMigration::RewardCoins(packs), coins) << packs;
}

// The popup can end through OK, through close, or through both on the same object, and the total
// must be the same 810 coins in all three cases. The packs are swapped for coins, so their stock
// must drop to zero as well.
TEST_F(ShopTest, UpdateMigrationGrantsOnceWhicheverWayItEnds) {
  using Way = void (*)(oak::PopupUpdateMigration&);
  const std::pair<const char*, std::vector<Way>> cases[] = {
      {"ok", {[](oak::PopupUpdateMigration& p) { p.OnEventOK(); }}},
      {"close", {[](oak::PopupUpdateMigration& p) { p.OnEventClose(); }}},
      {"ok then back",
       {[](oak::PopupUpdateMigration& p) { p.OnEventOK(); }, [](oak::PopupUpdateMigration& p) { p.OnEventClose(); }}},
  };
  for (const auto& [name, ways] : cases) {
    SCOPED_TRACE(name);
    // Both flags are reset because the cases share one player: the case before has already set the
    // received flag, and ShouldOpen would then answer false.
    pd->IsReceivedUpdateMigrationReward = false;
    pd->IsFirstAppInstall = false;
    pd->SetCoin(10);
    pd->UpdateBoosterData(BoosterType::CandyPack, 7);
    ASSERT_TRUE(oak::PopupUpdateMigration::ShouldOpen());
    auto* popup = Make<oak::PopupUpdateMigration>();
    popup->Start();
    EXPECT_EQ(popup->rewardCoinCount, 800);
    for (Way w : ways) w(*popup);
    EXPECT_EQ(pd->Coin(), 810);
    EXPECT_EQ(pd->BoosterStock(BoosterType::CandyPack), 0);
    EXPECT_TRUE(pd->IsUnlimitHeart());
    EXPECT_FALSE(oak::PopupUpdateMigration::ShouldOpen());
    // This second popup skips ShouldOpen and Start and goes straight to OK, so the grant itself
    // has to check the received flag.
    auto* again = Make<oak::PopupUpdateMigration>();
    again->OnEventOK();
    EXPECT_EQ(pd->Coin(), 810) << "never twice";
    // Takes the unlimited hearts back, so that the next case's IsUnlimitHeart check depends on its
    // own popup and not on this one's reward.
    pd->SetUnlimitHeart(-3600, oak::ItemEarnedBy::Other_Reward, "-", "-");
  }
}

TEST_F(ShopTest, FreshInstallNeverSeesTheMigration) {
  pd->IsReceivedUpdateMigrationReward = false;
  pd->IsFirstAppInstall = true;
  // ShouldOpen is more than a query: on a first install it answers false and also marks the reward
  // as received, which the next check reads. A later start that no longer counts as a first
  // install then stays out too.
  EXPECT_FALSE(oak::PopupUpdateMigration::ShouldOpen());
  EXPECT_TRUE(pd->IsReceivedUpdateMigrationReward);
}

}  // namespace

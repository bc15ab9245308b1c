// An episode's rewards are never lost and never granted twice: a child process completes an
// episode and is killed before the ending grants anything; the next start grants them once.
#include <gtest/gtest.h>

#include <csignal>

#include "engine/platform/prefs.h"
#include "tests/buildup/city_fixture.h"
#include "tests/support/child_process.h"

namespace {

using oak::BuildUpManager;

class PendingRewardKill : public oaktest::CityTest {
 protected:
  void OnDisk() {
    engine::Prefs::Open(dataDir().str());
    Player().SetSoftCoin(2000);
    Player().CurrentEpisodeNo = 2;
    Player().SaveCurrentEpisodeNo();
    engine::Prefs::SaveAll();
  }
  // What the files hold now (this process's unsaved changes dropped first), the balances read
  // back as the next start reads them.
  void Reopen() {
    engine::Prefs::Reset();
    engine::Prefs::Open(dataDir().str());
    Player().SetSoftCoinInMemory(engine::ObscuredPrefs::GetInt(Player().KEY_SOFT_COIN, 0));
    Player().SetCoinInMemory(engine::ObscuredPrefs::GetInt(Player().KEY_COIN, 0));
  }
};

TEST_F(PendingRewardKill, KilledBeforeTheEndingTheRewardsComeAtTheNextStartOnce) {
  OnDisk();
  const std::optional<int> killed = oaktest::RunInChildUntilSignal([&] {
    BuildUpManager* m = Show(2, {{1, 1}, {2, 2}});
    if (!m->UpdateUserEpisodeData(1, 1) || !m->UpdateUserEpisodeData(2, 2)) return;
    std::raise(SIGKILL);  // the dialog of 100 and the ending never run
  });
  ASSERT_EQ(killed, SIGKILL);
  Reopen();
  EXPECT_TRUE(engine::ObscuredPrefs::GetBool("002-End", false));
  EXPECT_TRUE(engine::ObscuredPrefs::GetBool("002-RewardPending", false));
  EXPECT_EQ(engine::ObscuredPrefs::GetInt("002-2", 0), 2);
  EXPECT_EQ(engine::ObscuredPrefs::GetInt(Player().KEY_CURRENT_EPISODE, 0), 3);
  const int paid = 2000 - 690 - 710;
  EXPECT_EQ(engine::ObscuredPrefs::GetInt(Player().KEY_SOFT_COIN, -1), paid);

  // The next start grants them and is killed right after: granted, and the mark gone.
  const std::optional<int> again = oaktest::RunInChildUntilSignal([&] {
    if (BuildUpManager::GrantPendingEpisodeRewards().size() != 10) return;
    std::raise(SIGKILL);
  });
  ASSERT_EQ(again, SIGKILL);
  Reopen();
  EXPECT_FALSE(engine::ObscuredPrefs::GetBool("002-RewardPending", false));
  EXPECT_EQ(engine::ObscuredPrefs::GetInt(Player().KEY_SOFT_COIN, -1), paid + 1000);
  EXPECT_TRUE(BuildUpManager::GrantPendingEpisodeRewards().empty()) << "never twice";
}

}  // namespace

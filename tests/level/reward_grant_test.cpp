// Rewards are granted and saved when they are earned, before any animation shows them: a child
// process is killed in the middle of the clear popup's coin show or of a bought booster's flight,
// and the balance the store kept on disk is read back.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "data/player_data_manager.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_orientation_variable.h"
#include "level/popup_game_clear.h"
#include "pieces/spawn_string_effect.h"
#include "tests/level/level_flow_fixture.h"
#include "tests/support/child_process.h"

namespace {
using namespace oak;

class RewardGrant : public oaktest::LevelFlowTest {
 protected:
  // Both stores on files in this test's folder, with a known balance saved.
  void OnDisk() {
    engine::Prefs::Open(dataDir().str());
    Player().SetSoftCoin(1000);
    Player().UpdateBoosterData(BoosterType::Hammer, 1);
    engine::Prefs::SaveAll();
  }
  // What the files hold now (this process's unsaved changes are dropped first).
  int StoredInt(const std::string& key) {
    engine::Prefs::Reset();
    engine::Prefs::Open(dataDir().str());
    return engine::ObscuredPrefs::GetInt(key, -1);
  }
};

TEST_F(RewardGrant, AClearPopupKilledMidShowHasGrantedItsCoinsOnce) {
  OnDisk();
  // 10 moves left: 600 coins.
  const std::optional<int> killed = oaktest::RunInChildUntilSignal([&] {
    if (!WinLevel(11)) return;
    auto* clear = CurrentAs<PopupGameClear>();
    if (!clear || clear->ShownCoins() >= 600) return;  // the show must still be running
    std::raise(SIGKILL);
  });
  ASSERT_EQ(killed, SIGKILL) << "the child reached the show and was killed in it";
  EXPECT_EQ(StoredInt(Player().KEY_SOFT_COIN), 1600);
}

TEST_F(RewardGrant, AClearPopupShownToTheEndGrantsNoMore) {
  OnDisk();
  const std::optional<int> killed = oaktest::RunInChildUntilSignal([&] {
    if (!WinLevel(11)) return;
    RunFrames(60 * 6);
    auto* clear = CurrentAs<PopupGameClear>();
    if (!clear || clear->ShownCoins() != 600) return;
    clear->OnEventClose();
    RunFrames(60);
    std::raise(SIGKILL);
  });
  ASSERT_EQ(killed, SIGKILL);
  EXPECT_EQ(StoredInt(Player().KEY_SOFT_COIN), 1600);
}

TEST_F(RewardGrant, ABoughtBoosterKilledMidFlightIsInTheStock) {
  OnDisk();
  const std::optional<int> killed = oaktest::RunInChildUntilSignal([&] {
    if (!StartLevel(Spec(20, "N5:40"))) return;
    CPanelGameUI::Instance()->ThrowPurchasedBoosterItemEffect(SpawnStringEffectType::SuccessBuyMagicHammer,
                                                              static_cast<int>(BoosterType::Hammer), 3,
                                                              ItemEarnedBy::Other_Reward, "test", "test", false);
    RunFrames(40);
    if (gm()->busy.throwingMoveEffectCount != 1) return;  // still in the air
    std::raise(SIGKILL);
  });
  ASSERT_EQ(killed, SIGKILL);
  EXPECT_EQ(StoredInt(Player().KEY_HEADER_BOOSTER + "0"), 4);
}

TEST_F(RewardGrant, ABoughtBoosterIsShownWhenItLandsAndTheBoardWaitsForIt) {
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
  Player().UpdateBoosterData(BoosterType::Hammer, 1);
  InGameBoosterButton* hammer = CPanelGameUI::Instance()->varPortrait->BoosterButton(BoosterType::Hammer);
  ASSERT_NE(hammer, nullptr);
  CPanelGameUI::Instance()->UpdateTextBoosterCount();
  EXPECT_EQ(hammer->textCount->text(), "1");
  CPanelGameUI::Instance()->ThrowPurchasedBoosterItemEffect(SpawnStringEffectType::SuccessBuyMagicHammer,
                                                            static_cast<int>(BoosterType::Hammer), 2,
                                                            ItemEarnedBy::Other_Reward, "test", "test", false);
  EXPECT_EQ(Player().BoosterStock(BoosterType::Hammer), 3) << "granted at once";
  RunFrames(30);
  EXPECT_EQ(hammer->textCount->text(), "1") << "shown on landing";
  EXPECT_EQ(gm()->busy.throwingMoveEffectCount, 1);
  EXPECT_FALSE(gm()->CanIWait());
  RunFrames(120);
  EXPECT_EQ(hammer->textCount->text(), "3");
  EXPECT_EQ(gm()->busy.throwingMoveEffectCount, 0);
}

TEST_F(RewardGrant, TwoBoughtMoveFlightsKeepTheBoardBusyUntilBothLand) {
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
  CPanelGameUI* hud = CPanelGameUI::Instance();
  hud->ThrowPurchasedItemEffect(SpawnStringEffectType::SuccessBuy3Move, 3, false);
  RunFrames(20);
  hud->ThrowPurchasedItemEffect(SpawnStringEffectType::SuccessBuy5Move, 5, false);
  EXPECT_EQ(gm()->tally.moveCount, 20) << "moves count when their flight lands";
  EXPECT_EQ(hud->MovesText(), "20");
  ASSERT_TRUE(RunUntil([&] { return hud->MovesText() == "23"; }, 3));
  EXPECT_EQ(gm()->tally.moveCount, 23);
  EXPECT_EQ(gm()->busy.throwingMoveEffectCount, 1) << "the second is still flying";
  ASSERT_TRUE(RunUntil([&] { return gm()->busy.throwingMoveEffectCount == 0; }, 3));
  EXPECT_EQ(hud->MovesText(), "28");
}

}  // namespace

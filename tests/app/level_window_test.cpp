// A level in the window, reached from the lobby's Level button and played by swipes on the
// board: the clear popup's stars, the level's settings popup, and when the board takes a swap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/app_event_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "level/c_panel_game_ui.h"
#include "level/popup_game_clear.h"
#include "shell/popup_common.h"
#include "shell/popup_setting.h"
#include "shop/popup_shop_coin.h"
#include "tests/app/first_hour_fixture.h"

namespace {

using oak::PopupType;

// Each test starts the app, enters a level through the fixture and plays it with swipes, taps and
// the back key. Where the outcome of a swipe matters, a level file and a fixed seed set up the
// board. Results are read from the top popup, from GameMain for moves and play state, and from
// PlayerDataManager for coins and stars. Steps are joined by bounded waits, and pointers to the
// level and its popups are fetched after such a wait.
class LevelWindowTest : public oaktest::FirstHourTest {};

TEST_F(LevelWindowTest, AClearShowsTheStarsItsScoreEarned) {
  // The same file and seed on each run make the swipe from cell 0,0 to 1,0 a known winning move.
  StartToLobby({"--level-file", LevelFileArg("win_in_one_move.json"), "--seed", "7"});
  PlayFromLobby();
  ASSERT_TRUE(WaitForPlay());
  Swipe(0, 0, 1, 0);
  ASSERT_TRUE(WaitTop(PopupType::PopupGameClear, 30)) << "three reds in a row win";
  RunFrames(5);  // its start
  auto* clear = Top<oak::PopupGameClear>();
  ASSERT_NE(clear, nullptr);
  // The -1 stands for a level that is already gone, so the next check fails cleanly instead of
  // following a null pointer.
  const int score = oak::GameMain::main ? oak::GameMain::main->tally.score : -1;
  ASSERT_GE(score, 2);
  ASSERT_LT(score, 1000000) << "the board's points give two stars";
  std::string lit;
  // One character per star, in the order of ImageStars. The whole pattern is compared, so "*-*"
  // would fail even though it also has two lit stars.
  for (const auto& star : clear->ImageStars) {
    ASSERT_TRUE(star);
    lit += star->sprite() == "popup_star_big" ? "*" : "-";
  }
  EXPECT_EQ(lit, "**-") << "score " << score << " points " << oak::MapData::main->scorePoint[0] << ","
                        << oak::MapData::main->scorePoint[1] << "," << oak::MapData::main->scorePoint[2];
  EXPECT_EQ(oak::PlayerDataManager::Instance()->dicPlayedLevelStarPoint[1], 2);
}

TEST_F(LevelWindowTest, TheLevelsSettingsPopupOpensInItsLevelLayout) {
  StartToLobby();
  PlayFromLobby();
  ASSERT_TRUE(WaitForPlay());
  RunFrames(60);
  // Both ways run in the same level one after the other, so each pass has to leave the board
  // without a popup.
  enum class Way { Gear, BackKey };
  for (Way way : {Way::Gear, Way::BackKey}) {
    SCOPED_TRACE(way == Way::Gear ? "gear" : "back key");
    if (way == Way::Gear) {
      auto* hud = oak::CPanelGameUI::Instance();
      ASSERT_TRUE(hud && hud->ObjOptionButton);
      ASSERT_TRUE(hud->ObjOptionButton->activeInHierarchy());
      // The hit test must name the gear itself before the tap, since anything lying over it would
      // take the tap instead.
      ASSERT_EQ(HitAt(CentreOf(hud->ObjOptionButton.Get())), "ObjOptionButton");
      TapObject(hud->ObjOptionButton.Get());
    } else {
      oaktest::Back();
    }
    ASSERT_TRUE(WaitTop(PopupType::PopupSetting));
    auto* s = Top<oak::PopupSetting>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, oak::UIOptionButton::OptionMenuType::Game);
    EXPECT_TRUE(s->buttonQuit && s->buttonQuit->activeInHierarchy()) << "Quit in a level";
    // A Home button that is absent and one that is merely inactive both pass here, while Quit must
    // exist and be active.
    EXPECT_FALSE(s->buttonHome && s->buttonHome->activeInHierarchy()) << "no Home in a level";
    EXPECT_TRUE(s->deviceID && !s->deviceID->text().empty());
    EXPECT_TRUE(s->DebugBuildVersion && !s->DebugBuildVersion->text().empty());
    oaktest::Back();
    // The popup has to be gone before the next pass, because the back key closes an open settings
    // popup and would not open it anew.
    ASSERT_TRUE(RunUntil([&] { return pm()->CurrentPopupType == PopupType::PopupNone; }, 5));
    RunFrames(30);
  }
}

TEST_F(LevelWindowTest, NoSwapIsTakenDuringTheEntranceOrUnderTheTutorial) {
  StartToLobby({"--level-file", LevelFileArg("win_in_one_move.json"), "--seed", "7"});
  PlayFromLobby();
  // This waits for the first slot and not for play to begin: the swipe has to arrive while the
  // entrance is still running, and WaitForPlay would return too late.
  ASSERT_TRUE(RunUntil([] { return oak::BoardManager::main && oak::BoardManager::main->GetSlot(0, 0); }, 10));
  oak::GameMain* gm = oak::GameMain::main.Get();
  ASSERT_FALSE(gm->life.isPlaying) << "the entrance is still running";
  Swipe(0, 0, 1, 0);
  ASSERT_TRUE(WaitTop(PopupType::PopupLiteTutorial, 15)) << "level 1's tutorial opens when the entrance ends";
  gm = oak::GameMain::main.Get();
  ASSERT_NE(gm, nullptr);
  // moveCount is what remains of the level's single move, so a swipe taken during the entrance
  // would have left 0.
  EXPECT_EQ(gm->tally.moveCount, 1) << "a swipe during the entrance is no move";
  oaktest::Back();
  ASSERT_TRUE(WaitForBoardInput()) << "the board opens once the tutorial is closed";
  // The swipe is the same as the ignored one, so its win also shows that the first attempt left
  // the board as it was.
  Swipe(0, 0, 1, 0);
  EXPECT_TRUE(WaitTop(PopupType::PopupGameClear, 30));
}

TEST_F(LevelWindowTest, BoughtMovesAndTheContinueCountWhenTheirFlightLands) {
  StartToLobby({"--level-file", LevelFileArg("lose_in_one_move.json"), "--seed", "7"});
  PlayFromLobby();
  ASSERT_TRUE(WaitForPlay());
  Swipe(0, 0, 1, 0);
  ASSERT_TRUE(WaitTop(PopupType::PopupGameOver, 30)) << "six reds cannot be met in the one move";
  RunFrames(40);
  oak::PlayerDataManager* pd = oak::PlayerDataManager::Instance();
  ASSERT_GE(pd->Coin(), 90) << "a new player can pay for one continue";
  // The balance is noted before the tap so that the price is checked as a difference, whatever a
  // new player starts with.
  const int coins = pd->Coin();
  TapObject(FindNamed(Top<oak::Popup>()->gameObject(), "ButtonContinue"));
  ASSERT_TRUE(RunUntil([&] { return pd->Coin() == coins - 90; }, 2)) << "the coins are paid at once";
  oak::GameMain* gm = oak::GameMain::main.Get();
  ASSERT_NE(gm, nullptr);
  // Long enough after the payment to catch moves that are added too early, yet short enough to
  // fall within the flight. The expected order is coins down by 90, then moveCount from 0 to 5,
  // then waitContinue cleared.
  RunFrames(20);
  EXPECT_EQ(gm->tally.moveCount, 0) << "the moves are still in the air";
  EXPECT_TRUE(gm->life.waitContinue) << "and so is the continue";
  ASSERT_TRUE(RunUntil([&] { return gm->tally.moveCount == 5; }, 5)) << "they count when they land";
  EXPECT_TRUE(RunUntil([&] { return !gm->life.waitContinue; }, 1));
  EXPECT_TRUE(WaitForBoardInput()) << "and play goes on";
}

TEST_F(LevelWindowTest, TooFewCoinsForTheContinueOpenTheShopAndABuyThereContinues) {
  // The callback leaves the player with 10 coins, 80 short of the 90 a continue costs.
  StartToLobby({"--level-file", LevelFileArg("lose_in_one_move.json"), "--seed", "7"},
               [] { engine::ObscuredPrefs::SetInt("CCC", 10); });
  PlayFromLobby();
  ASSERT_TRUE(WaitForPlay());
  Swipe(0, 0, 1, 0);
  ASSERT_TRUE(WaitTop(PopupType::PopupGameOver, 30));
  RunFrames(40);
  oak::PlayerDataManager* pd = oak::PlayerDataManager::Instance();
  ASSERT_EQ(pd->Coin(), 10);
  engine::GameObject* cont = FindNamed(Top<oak::Popup>()->gameObject(), "ButtonContinue");
  TapObject(cont);
  ASSERT_TRUE(WaitCoinShop()) << "offline too: the shop's store needs no game server";
  // Both fields record why the shop opened, here a shortage of coins while paying for moves.
  EXPECT_EQ(oak::AppEventManager::m_TempBox.ShopAccessWay, "Lack of coins");
  EXPECT_EQ(oak::AppEventManager::m_TempBox.coinCategory, oak::CoinCategory::Move);
  RunFrames(40);
  TapHundredRow();
  ASSERT_TRUE(WaitTop(PopupType::PopupCommonYesNo));
  RunFrames(30);
  // TextButtonYes is only the label, and the object to tap is its parent.
  TapObject(Top<oak::PopupCommonYesNo>()->TextButtonYes->gameObject()->parent());
  // 10 coins and the 100 bought make 110. A continue charged along with the purchase would leave
  // 20.
  ASSERT_TRUE(RunUntil([&] { return pd->Coin() == 110; }, 5));
  oaktest::Back();
  ASSERT_TRUE(WaitTop(PopupType::PopupGameOver)) << "the shop closes back to the offer";
}

}  // namespace

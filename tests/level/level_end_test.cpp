// The end of a level as the player meets it: a win's records and its clear popup, a loss with
// the fail bonus, the continues for coins and for an advert, the give-up, and the quit with and
// without a move; hearts are taken only once a move was played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/app_event_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/obscured_prefs.h"
#include "level/c_panel_game_ui.h"
#include "level/popup_game_clear.h"
#include "level/popup_game_over.h"
#include "level/popup_game_quit.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_effect.h"
#include "shell/scene_control_manager.h"
#include "tests/level/level_flow_fixture.h"

namespace {
using namespace oak;

// Short levels are played to a win, a loss or a quit, and the tests then check what that did to
// the player's records, hearts, coins and popups. Player data is prepared before the level starts,
// since the end of the level works from it. The popups are answered by calling their handlers
// directly, and some effects are checked at once, others only after frames have run. Tests with a
// table of cases call Fresh() for each case, so that one case's records do not reach the next.
class LevelEnd : public oaktest::LevelFlowTest {};

TEST_F(LevelEnd, AWinOfTheCurrentLevelCountsItsStreaksAndTheBestScore) {
  struct Case {
    const char* what;
    int currentLevel;
    int gid;
    bool counts;
  };
  // Both cases win level 1; only when it is also the player's current level do the streaks and the
  // open level move.
  const Case cases[] = {{"the current level", 1, 1, true}, {"an older level", 3, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Player().CurrentLevelNo = c.currentLevel;
    // The starting values are not zero, so a reset (4 to 0), a step (2 to 3) and an untouched
    // record can be told apart.
    Player().lastLevelStreakFailCount = 4;
    Player().sequenceWinCount = 2;
    ASSERT_TRUE(WinLevel(1, c.gid));
    EXPECT_EQ(GameMain::lastGamePlayStatus, LastGamePlayStatus::Cleared);
    EXPECT_EQ(Player().lastLevelStreakFailCount, c.counts ? 0 : 4);
    EXPECT_EQ(Player().sequenceWinCount, c.counts ? 3 : 2);
    if (c.counts) {
      // The default of -1 is returned when nothing was stored, so 0 proves that the reset was
      // saved and not just made in memory.
      EXPECT_EQ(engine::ObscuredPrefs::GetInt("lastLevelStreakFailCount", -1), 0);
      EXPECT_EQ(engine::ObscuredPrefs::GetInt("sequenceWinCount", -1), 3);
      EXPECT_EQ(Player().CurrentLevelNo, 2) << "the next level is open";
    } else {
      EXPECT_EQ(Player().CurrentLevelNo, 3);
    }
    // The level's best score and the stars its star points gave are kept, saved before the popup.
    EXPECT_EQ(Player().LevelScore(1), gm()->tally.score);
    EXPECT_GE(gm()->tally.StarPoint, 1);
    EXPECT_EQ(Player().LevelStars(1), gm()->tally.StarPoint);
    // Goes up in both cases: unlike the player's own streaks, this count does not ask whether the
    // level was the current one.
    EXPECT_EQ(ServerDataTable::Instance()->DynamicBalancingWinningStreakCount, 1);
    EXPECT_EQ(Player().HeartCount(), PlayerDataManager::MaxHeartCount) << "a win takes no heart";
  }
}

TEST_F(LevelEnd, TheClearPopupGrantsFiveHundredAndFiveAMoveLeftAtMostTwoHundredFifty) {
  struct Case {
    int movesLeft;
    int coins;
  };
  // The level is won by its first move: the moves left are the level's moves less one.
  const Case cases[] = {{0, 500}, {10, 600}, {25, 750}, {30, 750}};
  // Each move left is worth ten coins on top of the 500, up to 250: 10 moves give 100, 25 reach
  // the limit exactly, and 30 would give 300 but stay at 250.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movesLeft);
    Fresh();
    const int before = Player().SoftCoin();
    ASSERT_TRUE(WinLevel(c.movesLeft + 1));
    auto* clear = CurrentAs<PopupGameClear>();
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->earnedSoftCoin, c.coins);
    EXPECT_EQ(PopupGameClear::MoveBonus(c.movesLeft), c.coins - 500);
    EXPECT_EQ(Player().SoftCoin(), before + c.coins) << "granted at once";
    RunFrames(60 * 5);
    // The coins were already in the player's balance when the popup was found; the count on screen
    // only catches up with them, which is why the balance is checked again below.
    EXPECT_EQ(clear->ShownCoins(), c.coins) << "the show counts up to what was granted";
    EXPECT_EQ(Player().SoftCoin(), before + c.coins) << "the show grants nothing more";
    EXPECT_FALSE(clear->DisableBackKey) << "the back key comes back once the coins are in";
  }
  // The number of effects grows far more slowly than the coins: a hundred times the amount, 5000
  // against 50, gives six effects instead of one.
  EXPECT_EQ(PopupGameClear::getEffectCount(50), 1);
  EXPECT_EQ(PopupGameClear::getEffectCount(250), 2);
  EXPECT_EQ(PopupGameClear::getEffectCount(5000), 6);
}

TEST_F(LevelEnd, TheAdvertAfterAClearGrantsHalfOfItOnce) {
  // Installed before the win, so that the popup finds an advert to offer when it opens.
  IRewardedAds::Install(ads);
  const int before = Player().SoftCoin();
  ASSERT_TRUE(WinLevel(31));  // 30 left: 750
  auto* clear = CurrentAs<PopupGameClear>();
  ASSERT_NE(clear, nullptr);
  EXPECT_TRUE(clear->ObjViewRewardedAd->activeSelf());
  clear->OnPressAD();
  // Half of the whole grant, move bonus included: 750 / 2 = 375.
  EXPECT_EQ(Player().SoftCoin(), before + 750 + 375);
  EXPECT_FALSE(clear->ObjViewRewardedAd->activeSelf());
  // The button is hidden by now, but the handler is called directly, so the refusal has to come
  // from the handler itself. The advert is not shown again either.
  clear->OnPressAD();
  EXPECT_EQ(Player().SoftCoin(), before + 750 + 375) << "a second view grants nothing";
  EXPECT_EQ(ads->shown, 1);
}

TEST_F(LevelEnd, ClosingTheClearPopupMidShowLosesNothingAndGrantsNothingTwice) {
  const int before = Player().SoftCoin();
  ASSERT_TRUE(WinLevel(11));  // 10 left: 600
  auto* clear = CurrentAs<PopupGameClear>();
  ASSERT_NE(clear, nullptr);
  // Makes sure the close below really falls within the show; after the count had ended the test
  // would prove nothing.
  EXPECT_LT(clear->ShownCoins(), 600) << "still counting";
  clear->OnEventClose();
  // Long enough for anything left of the show to add coins a second time, if closing did not stop
  // it.
  RunFrames(60 * 4);
  EXPECT_EQ(Player().SoftCoin(), before + 600);
}

TEST_F(LevelEnd, TheNextButtonOpensTheNextLevelsStartPopupOverTheClearPopup) {
  ASSERT_TRUE(WinLevel());
  RunFrames(60 * 4);
  auto* clear = CurrentAs<PopupGameClear>();
  ASSERT_NE(clear, nullptr);
  clear->OnPressNextLevel();
  ASSERT_TRUE(WaitForPopup(PopupType::PopupGameStart));
  EXPECT_EQ(MapData::main->gid, 2);
  // The clear popup stays open beneath the start popup, so two are listed.
  EXPECT_EQ(PopupManager::Existing()->listOpenedPopupObject.size(), 2u);
}

TEST_F(LevelEnd, ALossCountsTheStreakAndOffersTheContinueWithTheOpenGoals) {
  Player().CurrentLevelNo = 1;
  // A streak above zero, so that the loss has something to reset.
  Player().sequenceWinCount = 3;
  ASSERT_TRUE(LoseLevel());
  EXPECT_EQ(GameMain::lastGamePlayStatus, LastGamePlayStatus::Failed);
  EXPECT_TRUE(gm()->life.waitContinue);
  EXPECT_EQ(Player().lastLevelStreakFailCount, 1);
  EXPECT_EQ(Player().sequenceWinCount, 0);
  EXPECT_EQ(engine::ObscuredPrefs::GetInt("lastLevelStreakFailCount", -1), 1);
  EXPECT_EQ(ServerDataTable::Instance()->DynamicBalancingTryCount, 1);
  EXPECT_EQ(Player().HeartCount(), PlayerDataManager::MaxHeartCount) << "no heart while a continue is offered";
  auto* over = CurrentAs<PopupGameOver>();
  ASSERT_NE(over, nullptr);
  EXPECT_TRUE(over->OffersContinue());
  // One row, for the level's single unfinished goal.
  EXPECT_EQ(over->RowCount(), 1);
  EXPECT_EQ(over->TextCostValue->text(), "90");
}

TEST_F(LevelEnd, TheCoinContinueTakesTheCoinsAndPlaysOn) {
  Player().SetCoin(200);
  ASSERT_TRUE(LoseLevel());
  auto* over = CurrentAs<PopupGameOver>();
  ASSERT_NE(over, nullptr);
  over->OnEventOK();
  // No frame has run since the button was pressed, so the price of 90 is taken within the call:
  // 200 - 90 = 110. The five moves follow only after the wait below.
  EXPECT_EQ(Player().Coin(), 110) << "the coins are taken (and saved) before the flight";
  EXPECT_EQ(gm()->tally.moveCount, 0) << "the moves count when their flight lands";
  EXPECT_EQ(CPanelGameUI::Instance()->MovesText(), "0");
  ASSERT_TRUE(WaitForInput());
  EXPECT_EQ(gm()->tally.moveCount, 5);
  EXPECT_EQ(CPanelGameUI::Instance()->MovesText(), "5");
  // The result has to be cleared again, or the level would stay ended with moves in hand.
  EXPECT_FALSE(gm()->life.isGameResult);
  EXPECT_EQ(AppEventManager::m_TempBox.gameContinueCount, 1);
  EXPECT_NE(CurrentType(), PopupType::PopupGameOver);
  EXPECT_EQ(Player().HeartCount(), PlayerDataManager::MaxHeartCount);
}

TEST_F(LevelEnd, AContinueWithTooFewCoinsTakesNothingAndKeepsThePopup) {
  // One coin short of the price of 90.
  Player().SetCoin(89);
  ASSERT_TRUE(LoseLevel());
  auto* over = CurrentAs<PopupGameOver>();
  ASSERT_NE(over, nullptr);
  over->OnEventOK();
  RunFrames(30);
  EXPECT_EQ(Player().Coin(), 89);
  EXPECT_EQ(gm()->tally.moveCount, 0);
  EXPECT_TRUE(gm()->life.waitContinue);
  // The very same popup object, neither closed nor replaced by a new one.
  EXPECT_EQ(Current(), over) << "the level waits behind the game-over popup";
}

TEST_F(LevelEnd, TheAdvertContinueIsOfferedOnceAGame) {
  IRewardedAds::Install(ads);
  ASSERT_TRUE(LoseLevel());
  auto* over = CurrentAs<PopupGameOver>();
  ASSERT_NE(over, nullptr);
  // Closing the first popup is not yet giving up: while an advert can be offered, a second popup
  // comes with it.
  over->OnEventClose();
  ASSERT_TRUE(WaitForPopup(PopupType::PopupGameOverAdView));
  // The advert offer is the same class as the game-over popup; only its popup type differs.
  auto* offer = CurrentAs<PopupGameOver>();
  ASSERT_NE(offer, nullptr);
  offer->OnPressAD();
  // Set by the press itself, before the moves arrive; it is what marks the offer as used for the
  // rest of this game.
  EXPECT_TRUE(gm()->life.alredyGetMoveByAD);
  ASSERT_TRUE(WaitForInput());
  EXPECT_EQ(gm()->tally.moveCount, 3) << "counted when the flight landed";
  // Lost again: closing goes straight to the give-up; the heart goes with the loss.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(PlayAnyMove());
  ASSERT_TRUE(WaitForPopup(PopupType::PopupGameOver, 20));
  CurrentAs<PopupGameOver>()->OnEventClose();
  RunFrames(60);
  EXPECT_NE(CurrentType(), PopupType::PopupGameOverAdView);
  // The first loss cost no heart because the level went on; one is taken only now that the
  // continue is declined.
  EXPECT_EQ(Player().HeartCount(), PlayerDataManager::MaxHeartCount - 1);
  EXPECT_EQ(ads->shown, 1);
}

TEST_F(LevelEnd, APayingPlayerIsNotOfferedTheAdvert) {
  IRewardedAds::Install(ads);
  // An advert is installed, so the payment is the only thing here that can keep the offer away.
  Player().PayCount = 1;
  ASSERT_TRUE(LoseLevel());
  CurrentAs<PopupGameOver>()->OnEventClose();
  RunFrames(60);
  EXPECT_NE(CurrentType(), PopupType::PopupGameOverAdView);
  EXPECT_EQ(Player().HeartCount(), PlayerDataManager::MaxHeartCount - 1) << "given up: the loss takes a heart";
  EXPECT_EQ(analytics->Count("SendAppEventLevelFail"), 1);
}

TEST_F(LevelEnd, TheFailBonusPlacesSpecialsAfterTheThirdAndTheSixthLossInARow) {
  struct Case {
    int failsBefore;
    int specials;
  };
  // The loss about to happen is counted too: 1 before makes 2 and gives nothing, 2 makes 3 and
  // gives two specials, 5 makes 6 and gives four.
  const Case cases[] = {{1, 0}, {2, 2}, {5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failsBefore + 1);
    Fresh();
    Player().CurrentLevelNo = 1;
    Player().lastLevelStreakFailCount = c.failsBefore;
    std::vector<SimpleChip*> before;
    // One move and a goal of forty N5, which a single match of three reds cannot meet, so the
    // level is lost for certain.
    ASSERT_TRUE(StartLevel(Spec(1, "N5:40")));
    PlayMatch();
    ASSERT_TRUE(WaitForPopup(PopupType::PopupGameOver, 20));
    int plain = 0, all = 0;
    for (int x = 0; x < 5; ++x) {
      for (int y = 0; y < 5; ++y) {
        Chip* chip = ChipAt(x, y);
        if (!chip) continue;
        ++all;
        // Only ordinary pieces are SimpleChip, so what remains of the total is the specials. Empty
        // cells are skipped and count as neither.
        plain += dynamic_cast<SimpleChip*>(chip) ? 1 : 0;
      }
    }
    EXPECT_EQ(all - plain, c.specials);
  }
}

TEST_F(LevelEnd, QuittingCostsAHeartAndTheStreakOnlyOnceAMoveWasPlayed) {
  struct Case {
    const char* what;
    int extraMoves;  // granted before any move (an advert's moves at the start)
    bool playOne;
    bool asks;
  };
  const Case cases[] = {{"no move", 0, false, false},
                        {"no move, moves granted on top", 3, false, false},
                        {"one move", 0, true, true},
                        {"one move with granted moves above the allowance", 3, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    ServerDataTable* t = ServerDataTable::Instance();
    // The event must be on, from level 0, for the winning streak to be at stake when the player
    // quits.
    t->WinningStreakEventEnabled = true;
    t->WinningStreakEventStartLevel = 0;
    Player().winningStreakCount = 2;
    ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
    // With 3 granted, one match leaves 20 + 3 - 1 = 22 moves, still above the level's 20. A played
    // move can therefore not be told by comparing the moves left with the allowance.
    if (c.extraMoves) gm()->IncreaseMoveCount(c.extraMoves);
    if (c.playOne) {
      PlayMatch();
      ASSERT_TRUE(WaitForInput());
    }
    gm()->OnPressButtonExit();
    // Without a played move the quit goes through at once; with one, nothing is taken until the
    // popup is answered with OK.
    if (c.asks) {
      ASSERT_TRUE(WaitForPopup(PopupType::PopupGameQuit));
      EXPECT_EQ(Player().HeartCount(), PlayerDataManager::MaxHeartCount) << "nothing before the answer";
      CurrentAs<PopupGameQuit>()->OnEventOK();
      RunFrames(40);
    }
    EXPECT_EQ(GameMain::lastGamePlayStatus, LastGamePlayStatus::Canceled);
    EXPECT_EQ(Player().HeartCount(), PlayerDataManager::MaxHeartCount - (c.playOne ? 1 : 0));
    EXPECT_EQ(Player().winningStreakCount, c.playOne ? 0 : 2);
    // An attempt is counted under the same condition as the heart and the streak: a move must have
    // been played.
    EXPECT_EQ(t->DynamicBalancingTryCount, c.playOne ? 1 : 0);
  }
}

TEST_F(LevelEnd, WithUnlimitedHeartsTheQuitDoesNotAsk) {
  ASSERT_TRUE(Player().SetUnlimitHeart(3600, ItemEarnedBy::Other_Reward, "test", "test"));
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
  // A move is played, which would otherwise bring up the quit question, so its absence comes from
  // the unlimited hearts.
  PlayMatch();
  ASSERT_TRUE(WaitForInput());
  gm()->OnPressButtonExit();
  RunFrames(10);
  EXPECT_NE(CurrentType(), PopupType::PopupGameQuit);
  EXPECT_EQ(GameMain::lastGamePlayStatus, LastGamePlayStatus::Canceled);
  EXPECT_EQ(Player().HeartCount(), PlayerDataManager::MaxHeartCount);
}

TEST_F(LevelEnd, AnEditorTestPlayChangesNoRecordOfThePlayer) {
  enum class Path { Win, Loss, Quit };
  for (Path path : {Path::Win, Path::Loss, Path::Quit}) {
    SCOPED_TRACE(static_cast<int>(path));
    Fresh();
    // Coming from the map tool is what makes this a test play. It is set after Fresh() and before
    // the level starts.
    SceneControlManager::Instance()->OldSceneType = SceneType::MapTool;
    ServerDataTable* t = ServerDataTable::Instance();
    t->WinningStreakEventEnabled = true;
    t->WinningStreakEventStartLevel = 0;
    Player().winningStreakCount = 2;
    Player().CurrentLevelNo = 1;
    const int soft = Player().SoftCoin();
    int backs = 0;
    // The callback holds a reference to a counter that lives for this round only, so it is taken
    // off at the end of the round.
    GameMain::onEndTestGamePlay = [&backs] { ++backs; };
    // Quit gets 20 moves so the level is still running after a match. Win and loss get one: the
    // match clears three N1, which meets N1:3 but not N5:40.
    ASSERT_TRUE(StartLevel(Spec(path == Path::Quit ? 20 : 1, path == Path::Win ? "N1:3" : "N5:40")));
    PlayMatch();
    if (path == Path::Quit) {
      ASSERT_TRUE(WaitForInput());
      // Answers the exit question directly, without going through the quit popup.
      gm()->OnEventExitYes();
    }
    RunFrames(60 * 4);
    EXPECT_GE(backs, 1) << "back to the editor";
    EXPECT_EQ(Player().winningStreakCount, 2);
    EXPECT_EQ(Player().lastLevelStreakFailCount, 0);
    EXPECT_EQ(Player().sequenceWinCount, 0);
    EXPECT_EQ(Player().CurrentLevelNo, 1);
    EXPECT_EQ(Player().HeartCount(), PlayerDataManager::MaxHeartCount);
    EXPECT_EQ(Player().SoftCoin(), soft);
    EXPECT_EQ(t->DynamicBalancingTryCount, 0);
    EXPECT_EQ(t->DynamicBalancingWinningStreakCount, 0);
    EXPECT_EQ(CurrentType(), PopupType::PopupNone) << "no popup";
    GameMain::onEndTestGamePlay = nullptr;
  }
}

}  // namespace

// Player progress, episodes, identity, offers and streaks.
#include <gtest/gtest.h>

#include <functional>

#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "data/server_data_table.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "tests/data/game_data_fixture.h"

namespace {

using engine::ObscuredPrefs;
using engine::Prefs;
using oak::PlayerDataManager;
using oak::ServerDataTable;

// Checks that player progress, event episodes, identity, offers and streaks change as the game
// calls them and come back from the stores. Values placed in Prefs or ObscuredPrefs before the
// first P() call are what the manager loads at start-up, so a test that needs stored data must
// write it first. Restart() destroys the current manager, runs a frame and takes a new instance,
// which has to load what the old one saved. Calls to the outside, such as pushes, notifications
// and events, are recorded as texts in the fixture's hooks, and the fixture's clock decides what
// the manager takes as now.
class PlayerProgressTest : public oaktest::GameDataTest {
 protected:
  PlayerDataManager& P() { return *PlayerDataManager::Instance(); }
  // References obtained before this call point at the destroyed manager, so callers must go on
  // with the returned one. The frame between destroying and P() lets the old object go before a
  // new instance is asked for. Without a manager there is nothing to destroy, and the call just
  // starts one.
  PlayerDataManager& Restart() {
    if (auto* p = PlayerDataManager::Existing()) engine::GameObject::Destroy(p->gameObject());
    RunFrames(1);
    return P();
  }
};

TEST_F(PlayerProgressTest, WinningLevelsMovesTheCurrentLevelAndRecordsScores) {
  ServerDataTable::MAX_LEVEL = 40;
  auto& p = P();
  p.CurrentLevelNo = 7;
  hooks->Clear();
  p.UpdateLevelScore(7, 42000, 3);
  EXPECT_EQ(p.CurrentLevelNo, 8);
  EXPECT_TRUE(hooks->Has("push Level=8"));
  EXPECT_TRUE(hooks->Has("event progress 4"));
  // Given a non-zero value so that the 0 expected below must come from the replay of a level
  // behind the current one.
  p.addedStarCount = 5;
  hooks->Clear();
  p.UpdateLevelScore(5, 1000, 1);
  EXPECT_EQ(p.CurrentLevelNo, 8);
  EXPECT_EQ(p.addedStarCount, 0);
  EXPECT_TRUE(hooks->With("push").empty());
  // Both values are lower than the stored 42000 and 3 stars, so neither record may change.
  p.UpdateLevelScore(7, 30000, 1);
  EXPECT_EQ(p.LevelScore(7), 42000) << "the best score is kept";
  EXPECT_EQ(p.LevelStars(7), 3);
  // Level n sits at index n - 1. With the current level at 8 the array has seven entries, and the
  // levels without a score are written as 0: level 5 gives the fifth entry and level 7 the last.
  EXPECT_EQ(ObscuredPrefs::GetString("LvS"), "[0,0,0,0,1000,0,42000]") << "levels 1..current-1";
  EXPECT_EQ(ObscuredPrefs::GetString("LvP"), "[0,0,0,0,1,0,3]");
  auto& q = Restart();
  EXPECT_EQ(q.LevelScore(7), 42000);
  EXPECT_EQ(q.LevelStars(5), 1);

  // The last level: cleared, the current level stays, and its score is still stored.
  ServerDataTable::MAX_LEVEL = 40;  // the start-up loaded the built-in tables
  q.CurrentLevelNo = 40;
  // There is no level 41 to move to, so clearing level 40 sets AllLevelCleared instead of raising
  // the current level.
  q.UpdateLevelScore(40, 9000, 2);
  EXPECT_TRUE(q.AllLevelCleared);
  EXPECT_EQ(q.CurrentLevelNo, 40);
  // With the current level staying at 40, a range of 1..current-1 would end at 39, so the score of
  // level 40 survives the restart only if the save reaches one entry further.
  auto& r = Restart();
  EXPECT_EQ(r.LevelScore(40), 9000) << "the last level's score must not be cut off";
  EXPECT_TRUE(r.AllLevelCleared);
}

TEST_F(PlayerProgressTest, DamagedLevelArraysAreSetAside) {
  // Cut off in mid-array, so it does not parse and its text moves to the ".corrupt" key. The
  // "null" below is valid JSON: it loads as empty and nothing is set aside.
  ObscuredPrefs::SetString("LvS", "[1,2,");
  ObscuredPrefs::SetString("LvP", "null");
  auto& p = P();
  EXPECT_TRUE(p.dicPlayedLevelScore.empty());
  EXPECT_TRUE(p.dicPlayedLevelStarPoint.empty()) << "null adds nothing";
  EXPECT_EQ(ObscuredPrefs::GetString("LvS.corrupt"), "[1,2,");
  EXPECT_FALSE(ObscuredPrefs::HasKey("LvP.corrupt"));
}

TEST_F(PlayerProgressTest, EventEpisodeTimes) {
  // A Monday, 10:00 local.
  clock->SetLocal(*engine::DateTime::FromParts(2024, 5, 6, 10, 0, 0, 0, engine::DateTimeKind::Local));
  auto& p = P();
  EXPECT_TRUE(p.CanPlayNextEpisode()) << "a new installation may start its first event episode at once";
  p.CurrentEventEpisodeNo = 1001;
  p.StartEventEpisode();
  EXPECT_TRUE(hooks->Has("notify event episode expiry"));
  EXPECT_TRUE(hooks->Has("push EventEpisode=1001"));
  EXPECT_FALSE(p.CanPlayNextEpisode());
  // Four days after the start on Monday 10:00. The end moment still belongs to the episode; one
  // second later it has expired.
  clock->SetLocal(*engine::DateTime::FromParts(2024, 5, 10, 10, 0, 0, 0, engine::DateTimeKind::Local));
  EXPECT_FALSE(p.IsExpiredEventEpisode()) << "Friday 10:00 is the end itself";
  clock->Advance(engine::TimeSpan::FromSeconds(1));
  EXPECT_TRUE(p.IsExpiredEventEpisode());
  p.EndEventEpisode(false);
  // The next start is the Monday after, 10:00 again: seven days from the first start on May 6, not
  // from the moment the episode was ended.
  EXPECT_EQ(p.NextEventEpisodeStartDateTime.Format("yyyy-MM-dd HH:mm"), "2024-05-13 10:00");
  EXPECT_TRUE(hooks->Has("notify new event episode"));
  // Copied out because the restart destroys the manager that p refers to.
  const auto nextStart = p.NextEventEpisodeStartDateTime;
  auto& q = Restart();
  EXPECT_FALSE(q.IsPlayingEventEpisode);
  EXPECT_EQ(q.NextEventEpisodeStartDateTime, nextStart) << "stored as local-clock seconds";
  EXPECT_EQ(q.CurrentEventEpisodeNo, 1001);
}

TEST_F(PlayerProgressTest, IdentityAndSession) {
  engine::Device::SetUniqueId("0123456789abcdef0123456789abcdef");
  EXPECT_EQ(PlayerDataManager::GetDeviceID(), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(Prefs::GetString("Device"), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(PlayerDataManager::GetUserID(), 0);
  // This is 2^53 + 1, which a double cannot hold: an id that passed through one would come back
  // ending in 992.
  PlayerDataManager::SetUserID(9007199254740993LL);
  EXPECT_EQ(Prefs::GetString("UserId"), "9007199254740993");
  // Drops the id held in memory, so the next GetUserID has to read the stored text.
  PlayerDataManager::ResetStatics();
  EXPECT_EQ(PlayerDataManager::GetUserID(), 9007199254740993LL);
  // A parser that stops at the first bad character would return 12 here; the whole text has to be
  // a number.
  Prefs::SetString("UserId", "12abc");
  PlayerDataManager::ResetStatics();
  EXPECT_EQ(PlayerDataManager::GetUserID(), 0) << "a text that does not parse reads 0";

  auto& p = P();
  p.CheckSingularDailySessionEvent();
  EXPECT_TRUE(hooks->Has("event session"));
  hooks->Clear();
  p.CheckSingularDailySessionEvent();
  EXPECT_TRUE(hooks->With("event session").empty()) << "once per day";
  // The length of a bare "yyyy-MM-dd HH:mm:ss" text; quotes around it would make 21.
  EXPECT_EQ(Prefs::GetString("LastLoginDateTime").size(), 19u);
}

TEST_F(PlayerProgressTest, AStoreResetForDamageKeepsTheInstallDate) {
  // Real store files, so the damage goes through the stores' own set-aside.
  ASSERT_TRUE(Prefs::Open(dataDir().str()));
  auto installStore = [&](const char* name) { return engine::Files::Join(dataDir().str(), name); };
  // Saves first so that the store left undamaged has its current values on disk, then overwrites
  // one file and drops the loaded values, which forces Open to read both files again.
  auto reopenWithDamaged = [&](const char* file) {
    Prefs::SaveAll();
    ASSERT_TRUE(engine::Files::WriteText(installStore(file), "damaged"));
    Prefs::Reset();
    ASSERT_TRUE(Prefs::Open(dataDir().str()));
  };
  ASSERT_TRUE(Restart().IsFirstPlayer);
  const int installed = ObscuredPrefs::GetInt("InstallDate");
  ASSERT_NE(installed, 0);
  // The stored number is seconds on the local clock, so it is turned back into text with the Local
  // kind to match the reported install time.
  const std::string installedText =
      engine::DateTime::FromUnixSeconds(installed, engine::DateTimeKind::Local).Format("yyyy-MM-dd HH:mm:ss");

  struct Case {
    const char* name;
    const char* damaged;
    // Runs before the save in reopenWithDamaged, so a key deleted here is missing from the file as
    // well.
    std::function<void()> alsoLose;
  };
  const Case cases[] = {
      {"the obscured store: rebuilt from the day-1 mark written at first play", ObscuredPrefs::kFileName, [] {}},
      {"and without a day-1 mark: the first launch tick", ObscuredPrefs::kFileName,
       [] { Prefs::DeleteKey("D1CheckDay"); }},
      {"the plain store: the stored date is not replaced by now", Prefs::kFileName, [] {}},
  };
  // The cases share one installation and build on each other: the day-1 mark deleted by the second
  // is not put back by the test before the third.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // More than three days pass before each restart, so an install date wrongly taken from the
    // current time would differ from the first one.
    clock->Advance(engine::TimeSpan::FromHours(75));
    c.alsoLose();
    reopenWithDamaged(c.damaged);
    hooks->Clear();
    Restart();
    EXPECT_EQ(ObscuredPrefs::GetInt("InstallDate"), installed);
    EXPECT_TRUE(hooks->Has("event install time " + installedText + " stored"));
    EXPECT_TRUE(LogContains("InstallDate"));
  }
}

TEST_F(PlayerProgressTest, OffersAdsAndStreaks) {
  auto& p = P();
  auto& t = *ServerDataTable::Instance();
  // Payments.
  Prefs::SetInt("P_Count", 2);
  // The stored flag says the reward was not received, yet with two payments on record the load
  // reports it as received.
  ObscuredPrefs::SetBool("FirstPayReward", false);
  p.LoadPayInfo();
  EXPECT_TRUE(p.IsReceivedFirstPayReward);
  // The pushed amount is cut to whole dollars: 12.99 gives 12, where rounding would give 13.
  p.PayTotalDollar = 12.99f;
  p.SavePayInfo();
  EXPECT_TRUE(hooks->Has("push PayTotalDollar=12"));
  // Piggy bank.
  p.PiggyBankStep = 2;
  // Step 2 is the last one, and going past it gives -1.
  p.IncreasePiggyBankStep();
  EXPECT_EQ(p.PiggyBankStep, -1);
  p.PiggyBankStep = 0;
  // At step 0 the bank holds at most 400, so the rest of the 1000 is dropped. Moving to step 1
  // then empties it.
  p.IncreasePiggyBankJewel(1000);
  EXPECT_EQ(p.PiggyBankJewel, 400);
  p.IncreasePiggyBankStep();
  EXPECT_EQ(p.PiggyBankStep, 1);
  EXPECT_EQ(p.PiggyBankJewel, 0);
  // Starter pack.
  p.CurrentLevelNo = 9;
  EXPECT_TRUE(p.CanShowStarterPackPopup());
  // From level 10 the popup gives way to the banner, which stays until the pack is bought.
  p.CurrentLevelNo = 10;
  EXPECT_FALSE(p.CanShowStarterPackPopup());
  EXPECT_TRUE(p.CanShowStarterPackBanner());
  p.PurchasedStarterPack();
  EXPECT_FALSE(p.CanShowStarterPackBanner());
  EXPECT_EQ(p.GetAvailableSpecialOfferIndex(), -1);
  // Don't-give-up pack.
  p.CurrentLevelNo = 14;
  EXPECT_FALSE(p.IsDontGiveUpPackAvailable());
  p.CurrentLevelNo = 15;
  EXPECT_TRUE(p.IsDontGiveUpPackAvailable());
  // Closed with false, the pack is still away after 14 minutes and back after 16. Closed with true
  // further down, it is still away after 179.
  p.CloseDontGiveUpPackPopup(false);
  clock->Advance(engine::TimeSpan::FromMinutes(14));
  EXPECT_FALSE(p.IsDontGiveUpPackAvailable());
  clock->Advance(engine::TimeSpan::FromMinutes(2));
  EXPECT_TRUE(p.IsDontGiveUpPackAvailable());
  p.CloseDontGiveUpPackPopup(true);
  clock->Advance(engine::TimeSpan::FromMinutes(179));
  EXPECT_FALSE(p.IsDontGiveUpPackAvailable());
  // Coin-shop ad views: renewed on a new day at start-up only.
  p.RemainAdViewByCoinShop = 2;
  p.SaveADViewByCoinShop();
  EXPECT_EQ(Restart().RemainAdViewByCoinShop, 2);
  clock->Advance(engine::TimeSpan::FromDays(1));
  EXPECT_EQ(Restart().RemainAdViewByCoinShop, 5);
  // Winning streak.
  auto& s = P();
  t.WinningStreakEventEnabled = true;
  t.WinningStreakEventStartLevel = 20;
  t.WinningStreakEventDecreaseMoveCount_3 = 4;
  s.CurrentLevelNo = 19;
  s.IncreaseWinningStreakCount();
  EXPECT_EQ(s.winningStreakCount, 0);
  s.CurrentLevelNo = 20;
  // Level 19 lies below the event's start level, so nothing was counted there. At level 20 four
  // wins count to 3, the upper limit, and that count selects the move decrease set in
  // WinningStreakEventDecreaseMoveCount_3.
  for (int i = 0; i < 4; ++i) s.IncreaseWinningStreakCount();
  EXPECT_EQ(s.winningStreakCount, 3);
  EXPECT_EQ(s.GetWinningStreakDecreaseMoveCount(), 4);
  // The reset remembers the count it clears, which is how the restore gets back to 3.
  s.ResetWinningStreakCount();
  EXPECT_EQ(s.winningStreakCount, 0);
  s.RestoreWinningStreakCount();
  EXPECT_EQ(s.winningStreakCount, 3);
}

TEST_F(PlayerProgressTest, StartUpWithoutASeasonEventEmptiesTheSeasonValues) {
  // Leftovers of an earlier event, stored before the first P() so that start-up finds them.
  ObscuredPrefs::SetInt("SEASON_EVENT_CCC", 40);
  ObscuredPrefs::SetBool("SeasonEventPackageBuyChecker_2", true);
  ObscuredPrefs::SetBool("IsReceivedSeasonEventSpecialBonus", true);
  auto& p = P();
  EXPECT_EQ(p.SeasonEventCoin(), 0);
  EXPECT_EQ(p.listIsBuyedSeasonEventPackage, std::vector<bool>(3, false));
  // The default passed is true, so false proves that the flag was written as false; a deleted key
  // would read true.
  EXPECT_FALSE(ObscuredPrefs::GetBool("SeasonEventPackageBuyChecker_2", true));
  EXPECT_TRUE(ObscuredPrefs::GetBool("FirstSeasonEvent"));
  EXPECT_FALSE(p.IsNewSeasonEvent());
}

TEST_F(PlayerProgressTest, SoundSwitchesReachTheSoundManager) {
  Prefs::SetInt("SoundBGM", 0);
  Prefs::SetInt("SoundEffect", 0);
  auto& p = P();
  EXPECT_TRUE(hooks->Has("sound music 0"));
  // The effects hook reports the off state, the reverse of the stored switch: a stored 0 arrives
  // as off=true.
  EXPECT_TRUE(hooks->Has("sound effects off=true"));
  p.IsOnSoundBGM = true;
  p.IsOnSoundEffect = true;
  // Stores both switches and passes the new state on to the sound hooks.
  p.SaveOptionSound();
  EXPECT_EQ(Prefs::GetInt("SoundBGM"), 1);
  EXPECT_TRUE(hooks->Has("sound effects off=false"));
}

}  // namespace

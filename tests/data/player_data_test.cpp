// Player data: defaults, currencies, hearts and the refill clock, boosters, rewards.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "tests/data/game_data_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using oak::BoosterType;
using oak::ItemEarnedBy;
using oak::PlayerDataManager;
using I = oak::ServerItemIndex;
using engine::ObscuredPrefs;

// Drives the PlayerDataManager singleton through rewards, spending and lost hearts, then checks
// its values, the saved preferences and the calls recorded as text lines in hooks. Time comes from
// the fixture's clock: a test moves it, then runs frames for the heart tick or restarts the
// manager for the start-up refill. The preference stores outlive a restart, which is how the tests
// show what was really saved. Many steps build on the state left by the step before, so their
// order matters, and hooks are cleared where just the next step's calls count.
class PlayerDataTest : public oaktest::GameDataTest {
 protected:
  PlayerDataManager& P() { return *PlayerDataManager::Instance(); }
  // Ends this manager and starts a new one on the same stores, as a new run would.
  PlayerDataManager& Restart() {
    // Existing() can be null, in which case there is nothing to destroy. The frame run comes
    // between the destroy request and the next Instance() call. References obtained before a
    // restart belong to the destroyed manager, so callers must go on with the returned one.
    if (auto* p = PlayerDataManager::Existing()) engine::GameObject::Destroy(p->gameObject());
    RunFrames(1);
    return P();
  }
  int64_t NowUtc() const { return clock->UtcNowSeconds(); }
  // Moves the clock and runs no frame, so a refill that depends on the tick shows up after a
  // following RunFrames or Restart.
  void Advance(int64_t seconds) { clock->Advance(engine::TimeSpan::FromSeconds(seconds)); }
};

TEST_F(PlayerDataTest, NewInstallationDefaults) {
  auto& p = P();
  EXPECT_EQ(p.Coin(), 100);
  EXPECT_EQ(p.SoftCoin(), 1000);
  EXPECT_EQ(p.SeasonEventCoin(), 0);
  EXPECT_EQ(p.HeartCount(), 5);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.BoosterCount[static_cast<size_t>(i)], 0);
  EXPECT_EQ(p.CurrentLevelNo, 1);
  EXPECT_EQ(p.CurrentEpisodeNo, 1);
  EXPECT_TRUE(p.IsFirstPlayer);
  EXPECT_TRUE(p.IsFirstAppInstall);
  EXPECT_EQ(p.markPreBooster.size(), 3u);
  EXPECT_TRUE(hooks->Has("notify retention"));
  // The fallback passed here is 1, so reading 0 proves that the key was really written and is not
  // just missing.
  EXPECT_EQ(engine::Prefs::GetInt("FirstPlay", 1), 0);
  // The second start finds the stores of the first one, so both first-time flags must now be
  // false.
  auto& again = Restart();
  EXPECT_FALSE(again.IsFirstPlayer);
  EXPECT_FALSE(again.IsFirstAppInstall);
}

// An interval is 30 minutes. The refill adds the whole intervals since lastHeartTick, capped at 5
// hearts, and then sets the tick to now. With 3 hearts and 95 minutes, three intervals are due but
// two hearts fit, so the event reports 2.
TEST_F(PlayerDataTest, HeartRefillTable) {
  struct Case {
    const char* name;
    int hearts;
    int64_t minutesAgo;
    int expectedHearts;
    // This is the number of hearts really added, not the number of intervals that passed.
    const char* reported;  // the heart-earned line, or null when nothing is added
    bool clockRestarted;
  };
  const Case cases[] = {
      {"three intervals at 3 hearts stop at 5", 3, 95, 5, "event heart earned 2 by=2", true},
      {"one interval and 29 minutes at 4: the 29 minutes are lost", 4, 59, 5, "event heart earned 1 by=2", true},
      {"one interval at 1", 1, 31, 2, "event heart earned 1 by=2", true},
      {"not yet a whole interval", 2, 29, 2, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& p = P();
    // All cases run on the same manager, so both the heart count and the tick are overwritten here
    // before each one.
    p.SetHeartCountInMemory(c.hearts);
    p.lastHeartTick = static_cast<int>(NowUtc() - c.minutesAgo * 60);
    const int tickBefore = p.lastHeartTick;
    hooks->Clear();
    RunFrames(2);  // the fixed-rate tick
    EXPECT_EQ(p.HeartCount(), c.expectedHearts);
    if (c.reported) {
      // Comparing the whole list also fails if the same refill is reported twice.
      EXPECT_EQ(hooks->With("event heart earned"), std::vector<std::string>{c.reported});
    } else {
      EXPECT_TRUE(hooks->With("event heart earned").empty());
    }
    // Comparing two booleans checks both directions: the tick must equal now after a refill and
    // must differ from now otherwise.
    EXPECT_EQ(p.lastHeartTick == static_cast<int>(NowUtc()), c.clockRestarted);
    // Without a full interval the old tick has to stay. Moving it at each check would throw away
    // the 29 minutes already waited, and a heart might never come back.
    if (!c.clockRestarted) { EXPECT_EQ(p.lastHeartTick, tickBefore); }
  }
}

TEST_F(PlayerDataTest, HeartsRefillAcrossARestartAndAClockSetForwardButNotBack) {
  auto& p = P();
  // The first loss leaves the full state and starts the interval. The next two happen while it is
  // running, and 5 - 3 leaves 2 hearts.
  p.DecreaseHeart(oak::PlayerAction::Game_Over, 3);
  p.DecreaseHeart(oak::PlayerAction::Player_Did_Quit, 3);
  p.DecreaseHeart(oak::PlayerAction::Game_Over, 3);
  EXPECT_EQ(p.HeartCount(), 2);
  // The restart below can read just what was saved, so the count must be in the store by now.
  EXPECT_EQ(ObscuredPrefs::GetInt("HeartCount"), 2);

  // The game is closed for 65 minutes: two hearts come back at start-up, reported as "while gone".
  Advance(65 * 60);
  hooks->Clear();
  auto& q = Restart();
  // 65 minutes hold two whole intervals, so 2 + 2 gives 4. The 5 minutes left over are dropped, as
  // the tick check below shows.
  EXPECT_EQ(q.HeartCount(), 4);
  EXPECT_TRUE(hooks->Has("event heart earned 2 by=1"));
  EXPECT_EQ(q.lastHeartTick, static_cast<int>(NowUtc()));

  // The clock is set forward by a day while playing: the hearts fill up at the next tick.
  Advance(86400);
  RunFrames(1);
  // A day is 48 intervals, but the cap lets in just the one missing heart.
  EXPECT_EQ(q.HeartCount(), 5);

  // Set back: nothing is refilled and the interval restarts at the new time.
  q.DecreaseHeart(oak::PlayerAction::Game_Over, 1);
  // The saved tick now lies five hours in the future.
  clock->Advance(-engine::TimeSpan::FromHours(5));
  hooks->Clear();
  auto& r = Restart();
  EXPECT_EQ(r.HeartCount(), 4);
  EXPECT_TRUE(hooks->With("event heart earned").empty());
  // If the future tick were kept, the player would wait five hours more than the normal interval
  // for the next heart.
  EXPECT_EQ(r.lastHeartTick, static_cast<int>(NowUtc()));
  // Exactly 1800 seconds: an interval counts as complete at its last second, not one second later.
  Advance(30 * 60);
  RunFrames(1);
  EXPECT_EQ(r.HeartCount(), 5) << "one interval after the set-back start";
}

TEST_F(PlayerDataTest, LosingHeartsStartsTheClockAndSchedulesTheFullNotification) {
  auto& p = P();
  // Zero is a value the clock cannot show here, so the check below proves that the loss itself
  // wrote the tick.
  p.lastHeartTick = 0;
  p.DecreaseHeart(oak::PlayerAction::Game_Over, 7);
  EXPECT_EQ(p.lastHeartTick, static_cast<int>(NowUtc())) << "leaving the full state starts the clock";
  EXPECT_TRUE(hooks->Has("event heart consumed action=0 gid=7"));
  EXPECT_TRUE(hooks->Has("event life consumed 1 Fail/-"));
  auto local = clock->LocalNow();
  // One heart missing: hearts are full when the running interval ends.
  std::string when = local.AddSeconds(1800).Format("yyyy-MM-dd HH:mm:ss");
  EXPECT_EQ(hooks->With("notify schedule 100").size(), 1u);
  // Position 0 means the line starts with this text. The rest of the line is left unchecked.
  EXPECT_EQ(hooks->With("notify schedule 100").front().find("notify schedule 100 at " + when), 0u)
      << hooks->With("notify schedule 100").front();
  // Ten minutes into the interval 1200 seconds remain. A second missing heart adds a full 1800, so
  // the notification moves to 3000 seconds from now, and losing a heart does not restart the
  // running interval.
  Advance(600);
  p.DecreaseHeart(oak::PlayerAction::Player_Did_Quit, 7);
  EXPECT_TRUE(hooks->Has("event life consumed 1 Quit/-"));
  std::string when2 = clock->LocalNow().AddSeconds(1200 + 1800).Format("yyyy-MM-dd HH:mm:ss");
  EXPECT_EQ(hooks->With("notify schedule 100").back().find("notify schedule 100 at " + when2), 0u);

  // Sets up the empty state directly, without the events and scheduling that real losses would
  // record.
  p.SetHeartCountInMemory(0);
  hooks->Clear();
  p.DecreaseHeart(oak::PlayerAction::Game_Over, 7);
  EXPECT_EQ(p.HeartCount(), 0);
  EXPECT_TRUE(hooks->calls.empty()) << "no heart left: nothing changes, nothing is reported";
  p.SetHeartCountInMemory(3);
  p.SetUnlimitHeart(3600, ItemEarnedBy::Event_Reward, "a", "b");
  hooks->Clear();
  p.DecreaseHeart(oak::PlayerAction::Game_Over, 7);
  // The count was 3, so 5 shows two things: starting the unlimited period filled the hearts, and
  // the loss took none.
  EXPECT_EQ(p.HeartCount(), 5);
  EXPECT_TRUE(hooks->With("event heart consumed").empty()) << "during an unlimited period nothing is taken";
}

TEST_F(PlayerDataTest, UnlimitedHeartsStackAndFillTheHearts) {
  auto& p = P();
  // The first period gives the second one something to stack on: 30 + 120 minutes must end 150
  // minutes from now, not 120.
  p.SetUnlimitHeart(30 * 60, ItemEarnedBy::Event_Reward, "a", "b");
  // Has to come after the first grant, which fills the hearts itself. The 5 expected below is then
  // the work of the second grant.
  p.SetHeartCountInMemory(2);
  hooks->notificationsInitialized = true;
  p.RewardServerItem(I::UnlimitHeartHour, 2, ItemEarnedBy::Event_Reward, "a", "b", -1, false);
  EXPECT_EQ(p.UnlimitHeartEndDateTime, clock->LocalNow().AddMinutes(150));
  EXPECT_EQ(p.HeartCount(), 5);
  EXPECT_TRUE(hooks->Has("notify cancel 100"));
  // The event carries the seconds of this grant, 2 x 3600, and not the stacked total of 9000.
  EXPECT_TRUE(hooks->Has("event unlimited heart 7200 a/b"));
  EXPECT_TRUE(p.IsUnlimitHeart());
  // Moves exactly to the end time, which no longer counts as part of the period.
  Advance(150 * 60);
  EXPECT_FALSE(p.IsUnlimitHeart());
  EXPECT_EQ(
      engine::DateTime::FromUnixSeconds(ObscuredPrefs::GetInt("UnlimitHeartEndTime"), engine::DateTimeKind::Local),
      p.UnlimitHeartEndDateTime)
      << "stored as local-clock seconds";
}

// Each row grants one item to a fresh player and compares the value read back. The None, Max and
// zero-count rows must change nothing.
TEST_F(PlayerDataTest, RewardServerItemForEveryItem) {
  struct Case {
    I item;
    int count;
    std::function<int(PlayerDataManager&)> value;
    int expected;
    // Lines that must be among the recorded calls. Further calls are allowed, and an empty list
    // does not by itself mean that nothing is reported.
    std::vector<std::string> events;
  };
  // Builds the reader for a booster row. The type is captured by value because the inner function
  // outlives this call.
  auto stock = [](BoosterType t) { return [t](PlayerDataManager& p) { return p.BoosterStock(t); }; };
  const Case cases[] = {
      {I::None, 5, [](PlayerDataManager& p) { return p.Coin(); }, 100, {}},
      {I::Coin,
       25,
       [](PlayerDataManager& p) { return p.Coin(); },
       125,
       {"event coin earned gid=4 100+25=125 by=13", "event hard currency 25 at/detail"}},
      {I::Coin, 0, [](PlayerDataManager& p) { return p.Coin(); }, 100, {}},
      {I::BoosterHammer,
       2,
       stock(BoosterType::Hammer),
       2,
       {"event item earned 0 by=13 count=2 price=0 before=0", "event booster earn 0 2 at/detail"}},
      {I::BoosterCandyPack, 1, stock(BoosterType::CandyPack), 1, {}},
      {I::BoosterShuffle, 3, stock(BoosterType::Shuffle), 3, {}},
      {I::BoosterHBomb, 1, stock(BoosterType::HBomb), 1, {}},
      {I::BoosterVBomb, 1, stock(BoosterType::VBomb), 1, {}},
      {I::PreBoosterRainbow, 1, stock(BoosterType::PreRainbow), 1, {}},
      {I::PreBoosterHBomb, 1, stock(BoosterType::PreHBomb), 1, {}},
      {I::PreBoosterSimpleBomb, 4, stock(BoosterType::PreSimpleBomb), 4, {}},
      {I::SoftCoin,
       500,
       [](PlayerDataManager& p) { return p.SoftCoin(); },
       1500,
       {"event soft coin earned gid=4 1000+500=1500 by=13", "event soft currency 500"}},
      {I::UnlimitHeartHour,
       1,
       [](PlayerDataManager& p) { return p.IsUnlimitHeart() ? 1 : 0; },
       1,
       {"event unlimited heart 3600 at/detail"}},
      {I::Heart, 3, [](PlayerDataManager& p) { return p.HeartCount(); }, 5, {"event heart earned 1 by=13"}},
      {I::UnlimitHeartMinute,
       30,
       [](PlayerDataManager& p) {
         // The function captures nothing, so it asks Clock::Current() for the time. 1,800,000 ms /
         // 60000 gives the 30 minutes expected.
         return static_cast<int>((p.UnlimitHeartEndDateTime - engine::Clock::Current().LocalNow()).TotalMilliseconds() /
                                 60000);
       },
       30,
       {"event unlimited heart 1800 at/detail"}},
      {I::SeasonEventCoin, 7, [](PlayerDataManager& p) { return p.SeasonEventCoin(); }, 7, {}},
      {I::SpinTicket, 2, [](PlayerDataManager& p) { return p.happyAnniversarySaveData.SpinTicketCount; }, 2, {}},
      {I::Max, 1, [](PlayerDataManager& p) { return p.Coin(); }, 100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.item));
    Restart();
    // Wiping the stores is not enough, since a manager is already running. The restart after it
    // makes one that begins with the defaults, such as 100 coins.
    ObscuredPrefs::DeleteAll();
    engine::Prefs::DeleteAll();
    auto& fresh = Restart();
    // A full player could not gain a heart. From 4, a reward of 3 stops at 5, and the event
    // therefore reports 1.
    if (c.item == I::Heart) fresh.SetHeartCountInMemory(4);
    // Start-up records calls of its own, which would break the check for an empty list below.
    hooks->Clear();
    fresh.RewardServerItem(c.item, c.count, ItemEarnedBy::Purchased_with_Coins, "at", "detail", 4, true);
    EXPECT_EQ(c.value(fresh), c.expected);
    for (const auto& e : c.events) EXPECT_TRUE(hooks->Has(e)) << e;
    // An empty event list is strict just for these rows. Other rows without listed events may
    // still report something.
    if (c.events.empty() && (c.item == I::None || c.item == I::Max || (c.item == I::Coin && c.count == 0))) {
      EXPECT_TRUE(hooks->calls.empty()) << "nothing changes, nothing is reported";
    }
  }
  EXPECT_EQ(PlayerDataManager::GetRewardCountValue(I::UnlimitHeartMinute, 30), "30m");
  EXPECT_EQ(PlayerDataManager::GetRewardCountValue(I::UnlimitHeartHour, 2), "2h");
  EXPECT_EQ(PlayerDataManager::GetRewardCountValue(I::BoosterHammer, 2), "x2");
}

// Negative counts lower a holding and stop at 0, except for coins, where -50 leaves 100 and still
// returns true. Counts that would pass the maximum return false and change nothing.
TEST_F(PlayerDataTest, NegativeRewardCountsAreAppliedDownToZeroAndOnlyOverflowIsRefused) {
  auto& p = P();
  const int kMax = PlayerDataManager::kMaxBalance;
  const int kIntMax = std::numeric_limits<int>::max();
  auto coins = [](PlayerDataManager& q) { return q.Coin(); };
  auto soft = [](PlayerDataManager& q) { return q.SoftCoin(); };
  auto season = [](PlayerDataManager& q) { return q.SeasonEventCoin(); };
  auto hammer = [](PlayerDataManager& q) { return q.BoosterStock(BoosterType::Hammer); };
  auto hearts = [](PlayerDataManager& q) { return q.HeartCount(); };
  auto tickets = [](PlayerDataManager& q) { return q.happyAnniversarySaveData.SpinTicketCount; };
  auto unlimitedMinutes = [](PlayerDataManager& q) {
    auto left = (q.UnlimitHeartEndDateTime - engine::Clock::Current().LocalNow()).TotalMilliseconds() / 60000;
    // An end time in the past would give negative minutes, so it is read as 0.
    return static_cast<int>(std::max<int64_t>(0, left));
  };
  // Stock for the negative rows: season coins go 5, 3, 0, hammers 5, 2, 0 and tickets 2, 1, 0.
  // Reordering the rows changes the expected values.
  p.RewardServerItem(I::SeasonEventCoin, 5, ItemEarnedBy::Event_Reward, "", "", -1, false);
  p.RewardServerItem(I::BoosterHammer, 5, ItemEarnedBy::Event_Reward, "", "", -1, false);
  p.RewardServerItem(I::SpinTicket, 2, ItemEarnedBy::Event_Reward, "", "", -1, false);
  struct Case {
    const char* name;
    I item;
    int count;
    std::function<int(PlayerDataManager&)> value;
    int expected;
    // The return value: true also when the count was cut off at 0 or left out, false when it was
    // refused.
    bool granted;
  };
  // Applied one after another on the same player.
  const Case cases[] = {
      {"negative coins are left out", I::Coin, -50, coins, 100, true},
      {"negative soft coins", I::SoftCoin, -300, soft, 700, true},
      {"more negative soft coins than held stop at 0", I::SoftCoin, -5000, soft, 0, true},
      {"negative season coins", I::SeasonEventCoin, -2, season, 3, true},
      {"negative season coins stop at 0", I::SeasonEventCoin, -50, season, 0, true},
      {"a negative booster count lowers the stock", I::BoosterHammer, -3, hammer, 2, true},
      {"and stops at 0", I::BoosterHammer, -10, hammer, 0, true},
      {"negative hearts", I::Heart, -2, hearts, 3, true},
      {"negative hearts stop at 0", I::Heart, -9, hearts, 0, true},
      {"negative spin tickets", I::SpinTicket, -1, tickets, 1, true},
      {"negative spin tickets stop at 0", I::SpinTicket, -5, tickets, 0, true},
      {"two hours of unlimited hearts", I::UnlimitHeartHour, 2, unlimitedMinutes, 120, true},
      {"an hour taken back", I::UnlimitHeartHour, -1, unlimitedMinutes, 60, true},
      {"more taken back than is left ends the period now", I::UnlimitHeartMinute, -600, unlimitedMinutes, 0, true},
      {"coins past the maximum", I::Coin, kMax, coins, 100, false},
      {"soft coins past the maximum", I::SoftCoin, kIntMax, soft, 0, false},
      {"booster past the maximum", I::BoosterVBomb, kIntMax,
       [](PlayerDataManager& q) { return q.BoosterStock(BoosterType::VBomb); }, 0, false},
      {"unlimited hours that overflow", I::UnlimitHeartHour, kIntMax, unlimitedMinutes, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each row, so one refusal must log exactly one line and an accepted count
    // none.
    oaktest::LogCapture log;
    EXPECT_EQ(p.RewardServerItem(c.item, c.count, ItemEarnedBy::Event_Reward, "", "", -1, false), c.granted);
    EXPECT_EQ(c.value(p), c.expected);
    EXPECT_EQ(log.Count("refused"), c.granted ? 0 : 1);
  }
  EXPECT_EQ(ObscuredPrefs::GetInt("SOFT_CCC"), 0) << "an applied negative count is saved";
  EXPECT_EQ(ObscuredPrefs::GetInt("Booster_0"), 0);
  // The negative heart rows had brought the count down to 0 before that grant.
  EXPECT_EQ(ObscuredPrefs::GetInt("HeartCount"), 5) << "the unlimited hours filled the hearts";
  EXPECT_FALSE(p.IsUnlimitHeart());

  // Taking a heart from a full player starts the refill clock, so the next tick does not give it back.
  p.lastHeartTick = static_cast<int>(NowUtc() - 86400);
  // The tick was set a day back. If this loss did not move it to now, the next tick would see 48
  // intervals and refill the heart.
  p.RewardServerItem(I::Heart, -1, ItemEarnedBy::Event_Reward, "", "", -1, false);
  EXPECT_TRUE(hooks->Has("event heart earned -1 by=17"));
  RunFrames(2);
  EXPECT_EQ(p.HeartCount(), 4);
  EXPECT_EQ(p.lastHeartTick, static_cast<int>(NowUtc()));
  // Taking time back with no running period changes nothing and fills no hearts.
  p.RewardServerItem(I::UnlimitHeartHour, -1, ItemEarnedBy::Event_Reward, "", "", -1, false);
  // A positive grant fills the hearts, so staying at 4 shows that this path was not taken.
  EXPECT_EQ(p.HeartCount(), 4);
  EXPECT_FALSE(p.IsUnlimitHeart());

  p.DecreaseCoin(1000);
  EXPECT_EQ(p.Coin(), 0) << "spending more than the balance stops at 0";
  p.UpdateBoosterData(BoosterType::Hammer, -4);
  EXPECT_EQ(p.BoosterStock(BoosterType::Hammer), 0);
}

// Each row goes through the same steps: default balance, reward, two decreases, then a damaged
// value in the store. For soft coins that is 1000, 1040, 1025, 0 and a stored -7 read as 0.
TEST_F(PlayerDataTest, TheThreeCurrenciesShareOnePathAndANegativeStoredBalanceReadsAsZero) {
  struct Row {
    I item;
    const char* key;
    int defaultBalance;
    std::function<int(PlayerDataManager&)> balance;
    std::function<void(PlayerDataManager&, int)> decrease;
  };
  const Row rows[] = {
      {I::Coin, "CCC", 100, [](PlayerDataManager& q) { return q.Coin(); },
       [](PlayerDataManager& q, int n) { q.DecreaseCoin(n); }},
      {I::SoftCoin, "SOFT_CCC", 1000, [](PlayerDataManager& q) { return q.SoftCoin(); },
       [](PlayerDataManager& q, int n) { q.DecreaseSoftCoin(n); }},
      {I::SeasonEventCoin, "SEASON_EVENT_CCC", 0, [](PlayerDataManager& q) { return q.SeasonEventCoin(); },
       [](PlayerDataManager& q, int n) { q.DecreaseSeasonEventCoin(n); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.key);
    auto& p = P();
    EXPECT_EQ(r.balance(p), r.defaultBalance);
    ASSERT_TRUE(p.RewardServerItem(r.item, 40, ItemEarnedBy::Event_Reward, "", "", -1, true));
    EXPECT_EQ(ObscuredPrefs::GetInt(r.key), r.defaultBalance + 40);
    EXPECT_FALSE(ObscuredPrefs::Store().IsDirty()) << "flushed at once";
    // Both recorded calls identify the currency by the numeric value of its item index.
    EXPECT_TRUE(hooks->Has("hold " + std::to_string(static_cast<int>(r.item)) + "=true"));
    EXPECT_TRUE(hooks->Has("balance " + std::to_string(static_cast<int>(r.item)) + "=" +
                           std::to_string(r.defaultBalance + 40)));
    r.decrease(p, 15);
    EXPECT_EQ(r.balance(p), r.defaultBalance + 25);
    r.decrease(p, 1'000'000);
    EXPECT_EQ(r.balance(p), 0);
    // Written past the running manager, straight into the store, so it takes a restart for the
    // value to be read.
    ObscuredPrefs::SetInt(r.key, -7);
    ObscuredPrefs::Save();
    // Has to start before the restart, because the message is logged while the new manager loads.
    oaktest::LogCapture log;
    EXPECT_EQ(r.balance(Restart()), 0) << "a damaged negative balance is not taken";
    EXPECT_EQ(log.Count("below 0"), 1);
    // Puts a valid balance back. Otherwise the next row's restart would meet this negative value
    // as well, and its count of one message would no longer hold.
    ObscuredPrefs::SetInt(r.key, 0);
  }
}

TEST_F(PlayerDataTest, CurrencyAndBoosterChangesAreWrittenAndFlushedAtOnce) {
  auto& p = P();
  auto& store = ObscuredPrefs::Store();
  p.RewardServerItem(I::Coin, 10, ItemEarnedBy::Event_Reward, "", "", -1, true);
  EXPECT_EQ(ObscuredPrefs::GetInt("CCC"), 110);
  EXPECT_FALSE(store.IsDirty()) << "coins are flushed at once";
  EXPECT_TRUE(hooks->Has("hold 1=true"));
  EXPECT_TRUE(hooks->Has("balance 1=110"));
  p.RewardServerItem(I::BoosterShuffle, 2, ItemEarnedBy::Event_Reward, "", "", -1, false);
  // The key ends in the booster type's number: 2 for Shuffle here, 0 for Hammer in the test above.
  EXPECT_EQ(ObscuredPrefs::GetInt("Booster_2"), 2);
  EXPECT_FALSE(store.IsDirty());
  // Turned on after the rewards above, so the HUD refresh is tied to the stock change that
  // follows.
  hooks->game = true;
  p.UpdateBoosterData(BoosterType::Shuffle, 1);
  EXPECT_TRUE(hooks->Has("hud boosters")) << "in the level the HUD counts are refreshed";
}

TEST_F(PlayerDataTest, BoosterRules) {
  auto& p = P();
  // Whether a booster is infinite depends on the current level and the type: at level 13 it holds
  // for Hammer but not for Shuffle.
  p.CurrentLevelNo = 13;
  EXPECT_TRUE(p.IsBoosterInfinite(BoosterType::Hammer));
  EXPECT_FALSE(p.IsBoosterInfinite(BoosterType::Shuffle));
  p.CurrentLevelNo = 6;
  EXPECT_TRUE(p.IsBoosterInfinite(BoosterType::PreRainbow));
  EXPECT_EQ(PlayerDataManager::GetPreBoosterIndex(BoosterType::PreSimpleBomb), 2);
  // A type that is no pre-booster also gives 0 rather than -1, so a caller cannot use the result
  // to tell whether the type is one.
  EXPECT_EQ(PlayerDataManager::GetPreBoosterIndex(BoosterType::Hammer), 0);
  EXPECT_EQ(p.GetBoosterUiIndexesFromBoosterType(BoosterType::Hammer, false), 3);
  // The same type gives -1, no index, or 0 depending on the flag, so callers must handle -1 before
  // using the result as an index.
  EXPECT_EQ(p.GetBoosterUiIndexesFromBoosterType(BoosterType::CandyPack, false), -1);
  EXPECT_EQ(p.GetBoosterUiIndexesFromBoosterType(BoosterType::CandyPack, true), 0);
}

TEST_F(PlayerDataTest, HeartAdCountResetsAtTheNextLocalMidnightAlsoAtAMonthsEnd) {
  // 2024-01-31 23:30 local (+1 h).
  clock->SetLocal(*engine::DateTime::FromParts(2024, 1, 31, 23, 30, 0, 0, engine::DateTimeKind::Local));
  auto& p = P();
  // Five ads are allowed per local day. The check comes before each watch, so the fifth is still
  // permitted and the sixth is not.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(p.CanWatchHeartAd());
    p.WatchHeartAd();
  }
  EXPECT_FALSE(p.CanWatchHeartAd());
  // The reset time is kept as UTC milliseconds. It also shows that the day after January 31st
  // carries over into February.
  EXPECT_EQ(ObscuredPrefs::GetInt64("TodayHeartAdCountResetTime"),
            engine::DateTime::FromParts(2024, 1, 31, 23, 0, 0, 0, engine::DateTimeKind::Utc)->UnixMs())
      << "February 1st 00:00 local is 23:00 UTC";
  // 23:30 plus 29 minutes is 23:59, still the same day. Two more minutes give 00:01 on February
  // 1st.
  Advance(29 * 60);
  EXPECT_FALSE(p.CanWatchHeartAd());
  Advance(2 * 60);
  // No frame or restart lies between, so the check itself must notice that the reset time has
  // passed.
  EXPECT_TRUE(p.CanWatchHeartAd());
}

}  // namespace

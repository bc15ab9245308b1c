// Save records: JSON texts under their own keys, dates as quoted "yyyy-MM-dd HH:mm:ss" texts.
#include <gtest/gtest.h>

#include "data/player_data_manager.h"
#include "data/save_1st_happy_anniversary.h"
#include "data/save_big_sale_package.h"
#include "data/save_daily_bonus.h"
#include "data/save_series_pack.h"
#include "data/save_user_vip_system.h"
#include "engine/platform/obscured_prefs.h"
#include "tests/data/game_data_fixture.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::ObscuredPrefs;

// Checks the save records by writing one object and loading a second from the same key, by loading
// hand-written texts, and by moving the clock across the dates at which offers and rewards change.
// Records are used on their own or as members of PlayerDataManager, where the player's level also
// matters. Local builds the dates for both the clock and the expectations; it dereferences the
// result of FromParts, so its arguments must form a real date.
DateTime Local(int y, int mo, int d, int h = 0, int mi = 0) {
  return *DateTime::FromParts(y, mo, d, h, mi, 0, 0, DateTimeKind::Local);
}

class SaveRecordsTest : public oaktest::GameDataTest {
 protected:
  // Records compare their dates with this clock, so set it before the Load or event call that
  // depends on the day.
  void SetNow(DateTime local) { clock->SetLocal(local); }
};

TEST_F(SaveRecordsTest, RecordsRoundTripThroughTheStore) {
  SetNow(Local(2024, 5, 2, 10, 30));
  oak::SaveBigSalePackage sale;
  sale.IsPlaying = true;
  sale.endDateTime = Local(2024, 5, 9, 10, 30);
  sale.Save();
  // The date is JSON text inside a JSON string, which is why its own quotes appear escaped.
  EXPECT_EQ(ObscuredPrefs::GetString("BigSalePackage"),
            R"({"IsPlaying":true,"IsEnded":false,"strEndDateTime":"\"2024-05-09 10:30:00\""})");
  // 19 characters of date and time plus the two quotes.
  EXPECT_EQ(oak::SaveService::DateTimeToJson(sale.endDateTime).size(), 21u);
  oak::SaveBigSalePackage back;
  back.Load();
  EXPECT_TRUE(back.IsPlaying);
  EXPECT_EQ(back.endDateTime, sale.endDateTime);

  oak::Save1stHappyAnniversary a;
  a.SpinTicketCount = 4;
  a.IsRewardedSpinTicket = {true, false, true};
  a.GameClearRewardDayOfYear = clock->LocalDayOfYear();
  // An empty end is filled in by Load, so one is given here to keep the two texts comparable.
  a.strEventEndDateTime = oak::SaveService::DateTimeToJson(Local(2021, 9, 11));
  a.Save();
  oak::Save1stHappyAnniversary a2;
  a2.Load();
  EXPECT_EQ(a2.SpinTicketCount, 4);
  EXPECT_EQ(a2.IsRewardedSpinTicket, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(a2.ToJsonText(), a.ToJsonText());

  oak::SaveSeriesPack s;
  // A purchase stores the record by itself: s2 reads both without a Save call here, in the order
  // they were bought.
  s.OnPurchasedItem(3);
  s.OnPurchasedItem(1);
  oak::SaveSeriesPack s2;
  s2.Load();
  EXPECT_EQ(s2.listPurchasedProductIndex, (std::vector<int>{3, 1}));
  EXPECT_EQ(s2.listSeriesPackData.size(), 29u);

  oak::SaveUserVIPSystem v;
  v.IsVIP = true;
  v.RecvRewardCount = 9;
  v.startedDateTime = Local(2024, 1, 2, 3, 4);
  v.Save();
  oak::SaveUserVIPSystem v2;
  v2.Load();
  EXPECT_TRUE(v2.IsVIP);
  EXPECT_EQ(v2.RecvRewardCount, 9);
  EXPECT_EQ(v2.startedDateTime, Local(2024, 1, 2, 3, 4));
}

TEST_F(SaveRecordsTest, OlderAndDamagedRecordsLoadSafely) {
  SetNow(Local(2024, 5, 2, 10, 30));
  struct Case {
    const char* name;
    const char* stored;
    // Whether the stored text must end up under the ".corrupt" key. That happens to text that is
    // not a JSON object, while a bad member inside a good object just falls back to its default.
    bool setAside;
    int spinTickets;
  };
  const Case cases[] = {
      {"older record without new members keeps the defaults", R"({"SpinTicketCount":3})", false, 3},
      {"unknown members are ignored", R"({"SpinTicketCount":2,"Future":[1,2]})", false, 2},
      {"a member of the wrong type keeps its default", R"({"SpinTicketCount":"lots"})", false, 0},
      {"truncated text is set aside", R"({"SpinTicketCount":3,)", true, 0},
      {"not an object is set aside", R"([1,2,3])", true, 0},
      {"a flag array of the wrong length is fitted", R"({"IsRewardedSpinTicket":[true],"SpinTicketCount":1})", false,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Also removes the ".corrupt" copy left by an earlier case, which would otherwise make the
    // HasKey check below pass or fail wrongly.
    ObscuredPrefs::DeleteAll();
    ObscuredPrefs::SetString("1stHappyAnniversary", c.stored);
    oak::Save1stHappyAnniversary a;
    a.Load();
    EXPECT_EQ(a.SpinTicketCount, c.spinTickets);
    // Three flags in each case, also when the text has one flag or none, so indexes 0..2 stay
    // valid.
    EXPECT_EQ(a.IsRewardedSpinTicket.size(), 3u);
    EXPECT_EQ(ObscuredPrefs::HasKey("1stHappyAnniversary.corrupt"), c.setAside);
    if (c.setAside) {
      EXPECT_EQ(ObscuredPrefs::GetString("1stHappyAnniversary.corrupt"), c.stored) << "the bad text is kept aside";
    }
    EXPECT_EQ(a.eventEndDateTime, Local(2021, 9, 11)) << "an empty end reads as the base end";
  }
  oak::SaveBigSalePackage sale;
  // The record is valid JSON and the inner text is properly quoted; just the date in it cannot be
  // read, so the rest of the record still loads.
  ObscuredPrefs::SetString("BigSalePackage", R"({"strEndDateTime":"\"not a date\""})");
  sale.Load();
  EXPECT_EQ(sale.endDateTime, clock->LocalNow()) << "an unreadable date reads as now";
}

TEST_F(SaveRecordsTest, AnniversaryEventEndAndSpinTickets) {
  // Met 3 days before the base end: 7 calendar days from then, at midnight.
  SetNow(Local(2021, 9, 8, 15, 0));
  oak::Save1stHappyAnniversary late;
  late.Load();
  EXPECT_TRUE(late.IsStartedEvent());
  EXPECT_EQ(late.eventEndDateTime, Local(2021, 9, 15));
  // Clears what the first record may have stored, so that the second one meets the event for the
  // first time.
  ObscuredPrefs::DeleteAll();
  SetNow(Local(2021, 9, 1, 15, 0));
  oak::Save1stHappyAnniversary early;
  early.Load();
  EXPECT_TRUE(early.IsStartedEvent());
  // Seven days from September 1 would end on the 8th, before the base end, so the base end of the
  // 11th holds. The late start on the 8th reached the 15th and moved the end.
  EXPECT_EQ(early.eventEndDateTime, Local(2021, 9, 11));

  early.GameClearCount = 2;
  EXPECT_FALSE(early.CanRecvSpinTicketReward(0));
  // The third clear of the day opens reward 0; with two it was still refused.
  early.OnGameCleared();
  EXPECT_TRUE(early.CanRecvSpinTicketReward(0));
  EXPECT_EQ(early.OnRewardSpinTicketByGameClearCount(0), 1);
  // A reward can be taken once; its flag stays set until a new day clears it.
  EXPECT_FALSE(early.CanRecvSpinTicketReward(0));
  EXPECT_FALSE(early.CanRecvSpinTicketReward(3));
  EXPECT_EQ(early.OnRewardSpinTicketByGameClearCount(7), 0) << "an index outside 0..2 is refused";
  SetNow(Local(2021, 9, 2, 9, 0));
  // On the next day the count starts again from 0 and this clear makes it 1 rather than 4. The
  // reward flags are emptied with it.
  early.OnGameCleared();
  EXPECT_EQ(early.GameClearCount, 1) << "a new day resets the clear count";
  EXPECT_TRUE(early.IsRewardedSpinTicket == std::vector<bool>(3, false));
}

TEST_F(SaveRecordsTest, BigSaleDailyBonusSeriesPackAndVip) {
  SetNow(Local(2024, 5, 4, 18, 0));  // a Saturday
  auto& p = *oak::PlayerDataManager::Instance();
  auto& sale = p.bigSalePackage;
  p.CurrentLevelNo = 100;
  sale.CheckEventStart();
  EXPECT_FALSE(sale.IsPlaying);
  // The offer starts above level 100: at exactly 100 the check leaves it off.
  p.CurrentLevelNo = 101;
  sale.CheckEventStart();
  EXPECT_TRUE(sale.IsPlaying);
  // One second past the seven days the offer runs, so the next check ends it. The check after that
  // finds the level still high enough but the offer already ended.
  clock->Advance(engine::TimeSpan::FromDays(7) + engine::TimeSpan::FromSeconds(1));
  sale.CheckEventStart();
  EXPECT_TRUE(sale.IsEnded);
  sale.CheckEventStart();
  EXPECT_FALSE(sale.IsPlaying) << "an ended offer never starts again";

  oak::SaveDailyBonus bonus;
  // Index 6 is the last bonus, so taking it wraps to 0. The same call uses up today's bonus.
  bonus.BonusIndex = 6;
  bonus.RecvTodayBonus();
  EXPECT_EQ(bonus.BonusIndex, 0);
  EXPECT_FALSE(bonus.CanRecvDailyBonus());

  // Back to Saturday, since the sale check above moved the clock on by a week.
  SetNow(Local(2024, 5, 4, 18, 0));
  oak::SaveSeriesPack series;
  // From Saturday 18:00 to the end of Sunday: 6 + 24 = 30 hours, in seconds. On Tuesday no event
  // is running and the result is -1.
  EXPECT_EQ(series.GetRemainEventTime(), 30 * 3600);
  SetNow(Local(2024, 5, 7, 18, 0));  // Tuesday
  EXPECT_EQ(series.GetRemainEventTime(), -1);
  series.OnPurchasedItem(2);
  series.OnPurchasedItem(2);
  // The pack has 29 steps, so 30 is unknown.
  series.OnPurchasedItem(30);
  EXPECT_EQ(series.listPurchasedProductIndex, std::vector<int>{2}) << "repeated or unknown steps are refused";
  // Step 2 is offered again and refused as a repeat; the other 28 complete the list.
  for (int s = 1; s <= 29; ++s) series.OnPurchasedItem(s);
  EXPECT_TRUE(series.IsAllPurchased());

  auto& vip = p.vipSystem;
  vip.SetVIP(true);
  EXPECT_TRUE(vip.IsVIP);
  EXPECT_TRUE(vip.IsFirstVIP);
  vip.SetVIP(true);
  EXPECT_TRUE(vip.IsVIP) << "already VIP and not surveyed: stays";
  vip.SetVIP(false);
  EXPECT_FALSE(vip.IsVIP);
}

TEST_F(SaveRecordsTest, VipSurveyGrantsItsRewards) {
  SetNow(Local(2021, 5, 10, 12, 0));
  auto& p = *oak::PlayerDataManager::Instance();
  p.vipSystem.IsVIP = true;
  p.vipSystem.DoCheckVIPSurvey();
  // The hooks keep the popup's OK callback. It must be set before the test can call it in place of
  // the player's press.
  ASSERT_TRUE(hooks->lastOk);
  EXPECT_FALSE(hooks->With("popup yesno Survey").empty());
  hooks->lastOk();
  // The rewards popup does not have to open within the callback, so frames run until it is
  // recorded or the limit is reached.
  RunUntil([&] { return hooks->With("popup rewards").size() == 1; }, 3.0);
  EXPECT_TRUE(hooks->Has("popup rewards 25x30 20x1 19x1 21x1"));
  EXPECT_EQ(p.BoosterStock(oak::BoosterType::PreHBomb), 1);
  EXPECT_TRUE(p.IsUnlimitHeart());
}

}  // namespace

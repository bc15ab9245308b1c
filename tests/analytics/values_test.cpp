// The standard parameters' values, the send path's gates and text forms, and the scratch
// record's level reset.
#include <clocale>

#include "analytics/app_event_common_parameters.h"
#include "analytics/app_event_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/prefs.h"
#include "tests/analytics/analytics_fixture.h"

namespace oaktest {
namespace {

using oak::AppEventCommonParameters;
using oak::AppEventManager;
using oak::ParamMap;
using PT = oak::AppEventCommonParameters::ParamType;
using PG = oak::AppEventCommonParameters::ParamTypeIncGID;

// Runs the setter for one kind on an empty map and reads the entry back by the kind's own name.
// "<absent>" means no entry was written under that name, which the tests keep apart from a written
// "N/A", "0" or "-1".
std::string One(PT t) {
  ParamMap m;
  AppEventCommonParameters::SetParam(m, t);
  const auto* v = m.Find(oak::AppEventCommonParam::Name(t));
  return v ? ParamMap::Text(*v) : "<absent>";
}

// The same round trip for kinds that also need a level number. The tests pass -1 and 0 as well as
// real levels, so the number goes through unchecked.
std::string OneGid(PG t, int gid) {
  ParamMap m;
  AppEventCommonParameters::SetParamIncGID(m, t, gid);
  const auto* v = m.Find(oak::AppEventCommonParam::Name(t));
  return v ? ParamMap::Text(*v) : "<absent>";
}

class ValuesTest : public AnalyticsTest {};

// The player fields set first drive several rows: 14.97 dollars over 3 payments is 4.99, and the
// average is reported as "5", so it is rounded to a whole number rather than cut to 4. The rows
// marked "<absent>" pin kinds for which nothing at all may be written.
TEST_F(ValuesTest, StandardKindsAsTabled) {
  player->PayCount = 3;
  player->PayTotalDollar = 14.97f;
  player->CurrentLevelNo = 7;
  struct Case {
    PT kind;
    const char* value;
  };
  const Case cases[] = {
      {PT::TIME_STAMP_DAY, "WED"},
      {PT::TIME_STAMP_TIME_IN_A_DAY, "14:30"},
      {PT::PLATFORM, "Mobile Android"},
      {PT::PLAYER_UID, "<absent>"},
      {PT::PLAYER_LOGGED_IN_AS, "<absent>"},
      {PT::PLAYER_ITEM_REMAINS_CANDYCRANE, "<absent>"},
      {PT::PLAYER_DATE_OF_INSTALL, "<absent>"},
      {PT::PLAYER_STAGE_HIGHEST_PLAYABLE, "<absent>"},
      {PT::BUFFS_APPLIED, "<absent>"},
      {PT::AVERAGE_STARS_EARNED, "<absent>"},
      {PT::PLAYER_HEART_REMAINS, "0"},
      {PT::PLAYER_NUMBER_OF_GAME_FRIENDS, "0"},
      {PT::PLAYER_WATER_REMAINS_BEFORE_EVENT, "0"},
      {PT::PLAYER_RESOURCE_REMAINS_STARCANDY, "0"},
      {PT::PLAYER_TOTAL_SPENT_IN_DOLLAR, "14.97"},
      {PT::PLAYER_AVERAGE_PRICE_PER_PURCHASE, "5"},
      {PT::DID_PLAYER_EVER_PAY, "YES"},
      {PT::PLAYER_LEVEL_HIGHEST_PLAYABLE, "7"},
      {PT::ORIENTATION, "Portrait"},
      {PT::SCREEN_RESOLUTION, "720x1280"},
      {PT::NEEDED_COINS_FOR_WHAT, "N/A"},
      {PT::WHERE, "Etc"},
      {PT::IS_ORGANIC_PRESUMABLY, "YES"},
      {PT::AD_NETWORK, "N/A"},
      {PT::DYNAMIC_BALANCING, "NORMAL"},
      {PT::PLAYER_HOURS_SINCE_LAST_SESSION_END, "-1"},
      {PT::PLAYER_DAYS_SINCE_LAST_SESSION_END, "-1"},
  };
  // The kind's name is streamed into the failure message because every row fails on this same
  // line.
  for (const Case& c : cases) EXPECT_EQ(One(c.kind), c.value) << oak::AppEventCommonParam::Name(c.kind);
  // With no payments the average must come out as "0" without dividing by the count, even though
  // the 14.97 total is still set. Days since the last purchase uses -1 for "none".
  player->PayCount = 0;
  EXPECT_EQ(One(PT::PLAYER_AVERAGE_PRICE_PER_PURCHASE), "0");
  EXPECT_EQ(One(PT::PLAYER_DAYS_SINCE_LAST_PURCHASE), "-1");
  // The top of the range is special: level 7 above reports 7, but a player standing at MAX_LEVEL
  // reports MAX_LEVEL + 1.
  player->CurrentLevelNo = oak::ServerDataTable::MAX_LEVEL;
  EXPECT_EQ(One(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE), std::to_string(oak::ServerDataTable::MAX_LEVEL + 1));
}

// A formatter that follows the C locale would write 4,99 under a German or French one. Both routes
// are checked: a common parameter built from the player's total, and a price passed straight to an
// event.
TEST_F(ValuesTest, NumbersAreInvariantWhateverTheLocale) {
  const char* had = std::setlocale(LC_ALL, nullptr);
  // Copied into a string because the pointer setlocale returns may be overwritten by the next
  // setlocale call.
  std::string saved = had ? had : "C";
  // The French locale is tried only when the German one is not installed. If both fail, the
  // current locale stays in place.
  bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
  player->PayTotalDollar = 4.99f;
  EXPECT_EQ(One(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR), "4.99");
  AppEventManager::SendAppEventPurchaseFunnelConfirmed(oak::PurchaseTypeOfPopup::Regual_Coin_Store, 10, 4.99f, 3);
  EXPECT_EQ(Value(Last("PURCHASE_FUNNEL_CONFIRMED_M_1"), "PRICE_IN_DOLLAR"), "4.99");
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are EXPECTs, so a failure there still reaches this line.
  std::setlocale(LC_ALL, saved.c_str());
  if (!comma) GTEST_LOG_(INFO) << "no comma-decimal locale installed; checked under the C locale only";
}

TEST_F(ValuesTest, ClockDrivenValues) {
  struct Time {
    int hour, minute;
    const char* half;
  };
  // The time of day is cut down to its half hour, never rounded up: 14:47 gives 14:30 and 9:05
  // gives 09:00, with the hour padded to two digits. 0:30 sits on the boundary and belongs to the
  // half it opens.
  for (Time t : {Time{14, 47, "14:30"}, Time{9, 5, "09:00"}, Time{0, 30, "00:30"}}) {
    clock->SetLocal(*engine::DateTime::FromParts(2026, 3, 4, t.hour, t.minute, 0, 0, engine::DateTimeKind::Local));
    EXPECT_EQ(One(PT::TIME_STAMP_TIME_IN_A_DAY), t.half);
  }
  // Back to the fixed instant before Start, since the session spans below are counted from that
  // moment.
  clock->SetUtcMs(kNowUtcMs);
  AppEventManager::Start();
  struct Span {
    int seconds;
    const char* inSeconds;
    const char* inMinutes;
  };
  // Seconds go up to the next ten and minutes are cut down: 61 seconds report as "70" and "1". An
  // exact 60 stays "60", and a session of no length is "0" rather than "10".
  for (Span s : {Span{61, "70", "1"}, Span{60, "60", "1"}, Span{0, "0", "0"}}) {
    clock->SetUtcMs(kNowUtcMs + s.seconds * 1000LL);
    EXPECT_EQ(One(PT::SESSION_TIME_IN_SECONDS), s.inSeconds);
    EXPECT_EQ(One(PT::SESSION_TIME_IN_MINUTES), s.inMinutes);
  }
  // A clock set back before the last login.
  player->IsFirstAppInstall = false;
  // A last login two days ahead of the clock reports -101, so a clock set back can be told from a
  // plain -2 or from the -1 other kinds use for "none".
  player->lastLoginDateTime = engine::Clock::Current().UtcNow().AddDays(2);
  EXPECT_EQ(One(PT::PLAYER_DAYS_SINCE_LAST_LOGIN), "-101");
  player->lastLoginDateTime = engine::Clock::Current().UtcNow().AddDays(-3);
  EXPECT_EQ(One(PT::PLAYER_DAYS_SINCE_LAST_LOGIN), "3");
}

TEST_F(ValuesTest, InstallDaysComeInPairsForAReturningPlayer) {
  // A reference to the shared record that SetParam reads, so the edits below change what the next
  // call writes.
  auto& box = AppEventManager::m_TempBox;
  box.installDateTime = engine::Clock::Current().LocalNow().AddDays(-4);
  ParamMap m;
  AppEventCommonParameters::SetParam(m, PT::PLAYER_DAYS_SINCE_INSTALL);
  ASSERT_EQ(m.size(), 1u) << "a first-install session gets only the plain entry";
  // With the event version at 2 the same call writes two entries: the first takes the version as a
  // suffix and holds the 4 days since the install date set above, the second holds 0.
  box.eventVersion = 2;
  ParamMap r;
  AppEventCommonParameters::SetParam(r, PT::PLAYER_DAYS_SINCE_INSTALL);
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r.entries()[0].first, "PLAYER_DAYS_SINCE_INSTALL_2");
  EXPECT_EQ(ParamMap::Text(r.entries()[0].second), "4");
  EXPECT_EQ(ParamMap::Text(r.entries()[1].second), "0");
}

// Everything here is judged against current level 7: level 6 lies below it and counts as cleared,
// while 7 itself is not cleared yet, so winning it would be a first clear. Numbers that name no
// level give "N/A", and the stage number writes no entry.
TEST_F(ValuesTest, LevelKinds) {
  player->CurrentLevelNo = 7;
  EXPECT_EQ(OneGid(PG::IS_THIS_LEVEL_EVER_CLEARED, -1), "N/A");
  EXPECT_EQ(OneGid(PG::IS_THIS_LEVEL_EVER_CLEARED, 7), "NO");
  EXPECT_EQ(OneGid(PG::IS_THIS_LEVEL_EVER_CLEARED, 6), "YES");
  EXPECT_EQ(OneGid(PG::IS_FIRST_CLEAR, 7), "YES");
  EXPECT_EQ(OneGid(PG::IS_FIRST_CLEAR, 6), "NO");
  EXPECT_EQ(OneGid(PG::LEVEL_PLAY_TYPE, 0), "N/A");
  EXPECT_EQ(OneGid(PG::LEVEL_PLAY_TYPE, 5), "Normal");
  EXPECT_EQ(OneGid(PG::STAGE_NUMBER, 5), "<absent>");
  EXPECT_EQ(OneGid(PG::LEVEL_GAME_MODE, 5), "Score") << "a level the tables do not know";
}

// Identifiers become readable text: a single underscore turns into a space, while __x__, __y__ and
// __z__ turn into " : ", " - " and " + ". The joiners have to be recognised before single
// underscores, or their own underscores would be taken for spaces.
TEST_F(ValuesTest, TextFormsAndTables) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {{"NULL", "N/A"},
                        {"Game_Over", "Game Over"},
                        {"Friend_Help__y__Normal", "Friend Help - Normal"},
                        {"Timed_Replenish__x__While_Gone", "Timed Replenish : While Gone"},
                        {"Cohort_Sale_Popup__x__2nd_Purchase", "Cohort Sale Popup : 2nd Purchase"},
                        {"Plus__z__One", "Plus + One"}};
  for (const Case& c : cases) EXPECT_EQ(AppEventManager::GetLogTypeString(c.name), c.text);
  player->CurrentLevelNo = 12;
  // A name ending in "Cleared_Level_" gets a number appended: the current level less one, so a
  // player now on 12 has just cleared 11.
  EXPECT_EQ(AppEventManager::GetLogTypeString("Auto_Popup__x__Cleared_Level_"), "Auto Popup : Cleared Level 11");
  EXPECT_EQ(AppEventCommonParameters::GetCoinCategroyString(oak::CoinCategory::PreBooster), "Pre Booster");
  EXPECT_EQ(AppEventCommonParameters::GetCoinCategroyString(oak::CoinCategory::RandomBox), "N/A");
  EXPECT_EQ(AppEventCommonParameters::GetBoosterName(oak::BoosterType::Max), "NONE");
  EXPECT_EQ(AppEventCommonParameters::GetBoosterName(oak::BoosterType::Move1), "Move+1");
  // With the same None index, the flag alone decides between the coin spin text and "None".
  EXPECT_EQ(AppEventCommonParameters::GetServerItemRewardType(oak::ServerItemIndex::None, true), "Feature : Coin Spin");
  EXPECT_EQ(AppEventCommonParameters::GetServerItemRewardType(oak::ServerItemIndex::None, false), "None");
  EXPECT_EQ(AppEventCommonParameters::GetServerItemRewardType(oak::ServerItemIndex::SoftCoin, false), "SoftCoin");
  EXPECT_EQ(AppEventCommonParameters::GetServerItemRewardType(oak::ServerItemIndex::BoosterShuffle, false), "ETC");
  EXPECT_EQ(AppEventCommonParameters::GetWhereSceneType(oak::SceneType::Game), "In-game");
}

TEST_F(ValuesTest, ACheaterAndTheEditorSendNothing) {
  struct Case {
    int hammers;
    bool editor;
    bool sent;
  };
  // 999 and 1000 hammers sit on either side of the cheat limit. The editor case has only 5, so
  // nothing but the editor flag can be what stops it.
  for (Case c : {Case{999, false, true}, Case{1000, false, false}, Case{5, true, false}}) {
    player->BoosterCount[0] = c.hammers;
    AppEventManager::IsMapTool = c.editor;
    // The call log keeps growing over the cases, so each one compares with its own starting count.
    // Two send calls add either 2 lines or none.
    const size_t before = oak::MobileAnalyticsSdk::Current().calls().lines().size();
    AppEventManager::SendAppEventPlayerSessionStart(-1, oak::SessionStartedAs::First_Launch);
    AppEventManager::SendAppEventShopEnter();
    EXPECT_EQ(oak::MobileAnalyticsSdk::Current().calls().lines().size() - before, c.sent ? 2u : 0u)
        << c.hammers << " hammers, editor " << c.editor;
  }
  // The flag is static and would otherwise silence sending in later tests.
  AppEventManager::IsMapTool = false;
}

// Every field starts with a value other than its reset value, so a line missing from the reset
// shows up. The session fields are filled too, to catch a reset that clears too much.
TEST_F(ValuesTest, TheLevelStartResetsTheLevelValuesOnly) {
  auto& box = AppEventManager::m_TempBox;
  box.sessionGamePlayCount = 4;
  box.TotalSpentCoin = 90;
  box.countFailStreak = 2;
  box.ShopAccessWay = "Lack of coins";
  box.listUsedBoosterOrder = {oak::BoosterType::Hammer};
  box.gameContinueCount = 2;
  box.continuousBuildCount = 3;
  box.NumOfItemsAlreadyUsedInLevel = 2;
  box.UsedMoveCount = 9;
  box.GameUnMatchedMoveBlockCount = 1;
  box.howManyMakeBlock2x2 = 1;
  box.totalCollectCount = 30;
  box.itemTypeUsedRightBefore = oak::BoosterType::VBomb;
  box.isPurchaseInGameOver = true;
  // Moves the clock on so the start stamp checked at the end can only come from the reset itself.
  clock->SetUtcMs(kNowUtcMs + 5000);
  box.InitGamePlay();
  struct Case {
    const char* field;
    int value, expected;
  };
  // Built after the reset, so the table holds the values it left. Enums, flags and sizes are cast
  // to int to share one comparison.
  const Case cases[] = {
      {"listUsedBoosterOrder", static_cast<int>(box.listUsedBoosterOrder.size()), 0},
      {"gameContinueCount", box.gameContinueCount, 0},
      {"continuousBuildCount", box.continuousBuildCount, 0},
      {"NumOfItemsAlreadyUsedInLevel", box.NumOfItemsAlreadyUsedInLevel, 0},
      {"UsedMoveCount", box.UsedMoveCount, 0},
      {"GameUnMatchedMoveBlockCount", box.GameUnMatchedMoveBlockCount, 0},
      {"howManyMakeBlock2x2", box.howManyMakeBlock2x2, 0},
      {"totalCollectCount", box.totalCollectCount, 0},
      {"itemTypeUsedRightBefore", static_cast<int>(box.itemTypeUsedRightBefore),
       static_cast<int>(oak::BoosterType::NONE)},
      {"isPurchaseInGameOver", box.isPurchaseInGameOver ? 1 : 0, 0},
      // Session values stay.
      {"sessionGamePlayCount", box.sessionGamePlayCount, 4},
      {"TotalSpentCoin", box.TotalSpentCoin, 90},
      {"countFailStreak", box.countFailStreak, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.field;
  EXPECT_EQ(box.ShopAccessWay, "Lack of coins") << "never cleared";
  EXPECT_EQ(box.dateTimeGameStart, kNowUtcMs + 5000);
}

// Three calls in a row: 240 seconds is sent, 720 seconds is dropped, then 30 seconds is sent. Had
// the dropped call left the old stamp, the last span would be 720 + 30 = 750 seconds and would be
// dropped as well.
TEST_F(ValuesTest, TimeSpentSkipsLongSpansButRestartsTheStamp) {
  AppEventManager::m_TempBox.dateTimeSpendStart = engine::Clock::Current().LocalNow();
  clock->SetUtcMs(kNowUtcMs + 240'000);
  AppEventManager::SendAppEventTimeSpent(oak::SceneType::Lobby, 3);
  EXPECT_EQ(Value(Last("TIME_SPENT_M_2"), "TIME_SPENT_IN_SECOND"), "240");
  EXPECT_EQ(Value(Last("TIME_SPENT_M_2"), "WHERE"), "Lobby");
  clock->SetUtcMs(kNowUtcMs + 240'000 + 720'000);
  AppEventManager::SendAppEventTimeSpent(oak::SceneType::Game, 3);
  EXPECT_EQ(oak::MobileAnalyticsSdk::Current().Events("TIME_SPENT_M_2").size(), 1u) << "twelve minutes: nothing";
  clock->SetUtcMs(kNowUtcMs + 240'000 + 720'000 + 30'000);
  AppEventManager::SendAppEventTimeSpent(oak::SceneType::Game, 3);
  EXPECT_EQ(Value(Last("TIME_SPENT_M_2"), "TIME_SPENT_IN_SECOND"), "30") << "the next span starts at the return";
}

TEST_F(ValuesTest, TheFailStreakIsReadBackAtStart) {
  // Written before Start, which loads the streak into the scratch record.
  engine::Prefs::SetInt("CountFailStreak", 3);
  AppEventManager::Start();
  EXPECT_EQ(AppEventManager::m_TempBox.countFailStreak, 3);
}

}  // namespace
}  // namespace oaktest

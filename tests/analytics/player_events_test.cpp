// Grants and heart losses made through the player data reach both facades for real: the mobile
// analytics stand-in gets the catalogue event, the maker library's server gets its record, each
// with the values of that grant, and only once the new balance is kept.
#include <functional>
#include <map>

#include "analytics/analytics_services.h"
#include "analytics/zorv_event_manager.h"
#include "engine/platform/obscured_prefs.h"
#include "tests/analytics/maker_fixture.h"

namespace oaktest {
namespace {

using oak::ItemEarnedBy;
using oak::PlayerAction;
using oak::ServerItemIndex;
using KV = std::map<std::string, std::string>;

// Only the listed values are compared. Other parameters the event carries are not checked, so a
// row can name just those that matter to it.
struct Expect {
  const char* event;
  KV values;
};

// The setUp step runs before the counts are taken, so events it causes are not held against the
// case. An empty setUp is skipped. Mobile events are compared by name and not by their order, and
// each name may occur only once in a case, because the check expects exactly one more event of
// that name. Maker records are compared in order and may repeat a name.
struct Case {
  const char* name;
  std::function<void(oak::PlayerDataManager&)> setUp;
  std::function<void(oak::PlayerDataManager&)> act;
  std::vector<Expect> mobile;  // every mobile-analytics event the act sends, in order
  std::vector<Expect> maker;   // every maker record it sends, in order
};

class PlayerEventsTest : public MakerTest {
 protected:
  void SetUp() override {
    MakerTest::SetUp();
    Ready();
    // Connects the player data to both facades; the tests then only change balances and look at
    // what was sent.
    oak::AnalyticsServices::InstallPlayerHooks();
  }

  // Every custom record the server received so far, in order.
  std::vector<nlohmann::ordered_json> MakerRecords() {
    // A few records would otherwise wait in the buffer for the timer. Advance then waits for the
    // post to finish, so the server holds everything recorded so far, from the start of the test
    // on.
    oak::FernWick::Analytics::ZorvEvent::FlushBuffer();
    Advance(0.1);
    std::vector<nlohmann::ordered_json> out;
    for (const auto& batch : Batches())
      for (const auto& r : batch) out.push_back(r);
    return out;
  }
};

// Turns numbers into text so that one table of strings serves all values. A JSON string is taken
// out directly, since dump() would put quotes around it.
std::string Str(const nlohmann::ordered_json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

TEST_F(PlayerEventsTest, EachGrantAndHeartLossSendsItsEventsWithItsValues) {
  // Every row starts with 100 coins, 1000 soft coins, no boosters and full hearts, which is five.
  // Heart grants report what was really added: one heart is taken away, three are granted, and the
  // event says 1 because only one fitted. Grants that change nothing, such as zero coins, send
  // nothing at all.
  const Case cases[] = {
      {"coins",
       {},
       [](auto& p) {
         p.RewardServerItem(ServerItemIndex::Coin, 25, ItemEarnedBy::Level_Clear_Reward, "LevelClear", "7", 7, false);
       },
       {{"COIN_EARNED_M",
         {{"PLAYER_COIN_BALANCE_BEFORE_EVENT", "100"},
          {"PLAYER_COIN_BALANCE_AFTER_EVENT", "125"},
          {"HOW_MANY_COINS", "25"},
          {"EARNED_BY", "Level Clear Reward"}}}},
       {{"HARD_CURRENCY_EARNED",
         {{"amount", "25"}, {"type", "jewel"}, {"at", "LevelClear"}, {"at_detail", "7"}, {"property", "125"}}}}},
      {"no coins",
       {},
       [](auto& p) { p.RewardServerItem(ServerItemIndex::Coin, 0, ItemEarnedBy::Daily_Bonus, "a", "b", -1, false); },
       {},
       {}},
      {"soft coins",
       {},
       [](auto& p) {
         p.RewardServerItem(ServerItemIndex::SoftCoin, 40, ItemEarnedBy::Daily_Bonus, "Daily", "1", -1, false);
       },
       {{"SOFT_COIN_EARNED_M",
         {{"PLAYER_SOFT_COIN_BALANCE_BEFORE_EVENT", "1000"},
          {"PLAYER_SOFT_COIN_BALANCE_AFTER_EVENT", "1040"},
          {"HOW_MANY_SOFT_COINS", "40"},
          {"EARNED_BY", "Daily Bonus"}}}},
       {{"SOFT_CURRENCY_EARNED", {{"amount", "40"}, {"type", "gold"}, {"at", "level_clear"}, {"property", "1040"}}}}},
      {"in-game booster",
       [](auto& p) { p.BoosterCount[0] = 1; },
       [](auto& p) {
         // One hammer is in stock and two are granted. The mobile event gives the stock before the
         // grant, 1, while the maker record's property gives it afterwards, 3.
         p.RewardServerItem(ServerItemIndex::BoosterHammer, 2, ItemEarnedBy::Event_Reward, "Event", "e1", -1, false);
       },
       {{"INGAME_ITEM_EARNED_M",
         {{"ITEM_TYPE", "Magic Hammer"},
          {"HOW_MANY_ITEMS", "2"},
          {"EARNED_BY", "Event Reward"},
          {"NUMBER_OF_THIS_ITEM_IN_STOCK", "1"}}}},
       {{"INGAME_ITEM_EARNED",
         {{"amount", "2"},
          {"at", "Event"},
          {"at_detail", "e1"},
          {"property", "3"},
          {"type", "Hammer"},
          {"state_infinity", "0"}}}}},
      {"pre-game booster",
       {},
       [](auto& p) {
         // The same before and after as for the hammer: 0 in the mobile event, 1 in the maker
         // record.
         p.RewardServerItem(ServerItemIndex::PreBoosterRainbow, 1, ItemEarnedBy::VIP_SURVEY_REWARD, "RewardByVIPSurvey",
                            "RewardByVIPSurvey", -1, false);
       },
       {{"INGAME_ITEM_EARNED_M", {{"ITEM_TYPE", "Pre Booster : Rainbow"}, {"NUMBER_OF_THIS_ITEM_IN_STOCK", "0"}}}},
       {{"BOOSTER_ITEM_EARNED", {{"amount", "1"}, {"property", "1"}, {"type", "PreRainbow"}}}}},
      {"hearts past the maximum report what fits",
       [](auto& p) { p.IncreaseHeart(-1, ItemEarnedBy::Other_Reward, "x", "x", false); },
       [](auto& p) { p.RewardServerItem(ServerItemIndex::Heart, 3, ItemEarnedBy::CS_Reward, "CS", "r", -1, false); },
       {{"HEART_EARNED", {{"HOW_MANY_HEARTS", "1"}, {"EARNED_BY", "CS Reward"}}}},
       {{"PLAYING_TICKET_EARNED", {{"amount", "1"}, {"type", "heart"}, {"at", "CS"}, {"property", "5"}}}}},
      {"unlimited hearts at full hearts",
       {},
       [](auto& p) {
         // Two hours are reported in seconds, 7200. The hearts are already full, so no heart is
         // added and no mobile event is sent.
         p.RewardServerItem(ServerItemIndex::UnlimitHeartHour, 2, ItemEarnedBy::Package_Product, "PurchaseByPackage",
                            "p", -1, false);
       },
       {},
       {{"PLAYING_TICKET_EARNED",
         {{"amount", "7200"}, {"type", "UnlimitedHeart"}, {"property", "7200"}, {"state_infinity", "1"}}}}},
      {"unlimited hearts fill the hearts first",
       [](auto& p) { p.IncreaseHeart(-2, ItemEarnedBy::Other_Reward, "x", "x", false); },
       [](auto& p) {
         // Two of five hearts are missing. They are filled and reported first, then the 30 minutes
         // follow as 1800 seconds, so the maker server gets two records of the same name in this
         // order.
         p.RewardServerItem(ServerItemIndex::UnlimitHeartMinute, 30, ItemEarnedBy::HotNewsReward, "News", "n", -1,
                            false);
       },
       {{"HEART_EARNED", {{"HOW_MANY_HEARTS", "2"}, {"EARNED_BY", "HotNewsReward"}}}},
       {{"PLAYING_TICKET_EARNED", {{"amount", "2"}, {"type", "heart"}, {"property", "5"}}},
        {"PLAYING_TICKET_EARNED", {{"amount", "1800"}, {"type", "UnlimitedHeart"}, {"property", "1800"}}}}},
      {"the refill clock while playing",
       [](auto& p) { p.IncreaseHeart(-2, ItemEarnedBy::Other_Reward, "x", "x", false); },
       [this](auto& p) {
         // The clock has to move before FixedUpdate, which gives back the hearts due by then. Both
         // missing hearts arrive in one event with the amount 2, not in two events.
         clock->SetUtcMs(clock->UtcNowMs() + 95 * 60 * 1000);
         p.FixedUpdate();
       },
       {{"HEART_EARNED", {{"HOW_MANY_HEARTS", "2"}, {"EARNED_BY", "Timed Replenish : While Playing"}}}},
       {{"PLAYING_TICKET_EARNED",
         {{"amount", "2"}, {"type", "heart"}, {"at", "LifeTime"}, {"at_detail", "LifeTime"}, {"property", "5"}}}}},
      {"season coins send nothing",
       {},
       [](auto& p) {
         p.RewardServerItem(ServerItemIndex::SeasonEventCoin, 5, ItemEarnedBy::SeasonEventShop, "s", "s", -1, false);
       },
       {},
       {}},
      {"the last heart lost",
       [](auto& p) {
         // Leaves one heart, so the loss in the act reaches zero. That adds LIFE_NO_MORE_HEARTS,
         // whose level comes from lastPlayedLevel set here.
         p.IncreaseHeart(-4, ItemEarnedBy::Other_Reward, "x", "x", false);
         p.lastPlayedLevel = 9;
       },
       [](auto& p) { p.DecreaseHeart(PlayerAction::Game_Over, 9); },
       {{"HEART_CONSUMED", {{"PLAYER_ACTION", "Game Over"}, {"LEVEL_NUMBER", "9"}}},
        {"LIFE_NO_MORE_HEARTS", {{"LEVEL_NUMBER_LAST_PLAYED", "9"}}}},
       {{"PLAYING_TICKET_SPENT",
         {{"amount", "1"}, {"type", "heart"}, {"at", "Fail"}, {"at_detail", "-"}, {"property", "0"}}}}},
      {"a heart lost by quitting",
       {},
       [](auto& p) { p.DecreaseHeart(PlayerAction::Player_Did_Quit, 4); },
       {{"HEART_CONSUMED", {{"PLAYER_ACTION", "Player Did Quit"}}}},
       {{"PLAYING_TICKET_SPENT", {{"at", "Quit"}, {"property", "4"}}}}},
      {"no heart taken while unlimited",
       [](auto& p) { p.SetUnlimitHeart(600, ItemEarnedBy::Other_Reward, "x", "x"); },
       [](auto& p) { p.DecreaseHeart(PlayerAction::Game_Over, 4); },
       {},
       {}},
  };
  // The total below is summed over these names only. A row that expects another mobile event needs
  // its name added here, or the total will not match.
  const char* const kMobileNames[] = {"COIN_EARNED_M", "SOFT_COIN_EARNED_M", "INGAME_ITEM_EARNED_M",
                                      "HEART_EARNED",  "HEART_CONSUMED",     "LIFE_NO_MORE_HEARTS"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new installation's balances.
    oak::PlayerDataManager& p = *oak::PlayerDataManager::Instance();
    p.SetCoin(100);
    p.SetSoftCoin(1000);
    p.BoosterCount.fill(0);
    // The array was written directly, so the zeros have to be saved by hand.
    p.SaveBoosterData();
    // Ends unlimited hearts left by an earlier row. While they run, DecreaseHeart takes no heart,
    // and the rows about losing hearts would see no events.
    p.UnlimitHeartEndDateTime = engine::Clock::Current().LocalNow();
    // Adds the maximum whatever is left from the row before; the surplus is cut off, so the result
    // is full hearts each time.
    p.IncreaseHeart(oak::PlayerDataManager::MaxHeartCount, ItemEarnedBy::Other_Reward, "x", "x", false);
    if (c.setUp) c.setUp(p);
    // MakerRecords() also flushes, so records caused by the reset and by setUp are delivered and
    // counted before the act.
    const size_t makerBefore = MakerRecords().size();
    std::map<std::string, size_t> mobileBefore;
    for (const char* n : kMobileNames) mobileBefore[n] = oak::MobileAnalyticsSdk::Current().Events(n).size();

    c.act(p);

    size_t mobileSent = 0;
    for (const char* n : kMobileNames)
      mobileSent += oak::MobileAnalyticsSdk::Current().Events(n).size() - mobileBefore[n];
    // Catches events the row does not expect, which the loop below would not notice because it
    // looks only at the expected names.
    EXPECT_EQ(mobileSent, c.mobile.size());
    for (const Expect& e : c.mobile) {
      SCOPED_TRACE(e.event);
      ASSERT_EQ(oak::MobileAnalyticsSdk::Current().Events(e.event).size(), mobileBefore[e.event] + 1);
      const Params sent = Last(e.event);
      for (const auto& [k, v] : e.values) EXPECT_EQ(Value(sent, k), v) << k;
    }
    const auto records = MakerRecords();
    // Stops here on a wrong count, since the loop below indexes the records from makerBefore on.
    ASSERT_EQ(records.size() - makerBefore, c.maker.size());
    for (size_t i = 0; i < c.maker.size(); ++i) {
      const auto& r = records[makerBefore + i];
      EXPECT_EQ(r["event_name"], c.maker[i].event);
      for (const auto& [k, v] : c.maker[i].values) EXPECT_EQ(Str(r["event_params"][k]), v) << k;
    }
  }
}

// Reads what the store holds when each event is handed over.
class StoreReadingSdk : public oak::MobileAnalyticsSdk {
 public:
  // Reads the store at the very moment the event is handed over, then passes the event on so that
  // it is recorded as usual. A -1 means that the key was not in the store at all.
  void LogEvent(const std::string& name, const Params& params) override {
    seen[name] = {engine::ObscuredPrefs::GetInt("HeartCount", -1), engine::ObscuredPrefs::GetInt("Booster_0", -1),
                  engine::ObscuredPrefs::GetInt("CCC", -1)};
    MobileAnalyticsSdk::LogEvent(name, params);
  }
  // Hearts, hammers and coins in that order, by event name. A later event of the same name
  // replaces the earlier reading.
  std::map<std::string, std::array<int, 3>> seen;
};

TEST_F(PlayerEventsTest, AGrantIsKeptBeforeItIsReported) {
  auto sdk = std::make_shared<StoreReadingSdk>();
  // The hooks were installed in SetUp, before this object existed, and still reach it, so they
  // look up the current SDK for each event.
  oak::MobileAnalyticsSdk::Install(sdk);
  oak::PlayerDataManager& p = *oak::PlayerDataManager::Instance();
  // Leaves three of the five hearts a new installation starts with.
  p.IncreaseHeart(-2, ItemEarnedBy::Other_Reward, "x", "x", false);
  p.RewardServerItem(ServerItemIndex::Heart, 1, ItemEarnedBy::CS_Reward, "CS", "r", -1, false);
  // Three hearts plus one. If the event went out before the balance was saved, the store would
  // still say 3.
  EXPECT_EQ(sdk->seen["HEART_EARNED"][0], 4);
  p.RewardServerItem(ServerItemIndex::BoosterHammer, 2, ItemEarnedBy::CS_Reward, "CS", "r", -1, false);
  EXPECT_EQ(sdk->seen["INGAME_ITEM_EARNED_M"][1], 2);
  p.RewardServerItem(ServerItemIndex::Coin, 30, ItemEarnedBy::CS_Reward, "CS", "r", -1, false);
  // A new installation has 100 coins, so 130 shows that the grant was already stored.
  EXPECT_EQ(sdk->seen["COIN_EARNED_M"][2], 130);
  p.DecreaseHeart(PlayerAction::Game_Over, 3);
  // One of the four hearts is lost, and losses follow the same rule as grants: saved first, then
  // reported.
  EXPECT_EQ(sdk->seen["HEART_CONSUMED"][0], 3);
}

}  // namespace
}  // namespace oaktest

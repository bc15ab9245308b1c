// The game tables: options into typed fields, episodes, dialogs, balancing rows, look-ups.
#include "data/server_data_table.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/built_in_resources.h"
#include "data/data_encryption.h"
#include "data/local_data_manager.h"
#include "data/localizing_string_manager.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"
#include "tests/data/game_data_fixture.h"

namespace {

using nlohmann::json;
using oak::ServerDataTable;

// Feeds hand-built JSON tables to the shared ServerDataTable and reads back its fields, look-ups,
// localized texts and saved files. Options builds the rows as an array of objects whose option_id
// and option_value are both strings, even for numbers. Several tests load a second table over the
// first to see what it replaces and what it leaves. The table is reached through Instance(), and
// MAX_LEVEL and MAX_EPISODE are static, so a value stays until something sets it again and the
// order of loads within a test matters. The last tests drive the news picture coroutine with a
// fetcher the test controls.
json Options(std::initializer_list<std::pair<const char*, const char*>> kv) {
  // Starting from an array and not from a null value keeps an empty list as [].
  json a = json::array();
  // The two inner pairs each begin with a string, so nlohmann turns them into one object, for
  // example {"option_id":"MAX_LEVEL","option_value":"50"}. Rows keep the order given, which the
  // duplicate test depends on.
  for (auto& [k, v] : kv) a.push_back({{"option_id", k}, {"option_value", v}});
  return a;
}

class ServerDataTableTest : public oaktest::GameDataTest {
 protected:
  // Gives the one shared table, so a field set directly by a test is the same field the table's
  // own methods read next.
  ServerDataTable& T() { return *ServerDataTable::Instance(); }
};

TEST_F(ServerDataTableTest, OptionsAreReadIntoTypedFields) {
  auto& t = T();
  t.LoadTableSpecOption(Options({{"MAX_LEVEL", "1260"},
                                 {"TUTORIAL_LV_1", "3"},
                                 {"TUTORIAL_LV_7", "40"},
                                 {"SESSION_TIME_MINUTE", "abc"},
                                 {"WINNING_STREAK_EVENT_ON_OFF", "true"},
                                 {"BIG_SALE_PACK_ONOFF", "1"},
                                 {"ABTEST_NAME", "UI_US"},
                                 {"UPDATE_ALARM_MIN_VERSION", "2.15.3"},
                                 {"CROSSPRMOTION_TRACKING_TYPE", "2"}}),
                        false);
  EXPECT_EQ(ServerDataTable::MAX_LEVEL, 1260);
  // TUTORIAL_LV_n lands in slot n - 1: number 1 fills index 0 and number 7 fills index 6.
  EXPECT_EQ(t.TutorialOpenLevel[0], 3);
  EXPECT_EQ(t.TutorialOpenLevel[6], 40);
  EXPECT_EQ(t.SessionTimeMinute, 0) << "a value that is not a number reads 0";
  EXPECT_FALSE(t.WinningStreakEventEnabled) << "only \"1\" is true";
  EXPECT_TRUE(t.EnableBigSalePack);
  EXPECT_EQ(t.ABTestName, "UI_US");
  // The version text becomes one comparable number: 2.15.3 reads as 2 x 100000 + 15 x 100 + 3 =
  // 201503.
  EXPECT_EQ(t.StoreUpdateAlarmVersion, 201503);
  EXPECT_EQ(t.TbCrossPromotionTrackingType, 2);
  // AD_INT_COUNT_ANDROID feeds this field, as the next load shows with its 4. The first table
  // lacks that option, so this field is the exception to the rule that an absent option changes
  // nothing.
  EXPECT_EQ(t.InterstitalAdGameClearCount, 0) << "the ad clear count falls to 0 when absent, not to its default 5";
  EXPECT_EQ(t.InterstitialAdTimeIntervalSec, 120) << "other absent options keep their values";

  // A later table without an option keeps its earlier value.
  t.LoadTableSpecOption(Options({{"UPDATE_ALARM_MIN_VERSION", "2.15"}, {"AD_INT_COUNT_ANDROID", "4"}}), false);
  EXPECT_EQ(ServerDataTable::MAX_LEVEL, 1260);
  EXPECT_EQ(t.StoreUpdateAlarmVersion, 201503) << "two pieces leave the version unchanged";
  EXPECT_EQ(t.InterstitalAdGameClearCount, 4);
  // This text does split into three pieces, so unlike 2.15 it cannot be turned away by the number
  // of pieces alone.
  t.LoadTableSpecOption(Options({{"UPDATE_ALARM_MIN_VERSION", "2.x.3"}}), false);
  EXPECT_EQ(t.StoreUpdateAlarmVersion, 201503) << "three pieces that are not all numbers change nothing";
}

// The cases share one static MAX_EPISODE. Each load brings MAX_EPISODE 5 again, so no case
// inherits the result of the one before.
TEST_F(ServerDataTableTest, MaxEpisodeAndroidOverridesOnlyWhenAboveZero) {
  struct Case {
    // Null leaves the Android option out of the table, while "0" puts it in with a value that must
    // not win.
    const char* android;
    int expected;
  };
  for (auto c : {Case{nullptr, 5}, Case{"0", 5}, Case{"12", 12}}) {
    json opts = Options({{"MAX_EPISODE", "5"}});
    // The guard keeps a null pointer away from the JSON string, which needs a real C string.
    if (c.android) opts.push_back({{"option_id", "MAX_EPISODE_ANDROID"}, {"option_value", c.android}});
    T().LoadTableSpecOption(opts, false);
    EXPECT_EQ(ServerDataTable::MAX_EPISODE, c.expected) << (c.android ? c.android : "absent");
  }
}

TEST_F(ServerDataTableTest, DuplicateOptionKeepsTheFirstAndEmptyTableChangesNothing) {
  T().LoadTableSpecOption(Options({{"MAX_LEVEL", "50"}, {"MAX_LEVEL", "60"}}), false);
  EXPECT_EQ(ServerDataTable::MAX_LEVEL, 50);
  // Both values are valid numbers, so without the log line nobody would learn that 60 was dropped
  // in favour of 50.
  EXPECT_TRUE(LogContains("listed twice"));
  T().LoadTableSpecOption(json::array(), false);
  // An object is the wrong shape as well as empty: the loader has to take it without touching the
  // 50 loaded before.
  T().LoadTableSpecOption(json::object(), false);
  EXPECT_EQ(ServerDataTable::MAX_LEVEL, 50);
}

TEST_F(ServerDataTableTest, LocalPushIndexesAreReadOnFirstUseAndRebuiltAfterALoad) {
  auto& t = T();
  // This call has a second purpose: it makes the table build its list while the option is still
  // absent. Without it the test would show only a first read, not that a load throws the old list
  // away.
  EXPECT_FALSE(t.IsEnableLocalPush(100)) << "absent option: empty list";
  // The three pieces become 100, 0 and 103. The bad piece is kept as 0 and not skipped, which is
  // why index 0 counts as enabled below.
  t.LoadTableSpecOption(Options({{"LOCAL_PUSH_ENABLE_INDEX", "100,x,103"}}), false);
  EXPECT_TRUE(t.IsEnableLocalPush(100));
  EXPECT_TRUE(t.IsEnableLocalPush(103));
  EXPECT_TRUE(t.IsEnableLocalPush(0)) << "an unreadable number reads 0";
  EXPECT_FALSE(t.IsEnableLocalPush(101));
}

TEST_F(ServerDataTableTest, LookUps) {
  auto& t = T();
  // Sets the field directly, with 9 at indexes 1 and 2, so the look-up is tested apart from option
  // loading.
  t.TutorialOpenLevel = {5, 9, 9, 0, 0, 0, 0};
  EXPECT_EQ(t.GetTutorialIndex(9), 1) << "the first of two equal entries";
  EXPECT_EQ(t.GetTutorialIndex(7), -1);
  // The limit itself is still open: with MAX_LEVEL 40 the first locked level is 41.
  ServerDataTable::MAX_LEVEL = 40;
  EXPECT_TRUE(ServerDataTable::IsLockedLevel(41));
  EXPECT_FALSE(ServerDataTable::IsLockedLevel(40));

  using I = oak::ServerItemIndex;
  using B = oak::BoosterType;
  // Coin and Heart stand for items that are no boosters. The reverse look-up is not a mirror of
  // these pairs, so it has its own checks below.
  const std::pair<I, B> map[] = {{I::BoosterHammer, B::Hammer},
                                 {I::BoosterCandyPack, B::CandyPack},
                                 {I::BoosterShuffle, B::Shuffle},
                                 {I::BoosterHBomb, B::HBomb},
                                 {I::BoosterVBomb, B::VBomb},
                                 {I::PreBoosterRainbow, B::PreRainbow},
                                 {I::PreBoosterHBomb, B::PreHBomb},
                                 {I::PreBoosterSimpleBomb, B::PreSimpleBomb},
                                 {I::Coin, B::NONE},
                                 {I::Heart, B::NONE}};
  // The item is printed as its number, so a failure tells which pair was wrong.
  for (auto [i, b] : map) EXPECT_EQ(ServerDataTable::GetBoosterTypeFromServerItemIndex(i), b) << static_cast<int>(i);
  EXPECT_EQ(ServerDataTable::GetBoosterItemIndex(B::Shuffle), I::None) << "the reverse table leaves Shuffle out";
  EXPECT_EQ(ServerDataTable::GetBoosterItemIndex(B::PreHBomb), I::PreBoosterHBomb);
}

TEST_F(ServerDataTableTest, EpisodesDialogsAndTheirTexts) {
  auto& t = T();
  // Episode 2 has only a number and a title, so the loader must accept rows with the other fields
  // absent.
  json normal = json::array({{{"episode", 1},
                              {"title", "Bakery"},
                              {"title_fr", "Boulangerie"},
                              {"city", "Oakenfield"},
                              {"description", "{MAIN} help {CLIENT} in {CITY}"},
                              {"client_name", "Mrs. Hollis"}},
                             {{"episode", 2}, {"title", "Market"}}});
  json event = json::array({{{"episode", 2}, {"title", "Harvest fair"}}});
  // Each list is passed by pointer, which lets a later call give null for a list that did not
  // arrive.
  t.LoadTableSpecEpisodeData(&normal, &event, false);
  ASSERT_TRUE(t.GetEpisode(2));
  EXPECT_EQ(t.GetEpisode(2)->title, "Harvest fair") << "an event episode replaces a normal one of the same number";

  // A download of only the normal list keeps the event episodes in memory.
  json normal2 = json::array({{{"episode", 1}, {"title", "Bakery 2"}}, {{"episode", 3}, {"title", "Lighthouse"}}});
  // Only the normal list is replaced: episode 1 gets its new title and 3 appears. Episode 2 is not
  // in normal2 at all, so its answer can come only from the event list kept from the first load.
  t.LoadTableSpecEpisodeData(&normal2, nullptr, false);
  ASSERT_TRUE(t.GetEpisode(2));
  EXPECT_EQ(t.GetEpisode(2)->title, "Harvest fair");
  EXPECT_EQ(t.GetEpisode(1)->title, "Bakery 2");
  EXPECT_TRUE(t.GetEpisode(3));

  // Brings back the full row of episode 1. The row titled Bakery 2 had no city, description or
  // client, and the texts below need all three.
  t.LoadTableSpecEpisodeData(&normal, &event, false);
  // Serves a names table whose path ends in the city of episode 1. Any other path has no built-in
  // copy.
  oak::BuiltInResources::SetReader([](std::string_view path) -> std::optional<std::string> {
    if (path == "Table/LangOakenfield") {
      return std::string(R"({"dataArray":[{"key":"MAIN_CHAR_COUPLE_NAME","en":"Lily and Oliver","fr":"Lily et Oliver"},
                                           {"key":"MAIN_CHAR_NAME_1","en":"Lily","fr":"Lily"}]})");
    }
    return std::nullopt;
  });
  // The placeholders have different sources: {MAIN} is the text under MAIN_CHAR_COUPLE_NAME in the
  // city's table, while {CLIENT} and {CITY} come from the episode's own row.
  EXPECT_EQ(t.GetEpisode(1)->GetLocalizedDesc(), "Lily and Oliver help Mrs. Hollis in Oakenfield");
  json dialogs =
      json::array({{{"id", 1}, {"episode", 1}, {"en", "{MAIN_1} meets {CLIENT}"}, {"fr", "{MAIN_1} et {CLIENT}"}}});
  t.LoadTableSpecDialogData(dialogs, false);
  // The argument is the number of the episode that supplies the client name. With 99 the client
  // goes missing but {MAIN_1} is still filled in.
  EXPECT_EQ(t.m_listTableEpisodeDialog[0].GetLocalizedText(1), "Lily meets Mrs. Hollis");
  EXPECT_EQ(t.m_listTableEpisodeDialog[0].GetLocalizedText(99), "Lily meets ") << "no such episode: no client name";

  // The language changes after loading and no table is loaded again, so the texts must be chosen
  // at each call and not when the rows are read.
  engine::Device::SetLanguage(engine::SystemLanguage::French);
  EXPECT_EQ(t.GetEpisode(1)->GetLocalizedTitle(), "Boulangerie");
  EXPECT_EQ(t.m_listTableEpisodeDialog[0].GetLocalizedText(1), "Lily et Mrs. Hollis");
  engine::Device::SetLanguage(engine::SystemLanguage::Swedish);
  EXPECT_EQ(t.GetEpisode(1)->GetLocalizedTitle(), "Bakery") << "a language without a column reads English";
}

TEST_F(ServerDataTableTest, DynamicBalancingRowsAndCounters) {
  auto& t = T();
  json suc = json::array(), tr = json::array();
  // Each value spells out its own cell: a win row r holds r x 100 + i, a failure row r x 100 + 50
  // + i. An expected 209 therefore means row 2, index 9 of the win table.
  for (int r = 0; r < 11; ++r) {
    std::string s, u;
    for (int i = 0; i < 10; ++i) s += (i ? "," : "") + std::to_string(r * 100 + i);
    // Failure rows have eleven values, one more than win rows, so their last index is 10 and not
    // 9.
    for (int i = 0; i < 11; ++i) u += (i ? "," : "") + std::to_string(r * 100 + 50 + i);
    suc.push_back({{"step", r}, {"array", s}});
    tr.push_back({{"step", r}, {"array", u}});
  }
  // Row 0 of the win table becomes short and holds a bad piece, which serves both the
  // unreadable-number check and the too-short checks below. The failure table keeps its full row
  // 0.
  suc[0]["array"] = "1,oops,3";
  t.LoadTableDynamicSucData(suc, false);
  t.LoadTableDynamicTryData(tr, false);
  EXPECT_EQ(t.m_arrayDynamicBalancingSuc[0].values, (std::vector<int>{1, 0, 3})) << "an unreadable piece reads 0";

  t.DynamicBalancingWinningStreakCount = 0;
  EXPECT_EQ(t.GetDynamicBalancingDecreaseMoveCount(45), 0) << "no streak: no table read";
  t.DynamicBalancingWinningStreakCount = 15;
  EXPECT_EQ(t.GetDynamicBalancingDecreaseMoveCount(45), 209) << "level 45: row 2; a streak of 15 reads index 9";
  EXPECT_EQ(t.GetDynamicBalancingDecreaseMoveCount(500), 1009) << "level 201 and above: row 10";
  t.DynamicBalancingTryCount = 14;
  // The cell is 0 x 100 + 50 + 10 = 60, the last value of the row.
  EXPECT_EQ(t.GetDynamicBalancingIncreaseMoveCount(20), 60) << "row 0, 14 failures read index 10";
  // A streak of n reads index n - 1, so 2 reads index 1, a value that exists and happens to be 0.
  // The streak of 5 below asks for index 4, past the row's last index 2.
  t.DynamicBalancingWinningStreakCount = 2;
  EXPECT_EQ(t.GetDynamicBalancingDecreaseMoveCount(1), 0) << "row 0 has only 3 values: index 1 is 0 (read as 0)";
  t.DynamicBalancingWinningStreakCount = 5;
  EXPECT_EQ(t.GetDynamicBalancingDecreaseMoveCount(1), 0)
      << "a row too short gives no change instead of a read past it";
  // Both calls above return 0, so only the log tells a missing value from a real 0.
  EXPECT_TRUE(LogContains("no value at row 0"));

  // A failure ends the streak, 5 to 0, and raises the try count from 14 to 15. The win after it
  // does the opposite: the streak goes to 1 and the tries to 0.
  t.IncreaseDynamicBalancingTryCount();
  EXPECT_EQ(t.DynamicBalancingWinningStreakCount, 0);
  EXPECT_EQ(t.DynamicBalancingTryCount, 15);
  t.IncreaseDynamicBalancingWinningStreakCount();
  // Reads the stored preference and not the field, to prove that the counter is saved as it
  // changes.
  EXPECT_EQ(engine::ObscuredPrefs::GetInt("DynamicBalancingWinningStreakCount"), 1);
  EXPECT_EQ(engine::ObscuredPrefs::GetInt("DynamicBalancingTryCount"), 0);
  // This 7 exists only in memory, so the load must bring back the 1 stored by the win.
  t.DynamicBalancingWinningStreakCount = 7;
  t.LoadDynamicBalancingData();
  EXPECT_EQ(t.DynamicBalancingWinningStreakCount, 1);
}

TEST_F(ServerDataTableTest, SetTableSavesWhatCameAndLeavesTheRest) {
  auto& t = T();
  // Gives the dialog file a known content, so that an overwrite by the empty table would show.
  WriteCache("DialogData.txt", R"([{"id":7}])");
  oak::ResPacketLoadGameTable res;
  // The reply's data is optional. Here it holds an option table and an empty dialog table, and no
  // episode table is put in.
  res.data.emplace();
  res.data->option = Options({{"MAX_LEVEL", "77"}});
  res.data->dialog = json::array();  // empty: skipped entirely
  t.SetTable(res);
  EXPECT_EQ(ServerDataTable::MAX_LEVEL, 77);
  // With true only the data folder is read, so the 77 must come from the file SetTable wrote.
  auto saved = oak::LocalDataManager::GetFileContents("Option.txt", true);
  EXPECT_EQ(json::parse(saved)[0]["option_value"], "77");
  EXPECT_EQ(oak::LocalDataManager::GetFileContents("DialogData.txt", true), R"([{"id":7}])")
      << "an empty table keeps its file";
  EXPECT_FALSE(oak::LocalDataManager::ExistLocalTableFile("episode"));
}

TEST_F(ServerDataTableTest, HotNewsFileNameComesFromTheServerAndIsChecked) {
  auto& t = T();
  struct Case {
    const char* url;
    std::optional<std::string> name;
  };
  // The name is the version, an underscore and the last path piece, without its query and with
  // percent codes decoded. Version 7 and thumb.png?v=3 give 7_thumb.png. A piece that decodes to
  // something with a slash, or an empty piece, gives no name.
  const Case cases[] = {
      {"https://cdn.example/news/thumb.png?v=3", "7_thumb.png"},
      {"https://cdn.example/news/%2E%2E", "7_.."},  // a bare name, harmless
      {"https://cdn.example/news/..%2Fprefs.dat", std::nullopt},
      {"https://cdn.example/news/", std::nullopt},
      {"", std::nullopt},
  };
  t.HotNewsVersion = 7;
  for (const auto& c : cases) {
    t.HotNewsThumbUrl = c.url;
    EXPECT_EQ(t.HotNewsImageFileName(), c.name) << c.url;
  }
}

TEST_F(ServerDataTableTest, HotNewsPictureIsFetchedOncePerVersion) {
  auto& t = T();
  t.HotNewsEnabled = true;
  t.HotNewsVersion = 3;
  t.HotNewsThumbUrl = "https://cdn.example/a/pic.png";
  int fetches = 0;
  // Keeps the fetcher's callback, so the test decides when the reply arrives.
  std::function<void(std::optional<std::vector<uint8_t>>)> pending;
  ServerDataTable::SetImageFetcher([&](const std::string&, auto done) {
    ++fetches;
    pending = std::move(done);
  });
  auto h = eng().routines().Start(t.DownloadHotNewsImage(), nullptr);
  // Checked before any frame has run: Start must carry the routine up to its first wait at once.
  EXPECT_TRUE(t.IsDownloadingHotNewsImage);
  RunFrames(2);
  pending(std::vector<uint8_t>{1, 2, 3});
  RunFrames(2);
  EXPECT_FALSE(t.IsDownloadingHotNewsImage);
  ASSERT_TRUE(t.HotNewsThumbTexture);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dataDir().str()) / "3_pic.png"));
  // Version 3 and the same address give the same name, 3_pic.png, so the second run finds the file
  // on disk.
  eng().routines().Start(t.DownloadHotNewsImage(), nullptr);
  RunFrames(2);
  EXPECT_EQ(fetches, 1) << "the file exists: nothing is fetched again";
}

}  // namespace

// The table check against a fake game server that answers with real JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "data/built_in_resources.h"
#include "data/game_data_load_manager.h"
#include "data/local_data_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/reachability.h"
#include "online/net_request_ab_test.h"
#include "online/net_request_load_game_table.h"
#include "tests/data/game_data_fixture.h"

namespace {

using nlohmann::json;
using oak::GameDataLoadManager;
using oak::LocalDataManager;
using oak::ServerDataTable;

constexpr const char* kVersionPath = "spec/get_spec_data_version";
constexpr const char* kTablesPath = "spec/get_spec_data";

// Builds a version-check answer, numbering the rows from 1 in the order given. That order matters
// to callers, since the expected download lists name the tables in the same order. The is_vip
// value is what the download test later finds in ServerValueVIP.
std::string VersionReply(std::vector<std::pair<std::string, int>> tables, int isVip = 0) {
  json list = json::array();
  int seq = 1;
  for (auto& [name, v] : tables) list.push_back({{"seq", seq++}, {"table_name", name}, {"table_version", v}});
  return json{{"network_result", 1}, {"data", {{"spec_data_version", list}, {"is_vip", isVip}}}}.dump();
}

class GameDataLoadTest : public oaktest::GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    // No built-in copies here: every case sets up its own local state.
    oak::BuiltInResources::SetReader([](std::string_view) { return std::nullopt; });
  }
  GameDataLoadManager& M() { return *GameDataLoadManager::Instance(); }
  // Runs the versions through the parser used for server answers and saves the parsed result, so
  // GetTableVersion reads back data that took the same route as a real check.
  void StoreLocalVersions(std::vector<std::pair<std::string, int>> tables) {
    auto res = oak::ResPacketCheckTableVersion::FromText(VersionReply(std::move(tables)));
    LocalDataManager::SaveTableVersion(*res);
  }
  // Runs one whole check and returns false if it has not finished within the limit. IsDone is
  // static, so it is cleared first; a true left by an earlier check could otherwise end the wait
  // before this one has done anything.
  bool RunCheck() {
    GameDataLoadManager::IsDone = false;
    M().StartLoadData();
    return RunUntil([] { return GameDataLoadManager::IsDone; }, 5.0);
  }
  std::string WantedList() {
    auto r = server->RequestsTo(kTablesPath);
    return r.empty() ? std::string("<none>") : r.back().Field("data").value_or("?");
  }
};

// Calls WantedTables directly, without a server exchange, so each row tests only the choice of
// tables. A table is skipped when its local version is at least the server's and its cache file is
// present and not empty, unless a full reload is set.
TEST_F(GameDataLoadTest, StaleTableSelection) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> local;  // empty: no local version file
    std::vector<std::string> cacheFiles;
    bool reload;
    std::string wanted;
    // The default lets the rows without empty files leave this field out.
    std::vector<std::string> emptyFiles = {};  // present, 0 bytes
  };
  const std::vector<std::pair<std::string, int>> serverVersions = {
      {"option", 3}, {"game", 5}, {"episode", 2}, {"bonus", 1}};
  // The cache files belong to option (Option.txt), game (LevelData.txt) and episode
  // (EpisodeData.txt). In "older local versions", option 2 < 3 and episode 1 < 2 are wanted, while
  // game 5 = 5 is cached and skipped. The table bonus stays wanted even with local version 9
  // against 1.
  const Case cases[] = {
      {"first start, nothing local", {}, {}, false, "option,game,episode,bonus"},
      {"all current and cached, an unknown table is always wanted",
       {{"option", 3}, {"game", 5}, {"episode", 2}, {"bonus", 9}},
       {"Option.txt", "LevelData.txt", "EpisodeData.txt"},
       false,
       "bonus"},
      {"older local versions",
       {{"option", 2}, {"game", 5}, {"episode", 1}},
       {"Option.txt", "LevelData.txt", "EpisodeData.txt"},
       false,
       "option,episode,bonus"},
      {"equal version but cache file deleted",
       {{"option", 3}, {"game", 5}, {"episode", 2}},
       {"Option.txt", "EpisodeData.txt"},
       false,
       "game,bonus"},
      {"equal version but the cache file is empty",
       {{"option", 3}, {"game", 5}, {"episode", 2}},
       {"LevelData.txt", "EpisodeData.txt"},
       false,
       "option,bonus",
       {"Option.txt"}},
      {"newer local version counts as current",
       {{"option", 9}, {"game", 9}, {"episode", 9}},
       {"Option.txt", "LevelData.txt", "EpisodeData.txt"},
       false,
       "bonus"},
      {"table missing from the local list",
       {{"option", 3}},
       {"Option.txt", "LevelData.txt", "EpisodeData.txt"},
       false,
       "game,episode,bonus"},
      {"reload everything",
       {{"option", 3}, {"game", 5}, {"episode", 2}},
       {"Option.txt", "LevelData.txt", "EpisodeData.txt"},
       true,
       "option,game,episode,bonus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one data folder. Without this, the LevelData.txt written by an earlier case
    // would still be there when "cache file deleted" expects it to be missing.
    std::filesystem::remove_all(std::filesystem::path(dataDir().str()) / "table");
    if (!c.local.empty()) StoreLocalVersions(c.local);
    for (const auto& f : c.cacheFiles) WriteCache(f, "[]");
    // Written directly instead of through WriteCache, so the file has 0 bytes whatever enciphering
    // an empty text would give.
    for (const auto& f : c.emptyFiles) ASSERT_TRUE(engine::Files::WriteText(CachePath(f), ""));
    // Set for every case because the manager is a shared instance and would keep the value of the
    // case before.
    M().allTableReload = c.reload;
    auto reply = oak::ResPacketCheckTableVersion::FromText(VersionReply(serverVersions));
    EXPECT_EQ(M().WantedTables(*reply, LocalDataManager::GetTableVersion()), c.wanted);
    for (const auto& f : c.emptyFiles) {
      // Choosing the tables also changes the disk: the empty Option.txt is gone from its own path
      // and found as Option.txt.corrupt.
      EXPECT_FALSE(std::filesystem::exists(CachePath(f))) << "set aside, fetched again";
      EXPECT_TRUE(std::filesystem::exists(CachePath(f) + ".corrupt"));
    }
  }
}

// Follows a successful check from the version reply through the download to the stored files, the
// saved versions and the player's progress, then repeats it to show that the saved state prevents
// a second download.
TEST_F(GameDataLoadTest, DownloadAppliesTablesSavesVersionsAndOpensNewLevels) {
  auto* player = oak::PlayerDataManager::Instance();
  player->AllLevelCleared = true;
  // The player stands at the last cleared level, 1200. The downloaded MAX_LEVEL of 1260 is higher,
  // so the check moves the player on to 1201 and drops the all-cleared flag.
  player->CurrentLevelNo = 1200;
  server->Reply(kVersionPath, VersionReply({{"option", 4}, {"dialog", 2}}, 1));
  server->Reply(kTablesPath, json{{"data",
                                   {{"option", json::array({{{"option_id", "MAX_LEVEL"}, {"option_value", "1260"}}})},
                                    {"dialog", json::array({{{"id", 1}, {"episode", 1}, {"en", "Hello"}}})}}}}
                                 .dump());
  ASSERT_TRUE(RunCheck());
  EXPECT_EQ(WantedList(), "option,dialog");
  EXPECT_EQ(server->RequestsTo(kVersionPath)[0].Field("data"), "") << "the version command sends data empty";
  EXPECT_EQ(ServerDataTable::MAX_LEVEL, 1260);
  EXPECT_EQ(ServerDataTable::Instance()->m_listTableEpisodeDialog.size(), 1u);
  EXPECT_TRUE(LocalDataManager::ExistLocalTableFile("option"));
  EXPECT_TRUE(LocalDataManager::ExistLocalTableFile("dialog"));
  auto stored = LocalDataManager::GetTableVersion();
  ASSERT_TRUE(stored && stored->data && stored->data->spec_data_version);
  EXPECT_EQ(stored->data->spec_data_version->size(), 2u);
  // The saved versions are read back without the raw reply text.
  EXPECT_EQ(stored->originalJson, "");
  EXPECT_TRUE(player->vipSystem.ServerValueVIP);
  EXPECT_EQ(player->CurrentLevelNo, 1201) << "new levels open at once for a player who had cleared them all";
  EXPECT_FALSE(player->AllLevelCleared);
  // The new level is also in the stored preferences, not just in the player object.
  EXPECT_EQ(engine::ObscuredPrefs::GetInt("LocalGid"), 1201);

  // Second check: everything is current, nothing is downloaded.
  server->Reply(kVersionPath, VersionReply({{"option", 4}, {"dialog", 2}}));
  ASSERT_TRUE(RunCheck());
  // The recorded requests add up over the whole test, so a count still at 1 means the second check
  // sent no download request.
  EXPECT_EQ(server->RequestsTo(kTablesPath).size(), 1u);
}

// A version may be saved only for a table whose data arrived. If a failed table were marked
// current, its old cache file would satisfy the next check and the new data would not be asked
// for.
TEST_F(GameDataLoadTest, FailedDownloadDoesNotMarkTablesCurrent) {
  StoreLocalVersions({{"option", 1}, {"episode", 1}});
  // Both cache files exist, so only the version difference, 1 against 2, makes the tables stale.
  WriteCache("Option.txt", "[]");
  WriteCache("EpisodeData.txt", "[]");
  server->Reply(kVersionPath, VersionReply({{"option", 2}, {"episode", 2}}));
  server->Fail(kTablesPath);
  // A failed download still ends the check; the failure shows in the log and in the unchanged
  // versions.
  ASSERT_TRUE(RunCheck());
  EXPECT_TRUE(LogContains("download failed"));
  auto stored = LocalDataManager::GetTableVersion();
  ASSERT_TRUE(stored);
  for (const auto& v : *stored->data->spec_data_version) EXPECT_EQ(v.table_version, 1) << v.table_name;

  // A partial reply: only the tables that came are marked current.
  server->Reply(kVersionPath, VersionReply({{"option", 2}, {"episode", 2}}));
  server->Reply(
      kTablesPath,
      json{{"data", {{"option", json::array({{{"option_id", "MAX_LEVEL"}, {"option_value", "45"}}})}}}}.dump());
  ASSERT_TRUE(RunCheck());
  EXPECT_EQ(WantedList(), "option,episode") << "the failed tables are asked for again";
  stored = LocalDataManager::GetTableVersion();
  // Keyed by name so that the row order does not matter. A row lost while saving reads as 0 here
  // and fails the comparison.
  std::map<std::string, int> v;
  for (const auto& e : *stored->data->spec_data_version) v[e.table_name] = e.table_version;
  EXPECT_EQ(v["option"], 2);
  EXPECT_EQ(v["episode"], 1);

  server->Reply(kVersionPath, VersionReply({{"option", 2}, {"episode", 2}}));
  ASSERT_TRUE(RunCheck());
  // After the partial reply option is stored as 2 and matches the server, while episode is still 1
  // against 2, so it alone is asked for again.
  EXPECT_EQ(WantedList(), "episode");
}

// Code that waits on IsDone would hang if an early exit forgot to set it. RunCheck clears the flag
// for each case, so a true from the case before cannot hide that.
TEST_F(GameDataLoadTest, EveryPathSetsIsDone) {
  struct Case {
    const char* name;
    std::function<void(GameDataLoadTest&)> prepare;
  };
  const Case cases[] = {
      {"offline", [](GameDataLoadTest&) { engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline); }},
      {"no answer to the version check", [](GameDataLoadTest& t) { t.server->Fail(kVersionPath); }},
      {"unreadable answer", [](GameDataLoadTest& t) { t.server->Reply(kVersionPath, "<html>502</html>"); }},
      {"answer without a list", [](GameDataLoadTest& t) { t.server->Reply(kVersionPath, R"({"data":{}})"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The offline case leaves the device offline; without this reset the later cases would not
    // test the server answers they prepare.
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
    c.prepare(*this);
    EXPECT_TRUE(RunCheck());
  }
}

TEST_F(GameDataLoadTest, ABCheckStoresTheGroupAndNeverWaitsOffline) {
  auto* t = ServerDataTable::Instance();
  t->IsEnableABTest = true;
  t->ABTestName = "UI_US";
  // An answer without a version list leaves no tables to download, so the check goes on to the A/B
  // request alone.
  server->Reply(kVersionPath, R"({"data":{}})");
  server->Reply("user/check_abtest_user",
                R"({"data":{"abtest_info":{"abtest_name":"UI_US","abtest_on":"1","abtest_type":"b"}}})");
  ASSERT_TRUE(RunCheck());
  // The stored group is one higher than the one in memory: type "b" is stored as 2 and used as 1.
  // That leaves 0 in the store free to mean that no group is known yet.
  EXPECT_EQ(engine::ObscuredPrefs::GetInt("ABTest_UI_US_Group"), 2);
  EXPECT_EQ(t->ABTestGroup, 1);

  // Stored group 2: no request, group from the store.
  t->ABTestGroup = 0;
  // Counted before the second check, as the request of the first one is still in the record.
  // ABTestGroup was set back to 0, so the 1 found afterwards must come from the store.
  size_t asked = server->RequestsTo("user/check_abtest_user").size();
  ASSERT_TRUE(RunCheck());
  EXPECT_EQ(server->RequestsTo("user/check_abtest_user").size(), asked);
  EXPECT_EQ(t->ABTestGroup, 1);
}

TEST_F(GameDataLoadTest, ABCheckDroppedOfflineStillFinishes) {
  auto* t = ServerDataTable::Instance();
  t->IsEnableABTest = true;
  t->ABTestName = "UI_US";
  // The version reply arrives, then the device goes offline before the A/B request is sent.
  server->Reply(kVersionPath, R"({"data":{}})");
  // The steps of RunCheck are written out here because the device has to go offline between the
  // start and the wait.
  GameDataLoadManager::IsDone = false;
  M().StartLoadData();
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  EXPECT_TRUE(RunUntil([] { return GameDataLoadManager::IsDone; }, 2.0))
      << "a dropped A/B request must not leave the check waiting";
  EXPECT_EQ(engine::ObscuredPrefs::GetInt("ABTest_UI_US_Group", 0), 0) << "nothing learnt, nothing stored";
}

// Covers both ways the lobby refresh can end without a server answer: at once when offline, and by
// its own time-out when online.
TEST_F(GameDataLoadTest, LobbyRefreshEndsOfflineAndAnnouncesNewEpisodes) {
  auto* player = oak::PlayerDataManager::Instance();
  player->AllClearedEpisode = true;
  player->CurrentEpisodeNo = 1;
  // Episode 1 was the last one cleared and 3 now exist, which is the condition for announcing new
  // episodes.
  ServerDataTable::MAX_EPISODE = 3;
  hooks->lobby = true;
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  auto h = eng().routines().Start(M().RefreshCheckData(), nullptr);
  EXPECT_TRUE(RunUntil([&] { return !h.IsRunning(); }, 2.0)) << "offline, the refresh must not wait for ever";
  EXPECT_TRUE(hooks->Has("popup info News | New episodes have been updated."));
  EXPECT_FALSE(player->AllClearedEpisode) << "the refresh clears the flag it tested";
  // The default is true, so a false here proves that the cleared flag was really stored; a missing
  // key would fail.
  EXPECT_FALSE(engine::ObscuredPrefs::GetBool("AllClearedEpisode", true));
  ASSERT_TRUE(hooks->lastOk);
  // Runs the callback kept from the popup, as confirming it would, to check that it leads to the
  // episode selection.
  hooks->lastOk();
  EXPECT_TRUE(hooks->Has("popup select episode next"));

  // A server that never answers: the refresh gives up after its time-out.
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  server->Hold(kVersionPath);
  // Shorter than the 3.0 allowed to the wait below, so the refresh has to end through its own
  // time-out.
  M().refreshTimeoutSeconds = 1.0;
  auto h2 = eng().routines().Start(M().RefreshCheckData(), nullptr);
  EXPECT_TRUE(RunUntil([&] { return !h2.IsRunning(); }, 3.0));
  EXPECT_TRUE(GameDataLoadManager::IsDone);
  EXPECT_TRUE(LogContains("load timeout"));
}

TEST_F(GameDataLoadTest, CommandsCarryTheCommonFieldsAndAreDroppedOffline) {
  bool called = false;
  EXPECT_TRUE(oak::NetRequestLoadGameTable::Request([&](auto) { called = true; }, "option,game"));
  auto r = server->RequestsTo(kTablesPath);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Field("data"), "option,game");
  // This loop asks only that each field is present, so an empty value passes; the lines after it
  // check three of the values.
  for (const char* common : {"platform", "device_id", "user_version", "access_token", "zip"})
    EXPECT_TRUE(r[0].Field(common)) << common;
  EXPECT_EQ(r[0].Field("platform"), "android");
  EXPECT_EQ(r[0].Field("zip"), "0");
  EXPECT_EQ(r[0].Field("user_version"), std::to_string(oak::GameDataLoadManager::AppVersionNumber()));
  server->DeliverAll();
  EXPECT_TRUE(called) << "a path with no scripted reply answers with no reply";

  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  called = false;
  EXPECT_FALSE(oak::NetRequestLoadGameTable::RequestCheckTableVersion([&](auto) { called = true; }));
  EXPECT_EQ(server->RequestsTo(kVersionPath).size(), 0u);
  // Gives a late callback a few frames to show up before the test concludes that there was none.
  RunFrames(3);
  EXPECT_FALSE(called) << "offline: dropped, no callback";
}

}  // namespace

// The built-in table copies: they decipher with the configured key, match their readable
// sources and the built-in levels, and load into the tables and the level model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/data_encryption.h"
#include "data/level_file.h"
#include "data/local_data_manager.h"
#include "data/map_data.h"
#include "data/server_data_table.h"
#include "engine/platform/data_folder.h"
#include "tests/data/game_data_fixture.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Compares the deciphered built-in tables with the JSON sources and level files they are made
// from, then loads them as the game does at its start. The first test works on JSON alone, while
// the other two go through ServerDataTable and the static caches of MapData. Those caches outlive
// a single test, so the loading tests clear them before calling LoadTableFromLocalFile.
json ReadJsonFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  // A missing file leaves the text empty, and parsing that throws, so the test fails instead of
  // comparing with nothing.
  return json::parse(s.str());
}

// The empty class gives these tests a suite name of their own on top of the shared game data
// fixture.
class BuiltInTablesTest : public oaktest::GameDataTest {};

TEST_F(BuiltInTablesTest, CopiesMatchTheirSources) {
  const fs::path assets = engine::DataFolder::AssetsPath();
  const fs::path source = assets / "Table" / "source";
  // Starting from explicit arrays keeps an empty result as [] and not null, which would compare
  // differently.
  json levels = json::array(), boards = json::array();
  for (const auto& f : oak::LoadAllBuiltInLevels()) {
    levels.push_back(oak::ToJson(f.level));
    // Boards of all levels go into one flat list in level order, and the comparison by index below
    // depends on that order.
    for (const auto& b : f.boards) boards.push_back(oak::ToJson(b));
  }
  ASSERT_GE(levels.size(), 12u) << "episode 1 ships at least 12 levels";
  const std::pair<const char*, json> expected[] = {
      {"TableVersion.txt", ReadJsonFile(source / "table_version.json")},
      {"Option.txt", ReadJsonFile(source / "option.json")},
      {"EpisodeData.txt", ReadJsonFile(source / "episode.json")},
      {"EventEpisodeData.txt", ReadJsonFile(source / "event_episode.json")},
      {"DialogData.txt", ReadJsonFile(source / "dialog.json")},
      {"DynamicSucDataV2.txt", ReadJsonFile(source / "dynamic_suc.json")},
      {"DynamicTryDataV2.txt", ReadJsonFile(source / "dynamic_try.json")},
      {"LevelData.txt", levels},
      {"MapData.txt", boards},
  };
  for (const auto& [file, want] : expected) {
    std::string text = oak::LocalDataManager::GetFileContents(file, false);
    // This has to stop the test, since parsing an empty text on the next line would throw and hide
    // the reason.
    ASSERT_FALSE(text.empty()) << file << " does not decipher with this build's key";
    json got = json::parse(text);
    if (std::string(file) == "LevelData.txt" || std::string(file) == "MapData.txt") {
      // Compared as records: the level writer's member order is its own.
      ASSERT_EQ(got.size(), want.size()) << file;
      // Comparing by index names the record that differs; the size check above keeps both indices
      // in range.
      for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << file << " record " << i;
    } else {
      EXPECT_EQ(got, want) << file << " is out of date: run scripts/build-tables";
    }
  }
}

TEST_F(BuiltInTablesTest, FirstStartLoadsTheBuiltInTablesAndLevels) {
  // Levels left by an earlier test would otherwise hide a load that brings in nothing.
  oak::MapData::ClearCaches();
  auto& t = *oak::ServerDataTable::Instance();
  t.LoadTableFromLocalFile();
  EXPECT_EQ(t.m_dicTableOption.size(), 52u);
  // The built-in levels run without a gap, so the last playable level is the last built-in one.
  EXPECT_EQ(oak::MapData::LevelCount(), oak::ServerDataTable::MAX_LEVEL) << "every built-in level is playable";
  EXPECT_GE(oak::MapData::LevelCount(), oak::ServerDataTable::MAX_LEVEL) << "every playable level has its record";
  for (int gid = 1; gid <= oak::ServerDataTable::MAX_LEVEL; ++gid) {
    // The count comes first because indexing a standard map with a missing gid inserts an empty
    // entry, and the loop below would then pass without checking a board.
    ASSERT_TRUE(oak::MapData::dicArrayServerMapData.count(gid)) << "level " << gid << " has no boards";
    for (const auto& b : oak::MapData::dicArrayServerMapData[gid]) EXPECT_TRUE(b) << "level " << gid;
  }
  // The episode is dereferenced on the next line, so a missing one must end the test here.
  ASSERT_TRUE(t.GetEpisode(1));
  EXPECT_FALSE(t.GetEpisode(1)->title.empty());
  EXPECT_FALSE(t.m_listTableEpisodeDialog.empty());
  EXPECT_EQ(t.m_arrayDynamicBalancingSuc.size(), 11u);
  EXPECT_EQ(t.m_arrayDynamicBalancingTry.size(), 11u);
  for (const auto& r : t.m_arrayDynamicBalancingTry) EXPECT_GE(r.values.size(), 11u);
  for (const auto& r : t.m_arrayDynamicBalancingSuc) EXPECT_GE(r.values.size(), 10u);
  auto versions = oak::LocalDataManager::GetTableVersion();
  // The links are tested from the outside in, and && stops at the first null before it is
  // followed.
  ASSERT_TRUE(versions && versions->data && versions->data->spec_data_version);
  EXPECT_EQ(versions->data->spec_data_version->size(), 8u);
  // gtest evaluates the streamed message just on failure, so front() is not called on an empty
  // list.
  EXPECT_TRUE(LogLines(engine::LogType::Warning).empty()) << LogLines(engine::LogType::Warning).front();
}

TEST_F(BuiltInTablesTest, ACorruptCacheFileFallsBackToTheBuiltInLevels) {
  oak::MapData::ClearCaches();
  // The array and the object are both left open, so the failure comes from parsing and not from
  // the cipher.
  WriteCache("LevelData.txt", "[{\"gid\":1,");  // deciphers, but is no table
  auto& t = *oak::ServerDataTable::Instance();
  t.LoadTableFromLocalFile();
  // With the caches cleared and the cached file unusable, levels can come from the built-in copy
  // alone.
  EXPECT_GE(oak::MapData::LevelCount(), 12);
  EXPECT_TRUE(LogContains("does not hold a table"));
}

}  // namespace

// The game's start with a game server set: resume and the table check against the stand-in
// server's reply files (the same ones scripts/play-online serves), and the next start on the
// downloaded tables.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/built_in_resources.h"
#include "data/game_data_load_manager.h"
#include "data/local_data_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/files.h"
#include "engine/platform/reachability.h"
#include "online/online_services.h"
#include "online/server_settings.h"
#include "tests/online/online_fixture.h"

namespace {

// Reads a reply file from the test sources. A missing file gives empty text instead of an error,
// which is why the test asserts that the tables reply is not empty.
std::string ReplyFile(const std::string& name) {
  auto path = std::filesystem::path(OAK_TESTS_DIR) / "online" / "fixtures" / "tables" / name;
  return engine::Files::ReadText(path.string()).value_or("");
}

class OnlineStartUpTest : public oaktest::OnlineTest {};

TEST_F(OnlineStartUpTest, NewerServerTablesAreDownloadedAtStartAndUsedFromThenOn) {
  // With a reader that finds nothing, no built-in table can supply the values, so what is checked
  // later has to come from the server or its cached files.
  oak::BuiltInResources::SetReader([](std::string_view) { return std::nullopt; });
  Script(Game("spec/get_spec_data_version"), ReplyFile("version_reply.json"));
  Script(Game("spec/get_spec_data"), ReplyFile("tables_reply.json"));
  ASSERT_FALSE(ReplyFile("tables_reply.json").empty());
  oak::ServerDataTable::Instance();
  const int before = oak::ServerDataTable::MAX_LEVEL;
  // The downloaded table sets 15. If the starting value were already 15, the check after the
  // download would prove nothing.
  ASSERT_NE(before, 15);

  ASSERT_TRUE(oak::OnlineServices::StartUp());
  ASSERT_TRUE(WaitFor([] { return oak::OnlineServices::StartUpDone(); }));
  EXPECT_EQ(oak::ServerDataTable::MAX_LEVEL, 15) << "the server's option table is in use";
  EXPECT_TRUE(server->RequestsTo(Game("game/resume")).empty()) << "resume is the boot scene's, sent before";
  auto asked = server->RequestsTo(Game("spec/get_spec_data"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Param("data"), "option,game,game_map,episode,event_episode,dialog,dynamic_suc,dynamic_try")
      << "a first start has no tables of its own";
  EXPECT_TRUE(std::filesystem::exists(oak::LocalDataManager::CachePath("Option.txt")));
  // Eight tables were asked for but the reply brought just the option table, so one version entry
  // is stored. Recording the other seven as well would stop them from being asked for again.
  auto stored = oak::LocalDataManager::GetTableVersion();
  ASSERT_TRUE(stored && stored->data && stored->data->spec_data_version);
  ASSERT_EQ(stored->data->spec_data_version->size(), 1u) << "only the table that came is recorded";
  EXPECT_EQ((*stored->data->spec_data_version)[0].table_version, 2);

  // The next start, offline: the cached tables.
  oak::ServerDataTable::MAX_LEVEL = before;
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  oak::ServerDataTable::Instance()->LoadTableFromLocalFile();
  EXPECT_EQ(oak::ServerDataTable::MAX_LEVEL, 15);

  // And online again with nothing newer: only the version list is asked for.
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  ASSERT_TRUE(oak::OnlineServices::StartUp());
  ASSERT_TRUE(WaitFor([] { return oak::OnlineServices::StartUpDone(); }));
  // One request came from the first start and one from this start. The new one leaves out
  // "option", whose version is already stored, and repeats the seven tables that did not come.
  EXPECT_EQ(server->RequestsTo(Game("spec/get_spec_data")).size(), 2u) << "the tables never cached are asked again";
  EXPECT_EQ(server->RequestsTo(Game("spec/get_spec_data")).back().Param("data"),
            "game,game_map,episode,event_episode,dialog,dynamic_suc,dynamic_try");
}

TEST_F(OnlineStartUpTest, WithoutAServerNothingIsSent) {
  // The base set-up installed a server address, so it is cleared first. StartUp then refuses, yet
  // StartUpDone is true, so code that waits for it is not held up.
  oak::ServerSettings::Install({});
  EXPECT_FALSE(oak::OnlineServices::StartUp());
  EXPECT_TRUE(oak::OnlineServices::StartUpDone());
  // A few frames give a request started by mistake the chance to go out before the count is read.
  RunFrames(3);
  EXPECT_EQ(server->RequestCount(), 0u);
}

}  // namespace

/*
 * Puts each game-data test on a manual clock that starts at kStartUtcMs and a recording server
 * transport, and takes both away again before the base tear-down. Cache files are written
 * enciphered, under the path the data manager itself reports.
 */
#include "tests/data/game_data_fixture.h"

#include "data/data_encryption.h"
#include "data/local_data_manager.h"
#include "engine/platform/files.h"
#include "engine/platform/reachability.h"
#include "online/game_server.h"

namespace oaktest {

void GameDataTest::SetUp() {
  EngineTest::SetUp();
  // The offset is in seconds: 3600 is the +1 h named beside kStartUtcMs.
  clock = &engine::Clock::UseManual(kStartUtcMs, 3600);
  hooks = oak::RecordingPlayerDataHooks::Install();
  server = std::make_shared<oak::RecordingGameServerTransport>();
  oak::GameServer::SetTransport(server);
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
}

void GameDataTest::TearDown() {
  oak::GameServer::SetTransport(nullptr);
  engine::Clock::Reset();
  EngineTest::TearDown();
}

std::string GameDataTest::CachePath(const std::string& fileName) const {
  return oak::LocalDataManager::CachePath(fileName);
}

void GameDataTest::WriteCache(const std::string& fileName, const std::string& plainJson) {
  ASSERT_TRUE(engine::Files::CreateDir(engine::Files::Join(dataDir().str(), "table")));
  ASSERT_TRUE(engine::Files::WriteText(CachePath(fileName), oak::DataEncryption::EncryptString(plainJson)));
}

}  // namespace oaktest

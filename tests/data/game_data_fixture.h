#pragma once
// Shared set-up of the game-data tests: a fresh engine and data folder, a manual clock, the
// recording player-data hooks, a recording game-server transport and an online device.
#include <memory>
#include <string>

#include "data/recording_player_data_hooks.h"
#include "engine/platform/clock.h"
#include "online/recording_game_server_transport.h"
#include "tests/support/engine_fixture.h"

namespace oaktest {

class GameDataTest : public EngineTest {
 public:
  void SetUp() override;
  void TearDown() override;

  // 2024-03-15 12:00:00 UTC, local offset +1 h.
  static constexpr int64_t kStartUtcMs = 1710504000000LL;
  engine::ManualClock* clock = nullptr;
  std::shared_ptr<oak::RecordingPlayerDataHooks> hooks;
  std::shared_ptr<oak::RecordingGameServerTransport> server;

  // Writes an enciphered cache file into the data folder's "table" folder.
  void WriteCache(const std::string& fileName, const std::string& plainJson);
  std::string CachePath(const std::string& fileName) const;
};

}  // namespace oaktest

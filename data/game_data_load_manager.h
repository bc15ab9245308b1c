#pragma once
// The table check: asks the server for the table versions, downloads the tables whose local copy
// is older or missing, stores them, then settles the A/B group. IsDone tells the title when it
// may go on; every path sets it (offline, no reply, nothing to download, after the A/B check).
#include <string>
#include <vector>

#include "engine/task/task.h"
#include "online/res_packet_check_table_version.h"
#include "online/res_packet_load_game_table.h"
#include "shell/mono_singleton.h"

namespace oak {

class GameDataLoadManager : public MonoSingleton<GameDataLoadManager> {
 public:
  static inline bool IsDone = false;
  // Request every table whatever its version (a configuration value).
  bool allTableReload = false;
  std::optional<ResPacketCheckTableVersion> tableVersionData;
  int LobbyLoadedLevelBallCount = 0;
  // The longest the lobby refresh waits for the server (real seconds).
  double refreshTimeoutSeconds = 15.0;

  // The app's version number: major x 100000 + minor x 100 + patch.
  static int AppVersionNumber();

  void StartLoadData();
  // Runs the check again and may then announce new episodes. A frame-stepped task.
  engine::Task<> RefreshCheckData();

  // The tables to download for a version reply against the local versions, names joined by ",".
  std::string WantedTables(const ResPacketCheckTableVersion& server,
                           const std::optional<ResPacketCheckTableVersion>& local) const;

  // True while a check waits for the server.
  bool checkRunning() const { return checkRunning_; }

 private:
  void NetworkCheckTableVersion();
  void OnVersionReply(std::optional<ResPacketCheckTableVersion> res);
  void WaitNetworkLoadSpecCommonTable(std::optional<ResPacketLoadGameTable> res, std::vector<std::string> wanted);
  void CheckABTestUser();
  void Finish();
  bool checkRunning_ = false;
};

}  // namespace oak

/*
 * Stores the app version if none is stored yet and sets the earliest time for an advert.
 */
#include "shell/lobby_manager.h"

#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "shell/global_setting.h"

namespace oak {

void LobbyManager::Start() {
  if (!engine::Prefs::HasKey(kFirstInstalledVersionKey))
    engine::Prefs::SetString(kFirstInstalledVersionKey, GlobalSetting::Config().AppVersion);
  PlayerDataManager* p = PlayerDataManager::Instance();
  ServerDataTable* table = ServerDataTable::Instance();
  // A timer already running is kept, so returning to the lobby does not push it back.
  if (!p || !table || p->adsTimer > 0) return;
  const int interval =
      p->IsFirstAppInstall ? table->InterstitialAdTimeIntervalSecFirstAppInstall : table->InterstitialAdTimeIntervalSec;
  // The timer is a point in time, not a countdown: 40 s into the run, an interval of 180 gives
  // 220.
  p->adsTimer = static_cast<float>(engine::Time::realtimeSinceStartup() + interval);
}

}  // namespace oak

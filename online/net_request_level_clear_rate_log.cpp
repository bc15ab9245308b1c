/*
 * Posts the start and the end of a level through one shared packet builder, so both logs carry the
 * same fields. The null handler means nobody learns of the outcome.
 */
#include "online/net_request_level_clear_rate_log.h"

#include "data/player_data_manager.h"
#include "online/req_packets.h"
#include "online/web_command.h"

namespace oak {

namespace {
ReqPacketLevelClearRateLog LevelFields(int gid, int usedMove) {
  ReqPacketLevelClearRateLog r;
  r.gid = gid;
  r.used_move = usedMove;
  // Without a player data manager both episode fields keep the packet's own defaults and the log
  // is still sent.
  if (PlayerDataManager* pd = PlayerDataManager::Instance()) {
    r.episode = pd->CurrentEpisodeNo;
    r.event_episode = pd->CurrentEventEpisodeNo;
  }
  return r;
}
}  // namespace

void NetRequestLevelClearRateLog::RequestLevelStart(int gid) {
  NetworkManager::PushWebCommand(WebCommand<ResPacketBase>::MakeForm(kPathStart, LevelFields(gid, 0), nullptr));
}

void NetRequestLevelClearRateLog::RequestLevelClear(int gid, int usedMove) {
  NetworkManager::PushWebCommand(WebCommand<ResPacketBase>::MakeForm(kPathEnd, LevelFields(gid, usedMove), nullptr));
}

}  // namespace oak

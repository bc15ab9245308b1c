/*
 * Supplies the season coin balance, 0 without a player data manager, and its hold flag to the
 * counter.
 */
#include "shell/update_season_event_coin.h"

#include "data/player_data_manager.h"
#include "shell/ui_manager.h"

namespace oak {

int UpdateSeasonEventCoin::Balance() const {
  PlayerDataManager* p = PlayerDataManager::Instance();
  return p ? p->SeasonEventCoin() : 0;
}

bool UpdateSeasonEventCoin::Held() const { return UIManager::holdOnUpdateSeasonEventCoin; }

}  // namespace oak

/*
 * Supplies the soft coin balance, 0 without a player data manager, and its hold flag to the
 * counter.
 */
#include "shell/update_soft_coin.h"

#include "data/player_data_manager.h"
#include "shell/ui_manager.h"

namespace oak {

int UpdateSoftCoin::Balance() const {
  PlayerDataManager* p = PlayerDataManager::Instance();
  return p ? p->SoftCoin() : 0;
}

bool UpdateSoftCoin::Held() const { return UIManager::holdOnUpdateSoftCoin; }

}  // namespace oak

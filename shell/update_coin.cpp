/*
 * Supplies the coin balance, 0 without a player data manager, and its hold flag to the counter.
 */
#include "shell/update_coin.h"

#include "data/player_data_manager.h"
#include "shell/ui_manager.h"

namespace oak {

int UpdateCoin::Balance() const {
  PlayerDataManager* p = PlayerDataManager::Instance();
  return p ? p->Coin() : 0;
}

bool UpdateCoin::Held() const { return UIManager::holdOnUpdateCoin; }

}  // namespace oak

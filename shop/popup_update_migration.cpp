/*
 * Converts held candy packs into coins, adds unlimited hearts and records that this was done.
 * ShouldOpen decides whether the popup is due, Start shows the amount, and each way out calls
 * Grant before the popup ends. The stored received flag links these steps and keeps a later call
 * from paying again.
 */
#include "shop/popup_update_migration.h"

#include <algorithm>
#include <limits>

#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/platform/obscured_prefs.h"

namespace oak {

// One hundred coins per pack plus a base of one hundred: 3 packs give 400, and none or a negative
// count gives 100.
int PopupUpdateMigration::RewardCoins(int candyPacks) {
  // A damaged stock must not wrap into a negative or huge grant.
  const int64_t packs = std::clamp<int64_t>(candyPacks, 0, PlayerDataManager::kMaxBoosterStock);
  return static_cast<int>(packs * 100 + 100);
}

bool PopupUpdateMigration::ShouldOpen() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd) return false;
  // A fresh install has nothing to migrate, so it is marked and saved at once and the popup stays
  // away on later visits.
  if (pd->IsFirstAppInstall && !pd->IsReceivedUpdateMigrationReward) {
    pd->IsReceivedUpdateMigrationReward = true;
    pd->SaveMigrationInfo();
  }
  return !pd->IsReceivedUpdateMigrationReward;
}

void PopupUpdateMigration::Start() {
  Popup::Start();
  if (PlayerDataManager* pd = PlayerDataManager::Existing())
    rewardCoinCount = RewardCoins(pd->BoosterStock(BoosterType::CandyPack));
  if (coinReward) coinReward->SetText(std::to_string(rewardCoinCount));
}

void PopupUpdateMigration::Grant() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd || pd->IsReceivedUpdateMigrationReward) return;
  // Worked out from the stock at this moment, and before the packs are set to zero below.
  const int coins = RewardCoins(pd->BoosterStock(BoosterType::CandyPack));
  rewardCoinCount = coins;
  // Coins, hearts, the emptied candy packs and the received flag reach the file together.
  engine::PrefStore& store = engine::ObscuredPrefs::Store();
  store.BeginBatch();
  pd->RewardServerItem(ServerItemIndex::Coin, coins, ItemEarnedBy::UpdateMigrationReward, "RewardByUpdateMigration",
                       "RewardByUpdateMigration", -1, false);
  pd->RewardServerItem(ServerItemIndex::UnlimitHeartMinute, 60, ItemEarnedBy::UpdateMigrationReward,
                       "RewardByUpdateMigration", "RewardByUpdateMigration", -1, false);
  pd->UpdateBoosterData(BoosterType::CandyPack, 0);
  pd->SaveBoosterData();
  pd->IsReceivedUpdateMigrationReward = true;
  pd->SaveMigrationInfo();
  store.EndBatch();
}

void PopupUpdateMigration::OnEventOK() {
  Grant();
  Popup::OnEventOK();
}

void PopupUpdateMigration::OnEventClose() {
  // Close and the back key grant as OK does.
  Grant();
  Popup::OnEventOK();
}

}  // namespace oak

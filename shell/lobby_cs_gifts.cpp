/*
 * Grants the gifts of a server reply one at a time and shows each in a popup.
 * WaitNetworkUserCSReward filters the reply and starts GiftTask, which waits for a free screen,
 * records the notice id, grants the item and tells the server. The ids are kept in the preferences
 * as a JSON array and read again for each notice, so an id repeated within one reply is skipped
 * too.
 */
#include "shell/lobby_cs_gifts.h"

#include <nlohmann/json.hpp>

#include "data/item_earned_by.h"
#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/ui_manager.h"

namespace oak {

std::set<int> LobbyCSGifts::GrantedIds() {
  std::set<int> ids;
  nlohmann::json j = nlohmann::json::parse(engine::Prefs::GetString(kGrantedKey, "[]"), nullptr, false);
  if (!j.is_array()) {
    engine::Log::Warning(std::string(kGrantedKey) + " is unreadable; starting a new record");
    return ids;
  }
  for (const auto& v : j)
    if (v.is_number_integer()) ids.insert(v.get<int>());
  return ids;
}

void LobbyCSGifts::AddGrantedId(int nid) {
  std::set<int> ids = GrantedIds();
  ids.insert(nid);
  engine::Prefs::SetString(kGrantedKey, nlohmann::json(ids).dump());
  engine::Prefs::SaveAll();
}

void LobbyCSGifts::WaitNetworkUserCSReward(std::optional<ResPacketUserCSReward> reply) {
  if (!reply || reply->error_code != 0 || reply->user_notice.empty()) return;
  // The task takes the reply by value because it goes on running after this call has returned.
  if (UIManager* ui = UIManager::Instance()) ui->StartTask(GiftTask(std::move(*reply)));
}

engine::Task<> LobbyCSGifts::GiftTask(ResPacketUserCSReward reply) {
  for (const ResPacketUserCSReward::Notice& n : reply.user_notice) {
    if (n.is_read != 0 || GrantedIds().count(n.nid)) {
      engine::Log::Info("CS notice " + std::to_string(n.nid) + " was granted before; skipped");
      continue;
    }
    // The wait also ends when the popup manager is gone, so the task cannot hang on it.
    co_await engine::Until([] {
      PopupManager* pm = PopupManager::Existing();
      return !pm || pm->CurrentPopupType == PopupType::PopupNone;
    });
    // Fetched after the wait, since the player data may have gone meanwhile. Leaving here records
    // nothing, so the notice can still be granted later.
    PlayerDataManager* player = PlayerDataManager::Instance();
    if (!player) co_return;
    // Granted and recorded before anything shows it.
    AddGrantedId(n.nid);
    player->RewardServerItem(static_cast<ServerItemIndex>(n.item_idx), n.item_count, ItemEarnedBy::CS_Reward, "CS",
                             "CS", -1, true);
    // AddGrantedId saved before the item was granted, so the grant needs a save of its own.
    engine::Prefs::SaveAll();
    NetRequestUserCSReward::RequestRewarded(n.nid);
    PopupManager* pm = PopupManager::Instance();
    engine::Ref<PopupRewardItems> popup =
        pm ? pm->Create<PopupRewardItems>(PopupType::PopupRewardItems) : engine::Ref<PopupRewardItems>();
    if (PopupRewardItems* p = popup.Get()) {
      p->OpenUserCSReward(static_cast<ServerItemIndex>(n.item_idx), n.item_count, n.message);
      // A destroyed popup ends the wait just as a hidden one does; IsLive has to be tested before
      // Get() is dereferenced.
      co_await engine::Until([popup] { return !popup.IsLive() || !popup.Get()->gameObject()->activeInHierarchy(); });
    }
  }
}

}  // namespace oak

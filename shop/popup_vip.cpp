/*
 * Hands out three gifts when their popups are confirmed: the VIP welcome set, the daily VIP hearts
 * and the first-purchase set. Each OnEventOK checks the player data and its own granted flag,
 * gives the items inside a SaveBatch with the state that marks them taken, and closes even when
 * nothing is due. The welcome gift comes before the daily one, which is refused while IsFirstVIP
 * is still set.
 */
#include "shop/popup_vip.h"

#include <vector>

#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "shop/offer_lobby.h"
#include "shop/offer_popup_util.h"
#include "shop/offer_products.h"
#include "shop/offer_rules.h"

namespace oak {

namespace U = offer_ui;
using S = ServerItemIndex;

namespace {

const std::vector<RewardItemData>& WelcomeRewards() {
  static const std::vector<RewardItemData> v = {{S::UnlimitHeartMinute, 30},
                                                {S::BoosterHammer, 1},
                                                {S::BoosterHBomb, 1},
                                                {S::BoosterVBomb, 1},
                                                {S::BoosterCandyPack, 1}};
  return v;
}

const std::vector<RewardItemData>& FirstPayRewards() {
  static const std::vector<RewardItemData> v = {
      {S::UnlimitHeartMinute, 30}, {S::PreBoosterHBomb, 1}, {S::PreBoosterRainbow, 1}, {S::PreBoosterSimpleBomb, 1}};
  return v;
}

void Grant(PlayerDataManager& pd, const std::vector<RewardItemData>& items, ItemEarnedBy by, const std::string& at,
           const std::string& atDetail) {
  for (const auto& r : items) pd.RewardServerItem(r.item_index, r.value, by, at, atDetail, -1, false);
}

}  // namespace

void PopupVIPWelcome::OnEventOK() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // Without a due gift, OK simply closes; the log line is left out when this popup has already
  // granted.
  if (granted || !pd || !pd->vipSystem.IsVIP || !pd->vipSystem.IsFirstVIP) {
    if (!granted) engine::Log::Info("[Offers] no VIP welcome gift is due");
    Popup::OnEventOK();
    return;
  }
  granted = true;
  {
    // The inner block ends the batch before the popup closes, so the cleared first-time flag and
    // the gifts are stored together by then.
    SaveBatch batch;
    pd->vipSystem.IsFirstVIP = false;
    pd->vipSystem.Save();
    Grant(*pd, WelcomeRewards(), ItemEarnedBy::VIP_WELCOME, "RewardByVIP", PopupName());
  }
  Popup::OnEventOK();
  U::ShowRewards(WelcomeRewards(), nullptr);
}

void PopupVIPDailyReward::Start() {
  Popup::Start();
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // The description follows the number of daily gifts received so far, taken as 0 without player
  // data.
  const int n = offer_rules::VipDailyTextNumber(pd ? pd->vipSystem.RecvRewardCount : 0);
  const std::string key = "VIP_POP_UP_DESC_" + std::to_string(n);
  U::SetText(TextDesc, LocalizingStringManager::Lang(key));
}

void PopupVIPDailyReward::OnEventOK() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  const bool due = pd && pd->vipSystem.IsVIP && !pd->vipSystem.IsFirstVIP && pd->vipSystem.CanRecvDailyReward();
  if (granted || !due) {
    if (!granted) engine::Log::Info("[Offers] today's VIP gift was taken");
    Popup::OnEventOK();
    return;
  }
  // Set before the close, so another OK arriving during it cannot grant again.
  granted = true;
  Popup::OnEventOK();
  {
    SaveBatch batch;
    Grant(*pd, {{S::UnlimitHeartMinute, 30}}, ItemEarnedBy::VIP_DAILY_REWARD, "RewardByVIP", PopupName());
    pd->vipSystem.ReceivedDailyReward();
  }
  pd->vipSystem.DoCheckVIPSurvey();
}

void PopupFirstPayRewardCompleted::OnEventOK() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!granted && pd && pd->WaitReceiveFirstPayReward) {
    granted = true;
    // Lives to the end of this branch, covering the items, both flags and SavePayInfo, and is
    // finished before the lobby refresh below.
    SaveBatch batch;
    Grant(*pd, FirstPayRewards(), ItemEarnedBy::FIRST_PAY_REWARD, "RewardByFirstPurchase", "RewardByFirstPurchase");
    pd->WaitReceiveFirstPayReward = false;
    pd->IsReceivedFirstPayReward = true;
    pd->SavePayInfo();
  } else if (!granted) {
    engine::Log::Info("[Offers] no first-purchase gift is waiting");
  }
  // Runs whether or not a gift was given, so the lobby matches the stored state either way.
  OfferLobby::Refresh();
  Popup::OnEventOK();
}

}  // namespace oak

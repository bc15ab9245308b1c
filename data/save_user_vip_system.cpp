/*
 * Applies the server's VIP value to the player's record, offers the daily reward and shows a
 * one-day survey. SetVIP starts the programme, CheckRecvDailyReward opens the reward window, and
 * ReceivedDailyReward marks the day as used.
 */
#include "data/save_user_vip_system.h"

#include <limits>

#include "data/player_data_hooks.h"
#include "data/player_data_manager.h"
#include "shell/coroutine_utils.h"

namespace oak {

void SaveUserVIPSystem::SetVIP(bool serverVIPValue) {
  engine::DateTime now = Now();
  // Before this date even a false value is ignored and nothing is saved.
  if (now.Date() < *engine::DateTime::FromParts(2021, 4, 26)) return;
  if (!serverVIPValue) {
    IsVIP = false;
  } else if (IsVIP || isEnded) {
    // A repeated true leaves a running VIP on until didSurvey is set, then switches it off.
    if (didSurvey || isEnded) IsVIP = false;
  } else {
    IsVIP = true;
    startedDateTime = now;
    IsFirstVIP = true;
    isEnded = false;
    didSurvey = false;
    // Counts the start day as taken, so the first daily reward opens the next day.
    lastRecvDayOfYear = Today();
    lastRecvYear = Now().Year();
  }
  Save();
}

void SaveUserVIPSystem::CheckRecvDailyReward() {
  if (IsVIP && !IsFirstVIP && CanRecvDailyReward()) PlayerDataHooks::Current().flow->OpenVipDailyReward();
}

bool SaveUserVIPSystem::CanRecvDailyReward() const {
  return Today() != lastRecvDayOfYear || (lastRecvYear != 0 && Now().Year() != lastRecvYear);
}

void SaveUserVIPSystem::ReceivedDailyReward() {
  lastRecvDayOfYear = Today();
  lastRecvYear = Now().Year();
  if (RecvRewardCount < std::numeric_limits<int>::max()) RecvRewardCount += 1;
  Save();
}

void SaveUserVIPSystem::DoCheckVIPSurvey() {
  engine::DateTime today = Now().Date();
  if (IsVIP && today == *engine::DateTime::FromParts(2021, 5, 10) && !didSurvey) {
    // Set before the popup opens, so a second check does not open another.
    didSurvey = true;
    Save();
    DoSurvey();
  }
}

void SaveUserVIPSystem::DoSurvey() {
  PlayerDataHooks::Current().flow->OpenCommonYesNo(
      "Survey",
      "Dear Vodo Zuzevivav, we need your help!\nPlease answer our short survey to continue enjoying VIP "
      "benefits!\nThank you.",
      [] {
        // Looked up when OK is pressed: without a manager the reward is skipped, but the form
        // still opens.
        if (auto* p = PlayerDataManager::Existing()) {
          FernWick::Coroutine::CoroutineUtils::StartCoroutine(p->RewardVIPSurvey());
        }
        PlayerDataHooks::Current().flow->OpenUrl(SurveyUrl);
      });
}

}  // namespace oak

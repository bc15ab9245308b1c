#pragma once
// Fixed key names of the plain key-value store used by analytics and the level controller.
#include <string>

namespace oak {

class LocalDataString {
 public:
  enum class StringIndex {
    OCCTokenCount = 0,
    OCCEnterDungeon = 1,
    OCCLastDungeonOpenTime = 2,
    OCCID = 3,
    OCCDidAnyBoosterUse = 4,
    OCCDidUseRetryChance = 5,
    OCCIsClearOneCoinChallenge = 6,
    OCCIsOpeningDungeon = 7,
    OCCCurrentLevel = 8,
    OCCDungeonOpenCount = 9,
    OCCFirstGetTokenTime = 10,
    OCCTokenCountSwitch = 11,
    OCCLevelCountForTokenTime = 12,
    OCCDungeonLevelFailCount = 13,
    OCCDungeonLevelPlayCount = 14,
    OCCClearCountPerDungeonLevel = 15,
    OCCFailCountPerDungeonLevel = 16,
    OCCMidRewardCountInDungeon = 17,
    OCCMidRewardCountInEvent = 18,
    OCCMidRewardFailedCount = 19,
    AbnormalTermination = 20,
    IsDecreasingLife = 21,
    IsResetOneCoinChallenge = 22,
    LastPlayedGid = 23,
    LastQuestResetTime = 24,
    HowManyTimesInAWeekResetQuest = 25,
    LastResetQuestCountTime = 26,
  };
  static constexpr int kCount = 27;

  // The key name; "" (logged) for an index outside 0..26.
  static std::string GetString(int index);
  static std::string GetString(StringIndex index) { return GetString(static_cast<int>(index)); }
};

}  // namespace oak

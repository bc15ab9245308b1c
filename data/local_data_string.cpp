/*
 * Turns an index into a fixed key name by its position in a constant table; an index outside the
 * table is logged and gives an empty text.
 */
#include "data/local_data_string.h"

#include <array>

#include "engine/core/log.h"

namespace oak {

namespace {
// Position is the only link to StringIndex: entry 4 is the name for OCCDidAnyBoosterUse, so a new
// name must take the same place in both lists. One entry too few would still compile and leave a
// null pointer at the end.
constexpr std::array<const char*, LocalDataString::kCount> kNames = {
    "OCC_TokenCount",
    "OCC_EnterDungeon",
    "OCC_LastDungeonOpenTime",
    "OCC_ID",
    "OCC_DidAnyBoosterUse",
    "OCC_DidUseRetryChance",
    "OCC_IsClearOneCoinChallenge",
    "OCC_IsOpeningDungeon",
    "OCC_CurrentLevel",
    "OCC_DungeonOpenCount",
    "OCC_FirstGetTokenTime",
    "OCC_TokenCountSwitch",
    "OCC_LevelCountForTokenTime",
    "OCC_DungeonLevelFailCount",
    "OCC_DungeonLevelPlayCount",
    "OCC_ClearCountPerDungeonLevel",
    "OCC_FailCountPerDungeonLevel",
    "OCC_MidRewardCountInDungeon",
    "OCC_MidRewardCountInEvent",
    "OCC_MidRewardFailedCount",
    "AbnormalTermination",
    "IsDecreasingLife",
    "IsResetOneCoinChallenge",
    "LastPlayedGid",
    "LastQuestResetTime",
    "HowManyTimesInAWeekResetQuest",
    "LastResetQuestCountTime",
};
}  // namespace

std::string LocalDataString::GetString(int index) {
  if (index < 0 || index >= kCount) {
    engine::Log::Warning("[LocalData] no key name for index " + std::to_string(index));
    return {};
  }
  return kNames[static_cast<size_t>(index)];
}

}  // namespace oak

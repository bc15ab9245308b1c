#pragma once
// The standard parameters the mobile-analytics events pull in by kind, and the text tables used
// in their values. Player values are read from the player data at the moment they are added.
#include <cstdint>
#include <string>
#include <vector>

#include "analytics/app_event_enums.h"
#include "analytics/event_params.h"
#include "engine/platform/date_time.h"
#include "level/scene_type.h"

namespace oak {

namespace AppEventCommonParam {

enum class ParamType : int {
  TIME_STAMP_DAY = 0,
  TIME_STAMP_TIME_IN_A_DAY,
  PLATFORM,
  PLAYER_UID,
  PLAYER_LOGGED_IN_AS,
  PLAYER_HEART_REMAINS,
  PLAYER_ITEM_REMAINS_MAGICHAMMER,
  PLAYER_ITEM_REMAINS_CANDYCRANE,
  PLAYER_ITEM_REMAINS_CANDYBOMB,
  PLAYER_TOTAL_SPENT_IN_DOLLAR,
  PLAYER_TOTAL_PURCHASE_COUNT,
  PLAYER_AVERAGE_PRICE_PER_PURCHASE,
  PLAYER_DAYS_SINCE_INSTALL,
  PLAYER_DAYS_SINCE_LAST_PURCHASE,
  PLAYER_DAYS_SINCE_LAST_LOGIN,
  PLAYER_DATE_OF_INSTALL,
  PLAYER_LEVEL_HIGHEST_PLAYABLE,
  PLAYER_STAGE_HIGHEST_PLAYABLE,
  PLAYER_NUMBER_OF_GAME_FRIENDS,
  DID_PLAYER_EVER_PAY,
  IS_FIRST_SESSION,
  SESSION_TIME_IN_SECONDS,
  SESSION_COUNT_PLAY,
  SESSION_COUNT_CLEAR,
  SESSION_COUNT_FAIL,
  SESSION_SPENT_COIN,
  SESSION_SPENT_INGAME_ITEMS,
  BUFFS_APPLIED,
  ORIENTATION,
  NEEDED_COINS_FOR_WHAT,
  WHERE,
  OS_VERSION,
  DEVICE_MODEL,
  SCREEN_RESOLUTION,
  PLAYER_HOURS_SINCE_LAST_SESSION_END,
  PLAYER_DAYS_SINCE_LAST_SESSION_END,
  VERSION_MOBILE_CLIENT,
  AVERAGE_STARS_EARNED,
  PREVIOUSLY_CLEARED_COUNT,
  PREVIOUSLY_FAIL_COUNT,
  IS_ORGANIC_PRESUMABLY,
  AD_NETWORK,
  AD_CAMPAIGN_NAME,
  PLAYER_COIN_BALANCE_BEFORE_EVENT,
  PLAYER_WATER_REMAINS_BEFORE_EVENT,
  PLAYER_STARCANDY_REMAINS_BEFORE_EVNET,
  PLAYER_RESOURCE_REMAINS_WATER,
  PLAYER_RESOURCE_REMAINS_STARCANDY,
  DYNAMIC_BALANCING,
  NUMBER_OF_ITEMS_USED,
  SESSION_TIME_IN_MINUTES,
  PLAYER_SOFT_COIN_BALANCE_BEFORE_EVENT,
  PLAYER_LIFE_REMAINS,
  Max,
};

enum class ParamTypeIncGID : int {
  STAGE_NUMBER = 0,
  LEVEL_NUMBER,
  STAGE_NUMBER_LAST_PLAYED,
  LEVEL_NUMBER_LAST_PLAYED,
  LEVEL_GAME_MODE,
  LEVEL_PLAY_TYPE,
  IS_FIRST_CLEAR,
  IS_THIS_LEVEL_EVER_CLEARED,
  Max,
};

const char* Name(ParamType t);
const char* Name(ParamTypeIncGID t);

}  // namespace AppEventCommonParam

class AppEventCommonParameters {
 public:
  using ParamType = AppEventCommonParam::ParamType;
  using ParamTypeIncGID = AppEventCommonParam::ParamTypeIncGID;

  // No writer in the game: the acquisition parameters report an organic player.
  static inline std::string adNetworkName;
  static inline std::string adCampaignName;

  static void SetParam(ParamMap& map, ParamType type);
  static void SetParamIncGID(ParamMap& map, ParamTypeIncGID type, int gid);
  static void SetCommonParamList(ParamMap& map, const std::vector<ParamType>* types,
                                 const std::vector<ParamTypeIncGID>* gidTypes, int gid);

  static std::string GetPlatformName();
  static std::string GetCoinCategroyString(CoinCategory category);
  static std::string GetWhereSceneType(SceneType scene);
  static std::string GetBoosterName(BoosterType type);
  static std::string GetServerItemRewardType(ServerItemIndex itemIndex, bool forStepSpin);

  static int GetDurationDays(int64_t unixSeconds);
  static int GetDurationLocalDays(engine::DateTime local);
  static bool IsDifferentDay(engine::DateTime local);

  // The session time parameter: seconds since the session base, rounded up to tens.
  static int SessionTimeInSeconds();
  // The highest playable level (the current level, plus 1 at the last level of the tables).
  static int HighestPlayableLevel();
  // The application version's first two numbers ("1.4" of "1.4.2").
  static std::string ContentVersion();
};

}  // namespace oak

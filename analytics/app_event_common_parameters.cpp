/*
 * Turns parameter kinds into the keys and values of an event's map. SetCommonParamList walks the
 * caller's lists and hands each kind to SetParam or SetParamIncGID, which take the key from Name
 * and read the value at that moment from the player data, the shared temp box, the clock, the
 * screen or the device. Player data may not exist yet, so its readers have fallbacks. Several text
 * tables are indexed by enum value and must keep the order of their enums. Asking for the session
 * time can also start the session.
 */
#include "analytics/app_event_common_parameters.h"

#include <array>
#include <cmath>

#include "analytics/app_event_manager.h"
#include "data/game_enums.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/screen.h"
#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "engine/platform/invariant.h"
#include "engine/platform/prefs.h"
#include "shell/scene_control_manager.h"
#include "shell/utils.h"

namespace oak {

namespace AppEventCommonParam {

// The enum value is the index, so a new kind needs its name at the same position and a larger
// array size. Too few names would leave null pointers at the end, which SetParam cannot turn into
// a string. The spelling "EVNET" is part of the key as it goes into the map.
const char* Name(ParamType t) {
  static const std::array<const char*, 54> kNames = {"TIME_STAMP_DAY",
                                                     "TIME_STAMP_TIME_IN_A_DAY",
                                                     "PLATFORM",
                                                     "PLAYER_UID",
                                                     "PLAYER_LOGGED_IN_AS",
                                                     "PLAYER_HEART_REMAINS",
                                                     "PLAYER_ITEM_REMAINS_MAGICHAMMER",
                                                     "PLAYER_ITEM_REMAINS_CANDYCRANE",
                                                     "PLAYER_ITEM_REMAINS_CANDYBOMB",
                                                     "PLAYER_TOTAL_SPENT_IN_DOLLAR",
                                                     "PLAYER_TOTAL_PURCHASE_COUNT",
                                                     "PLAYER_AVERAGE_PRICE_PER_PURCHASE",
                                                     "PLAYER_DAYS_SINCE_INSTALL",
                                                     "PLAYER_DAYS_SINCE_LAST_PURCHASE",
                                                     "PLAYER_DAYS_SINCE_LAST_LOGIN",
                                                     "PLAYER_DATE_OF_INSTALL",
                                                     "PLAYER_LEVEL_HIGHEST_PLAYABLE",
                                                     "PLAYER_STAGE_HIGHEST_PLAYABLE",
                                                     "PLAYER_NUMBER_OF_GAME_FRIENDS",
                                                     "DID_PLAYER_EVER_PAY",
                                                     "IS_FIRST_SESSION",
                                                     "SESSION_TIME_IN_SECONDS",
                                                     "SESSION_COUNT_PLAY",
                                                     "SESSION_COUNT_CLEAR",
                                                     "SESSION_COUNT_FAIL",
                                                     "SESSION_SPENT_COIN",
                                                     "SESSION_SPENT_INGAME_ITEMS",
                                                     "BUFFS_APPLIED",
                                                     "ORIENTATION",
                                                     "NEEDED_COINS_FOR_WHAT",
                                                     "WHERE",
                                                     "OS_VERSION",
                                                     "DEVICE_MODEL",
                                                     "SCREEN_RESOLUTION",
                                                     "PLAYER_HOURS_SINCE_LAST_SESSION_END",
                                                     "PLAYER_DAYS_SINCE_LAST_SESSION_END",
                                                     "VERSION_MOBILE_CLIENT",
                                                     "AVERAGE_STARS_EARNED",
                                                     "PREVIOUSLY_CLEARED_COUNT",
                                                     "PREVIOUSLY_FAIL_COUNT",
                                                     "IS_ORGANIC_PRESUMABLY",
                                                     "AD_NETWORK",
                                                     "AD_CAMPAIGN_NAME",
                                                     "PLAYER_COIN_BALANCE_BEFORE_EVENT",
                                                     "PLAYER_WATER_REMAINS_BEFORE_EVENT",
                                                     "PLAYER_STARCANDY_REMAINS_BEFORE_EVNET",
                                                     "PLAYER_RESOURCE_REMAINS_WATER",
                                                     "PLAYER_RESOURCE_REMAINS_STARCANDY",
                                                     "DYNAMIC_BALANCING",
                                                     "NUMBER_OF_ITEMS_USED",
                                                     "SESSION_TIME_IN_MINUTES",
                                                     "PLAYER_SOFT_COIN_BALANCE_BEFORE_EVENT",
                                                     "PLAYER_LIFE_REMAINS",
                                                     "Max"};
  // A value outside the table gives an empty key instead of reading past the array.
  int i = static_cast<int>(t);
  return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[i] : "";
}

// Follows the same rule as the table above: position equals enum value, with "Max" closing the
// list.
const char* Name(ParamTypeIncGID t) {
  static const std::array<const char*, 9> kNames = {"STAGE_NUMBER",
                                                    "LEVEL_NUMBER",
                                                    "STAGE_NUMBER_LAST_PLAYED",
                                                    "LEVEL_NUMBER_LAST_PLAYED",
                                                    "LEVEL_GAME_MODE",
                                                    "LEVEL_PLAY_TYPE",
                                                    "IS_FIRST_CLEAR",
                                                    "IS_THIS_LEVEL_EVER_CLEARED",
                                                    "Max"};
  int i = static_cast<int>(t);
  return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[i] : "";
}

}  // namespace AppEventCommonParam

namespace {

using PT = AppEventCommonParameters::ParamType;
using PG = AppEventCommonParameters::ParamTypeIncGID;

// The player data without making one: analytics never creates game state.
PlayerDataManager* Player() { return PlayerDataManager::Existing(); }

// Gives 0 without player data. The type is used as an index unchecked, so it must be a real slot
// of BoosterCount.
int Booster(const PlayerDataManager* p, BoosterType t) {
  return p ? static_cast<int>(p->BoosterCount[static_cast<size_t>(t)]) : 0;
}

const char* YesNo(bool b) { return b ? "YES" : "NO"; }

std::string GoalTargetName(GoalTarget t) {
  static const std::array<const char*, 12> kNames = {"NotAssign",  "Score",       "BringDown",       "Marigrove",
                                                     "RescueVS",   "RescueMouse", "RescueGingerMan", "BonusRoulette",
                                                     "BonusScore", "Jelly",       "Digging",         "CollectCracker"};
  // The table begins one below zero: value -1 lands on "NotAssign", 0 on "Score" and 1 on
  // "BringDown". Values outside it fall back to "Score".
  int i = static_cast<int>(t) + 1;
  return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[i] : "Score";
}

// A stored session-end text, read with the invariant culture; none when empty or unreadable.
std::optional<engine::DateTime> SessionEnd() {
  std::string text = PlayerDataManager::GetSessionEndDateTimeString();
  if (text.empty()) return std::nullopt;
  auto t = engine::DateTime::Parse(text);
  if (!t) return std::nullopt;
  // Callers compare the result with LocalNow, so it must be in local time too.
  return t->ToLocalTime();
}

// Half away from zero to one decimal, as a float.
float RoundOneDecimal(double v) { return static_cast<float>(std::round(v * 10.0) / 10.0); }

}  // namespace

std::string AppEventCommonParameters::ContentVersion() {
  const std::string& v = engine::Device::Info().appVersion;
  size_t first = v.find('.');
  // Texts with fewer than two dots come back whole: "7" stays "7" and "1.4" stays "1.4".
  if (first == std::string::npos) return v;
  size_t second = v.find('.', first + 1);
  return second == std::string::npos ? v : v.substr(0, second);
}

// Without player data the answer is level 1. SetParamIncGID compares its gid with this value, so
// the extra 1 at MAX_LEVEL makes the last level count as below the highest.
int AppEventCommonParameters::HighestPlayableLevel() {
  const PlayerDataManager* p = Player();
  int level = p ? p->CurrentLevelNo : 1;
  return level == ServerDataTable::MAX_LEVEL ? level + 1 : level;
}

// Rounds up to the next ten: 23 seconds give 2.3, then 3, then 30, while exactly 20 stay 20. The
// call that starts the session gets 0.
int AppEventCommonParameters::SessionTimeInSeconds() {
  // Taken by reference so that the start time set below stays in the temp box for later calls; 0
  // there means that no session has begun.
  int64_t& base = AppEventManager::m_TempBox.startTimeAfterLogin;
  const int64_t now = engine::Clock::Current().UtcNowSeconds();
  if (base == 0) base = now;  // the session began with the first event that asks
  float tens = static_cast<float>(now - base) / 10.0f;
  return static_cast<int>(std::ceil(tens)) * 10;
}

// Writes the value for one kind. Kinds without a case, such as PLAYER_UID or BUFFS_APPLIED, leave
// the map untouched. Each read through p needs a fallback, as the player data may be absent.
void AppEventCommonParameters::SetParam(ParamMap& map, ParamType type) {
  const PlayerDataManager* p = Player();
  const AppEventTempBox& box = AppEventManager::m_TempBox;
  const engine::Clock& clock = engine::Clock::Current();
  const std::string key = AppEventCommonParam::Name(type);
  // Read once here so that the purchase kinds share the same fallback: no player data looks like a
  // player who has never paid.
  const int payCount = p ? p->PayCount : 0;
  const float payTotal = p ? p->PayTotalDollar : 0.0f;
  switch (type) {
    case PT::TIME_STAMP_DAY: {
      static const std::array<const char*, 7> kDays = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
      // Day 0 is Sunday in this table.
      map.Set(key, kDays[static_cast<int>(clock.LocalDayOfWeek()) % 7]);
      break;
    }
    case PT::TIME_STAMP_TIME_IN_A_DAY: {
      engine::DateTime now = clock.LocalNow();
      // Times are grouped into half hours, so 14:47 is reported as 14:30.
      int minutes = now.Minute() < 30 ? 0 : 30;
      map.Set(key, engine::Invariant::Padded(now.Hour(), 2) + ":" + engine::Invariant::Padded(minutes, 2));
      break;
    }
    case PT::PLATFORM: map.Set(key, GetPlatformName()); break;
    // These keys are present with a constant 0, whatever the player data holds. The real heart
    // count goes out under PLAYER_LIFE_REMAINS.
    case PT::PLAYER_HEART_REMAINS:
    case PT::PLAYER_NUMBER_OF_GAME_FRIENDS:
    case PT::PLAYER_WATER_REMAINS_BEFORE_EVENT:
    case PT::PLAYER_STARCANDY_REMAINS_BEFORE_EVNET:
    case PT::PLAYER_RESOURCE_REMAINS_WATER:
    case PT::PLAYER_RESOURCE_REMAINS_STARCANDY: map.Set(key, 0); break;
    case PT::PLAYER_ITEM_REMAINS_MAGICHAMMER: map.Set(key, Booster(p, BoosterType::Hammer)); break;
    case PT::PLAYER_ITEM_REMAINS_CANDYBOMB: map.Set(key, Booster(p, BoosterType::CandyPack)); break;
    case PT::PLAYER_TOTAL_SPENT_IN_DOLLAR: map.Set(key, payTotal); break;
    case PT::PLAYER_TOTAL_PURCHASE_COUNT: map.Set(key, payCount); break;
    case PT::PLAYER_AVERAGE_PRICE_PER_PURCHASE:
      // Keeps the division below from running with a count of zero.
      if (payCount <= 0) {
        map.Set(key, 0);
      } else {
        // A total of 10 over 3 purchases is 3.333 and is reported as 3.3.
        map.Set(key, RoundOneDecimal(static_cast<double>(payTotal) / payCount));
      }
      break;
    case PT::PLAYER_DAYS_SINCE_INSTALL:
      // The real day count goes only under the "_2" key, and only after InstallTime has set
      // version 2 along with the date. The plain key is 0 in either case.
      if (box.eventVersion == 2) map.Set("PLAYER_DAYS_SINCE_INSTALL_2", GetDurationLocalDays(box.installDateTime));
      map.Set(key, 0);
      break;
    case PT::PLAYER_DAYS_SINCE_LAST_PURCHASE:
      // -1 stands for no purchase, which keeps it apart from 0, a purchase made today. Days are
      // counted on UTC dates here, unlike the login and session-end kinds, which use local dates.
      map.Set(key, payCount == 0 ? -1 : GetDurationDays(p ? p->LastPayUnixTimeStamp : 0));
      break;
    case PT::PLAYER_DAYS_SINCE_LAST_LOGIN: {
      engine::DateTime last = p ? p->lastLoginDateTime.ToLocalTime() : clock.LocalNow();
      // -101 marks a clock that reads earlier than the last login. It is tested first, so it also
      // wins over the -1 of a first install, and GetDurationLocalDays would have hidden the case
      // as 0.
      if (clock.LocalNow() < last) {
        map.Set(key, -101);
      } else if (!p || p->IsFirstAppInstall) {
        map.Set(key, -1);
      } else {
        map.Set(key, GetDurationLocalDays(last));
      }
      break;
    }
    case PT::PLAYER_LEVEL_HIGHEST_PLAYABLE: map.Set(key, HighestPlayableLevel()); break;
    case PT::DID_PLAYER_EVER_PAY: map.Set(key, YesNo(payCount > 0)); break;
    case PT::IS_FIRST_SESSION: map.Set(key, YesNo(p && p->IsFirstSession)); break;
    case PT::SESSION_TIME_IN_SECONDS: map.Set(key, SessionTimeInSeconds()); break;
    case PT::SESSION_COUNT_PLAY: map.Set(key, box.sessionGamePlayCount); break;
    case PT::SESSION_COUNT_CLEAR: map.Set(key, box.sessionGameClearCount); break;
    case PT::SESSION_COUNT_FAIL: map.Set(key, box.sessionGameFailCount); break;
    case PT::SESSION_SPENT_COIN: map.Set(key, box.TotalSpentCoin); break;
    case PT::SESSION_SPENT_INGAME_ITEMS: map.Set(key, box.TotalSpendInGameItemsCount); break;
    case PT::ORIENTATION:
      // A square screen counts as portrait, because the height must be strictly smaller for
      // landscape.
      map.Set(key, engine::Screen::height() < engine::Screen::width() ? "Landscape" : "Portrait");
      break;
    case PT::NEEDED_COINS_FOR_WHAT: map.Set(key, GetCoinCategroyString(box.coinCategory)); break;
    case PT::WHERE: {
      const SceneControlManager* scm = SceneControlManager::Existing();
      // With no scene manager the scene is None, which reads as "Etc".
      map.Set(key, GetWhereSceneType(scm ? scm->CurrentSceneType : SceneType::None));
      break;
    }
    case PT::OS_VERSION: map.Set(key, engine::Device::OperatingSystem()); break;
    case PT::DEVICE_MODEL: map.Set(key, engine::Device::Model()); break;
    case PT::SCREEN_RESOLUTION:
      map.Set(key, engine::Invariant::ToString(static_cast<int32_t>(engine::Screen::width())) + "x" +
                       engine::Invariant::ToString(static_cast<int32_t>(engine::Screen::height())));
      break;
    case PT::PLAYER_HOURS_SINCE_LAST_SESSION_END: {
      auto end = SessionEnd();
      if (!end) {
        map.Set(key, -1);
      } else {
        // The cast drops the fraction towards zero: 1.9 hours become 1, and a clock half an hour
        // behind the stored end gives 0. Only a full hour or more behind yields the -100 mark.
        int hours = static_cast<int>((clock.LocalNow() - *end).TotalHours());
        map.Set(key, hours < 0 ? -100 : hours);
      }
      break;
    }
    case PT::PLAYER_DAYS_SINCE_LAST_SESSION_END: {
      auto end = SessionEnd();
      if (!end) {
        map.Set(key, -1);
      } else if (clock.LocalNow() < *end) {
        // Tested before the day count, which would turn a session end in the future into 0. The
        // mark is -101 here but -100 in the hours kind.
        map.Set(key, -101);
      } else {
        map.Set(key, GetDurationLocalDays(*end));
      }
      break;
    }
    case PT::VERSION_MOBILE_CLIENT: map.Set(key, ""); break;  // the send path sets the value
    case PT::PREVIOUSLY_CLEARED_COUNT: map.Set(key, box.prevGameClearCount); break;
    case PT::PREVIOUSLY_FAIL_COUNT: map.Set(key, box.prevGameFailCount); break;
    // An empty network name is what makes a player organic: YES here, with "N/A" for the network
    // below.
    case PT::IS_ORGANIC_PRESUMABLY: map.Set(key, YesNo(adNetworkName.empty())); break;
    case PT::AD_NETWORK: map.Set(key, adNetworkName.empty() ? std::string("N/A") : adNetworkName); break;
    case PT::AD_CAMPAIGN_NAME: map.Set(key, adCampaignName.empty() ? std::string("N/A") : adCampaignName); break;
    case PT::PLAYER_COIN_BALANCE_BEFORE_EVENT: map.Set(key, p ? p->Coin() : 0); break;
    case PT::DYNAMIC_BALANCING: map.Set(key, "NORMAL"); break;
    case PT::NUMBER_OF_ITEMS_USED: map.Set(key, static_cast<int>(box.listUsedBoosterOrder.size())); break;
    // Divides the seconds already rounded up to tens, so 51 seconds become 60 and count as 1
    // minute, while 50 seconds give 0.
    case PT::SESSION_TIME_IN_MINUTES: map.Set(key, SessionTimeInSeconds() / 60); break;
    case PT::PLAYER_SOFT_COIN_BALANCE_BEFORE_EVENT: map.Set(key, p ? p->SoftCoin() : 0); break;
    case PT::PLAYER_LIFE_REMAINS: map.Set(key, p ? p->HeartCount() : 0); break;
    default: break;  // the kinds that add nothing, and the end marker
  }
}

// Handles the kinds that depend on a level number from the caller. Both STAGE kinds have no case
// and add nothing, and the two LEVEL_NUMBER kinds write the same gid under different keys.
void AppEventCommonParameters::SetParamIncGID(ParamMap& map, ParamTypeIncGID type, int gid) {
  const std::string key = AppEventCommonParam::Name(type);
  const int highest = HighestPlayableLevel();
  switch (type) {
    case PG::LEVEL_NUMBER:
    case PG::LEVEL_NUMBER_LAST_PLAYED: map.Set(key, gid); break;
    case PG::LEVEL_GAME_MODE: map.Set(key, GoalTargetName(MapData::GetGoalTarget(gid))); break;
    case PG::LEVEL_PLAY_TYPE: map.Set(key, AppEventManager::GetLevelPlayType(gid)); break;
    // The level counts as a first clear while it is still the highest playable one. The event must
    // therefore be built before CurrentLevelNo moves on; afterwards gid is below the highest and
    // the answer is NO.
    case PG::IS_FIRST_CLEAR: map.Set(key, YesNo(gid == highest)); break;
    // -1 means no level and has to be caught first, since it is below any real level and would
    // otherwise read as YES.
    case PG::IS_THIS_LEVEL_EVER_CLEARED: map.Set(key, gid == -1 ? "N/A" : YesNo(gid < highest)); break;
    default: break;
  }
}

// Either list may be null and is then skipped. The gid matters only to gidTypes, so a caller
// without such kinds can pass any number.
void AppEventCommonParameters::SetCommonParamList(ParamMap& map, const std::vector<ParamType>* types,
                                                  const std::vector<ParamTypeIncGID>* gidTypes, int gid) {
  if (types)
    for (ParamType t : *types) SetParam(map, t);
  if (gidTypes)
    for (ParamTypeIncGID t : *gidTypes) SetParamIncGID(map, t, gid);
}

std::string AppEventCommonParameters::GetPlatformName() {
  switch (engine::Device::StoreMarket()) {
    case 1: return "Mobile Android";
    case 2: return "Mobile iOS";
    case 3: return "Mobile Amazon";
    case 4: return "Mobile OneStore";
    case 5: return "Facebook Canvas";
    default: return "N/A";
  }
}

std::string AppEventCommonParameters::GetCoinCategroyString(CoinCategory category) {
  static const std::array<const char*, 10> kTexts = {
      "N/A",         "In-Game Item",          "Heart",       "Move+",
      "Daily Spin",  "Play Bonus Game",       "Event Popup", "Automatic Popup",
      "Pre Booster", "Daily Bonus Level Game"};
  int i = static_cast<int>(category);
  // Index 0 is left out on purpose of the range, with the same "N/A" that values beyond the table
  // get.
  return i >= 1 && i < static_cast<int>(kTexts.size()) ? kTexts[i] : "N/A";
}

std::string AppEventCommonParameters::GetWhereSceneType(SceneType scene) {
  if (scene == SceneType::Lobby) return "Lobby";
  if (scene == SceneType::Game) return "In-game";
  return "Etc";
}

std::string AppEventCommonParameters::GetBoosterName(BoosterType type) {
  switch (type) {
    case BoosterType::Hammer: return "Magic Hammer";
    case BoosterType::CandyPack: return "Candy Bomb";
    case BoosterType::Shuffle: return "Sweet Shuffle";
    case BoosterType::HBomb: return "H Bomb";
    case BoosterType::VBomb: return "V Bomb";
    case BoosterType::PreRainbow: return "Pre Booster : Rainbow";
    case BoosterType::PreHBomb: return "Pre Booster : 4x1block+2";
    case BoosterType::PreSimpleBomb: return "Pre Booster : 3X3block+2";
    case BoosterType::Move5: return "Move+5";
    case BoosterType::Move1: return "Move+1";
    default: return "NONE";
  }
}

// The None index is settled first, and only there does forStepSpin change the text. Coin, the two
// boosters and the indices 17 to 22 inclusive keep their enum name; the others are lumped together
// as "ETC".
std::string AppEventCommonParameters::GetServerItemRewardType(ServerItemIndex itemIndex, bool forStepSpin) {
  const int i = static_cast<int>(itemIndex);
  if (itemIndex == ServerItemIndex::None) return forStepSpin ? "Feature : Coin Spin" : "None";
  if (itemIndex == ServerItemIndex::Coin || itemIndex == ServerItemIndex::BoosterHammer ||
      itemIndex == ServerItemIndex::BoosterCandyPack || (i >= 17 && i <= 22))
    return EnumName(itemIndex);
  return "ETC";
}

// Counts changes of the UTC date, not spans of 24 hours: from 23:50 to 00:10 the next day is 1,
// though only 20 minutes have passed. A moment in the future gives 0.
int AppEventCommonParameters::GetDurationDays(int64_t unixSeconds) {
  engine::DateTime then = engine::DateTime::FromUnixSeconds(static_cast<double>(unixSeconds));
  engine::DateTime now = engine::Clock::Current().UtcNow();
  if (then >= now || then.Date() == now.Date()) return 0;
  int days = static_cast<int>((now.Date() - then.Date()).Days());
  return days < 0 ? 0 : days;
}

// The same count on local dates. The argument must already be local time, as it is compared
// directly with LocalNow; a UTC value could fall on a neighbouring date. Callers that need to tell
// a future time from today must test for it beforehand.
int AppEventCommonParameters::GetDurationLocalDays(engine::DateTime local) {
  engine::DateTime now = engine::Clock::Current().LocalNow();
  if (local >= now || local.Date() == now.Date()) return 0;
  int days = static_cast<int>((now.Date() - local.Date()).Days());
  return days < 0 ? 0 : days;
}

// A time in the future is not a different day, even when its date differs. For past times the
// answer is true as soon as midnight has passed, and comparing the year and month as well keeps 5
// March apart from 5 April.
bool AppEventCommonParameters::IsDifferentDay(engine::DateTime local) {
  engine::DateTime now = engine::Clock::Current().LocalNow();
  if (local >= now) return false;
  return local.Year() != now.Year() || local.Month() != now.Month() || local.Day() != now.Day();
}

}  // namespace oak

/*
 * Builds analytics events from game state and hands them to the mobile analytics SDK. A typical
 * send method leaves a trace with the installed sink, fills a Builder with standard parameters and
 * its own values, and passes the map to SendAppEvent, which drops it for a flagged or map-tool
 * session. The methods share the static m_TempBox: some only read it, others also advance its
 * counters, so each should be called once per real occurrence. Start loads the saved fail streak,
 * and the game start time must be stamped before a level result asks for the play time.
 */
#include "analytics/app_event_manager.h"

#include <cmath>
#include <exception>
#include <string>

#include "analytics/analytics_sink.h"
#include "analytics/app_event_common_parameters.h"
#include "analytics/mmp_connect_manager.h"
#include "analytics/outside_sdks.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/invariant.h"
#include "engine/platform/prefs.h"
#include "shell/utils.h"

namespace oak {

// One box serves the whole process. Senders read it at the moment of the call, so a field filled
// in afterwards does not reach that event.
AppEventTempBox AppEventManager::m_TempBox;

namespace {

// Registers a hook during static initialisation that puts the shared analytics state back to its
// defaults when the engine resets. The login time and fail streak go with the box, so Start has to
// run again after a reset.
struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] {
      // Assigning a fresh box covers fields added to the type later, without a list to maintain
      // here.
      AppEventManager::m_TempBox = AppEventTempBox{};
      AppEventManager::isCheater = false;
      AppEventManager::IsMapTool = false;
      AppEventCommonParameters::adNetworkName.clear();
      AppEventCommonParameters::adCampaignName.clear();
    });
  }
};
// Exists only for its constructor, which does the registration.
const ResetHook kResetHook;

using PT = AppEventCommonParameters::ParamType;
using PG = AppEventCommonParameters::ParamTypeIncGID;
using Common = AppEventCommonParameters;

// Formats through the engine's invariant helper, the one route for numbers turned into text in
// this code.
std::string Str(int v) { return engine::Invariant::ToString(static_cast<int32_t>(v)); }

// The facade's call trace for the installed sink.
void Trace(const char* name, std::vector<std::pair<std::string, std::string>> params = {}) {
  // Called before SendAppEvent, so the sink is told of a call even when the event itself is then
  // dropped by the cheater or map-tool gate.
  AnalyticsSink::Deliver(AnalyticsReport{name, std::move(params)});
}

// Builds a map from standard kinds and own values in the order given.
class Builder {
 public:
  // The gid is kept for parameters that depend on a level. An event that adds a ParamTypeIncGID
  // kind must pass its gid here, or the parameter is worked out for 0.
  explicit Builder(int gid = 0) : gid_(gid) {}
  // The three overloads are told apart by argument type, and each returns the builder so that
  // calls can be chained.
  Builder& operator()(PT t) {
    Common::SetParam(map_, t);
    return *this;
  }
  // Same as the plain kind, but the lookup also receives the stored gid.
  Builder& operator()(PG t) {
    Common::SetParamIncGID(map_, t, gid_);
    return *this;
  }
  Builder& operator()(const std::string& key, EventParamValue v) {
    map_.Set(key, std::move(v));
    return *this;
  }
  const ParamMap& map() const { return map_; }

 private:
  int gid_;
  ParamMap map_;
};

// Adds up what is left of the level targets. A null array gives 0 whatever n says, and negative
// entries count as 0, so {3, -1, 2} gives 5 and an overshot target cannot hide another one that is
// unfinished.
int Sum(const int* counts, size_t n) {
  int sum = 0;
  for (size_t i = 0; counts && i < n; ++i) sum += counts[i] > 0 ? counts[i] : 0;
  return sum;
}

// Three states: 0 gives "N/A", 1 gives "YES" and every other number, negative ones included, gives
// "NO".
std::string AreaTutorial(int v) { return v == 0 ? "N/A" : v == 1 ? "YES" : "NO"; }

// ITEM_TYPE_USED_1 to _5: the first five used boosters' display names, "NONE" past the list.
void UsedItems(Builder& b) {
  const auto& used = AppEventManager::m_TempBox.listUsedBoosterOrder;
  // n counts from 1 to match the parameter names, hence used[n - 1]. With two boosters used, _1
  // and _2 get names and _3 to _5 get "NONE", so the event has all five keys every time.
  for (size_t n = 1; n <= 5; ++n) {
    b("ITEM_TYPE_USED_" + std::to_string(n), n <= used.size() ? Common::GetBoosterName(used[n - 1]) : "NONE");
  }
}

// May return null when there is no player data yet, so the callers here test the result and fall
// back to a default.
PlayerDataManager* Player() { return PlayerDataManager::Existing(); }

// Gives "None" when the server table is absent or the test is switched off; otherwise group 0 is
// "a" and every other group is "b".
std::string UserTestType() {
  const ServerDataTable* t = ServerDataTable::Existing();
  if (!t || !t->IsEnableABTest) return "None";
  return t->ABTestGroup == 0 ? "a" : "b";
}

// Falls back to level 1 without player data, so events built on it still have a valid-looking gid.
int CurrentLevel() {
  const PlayerDataManager* p = Player();
  return p ? p->CurrentLevelNo : 1;
}

}  // namespace

// ------------------------------------------------------------------ send path

void AppEventManager::SendAppEvent(const std::string& eventName, const ParamMap& parameters) {
  // Checked on each send, so a change of either flag takes effect from the next event.
  if (isCheater || IsMapTool) return;
  try {
    // The caller's map is const, so the client version is added to a copy. Setting it here gives
    // it to every event without each sender having to ask for it.
    ParamMap map = parameters;
    map.Set(AppEventCommonParam::Name(PT::VERSION_MOBILE_CLIENT), Common::ContentVersion());
    static MobileAnalyticsSdk::Params listParameters;  // reused: sends never overlap
    // Cleared before use as well as after, because a send that throws skips the clear at the end
    // and would leave its parameters for the next event. The shared list also means two calls must
    // not run at once.
    listParameters.clear();
    // Values become text at this last step, so senders can set numbers and strings alike.
    for (const auto& [key, value] : map.entries()) listParameters.emplace_back(key, ParamMap::Text(value));
    if (!listParameters.empty()) MobileAnalyticsSdk::Current().LogEvent(eventName, listParameters);
    listParameters.clear();
  } catch (const std::exception& e) {
    engine::Log::Warning("[Analytics] the event " + eventName + " was not sent: " + e.what());
  } catch (...) { engine::Log::Warning("[Analytics] the event " + eventName + " was not sent"); }
}

// Recomputes the flag from the player's booster stock. It starts from false, so a player whose
// counts have dropped is no longer flagged, and no player data means not flagged. A single count
// of 1000 is enough; 999 is not.
void AppEventManager::CheckCheater() {
  isCheater = false;
  const PlayerDataManager* p = Player();
  if (!p) return;
  for (const auto& count : p->BoosterCount) {
    if (static_cast<int>(count) >= 1000) isCheater = true;
  }
}

// Turns an enum identifier into the text sent to analytics. Friend_Help__y__Normal first becomes
// "Friend Help  y  Normal" with double spaces, then "Friend Help - Normal", since each marker
// swallows one space on either side and leaves the other.
std::string AppEventManager::GetLogTypeString(const std::string& enumName) {
  // Tested before any replacement and on the whole name, so only an exact "NULL" is affected.
  if (enumName == "NULL") return "N/A";
  std::string s = enumName;
  // Has to run before the marker replacements, which look for a letter with spaces around it.
  for (char& c : s)
    if (c == '_') c = ' ';
  auto replaceAll = [&s](const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement is not scanned again and the
    // loop ends.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
  };
  replaceAll(" x ", ":");
  replaceAll(" y ", "-");
  replaceAll(" z ", "+");
  // Compares the untouched enumName, because s has lost its underscores by now. With the current
  // level at 15 the result is "Auto Popup : Cleared Level 14": the level just cleared is one below
  // the current one. Without player data the number is 0.
  if (enumName == "Auto_Popup__x__Cleared_Level_") s += Str(CurrentLevel() - 1);
  return s;
}

// Tells only whether there is a level at all: 0 and negative gids give "N/A", all others "Normal".
std::string AppEventManager::GetLevelPlayType(int gid) { return gid <= 0 ? "N/A" : "Normal"; }

// Loads the start values of a login into the box. The fail streak comes from saved preferences,
// with 0 when none is stored, and is what the no-more-hearts event reports.
void AppEventManager::Start() {
  m_TempBox.startTimeAfterLogin = engine::Clock::Current().UtcNowSeconds();
  m_TempBox.countFailStreak = engine::Prefs::GetInt("CountFailStreak", 0);
}

// Gives the time since the game start, rounded to whole seconds. It relies on dateTimeGameStart
// holding UTC milliseconds, the same unit and zone as UtcNowMs.
int AppEventManager::PlayTimeInSeconds() {
  const int64_t ms = engine::Clock::Current().UtcNowMs() - m_TempBox.dateTimeGameStart;
  float tens = static_cast<float>(ms) / 1000.0f / 10.0f;
  // Keeps one decimal of a count of ten-second units, which is the nearest second. 47600 ms is
  // 4.76 tens, rounded to 4.8, and so 48 seconds; 47400 ms gives 4.7 and 47.
  float rounded = std::round(tens * 10.0f) / 10.0f;
  int seconds = static_cast<int>(rounded * 10.0f);
  // A clock set back during play would give a negative time, which is reported as 0.
  return seconds < 0 ? 0 : seconds;
}

// Clears the stored first-day mark once a day or more has passed by Utils::GetDurationDay. The
// preference holds Unix seconds, and 0 means there is nothing to check, so later calls return at
// once.
void AppEventManager::CheckSingularD1() {
  int first = engine::Prefs::GetInt("D1CheckDay", 0);
  if (first == 0) return;
  // Built as local time to be compared with LocalNow on the same footing.
  engine::DateTime start = engine::DateTime::FromUnixSeconds(first, engine::DateTimeKind::Local);
  if (Utils::GetDurationDay(start, engine::Clock::Current().LocalNow()) > 0) engine::Prefs::SetInt("D1CheckDay", 0);
}

// ------------------------------------------------------------------ session

void AppEventManager::SendAppEventPlayerSessionStart(int durationHour, SessionStartedAs sessionStartedAs) {
  Trace("SendAppEventPlayerSessionStart", {{"duration", Str(durationHour)}});
  // Refreshes the cheater flag before anything is sent, so this event already obeys it. The result
  // then holds for the following events until the next session start or a reset.
  CheckCheater();
  PlayerDataManager* p = Player();
  Builder b;
  b(PT::PLATFORM)(PT::OS_VERSION)(PT::DEVICE_MODEL)(PT::SCREEN_RESOLUTION)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(
      PT::PLAYER_TOTAL_PURCHASE_COUNT)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_DAYS_SINCE_LAST_PURCHASE)(
      PT::PLAYER_DAYS_SINCE_LAST_LOGIN)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PT::IS_FIRST_SESSION)(
      PT::DID_PLAYER_EVER_PAY)(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY);
  // The caller supplies the hours, so they can differ from what the standard parameter of the same
  // name would give.
  b("PLAYER_HOURS_SINCE_LAST_SESSION_END", durationHour);
  b("SESSION_STARTED_AS", GetLogTypeString(EnumName(sessionStartedAs)));
  // The advert count falls back to 0 without player data.
  b("PLAYER_TOTAL_ADS_COUNT", p ? p->AdsCount() : 0);
  SendAppEvent("PLAYER_SESSION_START_M", b.map());
}

// Carries only standard parameters, so what it reports depends on the advert network and campaign
// names being filled in before the call.
void AppEventManager::SendAppEventPlayerADSource() {
  Trace("SendAppEventPlayerADSource");
  Builder b;
  b(PT::IS_ORGANIC_PRESUMABLY)(PT::AD_NETWORK)(PT::AD_CAMPAIGN_NAME)(PT::PLATFORM)(PT::DID_PLAYER_EVER_PAY);
  SendAppEvent("SEGMENT_UA_SOURCE_M", b.map());
}

// A snapshot made wholly of standard parameters; nothing is passed in, so the values are those at
// the time of the call.
void AppEventManager::SendAppEventDailyPlayerStatus() {
  Trace("SendAppEventDailyPlayerStatus");
  Builder b;
  b(PT::PLATFORM)(PT::PLAYER_COIN_BALANCE_BEFORE_EVENT)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(
      PT::PLAYER_TOTAL_PURCHASE_COUNT)(PT::PLAYER_AVERAGE_PRICE_PER_PURCHASE)(PT::PLAYER_DAYS_SINCE_LAST_PURCHASE)(
      PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PT::DID_PLAYER_EVER_PAY)(
      PT::PLAYER_ITEM_REMAINS_MAGICHAMMER)(PT::PLAYER_ITEM_REMAINS_CANDYBOMB)(PT::PLAYER_NUMBER_OF_GAME_FRIENDS)(
      PT::PLAYER_DAYS_SINCE_LAST_SESSION_END)(PT::PLAYER_RESOURCE_REMAINS_WATER)(PT::PLAYER_RESOURCE_REMAINS_STARCANDY);
  SendAppEvent("DAILY_PLAYER_STATUS_M_2", b.map());
}

// Reports the time since the previous call and starts the next interval. Call it on leaving a
// place, with the scene just left, or the time is credited to the wrong one.
void AppEventManager::SendAppEventTimeSpent(SceneType sceneTypeWhere, int gid) {
  const char* where = sceneTypeWhere == SceneType::Lobby  ? "Lobby"
                      : sceneTypeWhere == SceneType::Game ? "Game"
                                                          : "Other";
  Trace("SendAppEventTimeSpent", {{"where", where}, {"gid", Str(gid)}});
  engine::DateTime now = engine::Clock::Current().LocalNow();
  const int64_t seconds = (now - m_TempBox.dateTimeSpendStart).TotalMilliseconds() / 1000;
  // Moved forward before the range check, so a dropped interval is not added to the next one.
  m_TempBox.dateTimeSpendStart = now;
  // Accepts 0 to 599 seconds. An interval of 599900 ms is cut to 599 and sent, while 600000 ms
  // gives 600 and is dropped, as is a span of a second or more below zero after the clock was set
  // back.
  if (seconds < 0 || seconds > 599) return;
  Builder b(gid);
  b("TIME_SPENT_IN_SECOND", static_cast<int>(seconds));
  b("WHERE", Common::GetWhereSceneType(sceneTypeWhere));
  b(PT::ORIENTATION)(PG::LEVEL_NUMBER)(PG::LEVEL_PLAY_TYPE)(PT::DID_PLAYER_EVER_PAY)(PT::PLAYER_DAYS_SINCE_INSTALL)(
      PT::PLAYER_DAYS_SINCE_LAST_PURCHASE)(PT::PLAYER_DAYS_SINCE_LAST_LOGIN)(PT::PLATFORM);
  SendAppEvent("TIME_SPENT_M_2", b.map());
}

// Takes no gid because it concerns an episode's assets rather than a level; the episode and retry
// count are sent as given.
void AppEventManager::SendAppEventDebugFailedLoadAssetBundleAtTitleScreen(int episode, int retryCount) {
  Trace("SendAppEventDebugFailedLoadAssetBundleAtTitleScreen");
  Builder b;
  b(PT::DID_PLAYER_EVER_PAY)(PT::PLATFORM)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(
      PT::SESSION_COUNT_PLAY)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PT::VERSION_MOBILE_CLIENT);
  b("EP_INDEX", episode)("RETRY_COUNT", retryCount);
  SendAppEvent("FAILED_LOAD_ASSET_BUNDLE", b.map());
}

// ------------------------------------------------------------------ levels

void AppEventManager::SendAppEventLevelStart(int gid, int prevPlayCount, int prevClearCount, int prevFailCount,
                                             int prevStar, int prevHighScore) {
  Trace("SendAppEventLevelStart", {{"gid", Str(gid)},
                                   {"prevPlayCount", Str(prevPlayCount)},
                                   {"prevClearCount", Str(prevClearCount)},
                                   {"prevFailCount", Str(prevFailCount)},
                                   {"prevStar", Str(prevStar)},
                                   {"prevHighScore", Str(prevHighScore)}});
  Builder b(gid);
  b(PG::LEVEL_NUMBER)(PG::LEVEL_GAME_MODE)(PG::LEVEL_PLAY_TYPE)(PT::PLATFORM);
  b("PREVIOUSLY_PLAYED_COUNT", prevPlayCount)("PREVIOUSLY_CLEARED_COUNT", prevClearCount)(
      "PREVIOUSLY_FAIL_COUNT", prevFailCount)("PREVIOUS_RECORD_NUMBER_OF_STARS", prevStar)("PREVIOUS_RECORD_HIGH_SCORE",
                                                                                           prevHighScore);
  b(PT::PLAYER_HEART_REMAINS)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY)(
      PT::PLAYER_COIN_BALANCE_BEFORE_EVENT);
  SendAppEvent("LEVEL_STARTED_M", b.map());
}

// The earlier play count, fail count and stars are read from the box, so they must still hold the
// values from before this game when this runs. Updating them first would count the current clear
// as history.
void AppEventManager::SendAppEventLevelClear(int gid, int getStarCount, int getScore, int remainMoveCount) {
  Trace(
      "SendAppEventLevelClear",
      {{"gid", Str(gid)}, {"star", Str(getStarCount)}, {"score", Str(getScore)}, {"remainMove", Str(remainMoveCount)}});
  const AppEventTempBox& box = m_TempBox;
  Builder b(gid);
  b(PG::LEVEL_NUMBER)(PG::LEVEL_GAME_MODE)(PG::IS_FIRST_CLEAR)(PG::LEVEL_PLAY_TYPE);
  b("GAME_RESULT_NUMBER_OF_STARS", getStarCount)("GAME_RESULT_SCORE", getScore);
  b("PREVIOUSLY_PLAYED_COUNT", box.prevGamePlayCount)("PREVIOUSLY_FAIL_COUNT", box.prevGameFailCount)(
      "PREVIOUS_RECORD_NUMBER_OF_STARS", box.prevGameStar);
  // Measured at the time of the call, so delay between the end of the game and this report is
  // counted as play time.
  b("PLAYTIME_IN_SECONDS", PlayTimeInSeconds())("NUMBER_OF_MOVES_LEFT", remainMoveCount);
  b(PT::NUMBER_OF_ITEMS_USED);
  UsedItems(b);
  b(PT::PLAYER_HEART_REMAINS)(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY);
  b("AREA_TUTORIAL", AreaTutorial(box.didAreaTutorialPlay));
  SendAppEvent("LEVEL_CLEARED_M", b.map());
}

// Close to the clear event, but with the high-score verdict in place of the play time and the
// tutorial state.
void AppEventManager::SendAppEventLevelClearScore(int gid, int getStarCount, int getScore, int remainMoveCount) {
  Trace(
      "SendAppEventLevelClearScore",
      {{"gid", Str(gid)}, {"star", Str(getStarCount)}, {"score", Str(getScore)}, {"remainMove", Str(remainMoveCount)}});
  const AppEventTempBox& box = m_TempBox;
  Builder b(gid);
  b(PG::LEVEL_NUMBER)(PG::LEVEL_PLAY_TYPE)(PG::LEVEL_GAME_MODE)(PG::IS_FIRST_CLEAR);
  b("GAME_RESULT_NUMBER_OF_STARS", getStarCount)("GAME_RESULT_SCORE", getScore);
  b("PREVIOUSLY_PLAYED_COUNT", box.prevGamePlayCount)("PREVIOUSLY_FAIL_COUNT", box.prevGameFailCount)(
      "PREVIOUS_RECORD_NUMBER_OF_STARS", box.prevGameStar);
  // An earlier best of 0 means there is nothing to beat and gives "N/A". With a best of 5000, a
  // score of 5001 gives "YES" and an equal 5000 gives "NO".
  b("IS_HIGH_SCORE", box.prevGameBestScore == 0 ? "N/A" : box.prevGameBestScore < getScore ? "YES" : "NO");
  b("NUMBER_OF_MOVES_LEFT", remainMoveCount);
  b(PT::NUMBER_OF_ITEMS_USED);
  UsedItems(b);
  b(PT::PLAYER_HEART_REMAINS)(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY);
  SendAppEvent("LEVEL_CLEAR_SCORE_M", b.map());
}

void AppEventManager::SendAppEventLevelFail(int gid, int getStarCount, int getScore, int remainMoveCount,
                                            const int* countOfEachTargetRemainCount, size_t n) {
  // Computed once so the trace and the event show the same number of remaining targets.
  const int left = Sum(countOfEachTargetRemainCount, n);
  Trace("SendAppEventLevelFail", {{"gid", Str(gid)},
                                  {"star", Str(getStarCount)},
                                  {"score", Str(getScore)},
                                  {"remainMove", Str(remainMoveCount)},
                                  {"remainGoal", Str(left)}});
  const AppEventTempBox& box = m_TempBox;
  Builder b(gid);
  b(PG::LEVEL_NUMBER)(PG::LEVEL_GAME_MODE)(PG::LEVEL_PLAY_TYPE);
  b("LEVEL_OBJECTIVE_LEFT", left);
  b(PT::NUMBER_OF_ITEMS_USED);
  b("GAME_RESULT_SCORE", getScore)("PLAYTIME_IN_SECONDS", PlayTimeInSeconds())("NUMBER_OF_MOVES_LEFT", remainMoveCount);
  // Here -1 means the player quit, 0 means the player did not, and any other value is reported as
  // a quit in order to retry.
  b("DID_PLAYER_QUIT", box.didPlayerQuit == -1 ? "YES" : box.didPlayerQuit == 0 ? "NO" : "YES-retry");
  b("AREA_TUTORIAL", AreaTutorial(box.didAreaTutorialPlay));
  b(PT::PLAYER_HEART_REMAINS)(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY);
  SendAppEvent("LEVEL_FAILED_M", b.map());
}

void AppEventManager::SendAppEventLevelResetWithoutUsingMove(int gid) {
  Trace("SendAppEventLevelResetWithoutUsingMove", {{"gid", Str(gid)}});
  Builder b(gid);
  b(PT::PLATFORM)(PT::PLAYER_HEART_REMAINS)(PT::DID_PLAYER_EVER_PAY)(PT::PLAYER_DAYS_SINCE_INSTALL)(
      PT::PLAYER_DAYS_SINCE_LAST_SESSION_END)(PG::LEVEL_NUMBER)(PG::LEVEL_GAME_MODE)(
      PT::PLAYER_COIN_BALANCE_BEFORE_EVENT);
  SendAppEvent("LEVEL_RESET_WITHOUT_USING_MOVE_M", b.map());
}

// The caller passes the shuffle count for the whole game together with how it ended, so one event
// sums up one game.
void AppEventManager::SendAppEventShuffleOccurred(int gid, bool isClearStage, int shuffleCount) {
  Trace("SendAppEventShuffleOccurred",
        {{"gid", Str(gid)}, {"clear", isClearStage ? "1" : "0"}, {"count", Str(shuffleCount)}});
  Builder b(gid);
  b(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY)(PG::LEVEL_NUMBER)(PG::LEVEL_PLAY_TYPE)(PG::LEVEL_GAME_MODE)(
      PG::IS_THIS_LEVEL_EVER_CLEARED);
  b("HOW_MANY_TIMES", shuffleCount)("DID_CLEAR", isClearStage ? "YES" : "NO");
  b(PT::NUMBER_OF_ITEMS_USED);
  SendAppEvent("MISC_SHUFFLE_OCCURRED_M", b.map());
}

// Reports the special-block counters through the trace only. No map is built and SendAppEvent is
// not called, so the cheater and map-tool gate plays no part.
void AppEventManager::SendAppEventCreateSpecialBlock(int gid, bool isClearStage) {
  const AppEventTempBox& t = m_TempBox;
  Trace("SendAppEventCreateSpecialBlock", {{"gid", Str(gid)},
                                           {"clear", isClearStage ? "1" : "0"},
                                           {"2x2", Str(t.howManyMakeBlock2x2)},
                                           {"3x3", Str(t.howManyMakeBlock3x3)},
                                           {"4x1", Str(t.howManyMakeBlock4x1)},
                                           {"5x1", Str(t.howManyMakeBlock5x1)}});
}

void AppEventManager::SendAppEventMISCUnMatchedMove(ResultReason resultReason, int gid) {
  const int count = m_TempBox.GameUnMatchedMoveBlockCount;
  Trace("SendAppEventMISCUnMatchedMove",
        {{"reason", Str(static_cast<int>(resultReason))}, {"gid", Str(gid)}, {"count", Str(count)}});
  // The trace above still records a count of zero, but a game without unmatched moves produces no
  // event.
  if (count <= 0) return;
  Builder b(gid);
  b("HOW_MANY_TIMES", count);
  // Only the manual quit button and a clear are told apart; every other reason is reported as
  // "Failed".
  b("FINISHED_LEVEL_AS", resultReason == ResultReason::UserManualQuitButton ? "Dropped"
                         : resultReason == ResultReason::Clear              ? "Cleared"
                                                                            : "Failed");
  b(PG::LEVEL_NUMBER)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE);
  b("USED_HOW_MANY_MOVES", m_TempBox.UsedMoveCount);
  b(PT::PLAYER_DAYS_SINCE_LAST_LOGIN)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(PT::PLAYER_TOTAL_PURCHASE_COUNT);
  SendAppEvent("MISC_PERFORM_UNMATCHED_MOVE_M", b.map());
}

// ------------------------------------------------------------------ in-game items

void AppEventManager::SendAppEventInGameItemUsed(int gid, int prevNumOfItem, BoosterType itemType, int givenMoveCount,
                                                 int remainMoveCount, const int* countOfEachTargetRemainCount,
                                                 size_t n) {
  Trace("SendAppEventInGameItemUsed", {{"gid", Str(gid)},
                                       {"item", EnumName(itemType)},
                                       {"levelMoves", Str(givenMoveCount)},
                                       {"movesLeft", Str(remainMoveCount)}});
  AppEventTempBox& box = m_TempBox;
  box.TotalSpendInGameItemsCount += 1;
  Builder b(gid);
  b("ITEM_TYPE", Common::GetBoosterName(itemType));
  b(PG::LEVEL_NUMBER)(PT::DYNAMIC_BALANCING)(PG::LEVEL_PLAY_TYPE)(PG::LEVEL_GAME_MODE);
  // Read before the increment below, so it leaves out the current use: the first item of a level
  // reports 0 and the second reports 1.
  b("NUMBER_OF_THIS_ITEM_IN_STOCK", prevNumOfItem)("NUMBER_OF_ITEMS_ALREADY_USED", box.NumOfItemsAlreadyUsedInLevel);
  // Still the previous item at this point, given by its identifier rather than its display name.
  b("ITEM_TYPE_USED_RIGHT_BEFORE", EnumName(box.itemTypeUsedRightBefore));
  b("LEVEL_OBJECTIVE_LEFT", Sum(countOfEachTargetRemainCount, n))("NUMBER_OF_MOVES_GIVEN", givenMoveCount)(
      "NUMBER_OF_MOVES_LEFT", remainMoveCount);
  b(PT::PLAYER_HEART_REMAINS)(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY);
  box.NumOfItemsAlreadyUsedInLevel += 1;
  SendAppEvent("ITEM_INGAME_USED_M", b.map());
  // Set last, since setting it before the map was built would make each item its own predecessor.
  box.itemTypeUsedRightBefore = itemType;
}

// The price is accepted but not reported, so changing it has no effect on the event.
void AppEventManager::SendAppEventInGameItemEarned(BoosterType itemType, ItemEarnedBy earnedBy, int NumOfEarnedItem,
                                                   int /*price*/, int prevNumOfItem) {
  Trace("SendAppEventInGameItemEarned");
  Builder b;
  b("ITEM_TYPE", Common::GetBoosterName(itemType))("HOW_MANY_ITEMS", NumOfEarnedItem)(
      "EARNED_BY", GetLogTypeString(EnumName(earnedBy)))("NUMBER_OF_THIS_ITEM_IN_STOCK", prevNumOfItem);
  b(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY);
  SendAppEvent("INGAME_ITEM_EARNED_M", b.map());
}

namespace {
// Shared by the two pre-booster events so that their player parameters stay alike.
void PreBoosterParams(Builder& b) {
  b(PT::PLAYER_HEART_REMAINS)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::DID_PLAYER_EVER_PAY)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR);
}
}  // namespace

void AppEventManager::SendAppEventPreBoosterUsed(int gid, int boosterTypeIndex) {
  Trace("SendAppEventPreBoosterUsed", {{"gid", Str(gid)}, {"slot", Str(boosterTypeIndex)}});
  Builder b(gid);
  PreBoosterParams(b);
  // The index is the slot number, counted from 0. A slot other than 0, 1 or 2 is sent with an
  // empty type instead of being dropped.
  b("BOOSTER_TYPE", boosterTypeIndex == 0   ? "+3 MOVE"
                    : boosterTypeIndex == 1 ? "2*2 block +2"
                    : boosterTypeIndex == 2 ? "3*3 block +2"
                                            : "");
  b(PG::LEVEL_NUMBER);
  SendAppEvent("PREBOOSTER_USED", b.map());
}

// Unlike the used event, this one takes the booster text ready-made, so the caller has to keep the
// two wordings in line.
void AppEventManager::SendAppEventPreBoosterPurchased(int gid, const std::string& boosterType) {
  Trace("SendAppEventPreBoosterPurchased");
  Builder b(gid);
  PreBoosterParams(b);
  b("BOOSTER_TYPE", boosterType);
  b(PG::LEVEL_NUMBER);
  SendAppEvent("PREBOOSTER_PURCHASED", b.map());
}

void AppEventManager::SendAppEventMovePackPurchased(BoosterType type, int gid, int movePackPriceCoin, int continueCount,
                                                    int userCoinBefore, int userCoinAfter,
                                                    const int* countOfEachTargetRemainCount, size_t n) {
  Trace("SendAppEventMovePackPurchased", {{"moves", type == BoosterType::Move1 ? "1" : "5"},
                                          {"gid", Str(gid)},
                                          {"price", Str(movePackPriceCoin)},
                                          {"continue", Str(continueCount)},
                                          {"before", Str(userCoinBefore)},
                                          {"after", Str(userCoinAfter)}});
  const AppEventTempBox& box = m_TempBox;
  Builder b(gid);
  // Only Move1 reads as one move; any other type is described as five. Move5 at a price of 90
  // gives "5 Moves for 90 Coins".
  b("SPECIFIC_TYPE",
    std::string(type == BoosterType::Move1 ? "1 Moves for " : "5 Moves for ") + Str(movePackPriceCoin) + " Coins");
  // continueCount holds the purchases before this one, so the first is passed as 0 and reported as
  // 1.
  b("PRICE_IN_COINS", movePackPriceCoin)("PURCHASE_COUNT_INCLUDING_THIS", continueCount + 1);
  b(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY);
  b("PLAYER_COIN_BALANCE_BEFORE_EVENT", userCoinBefore)("PLAYER_COIN_BALANCE_AFTER_EVENT", userCoinAfter);
  b(PT::PLAYER_HEART_REMAINS)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(
      PT::PLAYER_TOTAL_PURCHASE_COUNT)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PG::LEVEL_NUMBER)(PG::LEVEL_GAME_MODE)(
      PG::LEVEL_PLAY_TYPE);
  b("LEVEL_OBJECTIVE_LEFT", Sum(countOfEachTargetRemainCount, n));
  int spent = 0;
  // Counts the boosters used so far but skips the move packs, which share the same list. Hammer,
  // Move5, HBomb gives 2.
  for (BoosterType t : box.listUsedBoosterOrder) spent += t != BoosterType::Move5 && t != BoosterType::Move1 ? 1 : 0;
  b("COUNT_ALREADY_SPENT_INGAME_ITEM", spent);
  // The game-over popup is the one open while its continue is bought; the winning-streak
  // variant is not built, so the game-over screen always reads as the plain one.
  b("THROUGH_WHERE", box.isPurchaseInGameOver ? "Game Over Screen - Only 1 left" : "Ingame Icon");
  b("MOVE_PACK_PURCHASED_POPUP_TYPE", box.isPurchaseInGameOver ? "Just One" : "More than one");
  SendAppEvent("MOVE_PACK_PURCHASED_M", b.map());
}

// ------------------------------------------------------------------ currencies and hearts

namespace {
// The common tail of the two currency-earned events. It includes a parameter that depends on the
// level, so the builder passed in must carry the gid.
void EarnedParams(Builder& b) {
  b(PT::PLAYER_HEART_REMAINS)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(PT::PLAYER_TOTAL_PURCHASE_COUNT)(
      PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_DAYS_SINCE_LAST_LOGIN)(PG::IS_THIS_LEVEL_EVER_CLEARED)(
      PT::PLAYER_LEVEL_HIGHEST_PLAYABLE);
}
}  // namespace

// The balances before and after are sent as given and not checked against getCoin, so the caller
// must take them around the actual change.
void AppEventManager::SendAppEventCoinEarned(int gid, int userCoinBefore, int getCoin, int userCoinAfter,
                                             ItemEarnedBy rewardEarnedBy) {
  Trace("SendAppEventCoinEarned");
  Builder b(gid);
  b("PLAYER_COIN_BALANCE_BEFORE_EVENT", userCoinBefore)("PLAYER_COIN_BALANCE_AFTER_EVENT", userCoinAfter);
  EarnedParams(b);
  b("HOW_MANY_COINS", getCoin)("EARNED_BY", GetLogTypeString(EnumName(rewardEarnedBy)));
  SendAppEvent("COIN_EARNED_M", b.map());
}

// Mirrors the coin event under separate keys, so the two currencies do not mix in reports.
void AppEventManager::SendAppEventSoftCoinEarned(int gid, int userSoftCoinBefore, int getSoftCoin,
                                                 int userSoftCoinAfter, ItemEarnedBy rewardEarnedBy) {
  Trace("SendAppEventSoftCoinEarned");
  Builder b(gid);
  b("PLAYER_SOFT_COIN_BALANCE_BEFORE_EVENT", userSoftCoinBefore)("PLAYER_SOFT_COIN_BALANCE_AFTER_EVENT",
                                                                 userSoftCoinAfter);
  EarnedParams(b);
  b("HOW_MANY_SOFT_COINS", getSoftCoin)("EARNED_BY", GetLogTypeString(EnumName(rewardEarnedBy)));
  SendAppEvent("SOFT_COIN_EARNED_M", b.map());
}

void AppEventManager::SendAppEventCoinConsumed(int usedCoin, int gid, int userCoinBefore, int userCoinAfter,
                                               CoinCategory byWhere, const std::string& specific_type, int iid) {
  Trace("SendAppEventCoinConsumed", {{"price", Str(usedCoin)},
                                     {"gid", Str(gid)},
                                     {"before", Str(userCoinBefore)},
                                     {"after", Str(userCoinAfter)},
                                     {"what", specific_type}});
  // Adds to the running total before the event is built, and does so even when the send is then
  // dropped. Calling this twice for one purchase would count the coins twice.
  m_TempBox.TotalSpentCoin += usedCoin;
  Builder b(gid);
  b(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(
      PT::PLAYER_TOTAL_PURCHASE_COUNT)(PG::LEVEL_NUMBER);
  b("PLAYER_COIN_BALANCE_BEFORE_EVENT", userCoinBefore)("PLAYER_COIN_BALANCE_AFTER_EVENT", userCoinAfter);
  b(PT::PLAYER_HEART_REMAINS)(PG::IS_THIS_LEVEL_EVER_CLEARED);
  // The item number is appended to the description, so "Hammer" with iid 12 is sent as "Hammer
  // (12)" and two items with the same text can be told apart.
  b("CATEGORY", Common::GetCoinCategroyString(byWhere))("SPECIFIC_TYPE", specific_type + " (" + Str(iid) + ")")(
      "HOW_MANY_COINS", usedCoin);
  b(PT::WHERE)(PT::SESSION_TIME_IN_SECONDS)(PT::SESSION_COUNT_PLAY)(PT::SESSION_COUNT_CLEAR)(PT::SESSION_COUNT_FAIL)(
      PG::LEVEL_PLAY_TYPE);
  SendAppEvent("COIN_CONSUMED_M", b.map());
}

// Not tied to a level, so the builder keeps its default gid and only plain parameters are added.
void AppEventManager::SendAppEventHeartEarned(int getHeart, ItemEarnedBy earnedBy) {
  Trace("SendAppEventHeartEarned");
  Builder b;
  b("EARNED_BY", GetLogTypeString(EnumName(earnedBy)))("HOW_MANY_HEARTS", getHeart);
  b(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::SESSION_COUNT_PLAY)(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY);
  SendAppEvent("HEART_EARNED", b.map());
}

void AppEventManager::SendAppEventHeartConsumed(PlayerAction playerAction, int gid) {
  Trace("SendAppEventHeartConsumed");
  Builder b(gid);
  b("PLAYER_ACTION", GetLogTypeString(EnumName(playerAction)));
  b(PG::LEVEL_NUMBER)(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY)(PT::PLAYER_TOTAL_PURCHASE_COUNT);
  SendAppEvent("HEART_CONSUMED", b.map());
}

void AppEventManager::SendAppEventHeartNoMoreHearts(int lastPlayedLevel) {
  Trace("SendAppEventHeartNoMoreHearts");
  // The last played level is used as the gid, which is where LEVEL_NUMBER_LAST_PLAYED takes its
  // level from.
  Builder b(lastPlayedLevel);
  b(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(PT::PLAYER_TOTAL_PURCHASE_COUNT)(PT::PLAYER_DAYS_SINCE_INSTALL)(
      PT::PLAYER_DAYS_SINCE_LAST_PURCHASE)(PT::PLAYER_DAYS_SINCE_LAST_LOGIN)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(
      PG::LEVEL_NUMBER_LAST_PLAYED);
  b("COUNT_FAIL_STREAK", m_TempBox.countFailStreak);
  b(PT::SESSION_TIME_IN_SECONDS)(PT::SESSION_COUNT_PLAY)(PT::SESSION_COUNT_CLEAR)(PT::SESSION_COUNT_FAIL);
  SendAppEvent("LIFE_NO_MORE_HEARTS", b.map());
}

// ------------------------------------------------------------------ purchases and the shop

namespace {
// Looks at the stored pay count, so purchase events must be sent before the new purchase is added
// to it; afterwards even a first purchase reads "NO". Missing player data counts as no purchase
// and gives "YES".
std::string FirstTime() {
  const PlayerDataManager* p = Player();
  return (p ? p->PayCount : 0) == 0 ? "YES" : "NO";
}
}  // namespace

void AppEventManager::SendAppEventCoinPurchased(int gid, int userCoinBefore, int getCoin, float priceDollar,
                                                CoinPurchasedProductType coinPurchasedProductType) {
  Trace("SendAppEventCoinPurchased");
  Builder b(gid);
  b(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY);
  b("PLAYER_COIN_BALANCE_BEFORE_EVENT", userCoinBefore);
  b(PT::PLAYER_HEART_REMAINS)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(PT::PLAYER_TOTAL_PURCHASE_COUNT)(
      PT::PLAYER_DAYS_SINCE_LAST_LOGIN)(PT::PLAYER_DAYS_SINCE_LAST_PURCHASE)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(
      PG::LEVEL_NUMBER);
  b("HOW_MANY_COINS", getCoin)("PRICE_IN_DOLLAR", priceDollar);
  b(PT::NEEDED_COINS_FOR_WHAT)(PT::WHERE);
  b("PRODUCT_TYPE", GetLogTypeString(EnumName(coinPurchasedProductType)))("IS_FIRST_TIME_PURCHASE", FirstTime());
  b(PT::SESSION_TIME_IN_SECONDS)(PT::SESSION_COUNT_CLEAR)(PT::SESSION_COUNT_FAIL);
  SendAppEvent("COIN_PURCHASED_M", b.map());
}

void AppEventManager::SendAppEventPurchased(int gid, int userCoinBefore, int getCoin, float priceDollar,
                                            CoinPurchasedProductType coinPurchasedProductType,
                                            CoinShopPageExpandedType pageExpanded) {
  Trace("SendAppEventPurchased");
  Builder b(gid);
  b("PLAYER_COIN_BALANCE_BEFORE_EVENT", userCoinBefore);
  b(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(PT::PLAYER_TOTAL_PURCHASE_COUNT)(PT::PLAYER_DAYS_SINCE_LAST_SESSION_END)(
      PT::PLAYER_DAYS_SINCE_LAST_PURCHASE)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE);
  b("HOW_MANY_COINS", getCoin)("PRICE_IN_DOLLAR", priceDollar);
  b(PT::NEEDED_COINS_FOR_WHAT)(PT::WHERE);
  // The product name is turned into spaced text, while the page state is sent as the raw
  // identifier. The test group is added so purchases can be compared with the SHOP_ENTER event,
  // which carries the same key.
  b("PRODUCT_TYPE", GetLogTypeString(EnumName(coinPurchasedProductType)))("IS_FIRST_TIME_PURCHASE", FirstTime())(
      "SHOP_PAGE_EXPANDED", EnumName(pageExpanded))("USER_TEST_TYPE", UserTestType());
  b(PT::PLATFORM);
  SendAppEvent("PURCHASES_M", b.map());
}

// Does not check that this really is the first purchase; the caller decides when to send it.
void AppEventManager::SendAppEventFirstTimePurchase(int gid, int userCoinBefore, int getCoin, float priceDollar,
                                                    CoinPurchasedProductType coinPurchasedProductType) {
  Trace("SendAppEventFirstTimePurchase");
  Builder b(gid);
  b(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY);
  b("PLAYER_COIN_BALANCE_BEFORE_EVENT", userCoinBefore);
  b(PT::PLAYER_HEART_REMAINS)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_DAYS_SINCE_LAST_LOGIN)(
      PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PG::LEVEL_NUMBER);
  b("HOW_MANY_COINS", getCoin)("PRICE_IN_DOLLAR", priceDollar);
  b(PT::NEEDED_COINS_FOR_WHAT)(PT::WHERE);
  b("PRODUCT_TYPE", GetLogTypeString(EnumName(coinPurchasedProductType)));
  b(PT::SESSION_TIME_IN_SECONDS)(PT::SESSION_COUNT_PLAY)(PT::SESSION_COUNT_CLEAR)(PT::SESSION_COUNT_FAIL);
  SendAppEvent("FIRST_TIME_PURCHASE_M", b.map());
}

void AppEventManager::SendAppEventPurchaseFunnelConfirmed(PurchaseTypeOfPopup popupType, int userCoinBefore,
                                                          float priceDollar, int popupOpenDurationTimeSec) {
  Trace("SendAppEventPurchaseFunnelConfirmed");
  // Stamps the time of this funnel step in the box, before the gate, so the stamp moves even if
  // the event is dropped. The elapsed time reported below comes from the argument, not from this
  // stamp.
  m_TempBox.PurchaseFunnelStepElapsedTime = engine::Clock::Current().LocalNow();
  Builder b;
  b(PT::WHERE)(PT::NEEDED_COINS_FOR_WHAT)(PT::PLATFORM)(PT::PLAYER_HEART_REMAINS)(PT::PLAYER_DAYS_SINCE_INSTALL)(
      PT::PLAYER_DAYS_SINCE_LAST_PURCHASE)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PT::SESSION_TIME_IN_SECONDS);
  b("TYPE_OF_POPUP", GetLogTypeString(EnumName(popupType)))("PLAYER_COIN_BALANCE_BEFORE_EVENT", userCoinBefore)(
      "PRICE_IN_DOLLAR", priceDollar)("TIME_ELAPSED_SINCE_LAST_STEP_IN_SEC", popupOpenDurationTimeSec);
  SendAppEvent("PURCHASE_FUNNEL_CONFIRMED_M_1", b.map());
}

void AppEventManager::SendAppEventPurchaseFunnelPopupShown(PurchaseTypeOfPopup popupType) {
  Trace("SendAppEventPurchaseFunnelPopupShown");
  // Showing a popup starts a new step, so the stamp left by an earlier popup is overwritten.
  m_TempBox.PurchaseFunnelStepElapsedTime = engine::Clock::Current().LocalNow();
  Builder b;
  b(PT::WHERE)(PT::NEEDED_COINS_FOR_WHAT)(PT::PLATFORM)(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY)(
      PT::PLAYER_HEART_REMAINS)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_DAYS_SINCE_LAST_PURCHASE)(
      PT::PLAYER_LEVEL_HIGHEST_PLAYABLE);
  b("TYPE_OF_POPUP", GetLogTypeString(EnumName(popupType)));
  b(PT::PLAYER_COIN_BALANCE_BEFORE_EVENT);
  SendAppEvent("PURCHASE_FUNNEL_POPUP_SHOWN_M_1", b.map());
}

void AppEventManager::SendAppEventShopEnter() {
  Trace("SendAppEventShopEnter");
  // No gid is passed in, so the player's current level stands in for it and feeds LEVEL_NUMBER.
  Builder b(CurrentLevel());
  b(PT::DID_PLAYER_EVER_PAY)(PT::PLATFORM)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(
      PT::PLAYER_DAYS_SINCE_LAST_PURCHASE)(PT::VERSION_MOBILE_CLIENT)(PG::LEVEL_NUMBER);
  b("USER_TEST_TYPE", UserTestType());
  // An unset access way is sent as "Etc". The field is only read here, so it keeps its value until
  // other code changes it.
  b("ACCESS_WAY", m_TempBox.ShopAccessWay.empty() ? std::string("Etc") : m_TempBox.ShopAccessWay);
  SendAppEvent("SHOP_ENTER", b.map());
}

// ------------------------------------------------------------------ adverts

void AppEventManager::SendAppEventAdCompleteSimple(AdAccessedBy adAccessedBy) {
  Trace("SendAppEventAdCompleteSimple", {{"what", EnumName(adAccessedBy)}});
  Builder b;
  b(PT::DID_PLAYER_EVER_PAY)(PT::SESSION_COUNT_PLAY)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::TIME_STAMP_DAY)(
      PT::TIME_STAMP_TIME_IN_A_DAY)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PT::PLAYER_HOURS_SINCE_LAST_SESSION_END)(
      PT::PLAYER_DAYS_SINCE_LAST_SESSION_END)(PT::WHERE)(PT::PLAYER_COIN_BALANCE_BEFORE_EVENT)(PT::PLATFORM);
  b("ACCESSED_BY", GetLogTypeString(EnumName(adAccessedBy)));
  SendAppEvent("REWARD_AD_WATCHING_COMPLETED_SIMPLE", b.map());
}

// ------------------------------------------------------------------ live events and the city

void AppEventManager::SendAppEventDailySpinBonusCollected(bool isAutoPopup, int spinIndex, int iid, int /*rewardValue*/,
                                                          bool spinByCoin) {
  Trace("SendAppEventDailySpinBonusCollected");
  const PlayerDataManager* p = Player();
  int days = 0;
  if (p) {
    // Both times are local, so the zone offset does not enter the difference. Send this before the
    // last-bonus time is updated, or the gap shrinks to 0; without player data it is 0 as well.
    days = static_cast<int>((engine::Clock::Current().LocalNow() - p->lastRecvDailyBonusDateTime.ToLocalTime()).Days());
  }
  Builder b;
  // The item number is cast to ServerItemIndex unchecked, so turning an unknown one into text is
  // left to GetServerItemRewardType.
  b("DAYS_SINCE_LAST_BONUS_COLLECTED", days)("REWARD_INDEX", spinIndex)(
      "REWARD_TYPE", Common::GetServerItemRewardType(static_cast<ServerItemIndex>(iid), true));
  b(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PT::DID_PLAYER_EVER_PAY);
  b("ACCESSED_BY", isAutoPopup ? "Automatic Popup" : "Icon in Lobby");
  b(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::TIME_STAMP_DAY)(PT::TIME_STAMP_TIME_IN_A_DAY)(
      PT::PLAYER_COIN_BALANCE_BEFORE_EVENT)(PT::SESSION_TIME_IN_SECONDS);
  b("SPIN_TYPE", spinByCoin ? "Coin" : "Free");
  SendAppEvent("DAILY_SPIN_COLLECTED", b.map());
}

void AppEventManager::SendAppEventSpinInfo(bool spendTicket, int rewardIndex, int beforeCoin, int afterCoin) {
  Trace("SendAppEventSpinInfo");
  const PlayerDataManager* p = Player();
  Builder b(CurrentLevel());
  b(PT::DID_PLAYER_EVER_PAY)(PT::PLATFORM)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(
      PT::PLAYER_DAYS_SINCE_LAST_PURCHASE)(PT::VERSION_MOBILE_CLIENT)(PG::LEVEL_NUMBER);
  // The spin and ticket counts are read from the save data as they stand, so whether this spin is
  // included depends on the caller having updated them first.
  b("SPIN_COUNT", p ? p->happyAnniversarySaveData.PlayedSpinCount : 0);
  b("SPIN_TYPE", spendTicket ? "Ticket" : "Jewel")("SPIN_REWARD_IDX", rewardIndex);
  b("REMAINING_TICKET_COUNT", p ? p->happyAnniversarySaveData.SpinTicketCount : 0);
  b("PLAYER_COIN_BALANCE_BEFORE_EVENT", beforeCoin)("PLAYER_COIN_BALANCE_AFTER_EVENT", afterCoin);
  SendAppEvent("EVENT_SPIN_INFO", b.map());
}

void AppEventManager::SendAppEventFirstTimeBuildProb(int episode, int objectIndex, int changedValue, int softCoinPrice,
                                                     int prevSoftCoin, int afterSoftCoin, bool isFirstBuild,
                                                     bool episodeLastProb) {
  Trace("SendAppEventFirstTimeBuildProb");
  Builder b;
  b(PT::DID_PLAYER_EVER_PAY)(PT::PLATFORM)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(
      PT::SESSION_COUNT_PLAY)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PT::VERSION_MOBILE_CLIENT)(PT::PLAYER_LIFE_REMAINS);
  // Read from the box and not advanced here, so the caller has to keep the run of builds up to
  // date.
  b("CONTINUOUS_BUILD_COUNT", m_TempBox.continuousBuildCount);
  b("PLAYER_SOFT_COIN_BALANCE_BEFORE_EVENT", prevSoftCoin)("PLAYER_SOFT_COIN_BALANCE_AFTER_EVENT", afterSoftCoin);
  // IS_CHANGED is the inverse of isFirstBuild: a first build sends 0, and a later change of the
  // same object sends 1.
  b("IS_CHANGED", isFirstBuild ? 0 : 1)("EP_INDEX", episode)("PROB_INDEX", objectIndex)(
      "VARIATION_INDEX", changedValue)("PROB_PRICE", softCoinPrice)("IS_EP_LAST_PROB", episodeLastProb ? 1 : 0);
  SendAppEvent("BUILD_PROB", b.map());
}

void AppEventManager::SendAppEventBuildProbFailed(int episode, int objectIndex, int softCoinPrice,
                                                  BuildFailedReason failedReason) {
  Trace("SendAppEventBuildProbFailed");
  Builder b;
  // No balances are passed in, because a failed build spends nothing; the soft coin balance comes
  // from the standard parameter instead.
  b(PT::DID_PLAYER_EVER_PAY)(PT::PLATFORM)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(
      PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PT::VERSION_MOBILE_CLIENT)(PT::PLAYER_LIFE_REMAINS)(
      PT::PLAYER_SOFT_COIN_BALANCE_BEFORE_EVENT);
  b("CONTINUOUS_BUILD_COUNT", m_TempBox.continuousBuildCount)("EP_INDEX", episode)("PROB_INDEX", objectIndex)(
      "PROB_PRICE", softCoinPrice)("FAILED_REASON", EnumName(failedReason));
  SendAppEvent("BUILD_PROB_FAILED", b.map());
}

void AppEventManager::SendAppEventUserStoryFlow(int episode, int dialogIndex, int dialogSequence, float storyTime,
                                                bool skip) {
  Trace("SendAppEventUserStoryFlow");
  Builder b;
  b(PT::DID_PLAYER_EVER_PAY)(PT::PLATFORM)(PT::PLAYER_DAYS_SINCE_INSTALL)(PT::PLAYER_TOTAL_SPENT_IN_DOLLAR)(
      PT::SESSION_COUNT_PLAY)(PT::PLAYER_LEVEL_HIGHEST_PLAYABLE)(PT::VERSION_MOBILE_CLIENT)(PT::PLAYER_LIFE_REMAINS);
  // Shares the build counter with the two build events, so a story step can be placed within the
  // same run of builds.
  b("CONTINUOUS_BUILD_COUNT", m_TempBox.continuousBuildCount)("EP_INDEX", episode)("STORY_INDEX", dialogIndex)(
      "STORY_SEQUENCE", dialogSequence)("USED_SKIP_BTN", skip ? "YES" : "NO")("KEEPED_STORY_TIME", storyTime);
  SendAppEvent("USER_STORY_FLOW", b.map());
}

// ------------------------------------------------------------------ attribution

void AppEventManager::SendAppsTrackEventRewardADCompleted() {
  Trace("SendAppsTrackEventRewardADCompleted");
  MMPConnectManager::SendEvent(MMPBase::EventName::AdRewardCompleted);
}

// The interstitial counterpart, kept as a separate event name so the two kinds of advert are
// counted apart.
void AppEventManager::SendAppsTrackEventInterstitalADCompleted() {
  Trace("SendAppsTrackEventInterstitalADCompleted");
  MMPConnectManager::SendEvent(MMPBase::EventName::AdInterstitialCompleted);
}

}  // namespace oak

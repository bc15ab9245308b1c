#include "analytics/app_event_manager.h"

#include <string>

#include "analytics/analytics_sink.h"
#include "engine/core/engine.h"

namespace oak {

AppEventTempBox AppEventManager::m_TempBox;

namespace {

struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] { AppEventManager::m_TempBox = AppEventTempBox{}; });
  }
};
const ResetHook kResetHook;

std::string Str(int v) { return std::to_string(v); }

void Send(const char* name, std::vector<std::pair<std::string, std::string>> params) {
  AnalyticsSink::Deliver(AnalyticsReport{name, std::move(params)});
}

int SumPositive(const int* counts, size_t n) {
  int sum = 0;
  for (size_t i = 0; counts && i < n; ++i) sum += counts[i] > 0 ? counts[i] : 0;
  return sum;
}

}  // namespace

void AppEventManager::SendAppEventLevelStart(int gid, int prevPlayCount, int prevClearCount, int prevFailCount,
                                             int prevStar, int prevHighScore) {
  Send("SendAppEventLevelStart", {{"gid", Str(gid)},
                                  {"prevPlayCount", Str(prevPlayCount)},
                                  {"prevClearCount", Str(prevClearCount)},
                                  {"prevFailCount", Str(prevFailCount)},
                                  {"prevStar", Str(prevStar)},
                                  {"prevHighScore", Str(prevHighScore)}});
}

void AppEventManager::SendAppEventTimeSpent(SceneType sceneTypeWhere, int gid) {
  const char* where = sceneTypeWhere == SceneType::Lobby  ? "Lobby"
                      : sceneTypeWhere == SceneType::Game ? "Game"
                                                          : "Other";
  Send("SendAppEventTimeSpent", {{"where", where}, {"gid", Str(gid)}});
}

void AppEventManager::SendAppEventLevelClear(int gid, int getStarCount, int getScore, int remainMoveCount) {
  Send(
      "SendAppEventLevelClear",
      {{"gid", Str(gid)}, {"star", Str(getStarCount)}, {"score", Str(getScore)}, {"remainMove", Str(remainMoveCount)}});
}

void AppEventManager::SendAppEventLevelClearScore(int gid, int getStarCount, int getScore, int remainMoveCount) {
  Send(
      "SendAppEventLevelClearScore",
      {{"gid", Str(gid)}, {"star", Str(getStarCount)}, {"score", Str(getScore)}, {"remainMove", Str(remainMoveCount)}});
}

void AppEventManager::SendAppEventLevelFail(int gid, int getStarCount, int getScore, int remainMoveCount,
                                            const int* countOfEachTargetRemainCount, size_t n) {
  Send("SendAppEventLevelFail", {{"gid", Str(gid)},
                                 {"star", Str(getStarCount)},
                                 {"score", Str(getScore)},
                                 {"remainMove", Str(remainMoveCount)},
                                 {"remainGoal", Str(SumPositive(countOfEachTargetRemainCount, n))}});
}

void AppEventManager::SendAppEventCreateSpecialBlock(int gid, bool isClearStage) {
  const AppEventTempBox& t = m_TempBox;
  Send("SendAppEventCreateSpecialBlock", {{"gid", Str(gid)},
                                          {"clear", isClearStage ? "1" : "0"},
                                          {"2x2", Str(t.howManyMakeBlock2x2)},
                                          {"3x3", Str(t.howManyMakeBlock3x3)},
                                          {"4x1", Str(t.howManyMakeBlock4x1)},
                                          {"5x1", Str(t.howManyMakeBlock5x1)}});
}

void AppEventManager::SendAppEventMISCUnMatchedMove(ResultReason resultReason, int gid) {
  Send("SendAppEventMISCUnMatchedMove", {{"reason", Str(static_cast<int>(resultReason))},
                                         {"gid", Str(gid)},
                                         {"count", Str(m_TempBox.GameUnMatchedMoveBlockCount)}});
}

void AppEventManager::SendAppEventShuffleOccurred(int gid, bool isClearStage, int shuffleCount) {
  Send("SendAppEventShuffleOccurred",
       {{"gid", Str(gid)}, {"clear", isClearStage ? "1" : "0"}, {"count", Str(shuffleCount)}});
}

void AppEventManager::SendAppEventMovePackPurchased(int moves, int gid, int price, int continueCount, int coinsBefore,
                                                    int coinsAfter) {
  Send("SendAppEventMovePackPurchased", {{"moves", Str(moves)},
                                         {"gid", Str(gid)},
                                         {"price", Str(price)},
                                         {"continue", Str(continueCount)},
                                         {"before", Str(coinsBefore)},
                                         {"after", Str(coinsAfter)}});
}

void AppEventManager::SendAppEventCoinConsumed(int price, int gid, int coinsBefore, int coinsAfter,
                                               const std::string& what) {
  Send("SendAppEventCoinConsumed", {{"price", Str(price)},
                                    {"gid", Str(gid)},
                                    {"before", Str(coinsBefore)},
                                    {"after", Str(coinsAfter)},
                                    {"what", what}});
}

void AppEventManager::SendAppEventInGameItemUsed(int gid, const std::string& item, int levelMoves, int movesLeft) {
  Send("SendAppEventInGameItemUsed",
       {{"gid", Str(gid)}, {"item", item}, {"levelMoves", Str(levelMoves)}, {"movesLeft", Str(movesLeft)}});
}

void AppEventManager::SendAppEventPreBoosterUsed(int gid, int slot) {
  Send("SendAppEventPreBoosterUsed", {{"gid", Str(gid)}, {"slot", Str(slot)}});
}

void AppEventManager::SendAppEventLevelResetWithoutUsingMove(int gid) {
  Send("SendAppEventLevelResetWithoutUsingMove", {{"gid", Str(gid)}});
}

void AppEventManager::SendAppsTrackEventRewardADCompleted() { Send("SendAppsTrackEventRewardADCompleted", {}); }

void AppEventManager::SendAppsTrackEventInterstitalADCompleted() {
  Send("SendAppsTrackEventInterstitalADCompleted", {});
}

}  // namespace oak

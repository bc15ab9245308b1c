#include "analytics/zorv_event_manager.h"

#include <string>
#include <utility>
#include <vector>

#include "analytics/analytics_sink.h"

namespace oak {

void ZorvEventManager::SendAppEventInterstitialADEnd() {
  AnalyticsReport r;
  r.name = "SendAppEventInterstitialADEnd";
  AnalyticsSink::Deliver(std::move(r));
}

void ZorvEventManager::SendAppEventBlockMixed(int gid, int shuffleOccurredCount) {
  AnalyticsSink::Deliver(
      AnalyticsReport{"BLOCK_MIXED", {{"gid", std::to_string(gid)}, {"count", std::to_string(shuffleOccurredCount)}}});
}

void ZorvEventManager::SendAppEventLevelEnd(const LevelEndState& c) {
  AnalyticsSink::Deliver(AnalyticsReport{"SendAppEventLevelEnd",
                                         {{"gid", std::to_string(c.gid)},
                                          {"result", c.cleared ? "clear" : "fail"},
                                          {"moveLeft", std::to_string(c.moveCount)},
                                          {"usedMove", std::to_string(c.usedMoveCount)},
                                          {"score", std::to_string(c.score)},
                                          {"goalLeft", std::to_string(c.goalsLeft)},
                                          {"continue", std::to_string(c.continueCount)},
                                          {"booster", std::to_string(c.usedBoosterCount)}}});
}

void ZorvEventManager::SendAppEventInterstitialADStart(int idx) {
  AnalyticsSink::Deliver(AnalyticsReport{"SendAppEventInterstitialADStart", {{"idx", std::to_string(idx)}}});
}

namespace {
void Deliver(const char* name, std::vector<std::pair<std::string, std::string>> params) {
  AnalyticsSink::Deliver(AnalyticsReport{name, std::move(params)});
}
}  // namespace

void ZorvEventManager::SendAppEventLevelStart(const std::string& from) { Deliver("LEVEL_START", {{"from", from}}); }

void ZorvEventManager::SendAppEventHardCurrencyConsumed(int amount, const std::string& where,
                                                        const std::string& detail) {
  Deliver("HARD_CURRENCY_CONSUMED", {{"amount", std::to_string(amount)}, {"where", where}, {"detail", detail}});
}

void ZorvEventManager::SendAppEventSoftCurrencyEarned(int amount) {
  Deliver("SOFT_CURRENCY_EARNED", {{"amount", std::to_string(amount)}});
}

void ZorvEventManager::SendAppEventAddMove(const LevelEndState& c) {
  Deliver("ADD_MOVE", {{"gid", std::to_string(c.gid)},
                       {"moveLeft", std::to_string(c.moveCount)},
                       {"continue", std::to_string(c.continueCount)}});
}

void ZorvEventManager::SendAppEventADStartButtonClicked(int idx) {
  Deliver("AD_START_BUTTON_CLICKED", {{"idx", std::to_string(idx)}});
}

void ZorvEventManager::SendAppEventRewardADStart(int idx) {
  Deliver("REWARD_AD_START", {{"idx", std::to_string(idx)}});
}

void ZorvEventManager::SendAppEventAdCompleteSimple(const std::string& what) {
  Deliver("AD_COMPLETE", {{"what", what}});
}

void ZorvEventManager::SendAppEventBoosterUse(int boosterType, int count, const std::string& where,
                                              const std::string& detail) {
  Deliver(
      "BOOSTER_USE",
      {{"type", std::to_string(boosterType)}, {"count", std::to_string(count)}, {"where", where}, {"detail", detail}});
}

}  // namespace oak

#include "analytics/zorv_event_manager.h"

#include <string>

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

}  // namespace oak

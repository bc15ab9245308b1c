/*
 * Holds the values analytics reports take from the level in play: InitGamePlay clears the
 * per-level ones and leaves the session counters alone, and SetTotalCollectCount has to follow it,
 * as it zeroes the total.
 */
#include "analytics/app_event_temp_box.h"

#include "engine/core/time.h"
#include "engine/platform/clock.h"

namespace oak {

AppEventTempBox::AppEventTempBox() {
  const engine::Clock& clock = engine::Clock::Current();
  // This one is UTC milliseconds and the others are local times, so they cannot be compared
  // directly.
  dateTimeGameStart = clock.UtcNowMs();
  PurchaseFunnelStepElapsedTime = clock.LocalNow();
  dateTimeSpendStart = clock.LocalNow();
  installDateTime = clock.LocalNow();
  gameLoadTime = clock.LocalNow();
}

void AppEventTempBox::InitGamePlay() {
  dateTimeGameStart = engine::Clock::Current().UtcNowMs();
  UsedMoveCount = 0;
  stagePreBoosterInfo.clear();
  howManyMakeBlock2x2 = 0;
  howManyMakeBlock3x3 = 0;
  howManyMakeBlock4x1 = 0;
  howManyMakeBlock5x1 = 0;
  gameContinueCount = 0;
  continuousBuildCount = 0;
  NumOfItemsAlreadyUsedInLevel = 0;
  itemTypeUsedRightBefore = BoosterType::NONE;
  isPurchaseInGameOver = false;
  listUsedBoosterOrder.clear();
  didAreaTutorialPlay = 0;
  GameUnMatchedMoveBlockCount = 0;
  totalCollectCount = 0;
  gamePlayStartTime = engine::Time::realtimeSinceStartup();
}

void AppEventTempBox::SetTotalCollectCount(const int* counts, size_t n) {
  int sum = 0;
  for (size_t i = 0; i < n; ++i) {
    // Zero and negative counts add nothing: 3, -1, 0, 5 gives 8, not 7.
    if (counts[i] > 0) sum += counts[i];
  }
  totalCollectCount = sum;
}

}  // namespace oak

#pragma once
// The analytics scratch record: per-session counters and the values of the level in play,
// written by the game as it goes and read when a report is built.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analytics/app_event_enums.h"
#include "data/booster_type.h"
#include "engine/platform/date_time.h"

namespace oak {

class AppEventTempBox {
 public:
  AppEventTempBox();

  // --- per session (not reset when a new analytics session begins) ---
  int sessionGamePlayCount = 0;
  int sessionGameClearCount = 0;
  int sessionGameFailCount = 0;
  int TotalSpentCoin = 0;
  int TotalSpendInGameItemsCount = 0;
  int countFailStreak = 0;
  bool firstSessionFailCheck = true;

  // --- the level last played ---
  int didClearLastPlayedLevel = -1;
  int didPlayerQuit = 0;  // -1 quit, 1 retry, 0 loss

  // --- the level in play (InitGamePlay resets them) ---
  int64_t dateTimeGameStart = 0;  // UTC Unix milliseconds
  int UsedMoveCount = 0;
  std::string stagePreBoosterInfo;  // "1"/"0" per pre-game booster slot
  int howManyMakeBlock2x2 = 0;
  int howManyMakeBlock3x3 = 0;
  int howManyMakeBlock4x1 = 0;
  int howManyMakeBlock5x1 = 0;
  int gameContinueCount = 0;
  int continuousBuildCount = 0;
  int NumOfItemsAlreadyUsedInLevel = 0;
  BoosterType itemTypeUsedRightBefore = BoosterType::NONE;
  // Set by the game-over continue for coins; cleared when the next level starts, so a later
  // in-level purchase is not reported as made on the game-over screen.
  bool isPurchaseInGameOver = false;
  std::vector<BoosterType> listUsedBoosterOrder;
  // 1: the level's first swap was the board's tutorial swap; -1: another swap on a board that
  // names one; 0: the board names none.
  int didAreaTutorialPlay = 0;
  int GameUnMatchedMoveBlockCount = 0;  // swaps that made no match and went back
  int totalCollectCount = 0;            // sum of the level's goal counts
  double gamePlayStartTime = 0;         // realtime seconds when the level started

  // --- read when a level starts (the player's history of that level; no writer yet) ---
  int prevGamePlayCount = 0;
  int prevGameClearCount = 0;
  int prevGameFailCount = 0;
  int prevGameStar = 0;
  int prevGameBestScore = 0;

  // --- shop and funnel ---
  CoinCategory coinCategory = CoinCategory::Null;
  AdAccessedBy adAccessedBy = AdAccessedBy::Etc;
  std::string ShopAccessWay;
  engine::DateTime PurchaseFunnelStepElapsedTime;  // local
  engine::DateTime dateTimeSpendStart;             // local
  bool AutoDailyRewardPopup = false;
  SessionStartedAs remotePushAs = SessionStartedAs::Relaunched;

  engine::DateTime installDateTime;  // local
  int eventVersion = 1;              // 2 once an install time is stored (later launches)

  // --- the social-network login ---
  int facebookLoginFromWhere = 0;         // where the last login was started from
  bool facebookFriendPermission = false;  // the friend permission was known to be granted
  int facebookPermissionReached = 0;      // how it was reached (0: the accept dialog)
  int64_t startTimeAfterLogin = 0;        // UTC Unix seconds the analytics session began
  engine::DateTime gameLoadTime;          // local time the login's initialisation completed

  // Resets the per-level values and stamps the level's start time.
  void InitGamePlay();
  // Stores the sum of the positive goal counts (indexed by collect type).
  template <size_t N>
  void SetTotalCollectCount(const std::array<int, N>& countOfEachTargetCount) {
    SetTotalCollectCount(countOfEachTargetCount.data(), N);
  }
  void SetTotalCollectCount(const int* counts, size_t n);
};

}  // namespace oak

#pragma once
// The analytics scratch record: per-session counters and the values of the level in play,
// written by the game as it goes and read when a report is built.
#include <array>
#include <string>
#include <vector>

#include "engine/platform/date_time.h"

namespace oak {

class AppEventTempBox {
 public:
  // --- per session ---
  int sessionGamePlayCount = 0;
  int sessionGameClearCount = 0;
  int sessionGameFailCount = 0;
  int countFailStreak = 0;
  bool firstSessionFailCheck = false;

  // --- the level last played ---
  int didClearLastPlayedLevel = 0;
  int didPlayerQuit = 0;  // -1 quit, 1 retry, 0 loss

  // --- the level in play (InitGamePlay resets them) ---
  int UsedMoveCount = 0;
  std::string stagePreBoosterInfo;  // "1"/"0" per pre-game booster slot
  int howManyMakeBlock2x2 = 0;
  int howManyMakeBlock3x3 = 0;
  int howManyMakeBlock4x1 = 0;
  int howManyMakeBlock5x1 = 0;
  int gameContinueCount = 0;
  bool isPurchaseInGameOver = false;
  std::vector<int> listUsedBoosterOrder;
  // 1: the level's first swap was the board's tutorial swap; -1: another swap on a board that
  // names one; 0: the board names none.
  int didAreaTutorialPlay = 0;
  int GameUnMatchedMoveBlockCount = 0;  // swaps that made no match and went back
  int totalCollectCount = 0;            // sum of the level's goal counts
  double gamePlayStartTime = 0;         // realtime seconds when the level started

  // --- read when a level starts (the player's history of that level) ---
  int prevGamePlayCount = 0;
  int prevGameClearCount = 0;
  int prevGameFailCount = 0;
  int prevGameStar = 0;
  int prevGameBestScore = 0;
  float PurchaseFunnelStepElapsedTime = 0;

  engine::DateTime installDateTime;
  int eventVersion = 0;

  // --- the social-network login ---
  int facebookLoginFromWhere = 0;         // where the last login was started from
  bool facebookFriendPermission = false;  // the friend permission was known to be granted
  int facebookPermissionReached = 0;      // how it was reached (0: the accept dialog)
  int64_t startTimeAfterLogin = 0;        // UTC Unix seconds of the last successful login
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

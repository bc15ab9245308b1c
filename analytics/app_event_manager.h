#pragma once
// The analytics facade the game calls at its moments of interest. Every report goes to the
// installed analytics sink with its arguments as text parameters; none is an error when it
// cannot be sent. The per-level scratch record lives here as m_TempBox.
#include <array>
#include <string>

#include "analytics/ad_accessed_by.h"
#include "analytics/app_event_temp_box.h"
#include "level/scene_type.h"

namespace oak {

class AppEventManager {
 public:
  // How a level ended, for the unmatched-move report (the level controller's fail reasons).
  enum class ResultReason : int { Clear = 1, UserManualQuitButton = 2, Other = 8 };
  using AdAccessedBy = oak::AdAccessedBy;

  static AppEventTempBox m_TempBox;

  static void SendAppEventLevelStart(int gid, int prevPlayCount, int prevClearCount, int prevFailCount, int prevStar,
                                     int prevHighScore);
  // Time spent in the lobby before a level (Lobby) or in the level (Game).
  static void SendAppEventTimeSpent(SceneType sceneTypeWhere, int gid);
  static void SendAppEventLevelClear(int gid, int getStarCount, int getScore, int remainMoveCount);
  static void SendAppEventLevelClearScore(int gid, int getStarCount, int getScore, int remainMoveCount);
  // Goal counts indexed by collect type; the report carries their sum.
  template <size_t N>
  static void SendAppEventLevelFail(int gid, int getStarCount, int getScore, int remainMoveCount,
                                    const std::array<int, N>& countOfEachTargetRemainCount) {
    SendAppEventLevelFail(gid, getStarCount, getScore, remainMoveCount, countOfEachTargetRemainCount.data(), N);
  }
  static void SendAppEventLevelFail(int gid, int getStarCount, int getScore, int remainMoveCount,
                                    const int* countOfEachTargetRemainCount, size_t n);
  // The made-special counters of the scratch record.
  static void SendAppEventCreateSpecialBlock(int gid, bool isClearStage);
  static void SendAppEventMISCUnMatchedMove(ResultReason resultReason, int gid);
  static void SendAppEventShuffleOccurred(int gid, bool isClearStage, int shuffleCount);
  // Session analytics of the title's start button.
  static void SendAppEventPlayerSessionStart(int durationHours, const char* startedAs);
  static void SendAppEventPlayerADSource();
  static void SendAppEventDailyPlayerStatus();
  static void SendAppEventDebugFailedLoadAssetBundleAtTitleScreen(int episodeNo, int retryCount);
  // A continue bought with coins in the game-over popup (moves, price, the continue's number,
  // the coins before and after).
  static void SendAppEventMovePackPurchased(int moves, int gid, int price, int continueCount, int coinsBefore,
                                            int coinsAfter);
  static void SendAppEventCoinConsumed(int price, int gid, int coinsBefore, int coinsAfter, const std::string& what);
  static void SendAppEventInGameItemUsed(int gid, const std::string& item, int levelMoves, int movesLeft);
  // A pre-game booster was placed on the board (its slot).
  static void SendAppEventPreBoosterUsed(int gid, int slot);
  static void SendAppEventLevelResetWithoutUsingMove(int gid);

  // Attribution events of the ad facade: a rewarded video granted its reward; an interstitial
  // starts.
  static void SendAppsTrackEventRewardADCompleted();
  static void SendAppsTrackEventInterstitalADCompleted();
};

}  // namespace oak

#pragma once
// The mobile-analytics facade the game calls at its moments of interest. Every operation builds
// its event's parameters in their fixed order and hands them to SendAppEvent, which drops the
// events of a suspected cheater and of the level editor, sets the client version and converts
// every value to invariant text for the mobile analytics SDK. Nothing is reported back and
// nothing throws towards the caller. Each call is also traced to the installed analytics sink
// under the operation's name (tests read the trace). The per-level scratch record lives here as
// m_TempBox.
#include <array>
#include <string>
#include <vector>

#include "analytics/app_event_enums.h"
#include "analytics/app_event_temp_box.h"
#include "analytics/event_params.h"
#include "level/scene_type.h"

namespace oak {

class AppEventManager {
 public:
  // How a level ended, for the unmatched-move report (the level controller's fail reasons).
  enum class ResultReason : int { Clear = 1, UserManualQuitButton = 2, Other = 8 };
  using AdAccessedBy = oak::AdAccessedBy;
  using SessionStartedAs = oak::SessionStartedAs;
  using CoinCategory = oak::CoinCategory;

  static AppEventTempBox m_TempBox;
  static inline bool isCheater = false;
  // The level editor's switch: while set every event is dropped. The editor's test play sends
  // no result-path events of its own accord (the level controller checks it).
  static inline bool IsMapTool = false;

  // --- the send path ---
  static void SendAppEvent(const std::string& eventName, const ParamMap& parameters);
  static void CheckCheater();
  static std::string GetLogTypeString(const std::string& enumName);
  static std::string GetLevelPlayType(int gid);
  static std::string GetLevelPlayTypeWithoutMapDataMain(int gid) { return GetLevelPlayType(gid); }
  // Session start: the session base and the stored fail streak.
  static void Start();

  // --- session ---
  static void SendAppEventPlayerSessionStart(int durationHour, SessionStartedAs sessionStartedAs);
  static void SendAppEventPlayerADSource();
  static void SendAppEventDailyPlayerStatus();
  // Time spent in the lobby before a level (Lobby) or in the level (Game).
  static void SendAppEventTimeSpent(SceneType sceneTypeWhere, int gid);
  static void SendAppEventDebugFailedLoadAssetBundleAtTitleScreen(int episode, int retryCount);

  // --- levels ---
  static void SendAppEventLevelStart(int gid, int prevPlayCount, int prevClearCount, int prevFailCount, int prevStar,
                                     int prevHighScore);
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
  static void SendAppEventLevelResetWithoutUsingMove(int gid);
  static void SendAppEventShuffleOccurred(int gid, bool isClearStage, int shuffleCount);
  // Builds the made-special values; nothing is sent.
  static void SendAppEventCreateSpecialBlock(int gid, bool isClearStage);
  // Sent only while the unmatched-move counter is above 0.
  static void SendAppEventMISCUnMatchedMove(ResultReason resultReason, int gid);

  // --- in-game items ---
  template <size_t N>
  static void SendAppEventInGameItemUsed(int gid, int prevNumOfItem, BoosterType itemType, int givenMoveCount,
                                         int remainMoveCount, const std::array<int, N>& countOfEachTargetRemainCount) {
    SendAppEventInGameItemUsed(gid, prevNumOfItem, itemType, givenMoveCount, remainMoveCount,
                               countOfEachTargetRemainCount.data(), N);
  }
  static void SendAppEventInGameItemUsed(int gid, int prevNumOfItem, BoosterType itemType, int givenMoveCount,
                                         int remainMoveCount, const int* countOfEachTargetRemainCount, size_t n);
  static void SendAppEventInGameItemEarned(BoosterType itemType, ItemEarnedBy earnedBy, int NumOfEarnedItem, int price,
                                           int prevNumOfItem);
  // A pre-game booster was placed on the board (its slot).
  static void SendAppEventPreBoosterUsed(int gid, int boosterTypeIndex);
  static void SendAppEventPreBoosterPurchased(int gid, const std::string& boosterType);
  template <size_t N>
  static void SendAppEventMovePackPurchased(BoosterType type, int gid, int movePackPriceCoin, int continueCount,
                                            int userCoinBefore, int userCoinAfter,
                                            const std::array<int, N>& countOfEachTargetRemainCount) {
    SendAppEventMovePackPurchased(type, gid, movePackPriceCoin, continueCount, userCoinBefore, userCoinAfter,
                                  countOfEachTargetRemainCount.data(), N);
  }
  static void SendAppEventMovePackPurchased(BoosterType type, int gid, int movePackPriceCoin, int continueCount,
                                            int userCoinBefore, int userCoinAfter,
                                            const int* countOfEachTargetRemainCount, size_t n);

  // --- currencies and hearts ---
  static void SendAppEventCoinEarned(int gid, int userCoinBefore, int getCoin, int userCoinAfter,
                                     ItemEarnedBy rewardEarnedBy);
  static void SendAppEventSoftCoinEarned(int gid, int userSoftCoinBefore, int getSoftCoin, int userSoftCoinAfter,
                                         ItemEarnedBy rewardEarnedBy);
  static void SendAppEventCoinConsumed(int usedCoin, int gid, int userCoinBefore, int userCoinAfter,
                                       CoinCategory byWhere, const std::string& specific_type, int iid);
  static void SendAppEventHeartEarned(int getHeart, ItemEarnedBy earnedBy);
  static void SendAppEventHeartConsumed(PlayerAction playerAction, int gid);
  static void SendAppEventHeartNoMoreHearts(int lastPlayedLevel);

  // --- purchases and the shop ---
  static void SendAppEventCoinPurchased(int gid, int userCoinBefore, int getCoin, float priceDollar,
                                        CoinPurchasedProductType coinPurchasedProductType);
  static void SendAppEventPurchased(int gid, int userCoinBefore, int getCoin, float priceDollar,
                                    CoinPurchasedProductType coinPurchasedProductType,
                                    CoinShopPageExpandedType pageExpanded);
  static void SendAppEventFirstTimePurchase(int gid, int userCoinBefore, int getCoin, float priceDollar,
                                            CoinPurchasedProductType coinPurchasedProductType);
  static void SendAppEventPurchaseFunnelConfirmed(PurchaseTypeOfPopup popupType, int userCoinBefore, float priceDollar,
                                                  int popupOpenDurationTimeSec);
  static void SendAppEventPurchaseFunnelPopupShown(PurchaseTypeOfPopup popupType);
  static void SendAppEventShopEnter();

  // --- adverts ---
  static void SendAppEventAdCompleteSimple(AdAccessedBy adAccessedBy);

  // --- live events and the city ---
  static void SendAppEventDailySpinBonusCollected(bool isAutoPopup, int spinIndex, int iid, int rewardValue,
                                                  bool spinByCoin);
  static void SendAppEventSpinInfo(bool spendTicket, int rewardIndex, int beforeCoin, int afterCoin);
  static void SendAppEventFirstTimeBuildProb(int episode, int objectIndex, int changedValue, int softCoinPrice,
                                             int prevSoftCoin, int afterSoftCoin, bool isFirstBuild,
                                             bool episodeLastProb);
  static void SendAppEventBuildProbFailed(int episode, int objectIndex, int softCoinPrice,
                                          BuildFailedReason failedReason);
  static void SendAppEventUserStoryFlow(int episode, int dialogIndex, int dialogSequence, float storyTime, bool skip);

  // --- attribution (the adapter's slots) ---
  static void SendAppsTrackEventRewardADCompleted();
  static void SendAppsTrackEventInterstitalADCompleted();
  // "D1CheckDay" goes to 0 once a day has passed since the first launch.
  static void CheckSingularD1();

  // The level play time in whole seconds (0 below 0).
  static int PlayTimeInSeconds();
};

}  // namespace oak

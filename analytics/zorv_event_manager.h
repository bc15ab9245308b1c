#pragma once
// The maker's own analytics events that the level controller sends.
#include <string>

namespace oak {

class ZorvEventManager {
 public:
  // What the level-end event reads of the level controller.
  struct LevelEndState {
    int gid = 0;
    bool cleared = false;
    int moveCount = 0;  // moves left
    int usedMoveCount = 0;
    int score = 0;
    int goalsLeft = 0;  // sum of the goal counts still open
    int continueCount = 0;
    int usedBoosterCount = 0;
  };

  // "AD_INTERSTITIAL_END": the app came back from an interstitial.
  static void SendAppEventInterstitialADEnd();
  // "BLOCK_MIXED": sent after each automatic shuffle.
  static void SendAppEventBlockMixed(int gid, int shuffleOccurredCount);
  static void SendAppEventLevelEnd(const LevelEndState& controller);
  // An interstitial advert started; `idx` says from where (1 clear, 2 fail, 3 exit, 4 next).
  static void SendAppEventInterstitialADStart(int idx);

  // Boot bookkeeping, in the order the boot scene calls it.
  static void SetUID(long long uid);
  static void ReportProgress(int step);
  static void CheckUTC0Time();
  static void SendAppEventHistoryStateInfo();
  static void SendAppEventOnApplicationPause();
  static void SendAppEventLobbyOpen();
  static void SendAppEventEpisode_Open(int episodeNo);
  // The popup-close hook of every popup.
  static void OnGlobalPopupCloseEvent(int popupType);
  // A level was started from the lobby ("Lobby") or from the clear popup ("clear").
  static void SendAppEventLevelStart(const std::string& from);
  static void SendAppEventHardCurrencyConsumed(int amount, const std::string& where, const std::string& detail);
  static void SendAppEventSoftCurrencyEarned(int amount);
  // Moves were added to a level by a continue.
  static void SendAppEventAddMove(const LevelEndState& controller);
  // A rewarded-advert button was pressed, its advert started, and it was watched to the end.
  static void SendAppEventADStartButtonClicked(int idx);
  static void SendAppEventRewardADStart(int idx);
  static void SendAppEventAdCompleteSimple(const std::string& what);
  static void SendAppEventBoosterUse(int boosterType, int count, const std::string& where, const std::string& detail);
};

class ZorvEventDataManager {
 public:
  static void StartTickEvent();
  // Counts the login days: the stored count rises once per local calendar day the app starts.
  static void LocalLoginSuccess();
  static int LoginDayCount();
};

}  // namespace oak

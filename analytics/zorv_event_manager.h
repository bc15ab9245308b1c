#pragma once
// The maker's own analytics events that the level controller sends.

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
};

}  // namespace oak

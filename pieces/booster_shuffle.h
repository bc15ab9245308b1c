#pragma once
// The shuffle booster: armed, a tap anywhere on the board mixes the pieces (the level
// controller's booster shuffle). The booster is counted off when the board is mixed, not after
// the pieces have flown back, and not at all when the board could not be mixed. The shuffle
// does not end the turn. With none owned it opens the item store (online) or the
// connection-lost popup; its buy badge buys one for coins and uses it at once.
#include <functional>

#include "engine/core/object.h"
#include "pieces/booster.h"

namespace oak {

class BoosterShuffle : public Booster {
 public:
  static inline int shuffleEffectType = 2;
  int itemCount = 1;   // boosters bought per coin purchase
  int itemPrice = 10;  // coins per purchase
  // A shuffle use is running.
  bool usingBooster = false;
  // Use tasks started in this process (read by tests: one per arming).
  static inline int useTasksStarted = 0;

  void ForceStart() override;
  void UseBooster(bool isTutorial) override;
  void CancelBooster() override;
  bool CheckEnableBoosterForShuffle(bool isTutorial);
  // The buy badge: one shuffle for coins, used at once; too few coins open the coin shop.
  bool OnPressBuyItem();
  // Grants a bought shuffle and starts its use.
  void Run();

 private:
  void StartUse();
  engine::Task<> Use();
  static std::function<void()> MixedHandler(engine::Ref<BoosterShuffle> self);
  bool mixed_ = false;
};

}  // namespace oak

#pragma once
// A pre-game booster button of the level start popup: the booster's icon, the count owned, a
// tick while it is chosen, a lock below the level it opens on. Choosing sets both the chosen and
// the armed flag of its slot in the player data, unchoosing clears both. A booster free on the
// level is always chosen. A choice remembered from an earlier level shows again while the
// player still owns the booster; shown unchosen, its slot is not armed (the level start must
// never use a booster the popup did not show as chosen). Buying one when none is owned goes
// through the booster purchase popup (`onBuy`); a bought booster is chosen.
#include <functional>

#include "data/booster_type.h"
#include "engine/core/component.h"
#include "engine/core/hook.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace oak {

class PreBoosterToggle : public engine::Component {
 public:
  int slot = 0;
  BoosterType boosterType = BoosterType::PreRainbow;
  int priceCoin = 20;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> objCount;
  engine::Ref<engine::Text> textCount;
  engine::Ref<engine::GameObject> objBuy;
  engine::Ref<engine::GameObject> objCheck;
  engine::Ref<engine::GameObject> objLock;

  // The booster store's purchase of a pre-game booster the player owns none of.
  static inline engine::Hook<void(PreBoosterToggle&)> onBuy{"PreBoosterToggle::onBuy"};

  bool IsLocked() const;
  bool IsInfinite() const;
  bool IsMarked() const;
  void MarkBooster();
  // Unless `isOnDisable`, both flags of the slot are cleared; the marks go from the screen.
  void UnMarkBooster(bool isOnDisable);
  void OnPress();
  // Lock, free and chosen state as the player data holds them (a store purchase may have
  // changed the count).
  void Refresh();

  void Start() override;
  void OnDestroy() override;

 private:
  void Show();
  int purchaseToken_ = 0;
};

}  // namespace oak

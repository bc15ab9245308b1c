#pragma once
// A pre-game booster button of the level start popup as the popup sees it: the booster's icon,
// the count owned, and a tick while it is chosen. Choosing sets both the chosen and the armed
// flag of its slot in the player data, unchoosing clears both (disabling the button does not).
// Buying one when none is owned belongs to the booster store: `onBuy` is its hook.
#include <functional>

#include "data/booster_type.h"
#include "engine/core/component.h"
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
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> objCount;
  engine::Ref<engine::Text> textCount;
  engine::Ref<engine::GameObject> objBuy;
  engine::Ref<engine::GameObject> objCheck;

  // The booster store's purchase of a pre-game booster the player owns none of.
  static inline std::function<void(PreBoosterToggle&)> onBuy;

  bool IsMarked() const;
  void MarkBooster();
  void UnMarkBooster(bool isOnDisable);
  void OnPress();
  // Count, buy sign and tick as the player data holds them.
  void Refresh();
};

}  // namespace oak

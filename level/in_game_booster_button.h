#pragma once
// A booster button of the HUD's bottom bar as the HUD sees it: the booster's icon on a round
// button, the count owned in a badge (a "+" when none is owned), and a lock (the icon dimmed)
// below the level the booster opens on. Arming, using and buying a booster belong to the
// boosters themselves: a tap (and the start of play, for a booster free on the level) is handed
// to `useBooster`, which the booster behaviour installs; until then a tap only logs.
#include <functional>

#include "data/booster_type.h"
#include "engine/core/component.h"
#include "engine/core/hook.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace oak {

class Booster;

class InGameBoosterButton : public engine::Component {
 public:
  BoosterType boosterType = BoosterType::Hammer;
  int uiIndex = 0;
  bool locked = false;
  // Granted boosters still flying to the button: the count shown holds them back until they land.
  int held = 0;
  // The icon the low-moves hint pulses.
  engine::Ref<engine::Image> itemImage;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::GameObject> objCount;
  engine::Ref<engine::Text> textCount;
  engine::Ref<engine::GameObject> objBuy;
  engine::Ref<engine::GameObject> objLock;

  // Arms the booster of a button (Booster.UseBooster); the booster behaviour sets it.
  static inline engine::Hook<void(InGameBoosterButton&, bool isTutorial)> useBooster{"InGameBoosterButton::useBooster"};

  // Whether the booster's type is free on this level.
  bool IsInfinite() const;
  // Hides the buy and count objects; unless locked or free, shows the count when at least one is
  // owned, else the buy object; writes the count owned.
  void UpdateTextBoosterCount();
  void OnPress();
  // The booster behaviour on this button, none before its first use.
  Booster* Behaviour() const;
  // The icon sprite of a booster type ("" for a type without one).
  static const char* IconSprite(BoosterType type);
};

}  // namespace oak

#pragma once
// Three small HUD widgets a level scene may carry: the score goal with reward steps, the guide
// shown while a booster's use is explained, and the two-digit depth counter of digging levels.
#include <string>
#include <vector>

#include "data/booster_type.h"
#include "data/server_item_index.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Image;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace engine

namespace oak {

class InGameBoosterButton;

class InGameUIScoreTarget : public engine::Component {
 public:
  engine::Ref<engine::Image> ImageRewardItemTarget;
  engine::Ref<engine::Text> TextTargetScore;
  std::vector<ServerItemIndex> itemIndex;
  std::vector<int> scoreTargetPoint;
  int reachedTargetPointIndex = 0;

  // The score steps and the reward item of each; shows the first step.
  void SetData(const std::vector<int>& starPoint, const std::vector<ServerItemIndex>& bonusRewardItemIndex);
  // Moves on to the next step once the score reaches the current one (never past the last item).
  void UpdateScore(int score);
  void ChangeTarget(int targetPointIndex);

 private:
  bool set_ = false;
};

class InGameUIBoosterUsingGuide : public engine::Component {
 public:
  engine::Ref<engine::GameObject> bg;
  engine::Ref<engine::Transform> boardTopLocalPositionAboutGuide;
  std::vector<engine::Ref<InGameBoosterButton>> boosterButtons;
  engine::Ref<engine::Image> boosterIcon;
  engine::Ref<engine::Image> boosterIconShadow;
  engine::Ref<engine::GameObject> circle;
  bool registComplete = false;
  // Sprite names by BoosterType; empty where a type has none.
  std::vector<std::string> SpriteBoosterIcon;
  engine::Ref<engine::Text> textGuide;

  void RegistBoosterButton(InGameBoosterButton* boosterButton);
  void OnEnable() override;
  void OnDisable() override;
  // Only the button at `uiIndex` stays usable while the guide points at it.
  void TurnOnOnlyOneBoosterUI(int uiIndex);
  void SetIconImage(BoosterType boosterType);
  void SetIconOn() { SetIcons(true); }
  void SetIconOff() { SetIcons(false); }
  void SetBackGroundOn();
  void SetBackGroundOff();

 private:
  void SetIcons(bool on);
  int tempDir_ = 1;
};

class InGameTextDepth : public engine::Component {
 public:
  // Sprites of the digits 1..n.
  std::vector<std::string> SpritesNumberFont;
  engine::Ref<engine::SpriteRenderer> currentNumberRenderer;
  engine::Ref<engine::SpriteRenderer> maxNumberRenderer;

  // Numbers outside 1..n are refused with a log line and leave the renderer as it was.
  void SetNumber(int currentNumber, int maxNumber);
};

}  // namespace oak

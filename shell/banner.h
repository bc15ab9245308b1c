#pragma once
// A notification banner that slides down from the top of the screen, stays two seconds and
// slides back up, then closes and destroys itself; with stopShowDelay it stays until something
// closes it. Slides count unscaled time.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/task/task.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace oak {

enum class BannerType : int { BannerNone = -1, BannerUpdate = 0, GettingToken = 1, CompleteQuest = 2, Max = 3 };

class Banner : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> BGRectTransform;
  float fromY = 0;
  bool isShowing = false;
  engine::Ref<engine::GameObject> ObjectMainView;
  engine::Vector2 resizePosMax{};
  engine::Vector2 resizePosMin{};
  bool stopShowDelay = false;
  float tweenValueInTime = 0.4f;
  float tweenValueOutTime = 0.45f;
  float tweenValueShowingTime = 2;

  void Start() override;
  virtual void CloseBanner();

 private:
  static engine::Task<> Life(engine::Ref<Banner> self);
};

}  // namespace oak

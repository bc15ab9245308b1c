#pragma once
// The currency bar's hearts: the count on the heart icon (or an infinity badge and the time left
// while hearts are unlimited), the time to the next heart (or "Full"), and the buy button while
// hearts are missing. It refreshes at most every 0.3 s of game time.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace oak {

class UpdateHeart : public engine::Component {
 public:
  static constexpr float kRefreshEvery = 0.3f;

  engine::Ref<engine::GameObject> ObjHeartPlusButton;
  engine::Ref<engine::GameObject> ObjUnlimitHeart;
  engine::Ref<engine::Text> TextHeartCount;
  engine::Ref<engine::Text> TextHeartRefillTime;
  engine::Ref<engine::GameObject> TweenHeartImage;
  engine::Tween tweenerHeart;
  engine::Vector3 baseHeartImageLocalPosition{};
  float elapsedTime = 0;
  int prevHeartCount = -1;
  std::string heartFullStr;

  void Start() override;
  void LateUpdate() override;
  // Runs the refresh now.
  void Refresh();

  // The heart icon shakes until stopped, then goes back to its place.
  void ShakeStartIcon();
  void ShakeStopIcon();
};

}  // namespace oak

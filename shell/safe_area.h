#pragma once
// Fits a rectangle's anchors to the display's safe area when it is created. Only half of the left
// and right insets are used and none of the top and bottom ones (the shared margin ratio), so a
// rectangle with controlled top and bottom spans the full height.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace oak {

struct SafeAreaMarginRatio {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class SafeArea : public engine::Component {
 public:
  // Shared by every safe-area component: left 0.5, right 0.5, top 0, bottom 0 once first used.
  static SafeAreaMarginRatio& marginRatio();

  bool isControlTop = true;
  bool isControlBottom = true;
  bool isControlLeft = true;
  bool isControlRight = true;
  engine::Rect processedSafeArea{};
  engine::Vector2 processedResolution{};

  void Awake() override { Apply(); }
  // Re-fits when the safe area or the screen size changed since the last fit.
  void Apply();

  // The screen size the safe-area components use.
  static engine::Vector2 ScreenSize();
};

}  // namespace oak

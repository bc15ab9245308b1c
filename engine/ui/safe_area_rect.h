#pragma once
// The screen's safe area (the part free of cut-outs and rounded corners) in the forms layouts
// need: pixels (origin bottom left), insets per edge, and the anchors that make a stretched
// rectangle cover it. A safe area reaching outside the screen is cut to the screen.
#include "engine/core/math.h"

namespace engine {

class RectTransform;

struct SafeAreaInsets {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class SafeAreaRect {
 public:
  static Rect Current();
  static SafeAreaInsets Insets();
  // Anchors covering the safe area; each ratio (0..1) says how much of that edge's inset to use.
  static void Anchors(Vector2* anchorMin, Vector2* anchorMax, float leftRatio = 1, float rightRatio = 1,
                      float topRatio = 1, float bottomRatio = 1);
  // Stretches `rt` over the safe area of its (screen-sized) parent.
  static void Fit(RectTransform* rt, float leftRatio = 1, float rightRatio = 1, float topRatio = 1,
                  float bottomRatio = 1);
};

}  // namespace engine

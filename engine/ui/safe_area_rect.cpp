/*
 * Cuts the reported safe rectangle to the screen, turns it into edge insets, and turns those into
 * anchor fractions that Fit writes to a RectTransform. Each step builds on the one before and
 * reads the screen afresh, so Fit must run again after a rotation or resize.
 */
#include "engine/ui/safe_area_rect.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Rect SafeAreaRect::Current() {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Rect s = Screen::safeArea();
  float x0 = std::clamp(s.x, 0.0f, w), y0 = std::clamp(s.y, 0.0f, h);
  // The upper bounds start at x0 and y0, so an area wholly off screen gives zero size, not a
  // negative one.
  float x1 = std::clamp(s.x + s.width, x0, w), y1 = std::clamp(s.y + s.height, y0, h);
  return {x0, y0, x1 - x0, y1 - y0};
}

SafeAreaInsets SafeAreaRect::Insets() {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Rect s = Current();
  return {s.x, w - s.xMax(), h - s.yMax(), s.y};
}

void SafeAreaRect::Anchors(Vector2* anchorMin, Vector2* anchorMax, float l, float r, float t, float b) {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // On a 1000 px wide screen, a left inset of 50 with l = 0.5 gives anchorMin.x = 0.025.
  SafeAreaInsets in = Insets();
  *anchorMin = {in.left * l / w, in.bottom * b / h};
  *anchorMax = {1 - in.right * r / w, 1 - in.top * t / h};
}

void SafeAreaRect::Fit(RectTransform* rt, float l, float r, float t, float b) {
  if (!rt) return;
  Vector2 mn, mx;
  Anchors(&mn, &mx, l, r, t, b);
  rt->SetAnchors(mn, mx);
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}

}  // namespace engine

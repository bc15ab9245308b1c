/*
 * Turns the safe area from pixels into anchor fractions, weighted by one margin ratio that the
 * edge-margin components read too.
 */
#include "shell/safe_area.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/rect_transform.h"

namespace oak {

SafeAreaMarginRatio& SafeArea::marginRatio() {
  static SafeAreaMarginRatio ratio;
  // A left ratio of about zero means "not set yet" and brings back all four defaults.
  if (std::abs(ratio.left) < 1e-6f) ratio = {0.5f, 0.5f, 0, 0};
  return ratio;
}

engine::Vector2 SafeArea::ScreenSize() {
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

void SafeArea::Apply() {
  const engine::Rect safe = engine::Screen::safeArea();
  const engine::Vector2 screen = ScreenSize();
  auto same = [](float a, float b) { return std::abs(a - b) < 1e-5f; };
  if (same(safe.x, processedSafeArea.x) && same(safe.y, processedSafeArea.y) &&
      same(safe.width, processedSafeArea.width) && same(safe.height, processedSafeArea.height) &&
      same(screen.x, processedResolution.x) && same(screen.y, processedResolution.y))
    return;
  // Remembered before the size check, so an empty screen is not tried again until a value changes.
  processedSafeArea = safe;
  processedResolution = screen;
  if (screen.x <= 0 || screen.y <= 0) return;
  auto* rt = engine::EnsureRectTransform(gameObject());
  const SafeAreaMarginRatio& r = marginRatio();
  engine::Vector2 min = rt->anchorMin(), max = rt->anchorMax();
  // On a screen 1000 wide with a safe area from 40 to 960, the minimum becomes 0.04 * 0.5 = 0.02
  // and the maximum 1 - 0.5 * 0.04 = 0.98.
  if (isControlLeft) min.x = safe.x / screen.x * r.left;
  if (isControlBottom) min.y = safe.y / screen.y * r.bottom;
  if (isControlRight) max.x = 1 - r.right * (1 - (safe.x + safe.width) / screen.x);
  if (isControlTop) max.y = 1 - r.top * (1 - (safe.y + safe.height) / screen.y);
  rt->SetAnchors(min, max);
}

}  // namespace oak

/*
 * At start, records the canvas balance or rectangle position that was set, then replaces it if the
 * screen calls for it.
 */
#include "shell/support_notch_screen.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "shell/safe_area.h"
#include "shell/ui_manager.h"

namespace oak {

void SupportNotchScreenCanvasScaler::Start() {
  auto* scaler = gameObject()->Get<engine::CanvasScaler>();
  if (!scaler) return;
  orgMathWidthOrHeight = scaler->matchWidthOrHeight();
  const engine::Vector2 screen = SafeArea::ScreenSize();
  // The width test guards the division. A 1080 x 2400 screen (2.22) gets the new balance; 1080 x
  // 1920 (1.78) keeps its own.
  if (screen.x > 0 && screen.y / screen.x >= 2.0f) scaler->SetMatchWidthOrHeight(matchWidthOrHeight);
}

void SupportNotchScreenAnchoredPosition::Start() {
  orgAnchoredPosition = engine::EnsureRectTransform(gameObject())->anchoredPosition();
  isNotchScreen = UIManager::IsNotchScreen();
  if (isNotchScreen) SetPosition();
}

void SupportNotchScreenAnchoredPosition::SetPosition() {
  engine::EnsureRectTransform(gameObject())->SetAnchoredPositionY(yPosition);
}

}  // namespace oak

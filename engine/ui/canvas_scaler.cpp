/*
 * Turns the screen size or dpi into a canvas scale. Setters store a usable value and then call
 * Refresh, which lays out the canvas on the same object at once.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/move_watch.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

void CanvasScaler::SetUiScaleMode(CanvasScaleMode m) {
  mode_ = m;
  Refresh();
}
void CanvasScaler::SetReferenceResolution(Vector2 r) {
  // A zero reference would divide by zero; keep the last good one.
  if (r.x <= 0 || r.y <= 0) return;
  reference_ = r;
  Refresh();
}
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode m) {
  match_mode_ = m;
  Refresh();
}
void CanvasScaler::SetMatchWidthOrHeight(float m) {
  match_ = std::clamp(m, 0.0f, 1.0f);
  Refresh();
}
void CanvasScaler::SetScaleFactor(float s) {
  constantScale_ = std::max(0.01f, s);
  Refresh();
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  switch (mode_) {
    case CanvasScaleMode::ConstantPixelSize: return constantScale_;
    // 96 dpi counts as scale 1, so a 192 dpi screen gives 2.
    case CanvasScaleMode::ConstantPhysicalSize: return std::max(0.01f, Screen::dpi() / 96.0f);
    case CanvasScaleMode::ScaleWithScreenSize: break;
  }
  float rw = screen.x / reference_.x, rh = screen.y / reference_.y;
  switch (match_mode_) {
    // The smaller ratio leaves the canvas at least as large as the reference in both directions;
    // Shrink does the opposite.
    case ScreenMatchMode::Expand: return std::min(rw, rh);
    case ScreenMatchMode::Shrink: return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blending logarithms lets opposite ratios cancel: width ratio 2 and height ratio 0.5 at match
  // 0.5 give 1, where a plain average would give 1.25.
  float lw = std::log2(rw), lh = std::log2(rh);
  return std::exp2(lw + (lh - lw) * match_);
}

float CanvasScaler::ComputeScaleFactor() const {
  return ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

void CanvasScaler::Refresh() {
  GameObject* go = gameObject();
  if (!go) return;
  UiLayoutEpoch::Bump();  // every canvas under this one scales anew
  if (Canvas* c = go->Get<Canvas>()) c->RefreshLayout();
}

}  // namespace engine

/*
 * Moves or stretches a rectangle by one edge's safe-area inset. ApplyMargin measures the inset in
 * pixels, CanvasUnitsPerPixel converts it, and the ratio shared with SafeArea scales it. The
 * result is added to the current position, so each further call shifts the rectangle again.
 */
#include "shell/safe_area_margin.h"

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "shell/safe_area.h"

namespace oak {

namespace {
// The component may be destroyed during the wait, so it is looked up again through the Ref and
// skipped if gone.
engine::Task<> NextFrameThen(engine::Ref<SafeAreaEdgeMargin> self) {
  co_await engine::NextFrame();
  if (SafeAreaEdgeMargin* m = self.Get()) m->ApplyMargin();
}
}  // namespace

float SafeAreaEdgeMargin::CanvasUnitsPerPixel() const {
  const engine::Vector2 screen = SafeArea::ScreenSize();
  engine::Canvas* nearest = engine::Canvas::FindNearest(gameObject());
  engine::Canvas* canvas = nearest ? nearest->rootCanvas() : nullptr;
  engine::CanvasScaler* scaler = canvas ? canvas->gameObject()->Get<engine::CanvasScaler>() : nullptr;
  // Without a scaler or a usable screen size, one pixel counts as one unit.
  if (!scaler || screen.x <= 0 || screen.y <= 0) return 1;
  const engine::Vector2 ref = scaler->referenceResolution();
  const engine::Vector2 size = canvas->rectTransform()->size();
  // The axis on which the canvas kept its reference size gives the scale: a reference width of 720
  // on a 1440 pixel screen is 0.5 units per pixel. Top and bottom test the width first, left and
  // right the height.
  if (edge_ == SafeAreaEdge::Top || edge_ == SafeAreaEdge::Bottom)
    return size.x == ref.x ? ref.x / screen.x : ref.y / screen.y;
  return size.y == ref.y ? ref.y / screen.y : ref.x / screen.x;
}

void SafeAreaEdgeMargin::ApplyMargin() {
  const engine::Rect safe = engine::Screen::safeArea();
  const engine::Vector2 screen = SafeArea::ScreenSize();
  const SafeAreaMarginRatio& r = SafeArea::marginRatio();
  float inset = 0, ratio = 0;
  switch (edge_) {
    case SafeAreaEdge::Top: inset = screen.y - (safe.y + safe.height), ratio = r.top; break;
    case SafeAreaEdge::Bottom: inset = safe.y, ratio = r.bottom; break;
    case SafeAreaEdge::Left: inset = safe.x, ratio = r.left; break;
    case SafeAreaEdge::Right: inset = screen.x - (safe.x + safe.width), ratio = r.right; break;
  }
  // An inset of 80 pixels at 0.5 units per pixel and a ratio of 0.5 gives 20. The default top and
  // bottom ratios are 0, so those edges stop at the next line.
  margin_ = inset * CanvasUnitsPerPixel() * ratio;
  if (margin_ == 0) return;
  auto* rt = engine::EnsureRectTransform(gameObject());
  engine::Vector2 pos = rt->anchoredPosition();
  const engine::Vector2 pivot = rt->pivot();
  if (!extend) {
    switch (edge_) {
      case SafeAreaEdge::Top: pos.y -= margin_; break;
      case SafeAreaEdge::Bottom: pos.y += margin_; break;
      case SafeAreaEdge::Left: pos.x += margin_; break;
      case SafeAreaEdge::Right: pos.x -= margin_; break;
    }
    rt->SetAnchoredPosition(pos);
    return;
  }
  // The pivot share in the position holds the edge nearest the screen's side still while the
  // opposite one moves inward. For Left with pivot 0.5, width 100 and margin 20, the width becomes
  // 120 and the position moves by 10: the left edge stays, the right one moves by 20.
  engine::Vector2 size = rt->sizeDelta();
  switch (edge_) {
    case SafeAreaEdge::Top: size.y += margin_, pos.y -= margin_ * (1 - pivot.y); break;
    case SafeAreaEdge::Bottom: size.y += margin_, pos.y += margin_ * pivot.y; break;
    case SafeAreaEdge::Left: size.x += margin_, pos.x += margin_ * pivot.x; break;
    case SafeAreaEdge::Right: size.x += margin_, pos.x -= margin_ * (1 - pivot.x); break;
  }
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
}

void SafeAreaLeftMargin::Start() { StartTask(NextFrameThen(engine::Ref<SafeAreaEdgeMargin>(this))); }
void SafeAreaRightMargin::Start() { StartTask(NextFrameThen(engine::Ref<SafeAreaEdgeMargin>(this))); }

}  // namespace oak

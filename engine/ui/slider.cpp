/*
 * Keeps one number inside a range and mirrors it into the anchors of two optional rectangles.
 * Pointer presses and drags become a fraction of an area, then pass through SetNormalizedValue and
 * SetValue to Set, which stores the value, updates the visuals and raises the event. Changing a
 * bound or the rounding sends the stored value through Set as well.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// The bounds are ordered first because min_ may be above max_, and std::clamp needs the low one
// first.
float Slider::Clamp(float v) const {
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

float Slider::value() const { return Clamp(value_); }

void Slider::SetMinValue(float v) {
  min_ = v;
  // Set returns early when the value is unchanged, yet its fraction may still move: raising the
  // minimum from 0 to 5 takes a value of 5 in 0..10 from 0.5 to 0. Hence the separate
  // UpdateVisuals.
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool w) {
  wholeNumbers_ = w;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (min_ == max_) return 0;
  return InverseLerp(min_, max_, value());
}

void Slider::SetNormalizedValue(float n) { SetValue(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}

RectTransform* Slider::fillRect() const { return fill_.Get(); }
void Slider::SetFillRect(RectTransform* r) {
  fill_ = r;
  UpdateVisuals();
}
RectTransform* Slider::handleRect() const { return handle_.Get(); }
void Slider::SetHandleRect(RectTransform* r) {
  handle_ = r;
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  float nv = Clamp(v);
  if (nv == value_) return;
  value_ = nv;
  UpdateVisuals();
  // Raised last, so a listener that reads value() or calls SetValue finds the new state in place.
  if (notify) onValueChanged.Invoke(nv);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int a = axis();
  if (RectTransform* f = fill_.Get()) {
    Vector2 lo{0, 0}, hi{1, 1};
    // At 0.25 a left-to-right fill spans x 0 to 0.25, a right-to-left one 0.75 to 1.
    if (reversed())
      (a == 0 ? lo.x : lo.y) = 1 - n;
    else
      (a == 0 ? hi.x : hi.y) = n;
    f->SetAnchors(lo, hi);
  }
  if (RectTransform* h = handle_.Get()) {
    Vector2 lo{0, 0}, hi{1, 1};
    float p = reversed() ? 1 - n : n;
    (a == 0 ? lo.x : lo.y) = p;
    (a == 0 ? hi.x : hi.y) = p;
    h->SetAnchors(lo, hi);
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The area the value spans: the handle's parent, else the fill's parent, else the slider.
  RectTransform* area = nullptr;
  if (RectTransform* h = handle_.Get()) area = dynamic_cast<RectTransform*>(h->parent());
  if (!area) {
    if (RectTransform* f = fill_.Get()) area = dynamic_cast<RectTransform*>(f->parent());
  }
  if (!area) area = dynamic_cast<RectTransform*>(transform());
  if (!area) return;
  Vector2 local;
  if (!area->ScreenPointToLocalPoint(e.position, &local)) return;
  Rect r = area->rect();
  // With r.x = -100 and width 200, local.x = -50 gives 0.25; an area without extent gives 0
  // instead of a division by zero.
  float n =
      axis() == 0 ? (r.width > 0 ? (local.x - r.x) / r.width : 0) : (r.height > 0 ? (local.y - r.y) / r.height : 0);
  n = std::clamp(n, 0.0f, 1.0f);
  SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerButton::Left || !IsInteractable()) return;
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  UpdateDrag(e);
}

}  // namespace engine

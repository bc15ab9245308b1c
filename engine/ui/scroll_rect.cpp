/*
 * Scrolls a content rectangle under a viewport by shifting its anchored position. UpdateBounds
 * measures both rectangles in viewport space, and CalculateOffset then tells how far a proposed
 * move would pull the content away from a view edge. Drag and wheel handlers write the position
 * directly; LateUpdate adds inertia, spring-back and clamping between drags, derives the velocity
 * during them, and raises onValueChanged. The cached bounds go stale whenever either rectangle
 * moves, so they are measured again before each use.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
// Damped spring step towards target. The fraction approximates e^-x, which keeps long frames
// stable. The caller keeps velocity between frames, and dt must be above zero because the branch
// below divides by it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // Reaching or passing the target ends the motion there: out equals target by then, so the
  // velocity becomes 0.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}
float& Axis(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float AxisOf(Vector2 v, int a) { return a == 0 ? v.x : v.y; }
}  // namespace

RectTransform* ScrollRect::content() const { return content_.Get(); }

void ScrollRect::SetContent(RectTransform* c) { content_ = c; }
void ScrollRect::SetViewport(RectTransform* v) { viewport_ = v; }

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return ComponentAs<RectTransform>(transform());
}

// Damps an overshoot: the result keeps the sign of `over` and approaches viewSize as the pull
// grows. Pulling 100 past the edge of a 500 wide view gives about 49.5.
float ScrollRect::RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// Const because it writes only the mutable caches, which lets the normalized position getters
// refresh them too. Without content the bounds equal the view, so nothing counts as out of range.
void ScrollRect::UpdateBounds() const {
  RectTransform* view = viewport();
  RectTransform* c = content_.Get();
  if (!view) return;
  Rect vr = view->rect();
  view_ = {{vr.x, vr.y}, {vr.xMax(), vr.yMax()}};
  if (!c) {
    contentBounds_ = view_;
    return;
  }
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  // Taking the extremes of all four corners gives an upright box even when the content is rotated
  // or scaled against the viewport.
  Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 hi{-lo.x, -lo.y};
  for (auto& w : corners) {
    Vector3 p = view->InverseTransformPoint(w);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // Content smaller than the view is treated as view-sized, placed by its pivot.
  Vector2 size = hi - lo, center = (lo + hi) * 0.5f;
  Vector2 pivot = c->pivot();
  Vector2 excess = view_.size() - size;
  // The padding grows away from the pivot. With a 500 wide view, 300 wide content and pivot.x 0,
  // the centre moves right by 100, so the left edge stays where it was.
  if (excess.x > 0) {
    center.x -= excess.x * (pivot.x - 0.5f);
    size.x = view_.size().x;
  }
  if (excess.y > 0) {
    center.y -= excess.y * (pivot.y - 0.5f);
    size.y = view_.size().y;
  }
  contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction to add after moving the content by delta; zero means no edge gap. With
// the view at 0..500 and content at 0..1000, a delta of 40 opens a gap on the left and gives -40.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType_ == ScrollMovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min, mx = contentBounds_.max;
  if (horizontal_) {
    mn.x += delta.x;
    mx.x += delta.x;
    float minOffset = view_.min.x - mn.x, maxOffset = view_.max.x - mx.x;
    // Content is at least view-sized after UpdateBounds, so gaps cannot open at both ends and one
    // correction per axis is enough. The tolerance ignores rounding noise.
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical_) {
    mn.y += delta.y;
    mx.y += delta.y;
    float maxOffset = view_.max.y - mx.y, minOffset = view_.min.y - mn.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
  RectTransform* c = content_.Get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  // A locked axis keeps its present value, so callers can pass both coordinates without checking.
  if (!horizontal_) p.x = cur.x;
  if (!vertical_) p.y = cur.y;
  if (p == cur) return;
  c->SetAnchoredPosition(p);
  UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // A press alone stops coasting content, before any drag starts.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
  UpdateBounds();
  RectTransform* view = viewport();
  // If the point cannot be converted, dragging_ stays false and the OnDrag calls that follow are
  // ignored.
  if (!view || !view->ScreenPointToLocalPoint(e.position, &pointerStart_)) return;
  contentStart_ = content_->anchoredPosition();
  dragging_ = true;
  onBeginDrag.Invoke(e);
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
  RectTransform* view = viewport();
  Vector2 local;
  if (!view || !view->ScreenPointToLocalPoint(e.position, &local)) return;
  UpdateBounds();
  // Measured from the drag's start and not from the last event, so movement lost to the elastic
  // edge does not add up and the content follows the pointer back.
  Vector2 position = contentStart_ + (local - pointerStart_);
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  position += offset;
  // The offset has already put the content on the edge; elastic mode gives part of the overshoot
  // back. Dragging 100 too far in a 500 wide view has offset -100 and ends about 49.5 past the
  // edge.
  if (movementType_ == ScrollMovementType::Elastic) {
    if (offset.x != 0) position.x -= RubberDelta(offset.x, view_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, view_.size().y);
  }
  SetContentAnchoredPosition(position);
  onDrag.Invoke(e);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  if (!dragging_) return;
  // velocity_ is kept, so the content coasts on from the speed LateUpdate tracked during the drag.
  dragging_ = false;
  onEndDrag.Invoke(e);
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content_) return;
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  delta.y = -delta.y;  // wheel up shows what is above
  // A view with one free axis follows whichever wheel axis moved more, so a plain vertical wheel
  // can drive a horizontal list.
  if (vertical_ && !horizontal_) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
  // Elastic content may pass the edge here; LateUpdate pulls it back.
  if (movementType_ == ScrollMovementType::Clamped)
    position += CalculateOffset(position - content_->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.Get();
  if (!c) return;
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset({});
  if (dt > 0 && !dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      // Each axis picks its own motion: the spring while out of range, otherwise inertia,
      // otherwise a stop. One axis can spring back while the other coasts.
      if (movementType_ == ScrollMovementType::Elastic && AxisOf(offset, a) != 0) {
        float speed = AxisOf(velocity_, a);
        Axis(position, a) =
            SmoothDamp(AxisOf(position, a), AxisOf(position, a) + AxisOf(offset, a), speed, elasticity_, dt);
        if (std::fabs(speed) < 1) speed = 0;
        Axis(velocity_, a) = speed;
      } else if (inertia_) {
        // The rate is the share of speed left after one second, whatever the frame rate: at 0.135,
        // a speed of 1000 falls to 135.
        Axis(velocity_, a) *= std::pow(decelerationRate_, dt);
        if (std::fabs(AxisOf(velocity_, a)) < 1) Axis(velocity_, a) = 0;
        Axis(position, a) += AxisOf(velocity_, a) * dt;
      } else {
        Axis(velocity_, a) = 0;
      }
    }
    if (movementType_ == ScrollMovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  Vector2 now = c->anchoredPosition();
  // Must run before prevPosition_ is updated below. Blending by dt * 10 smooths jittery pointer
  // input: a 0.02 s frame takes over 20% of the newly measured speed.
  if (dragging_ && inertia_ && dt > 0 && hasPrev_) {
    Vector2 v = (now - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, v, dt * 10);
  }
  // The first pass only records values and raises no event. Resizing the view or content counts as
  // a change too. `now` was read before the handlers run, so a handler that moves the content
  // causes another event next frame.
  if (!hasPrev_ || !(view_ == prevView_) || !(contentBounds_ == prevContent_) || now != prevPosition_) {
    if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
    prevView_ = view_;
    prevContent_ = contentBounds_;
    prevPosition_ = now;
    hasPrev_ = true;
  }
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

float ScrollRect::horizontalNormalizedPosition() const {
  UpdateBounds();
  float cs = contentBounds_.size().x, vs = view_.size().x;
  // Content that fits has no range to divide by, so the result is just 0 or 1. Otherwise, a view
  // at 0..500 over content at -250..750 gives 250 / 500 = 0.5.
  if (cs <= vs + 1e-3f) return view_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
  return (view_.min.x - contentBounds_.min.x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() const {
  UpdateBounds();
  float cs = contentBounds_.size().y, vs = view_.size().y;
  if (cs <= vs + 1e-3f) return view_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
  return (view_.min.y - contentBounds_.min.y) / (cs - vs);
}

Vector2 ScrollRect::normalizedPosition() const {
  return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalizedAxis(p.x, 0);
  SetNormalizedAxis(p.y, 1);
}

void ScrollRect::SetNormalizedAxis(float v, int a) {
  RectTransform* c = content_.Get();
  if (!c) return;
  UpdateBounds();
  float hidden = AxisOf(contentBounds_.size(), a) - AxisOf(view_.size(), a);
  // Inverse of the getters: with 500 hidden, view_.min at 0 and v = 0.5, the content's low edge
  // belongs at -250. The write below bypasses the axis mask, so it also moves a locked axis.
  float wantMin = AxisOf(view_.min, a) - v * hidden;
  float shift = wantMin - AxisOf(contentBounds_.min, a);
  if (std::fabs(shift) > 0.01f) {
    Vector2 pos = c->anchoredPosition();
    Axis(pos, a) += shift;
    c->SetAnchoredPosition(pos);
    Axis(velocity_, a) = 0;
    UpdateBounds();
  }
}

}  // namespace engine

#pragma once
// A viewport over a larger content rectangle, moved by dragging and the mouse wheel, with
// inertia after release and an elastic (or clamped) edge. Time is unscaled, so a paused game
// still scrolls. The content is expected to be a child of the viewport.
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class RectTransform;

enum class ScrollMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  ENGINE_CLONEABLE(ScrollRect)

  RectTransform* content() const;
  void SetContent(RectTransform* c);
  // The visible area; this object's rectangle when none is set.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* v);
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool h) { horizontal_ = h; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool v) { vertical_ = v; }
  ScrollMovementType movementType() const { return movementType_; }
  void SetMovementType(ScrollMovementType m) { movementType_ = m; }
  float elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool i) { inertia_ = i; }
  float decelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float d) { decelerationRate_ = d; }
  float scrollSensitivity() const { return scrollSensitivity_; }
  void SetScrollSensitivity(float s) { scrollSensitivity_ = s; }

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  // 0..1 along each axis (0 = left / bottom).
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }

  Event<Vector2> onValueChanged;
  Event<PointerEventData&> onBeginDrag;
  Event<PointerEventData&> onDrag;
  Event<PointerEventData&> onEndDrag;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

  // Moves the content (masked by the enabled axes).
  void SetContentAnchoredPosition(Vector2 p);

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  void UpdateBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetNormalizedAxis(float v, int axis);
  static float RubberDelta(float over, float viewSize);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  ScrollMovementType movementType_ = ScrollMovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 30;

  Vector2 velocity_{};
  bool dragging_ = false;
  Vector2 pointerStart_{};
  Vector2 contentStart_{};
  mutable Bounds view_{}, contentBounds_{};
  Bounds prevView_{}, prevContent_{};
  Vector2 prevPosition_{};
  bool hasPrev_ = false;
};

}  // namespace engine

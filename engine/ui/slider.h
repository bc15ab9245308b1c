/*
 * Builds on Selectable for the pressed and interactable state and adds the drag interfaces, so one
 * press can jump to a point and carry on as a drag. The value setters funnel into the private Set,
 * which raises onValueChanged. The direction is split into axis() and reversed(), which drawing
 * and dragging share so that both agree.
 */
#pragma once
// A value between minValue and maxValue shown by a fill rectangle and a handle, set by pressing
// or dragging along the slider.
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  ENGINE_CLONEABLE(Slider)

  float minValue() const { return min_; }
  void SetMinValue(float v);
  float maxValue() const { return max_; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool w);
  float value() const;
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  SliderDirection direction() const { return direction_; }
  void SetDirection(SliderDirection d);
  RectTransform* fillRect() const;
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const;
  void SetHandleRect(RectTransform* r);
  Event<float> onValueChanged;

  void OnPointerDown(PointerEventData& e) override;
  // Clears the threshold before a drag begins, so that small movements can already move the value.
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnDrag(PointerEventData& e) override;
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  // 0 selects x and width, 1 selects y and height.
  int axis() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
  }
  // True when the minimum sits at the high-anchor end, so positions are flipped as 1 - n.
  bool reversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
  }

  float min_ = 0, max_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  Ref<RectTransform> fill_;
  Ref<RectTransform> handle_;
};

}  // namespace engine

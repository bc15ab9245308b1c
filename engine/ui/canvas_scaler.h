#pragma once
// Scale of a root canvas from the screen size. With ScaleWithScreenSize (the default) the canvas
// keeps the reference resolution's layout: the scale is the width ratio, the height ratio, or a
// blend of the two in log space by `matchWidthOrHeight` (0 = width, 1 = height). Changing a
// value, or turning the scaler off or on, lays the canvas out again at once (off = scale 1).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Component {
 public:
  ENGINE_CLONEABLE(CanvasScaler)

  CanvasScaleMode uiScaleMode() const { return mode_; }
  void SetUiScaleMode(CanvasScaleMode m);
  Vector2 referenceResolution() const { return reference_; }
  void SetReferenceResolution(Vector2 r);
  ScreenMatchMode screenMatchMode() const { return match_mode_; }
  void SetScreenMatchMode(ScreenMatchMode m);
  float matchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m);
  // Scale of ConstantPixelSize.
  float scaleFactor() const { return constantScale_; }
  void SetScaleFactor(float s);
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }

  // The scale for a screen of this size.
  float ComputeScaleFactor(Vector2 screen) const;
  float ComputeScaleFactor() const;

  void OnEnable() override { Refresh(); }
  void OnDisable() override { Refresh(); }

 private:
  void Refresh();

  CanvasScaleMode mode_ = CanvasScaleMode::ScaleWithScreenSize;
  Vector2 reference_{720, 1280};
  ScreenMatchMode match_mode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0;
  float constantScale_ = 1;
  float referencePixelsPerUnit_ = 100;
};

}  // namespace engine

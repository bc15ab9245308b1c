#pragma once
// Screen adaptation of a canvas and of rectangles for very tall screens: the canvas scaler leans
// to another width/height balance at a height/width ratio of 2 or more. The notch test the
// position helpers consult is always false on this build, so they keep their place.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace oak {

class SupportNotchScreenCanvasScaler : public engine::Component {
 public:
  bool SupportOrientation = false;
  // The scaler's balance on tall screens.
  float matchWidthOrHeight = 1;
  float orgMathWidthOrHeight = 0;
  bool isNotchScreen = false;
  bool isPortraitView = true;

  void Start() override;
};

class SupportNotchScreenAnchoredPosition : public engine::Component {
 public:
  bool SupportOrientation = false;
  float yPosition = 0;
  engine::Vector2 orgAnchoredPosition{};
  bool isNotchScreen = false;
  bool isPortraitView = true;

  void Start() override;
  void SetPosition();
};

class SupportCanvasScreenAnchoredPositionY : public engine::Component {
 public:
  float yPosition = 0;
};

}  // namespace oak

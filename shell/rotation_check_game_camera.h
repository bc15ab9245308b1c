#pragma once
// Switches the main camera's zoom between portrait (5.7) and landscape (3.4) as the device turns;
// face down or an unknown orientation keeps the current zoom.
#include "engine/core/component.h"

namespace oak {

class RotationCheckGameCamera : public engine::Component {
 public:
  static constexpr float kPortraitSize = 5.7f;
  static constexpr float kLandscapeSize = 3.4f;
  void Update() override;
};

}  // namespace oak

#pragma once
// A blur effect on a camera: Capture renders what the camera sees at the target's size and
// writes a blurred copy into the target (the level background behind the board). Works headless.
#include "engine/core/component.h"
#include "engine/render/render_texture.h"

namespace engine {

class CameraBlur : public Component {
 public:
  CameraBlur() = default;
  ENGINE_CLONEABLE(CameraBlur)

  int radius() const { return radius_; }
  void SetRadius(int r) { radius_ = r < 0 ? 0 : r; }
  int iterations() const { return iterations_; }
  void SetIterations(int n) { iterations_ = n < 1 ? 1 : n; }

  // False (logged) without a Camera on the object or without a target.
  bool Capture(const RenderTexture& target);

 private:
  int radius_ = 6;
  int iterations_ = 3;
};

}  // namespace engine

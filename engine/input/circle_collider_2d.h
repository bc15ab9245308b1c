#pragma once
// Circle around the offset; the radius scales with the larger of the object's world scales,
// so it stays a circle under non-uniform scale.
#include "engine/input/collider_2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  ENGINE_CLONEABLE(CircleCollider2D)
  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; }
  bool ContainsWorldPoint(Vector2 world) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine

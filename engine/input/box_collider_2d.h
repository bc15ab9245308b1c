#pragma once
// Axis-aligned box in the object's local space (rotated and scaled with it).
#include "engine/input/collider_2d.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  ENGINE_CLONEABLE(BoxCollider2D)
  Vector2 size() const { return size_; }
  void SetSize(Vector2 s) { size_ = s; }
  bool ContainsWorldPoint(Vector2 world) const override;

 private:
  Vector2 size_{1, 1};
};

}  // namespace engine

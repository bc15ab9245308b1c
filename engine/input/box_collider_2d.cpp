/*
 * Compares the local point with half the size; edges count, and a negative size acts as its
 * absolute value.
 */
#include "engine/input/box_collider_2d.h"

#include <cmath>

namespace engine {

bool BoxCollider2D::ContainsWorldPoint(Vector2 world) const {
  Vector2 p = ToShapeSpace(world);
  return std::fabs(p.x) <= std::fabs(size_.x) * 0.5f && std::fabs(p.y) <= std::fabs(size_.y) * 0.5f;
}

}  // namespace engine

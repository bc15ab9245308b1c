/*
 * Compares squared distances in world space, which needs no square root; radius 0.5 under scale
 * (2, 3) reaches 1.5, edge included.
 */
#include "engine/input/circle_collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {

bool CircleCollider2D::ContainsWorldPoint(Vector2 world) const {
  const Transform* t = transform();
  Vector3 c = t->TransformPoint(Vector3{offset().x, offset().y, 0});
  Vector3 s = t->lossyScale();
  float r = radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
  float dx = world.x - c.x, dy = world.y - c.y;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace engine

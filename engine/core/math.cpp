/*
 * Slerp finds the unit vector perpendicular to a in the plane of both inputs and rotates within
 * that pair.
 */
#include "engine/core/math.h"

namespace engine {

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float ma = a.Magnitude(), mb = b.Magnitude();
  if (ma < 1e-6f || mb < 1e-6f) return LerpUnclamped(a, b, t);
  Vector3 na = a / ma, nb = b / mb;
  float dot = std::clamp(na.x * nb.x + na.y * nb.y + na.z * nb.z, -1.0f, 1.0f);
  float theta = std::acos(dot) * t;
  Vector3 rel = (nb - na * dot).Normalized();
  Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
  // Parallel directions leave no perpendicular to turn toward, so blend straight.
  if (rel.Magnitude() < 1e-6f) dir = Vector3::LerpUnclamped(na, nb, t).Normalized();
  return dir * (ma + (mb - ma) * t);
}

}  // namespace engine

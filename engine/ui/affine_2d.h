#pragma once
// 2D affine map (rotation about z, scale, translation) used to place UI rectangles on screen
// in one pass down the tree instead of walking up for every corner.
#include <cmath>

#include "engine/core/math.h"

namespace engine {

struct Affine2D {
  // | a c tx |
  // | b d ty |
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2D FromTRS(Vector2 t, float zDegrees, Vector2 s) {
    float r = zDegrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // False when the map is degenerate (a zero scale).
  bool Invert(Vector2 p, Vector2* out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    float x = p.x - tx, y = p.y - ty;
    *out = {(d * x - c * y) / det, (-b * x + a * y) / det};
    return true;
  }
};

}  // namespace engine

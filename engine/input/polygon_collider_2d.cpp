/*
 * Tests points against a collider made of closed paths and offers several ways to fill those
 * paths. SetPath, SetFromRect and ShapeFromSprite write paths_, and Awake turns to the sprite only
 * while paths_ is still empty. ContainsWorldPoint moves the world point into shape space and flips
 * its answer for each path that holds it. The outline provider is one process-wide slot, so set it
 * before colliders that depend on it wake.
 */
#include "engine/input/polygon_collider_2d.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {
PolygonCollider2D::ShapeProvider& Provider() {
  static PolygonCollider2D::ShapeProvider p;
  return p;
}

bool InsidePath(const std::vector<Vector2>& pts, Vector2 p) {
  bool inside = false;
  const size_t n = pts.size();
  if (n < 3) return false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vector2 a = pts[i], b = pts[j];
    // A vertex exactly at p.y counts as not above, so its two edges agree on its side; horizontal
    // edges are skipped.
    if ((a.y > p.y) != (b.y > p.y)) {
      // The ends differ in y here, so the division is never by zero. With a=(0,0), b=(2,2),
      // p=(0.5,1), x is 1 and p lies left of it, so inside flips.
      float x = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}
}  // namespace

void PolygonCollider2D::SetSpriteShapeProvider(ShapeProvider provider) { Provider() = std::move(provider); }

void PolygonCollider2D::SetPathCount(int n) { paths_.resize(static_cast<size_t>(std::max(0, n))); }

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
  static const std::vector<Vector2> empty;
  if (index < 0 || index >= pathCount()) return empty;
  return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  if (index < 0) {
    Log::Warning("[Physics2D] SetPath with a negative index ignored");
    return;
  }
  // Growing past the end leaves the paths in between empty, and InsidePath treats those as
  // containing nothing.
  if (index >= pathCount()) paths_.resize(static_cast<size_t>(index) + 1);
  paths_[static_cast<size_t>(index)] = std::move(points);
}

void PolygonCollider2D::SetFromRect(Vector2 size, Vector2 pivot) {
  float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
  float x1 = x0 + size.x, y1 = y0 + size.y;
  paths_.assign(1, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

bool PolygonCollider2D::ShapeFromSprite() {
  auto& provider = Provider();
  if (!provider) return false;
  std::vector<Vector2> outline;
  if (!provider(gameObject(), outline) || outline.size() < 3) return false;
  paths_.clear();
  paths_.push_back(std::move(outline));
  return true;
}

void PolygonCollider2D::Awake() {
  if (!paths_.empty()) return;
  if (!ShapeFromSprite() && Provider()) {
    Log::Warning("[Physics2D] no sprite outline for the polygon collider on '" + gameObject()->name() + "'");
  }
}

bool PolygonCollider2D::ContainsWorldPoint(Vector2 world) const {
  Vector2 p = ToShapeSpace(world);
  bool inside = false;
  for (auto& path : paths_) {
    if (InsidePath(path, p)) inside = !inside;
  }
  return inside;
}

}  // namespace engine

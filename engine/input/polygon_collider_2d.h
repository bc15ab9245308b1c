#pragma once
// Polygon collider: one or more closed paths of points in the object's local space (even-odd
// rule across paths, so a second path can cut a hole). Path 0 can be read and written.
//
// Shaping from a sprite: the sprite atlas lives in the renderer, so the outline comes from a
// settable provider (the renderer fills it with the sprite's rectangle). A collider added with
// no path asks the provider on Awake; SetFromRect does the same by hand from a size and pivot.
#include <functional>
#include <vector>

#include "engine/input/collider_2d.h"

namespace engine {

class GameObject;

class PolygonCollider2D : public Collider2D {
 public:
  ENGINE_CLONEABLE(PolygonCollider2D)
  // Fills `outline` (local units) for the object's sprite; false when it has none.
  using ShapeProvider = std::function<bool(const GameObject*, std::vector<Vector2>& outline)>;
  static void SetSpriteShapeProvider(ShapeProvider provider);

  int pathCount() const { return static_cast<int>(paths_.size()); }
  void SetPathCount(int n);
  // Path i, or an empty list for a missing index.
  const std::vector<Vector2>& GetPath(int index) const;
  void SetPath(int index, std::vector<Vector2> points);
  const std::vector<Vector2>& points() const { return GetPath(0); }
  void SetPoints(std::vector<Vector2> points) { SetPath(0, std::move(points)); }

  // Path 0 = the rectangle of a sprite of `size` local units with its pivot at `pivot` (0..1).
  void SetFromRect(Vector2 size, Vector2 pivot = {0.5f, 0.5f});
  // Re-shapes from the sprite through the provider; false (paths unchanged) without one.
  bool ShapeFromSprite();

  bool ContainsWorldPoint(Vector2 world) const override;
  void Awake() override;

 private:
  std::vector<std::vector<Vector2>> paths_;
};

}  // namespace engine

#pragma once
// Point queries over the 2D colliders.
//
// Hit order is stable: the highest sorting order first, then the latest created collider. The
// sorting order of an object is what its renderer draws it with; the renderer lives elsewhere,
// so it comes from a settable provider. Without one, the collider's own `sortingOrder` is used.
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class GameObject;

class Physics2D {
 public:
  static constexpr int kAllLayers = -1;
  using SortingOrderProvider = std::function<int(const GameObject*)>;

  // First hit in the order above, or none. Use the pointer within the call; keep a Ref.
  static Collider2D* OverlapPoint(Vector2 worldPoint, int layerMask = kAllLayers);
  // Every hit, in the order above. Returns the count.
  static int OverlapPointAll(Vector2 worldPoint, std::vector<Collider2D*>& out, int layerMask = kAllLayers);

  static void SetSortingOrderProvider(SortingOrderProvider provider);
  static const SortingOrderProvider& sortingOrderProvider();
  static int SortingOrderOf(const Collider2D* collider);
  // Whether an object on `layer` is in `mask`.
  static bool InLayerMask(int layer, int mask);
};

}  // namespace engine

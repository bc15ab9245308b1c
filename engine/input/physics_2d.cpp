/*
 * Finds the colliders under a point by walking the whole Collider2D registry, so the cost of a
 * query grows with the number of registered entries. Both queries use the same filters and the
 * same hit order, and a provider, once set, replaces the colliders' own sorting order in both.
 */
#include "engine/input/physics_2d.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/collider_2d.h"

namespace engine {
namespace {
Physics2D::SortingOrderProvider& Provider() {
  static Physics2D::SortingOrderProvider p;
  return p;
}

// a before b in hit order.
bool Before(int orderA, uint64_t serialA, int orderB, uint64_t serialB) {
  if (orderA != orderB) return orderA > orderB;
  // Serials are unique, so two different colliders never tie and the order is fully determined.
  return serialA > serialB;
}
}  // namespace

void Physics2D::SetSortingOrderProvider(SortingOrderProvider provider) { Provider() = std::move(provider); }
const Physics2D::SortingOrderProvider& Physics2D::sortingOrderProvider() { return Provider(); }

int Physics2D::SortingOrderOf(const Collider2D* c) {
  if (!c) return 0;
  auto& p = Provider();
  return p ? p(c->gameObject()) : c->sortingOrder();
}

bool Physics2D::InLayerMask(int layer, int mask) {
  if (mask == kAllLayers) return true;
  // Layer 5 tests bit 5, so mask 32 matches it. Layers outside 0 to 31 are refused because
  // shifting by 32 or more is undefined; kAllLayers accepts even those.
  if (layer < 0 || layer > 31) return false;
  return (static_cast<unsigned>(mask) >> layer) & 1u;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  Collider2D* best = nullptr;
  int bestOrder = 0;
  for (auto& e : Collider2D::registry()) {
    Collider2D* c = e.collider.Get();
    if (!c || !InLayerMask(c->gameObject() ? c->gameObject()->layer() : 0, layerMask) || !c->OverlapPoint(point))
      continue;
    // Kept in bestOrder for the winner, so the provider is asked once per hit.
    int order = SortingOrderOf(c);
    if (!best || Before(order, e.serial, bestOrder, best->creationSerial())) {
      best = c;
      bestOrder = order;
    }
  }
  return best;
}

int Physics2D::OverlapPointAll(Vector2 point, std::vector<Collider2D*>& out, int layerMask) {
  out.clear();
  for (auto& e : Collider2D::registry()) {
    Collider2D* c = e.collider.Get();
    if (!c || !InLayerMask(c->gameObject() ? c->gameObject()->layer() : 0, layerMask) || !c->OverlapPoint(point))
      continue;
    out.push_back(c);
  }
  // Orders are looked up again in each comparison, so a provider must give steady answers while
  // the sort runs.
  std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) {
    return Before(SortingOrderOf(a), a->creationSerial(), SortingOrderOf(b), b->creationSerial());
  });
  return static_cast<int>(out.size());
}

}  // namespace engine

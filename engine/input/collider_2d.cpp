/*
 * Keeps a registry of colliders for the point queries to walk. Both constructors register, so a
 * copy gets its own entry and serial instead of sharing the source's. The destructor leaves the
 * entry behind; its Ref then reads as empty until a later Register drops it.
 */
#include "engine/input/collider_2d.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {
uint64_t gNextSerial = 1;
}

std::vector<Collider2D::Entry>& Collider2D::registry() {
  static std::vector<Entry> entries;
  return entries;
}

void Collider2D::Register(Collider2D* c) {
  c->serial_ = gNextSerial++;
  // The check passes only when the next push would have to grow the vector, so a purge that frees
  // a slot also avoids that reallocation.
  auto& r = registry();
  // Drop entries of freed colliders now and then, so the list stays the size of the live set.
  if (r.size() >= 64 && r.size() == r.capacity()) std::erase_if(r, [](const Entry& e) { return !e.collider; });
  r.push_back({Ref<Collider2D>(c), c->serial_});
}

Collider2D::Collider2D() { Register(this); }

Collider2D::Collider2D(const Collider2D& other)
    : Component(other), offset_(other.offset_), isTrigger_(other.isTrigger_), sortingOrder_(other.sortingOrder_) {
  Register(this);
}

Collider2D::~Collider2D() = default;

bool Collider2D::IsQueryable() const {
  GameObject* go = gameObject();
  return go && enabled() && !IsPendingDestroy() && !go->IsPendingDestroy() && go->activeInHierarchy();
}

Vector2 Collider2D::ToShapeSpace(Vector2 world) const {
  Vector3 local = transform()->InverseTransformPoint(Vector3{world.x, world.y, 0});
  return Vector2{local.x, local.y} - offset_;
}

}  // namespace engine

#pragma once
// Base of the 2D colliders used for world touches. A collider counts for point queries while it
// is enabled, its object is active and it has not been destroyed. Each collider gets a creation
// serial, the tie-break of the point query (latest created first).
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Collider2D : public Component {
 public:
  Collider2D();
  Collider2D(const Collider2D& other);
  ~Collider2D() override;

  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 o) { offset_ = o; }
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool t) { isTrigger_ = t; }
  // Used for the hit order when no sorting-order provider is set (see Physics2D).
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  uint64_t creationSerial() const { return serial_; }

  // Takes part in queries: enabled, active in the hierarchy, not destroyed.
  bool IsQueryable() const;
  // Whether the world point lies inside the shape (ignores the enabled and active flags).
  virtual bool ContainsWorldPoint(Vector2 world) const = 0;
  // Queryable and containing the point.
  bool OverlapPoint(Vector2 world) const { return IsQueryable() && ContainsWorldPoint(world); }

 protected:
  // World point in this object's local space, the offset taken off.
  Vector2 ToShapeSpace(Vector2 world) const;

 private:
  friend class Physics2D;
  struct Entry {
    Ref<Collider2D> collider;
    uint64_t serial;
  };
  static std::vector<Entry>& registry();
  static void Register(Collider2D* c);

  Vector2 offset_{};
  bool isTrigger_ = false;
  int sortingOrder_ = 0;
  uint64_t serial_ = 0;
};

}  // namespace engine

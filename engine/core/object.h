#pragma once
// Identity of every engine object (game objects and components) and the weak handle that the
// rest of the program holds instead of a pointer. A handle reads as none once the object's
// memory is gone (after the end-of-frame sweep); `IsPendingDestroy` tells from the Destroy call on.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class ObjectTable;

class Object {
 public:
  virtual ~Object();
  Object(const Object&);             // a copy is a new object with its own identity
  Object& operator=(const Object&);  // keeps this object's identity

  uint32_t handleIndex() const { return index_; }
  uint32_t handleGeneration() const { return generation_; }
  bool IsPendingDestroy() const { return pendingDestroy_; }
  // What the object is, without a dynamic_cast (GameObject::Of and Component::Of use it).
  enum class Kind : uint8_t { Other, GameObject, Component };
  Kind kind() const { return kind_; }

 protected:
  Object();
  explicit Object(Kind kind) : Object() { kind_ = kind; }

 private:
  friend class Engine;
  friend class GameObject;
  ObjectTable* table_ = nullptr;  // the table of the engine it was made under
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
  bool pendingDestroy_ = false;
  Kind kind_ = Kind::Other;
};

struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 0;  // 0: free
};

// Slot table behind the handles; each engine has its own. Generations are unique across all
// tables, so a handle kept from another engine (a test's previous one) reads none. Index 0 is
// never used, so a default handle is none.
class ObjectTable {
 public:
  ObjectTable() = default;
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  Object* Lookup(uint32_t index, uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    const ObjectSlot& slot = slots_[index];
    return slot.generation == generation ? slot.object : nullptr;
  }
  size_t LiveCount() const { return live_; }

 private:
  friend class Object;
  void Register(Object* o, uint32_t& index, uint32_t& generation);
  void Unregister(uint32_t index);
  // Inline storage: every handle read is on the per-frame path. Slot 0 stays free.
  std::vector<ObjectSlot> slots_ = std::vector<ObjectSlot>(1);
  std::vector<uint32_t> free_;
  size_t live_ = 0;
  static inline uint32_t lastGeneration_ = 0;
};

// The table of the running engine; objects made while none runs share one of their own.
class ObjectRegistry {
 public:
  static Object* Lookup(uint32_t index, uint32_t generation) { return Table().Lookup(index, generation); }
  static size_t LiveCount() { return Table().LiveCount(); }
  static ObjectTable& Table() { return current_ ? *current_ : Unowned(); }

 private:
  friend class Engine;
  static ObjectTable& Unowned();
  static inline ObjectTable* current_ = nullptr;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) {             // NOLINT: a handle is made wherever a pointer is at hand
    if (p) {
      const Object* o = p;
      index_ = o->handleIndex();
      generation_ = o->handleGeneration();
    }
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  T* Get() const {
    Object* o = ObjectRegistry::Lookup(index_, generation_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // Alive and not already asked to be destroyed.
  bool IsLive() const {
    T* p = Get();
    return p && !static_cast<const Object*>(p)->IsPendingDestroy();
  }
  void Reset() { index_ = generation_ = 0; }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }

  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine

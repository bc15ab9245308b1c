#pragma once
// Base of every behaviour attached to a GameObject.
//
// Hooks: Awake once when the object is first effectively active; OnEnable/OnDisable on each change
// of effective activity; Start once before the first Update (a component made during a frame
// starts next frame); Update/LateUpdate/FixedUpdate while enabled and active; OnDestroy at the
// end-of-frame sweep. The enabled flag gates the updates only, not the component's tasks.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/task/task.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  Component() : Object(Kind::Component) {}
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  // The object as a component, none when it is none or not one.
  static Component* Of(Object* o) { return o && o->kind() == Kind::Component ? static_cast<Component*>(o) : nullptr; }
  static const Component* Of(const Object* o) {
    return o && o->kind() == Kind::Component ? static_cast<const Component*>(o) : nullptr;
  }

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Tasks bound to this component: they stop when it is destroyed or its object deactivated.
  TaskHandle StartTask(Task<> task);
  void StopAllTasks();
  // Calls `fn` after `seconds` of scaled time, unless this component is gone by then.
  TaskHandle Invoke(double seconds, std::function<void()> fn);

  // Hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}
  virtual void OnSpawned() {}
  virtual void OnDespawned() {}

  // Copy for Instantiate of a live object. Types that can be copied say so with
  // ENGINE_CLONEABLE(Type); the rest are left out of the copy with a log line.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }

  // A sleeping component gets no Update, LateUpdate or FixedUpdate and is otherwise unchanged:
  // still enabled, its tasks still run. Waking gives it back its place in the creation order;
  // woken during a pass, it runs in that pass unless the pass has gone by it. For components
  // that know when their per-frame hooks would do nothing, and who wakes them.
  void Sleep() { SetAsleep(true); }
  void Wake() {
    if (asleep_) SetAsleep(false);
  }
  bool asleep() const { return asleep_; }
  // Sleeps until woken, or until its object's Transform changes its local position or parent.
  void SleepUntilMoved();

  // A small number for the component's concrete type, the same for every component of that type;
  // given out the first time it is asked for.
  uint16_t typeId() const { return typeId_ ? typeId_ : AssignTypeId(); }

  // Engine bookkeeping.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class Transform;
  GameObject* gameObject_ = nullptr;
  uint64_t seq_ = 0;  // creation order, which is update order
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool isTransform_ = false;
  // Which per-frame hooks the concrete type overrides; the loop only visits those.
  uint8_t hookMask_ = kAllHooks;
  static constexpr uint8_t kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4, kAllHooks = 7;
  template <class T>
  static constexpr uint8_t HookMaskOf() {
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kLateUpdateHook;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kFixedUpdateHook;
    return m;
  }
  bool startQueued_ = false;
  // Per-frame lists: the engine lists only awake components whose object is active in the hierarchy.
  // `listed_` is that wish; the two others say where the entry physically sits, since lists change
  // only between passes (a removed entry stays until the next pass, an added one waits to merge).
  // Bits: they fit in the padding after the other flags.
  bool listed_ : 1 = false;
  bool inLive_ : 1 = false;
  bool inAdded_ : 1 = false;
  bool asleep_ : 1 = false;
  bool wakesOnMove_ : 1 = false;
  mutable uint16_t typeId_ = 0;  // not copied: a clone may be of a base type
  int taskCount_ = 0;
  void SetAsleep(bool asleep);
  uint16_t AssignTypeId() const;
};

// `c` as a T (a subclass of it included), or none: the dynamic_cast is learnt once per concrete
// type, then it is a table lookup by type id. For the component queries on the per-frame path.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
    return c;
  } else {
    if (!c) return nullptr;
    // Per type id: the offset from the Component to the T, or one of the two marks.
    static constexpr int32_t kUnknown = INT32_MIN, kNotA = INT32_MIN + 1;
    static std::vector<int32_t> offsets;
    const uint16_t id = c->typeId();
    if (id < offsets.size() && offsets[id] != kUnknown) {
      const int32_t o = offsets[id];
      return o == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + o);
    }
    T* t = dynamic_cast<T*>(c);
    if (id >= offsets.size()) offsets.resize(id + 1u, kUnknown);  // once per new type
    offsets[id] = t ? static_cast<int32_t>(reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c)) : kNotA;
    return t;
  }
}
template <class T>
const T* ComponentAs(const Component* c) {
  return ComponentAs<T>(const_cast<Component*>(c));
}

#define ENGINE_CLONEABLE(Type) \
  std::unique_ptr<::engine::Component> Clone() const override { return std::make_unique<Type>(*this); }

}  // namespace engine

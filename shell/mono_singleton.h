#pragma once
// Base of every manager component. Instance() returns the live stored instance, else the first
// active object of that type in the loaded scenes, else a new hidden, unnamed, persistent object
// with the component added. The creation hook (Awake) stores the component unconditionally, so a
// later component of the same type replaces the first as the instance.
#include <memory>

#include "engine/core/game_object.h"

namespace oak {

template <class T>
class MonoSingleton : public engine::Component {
 public:
  static T* Instance() {
    if (T* t = instance_.Get()) return t;
    instance_ = engine::GameObject::FindFirstActive<T>();
    if (T* t = instance_.Get()) return t;
    engine::GameObject* go = engine::GameObject::Create("");
    if (!go) return nullptr;  // no running engine
    go->SetHidden(true);
    engine::GameObject::DontDestroyOnLoad(go);
    T* made = go->Add<T>();
    instance_ = made;
    return made;
  }
  // The stored instance without making one (none when it is gone).
  static T* Existing() { return instance_.Get(); }

 protected:
  void Awake() override { instance_ = static_cast<T*>(this); }

 private:
  static inline engine::Ref<T> instance_;
};

// Base of plain (non-component) single objects, made on first use.
template <class T>
class Singleton {
 public:
  static T& Instance() {
    if (!s_Instance) s_Instance = std::make_unique<T>();
    return *s_Instance;
  }

 private:
  static inline std::unique_ptr<T> s_Instance;
};

}  // namespace oak

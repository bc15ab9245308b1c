#pragma once
// Template (prefab) registry: a name maps to a factory that builds an object tree from code.
//
// Instantiate makes the root object (named after the template) inactive, lets the factory add
// components and children, places it and only then activates it, so Awake/OnEnable of every
// component run once the whole tree exists. Every call makes a new object.
// Templates are content registered at start-up; an engine reset clears them.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Templates {
 public:
  using Factory = std::function<void(GameObject& root)>;

  // A duplicate name is logged and the first factory kept. Returns whether it was registered.
  static bool Register(const std::string& name, Factory factory);
  static bool Has(const std::string& name);
  // Names in registration order.
  static std::vector<std::string> Names();

  // Unknown name (or a factory that throws): none and a log line.
  static Ref<GameObject> Instantiate(const std::string& name, GameObject* parent = nullptr, bool active = true);
  static Ref<GameObject> Instantiate(const std::string& name, GameObject* parent, Vector3 worldPosition,
                                     bool active = true);
  // The first T of the new tree (inactive ones included), or none (the object is kept).
  template <class T>
  static Ref<T> Instantiate(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    Ref<GameObject> go = Instantiate(name, parent, active);
    return go ? Ref<T>(go->GetInChildren<T>(true)) : Ref<T>();
  }

  // Builds without the miss log line; the pools use it. The result is only valid in this call.
  static GameObject* Build(const std::string& name, GameObject* parent, bool active);

  static void Clear();
};

}  // namespace engine

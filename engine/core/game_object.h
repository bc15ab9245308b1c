#pragma once
// An object in a scene: name, active flag, Transform, components and children.
//
// The scene tree owns objects; everyone else keeps Ref<GameObject> or Ref<T> of a component.
// Destroy is deferred: the object leaves its parent and all queries at once, its fields stay
// readable until the end-of-frame sweep, where its tasks are killed, OnDisable/OnDestroy run and
// its handles start reading none.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  // Makes an object under `parent` (local placement at zero), or as a root of the scene being
  // built / the active scene.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  // The object as a game object, none when it is none or not one.
  static GameObject* Of(Object* o) {
    return o && o->kind() == Kind::GameObject ? static_cast<GameObject*>(o) : nullptr;
  }
  static const GameObject* Of(const Object* o) {
    return o && o->kind() == Kind::GameObject ? static_cast<const GameObject*>(o) : nullptr;
  }
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  void SetLayerRecursively(int layer);
  // Hidden objects are left out of hierarchy listings (they still update).
  bool hidden() const { return hidden_; }
  void SetHidden(bool hidden) { hidden_ = hidden; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // Child by name or path "a/b"; direct children only per path step.
  GameObject* Find(std::string_view path) const;
  bool IsChildOf(const GameObject* ancestor) const;

  // Components.
  template <class T, class... Args>
  T* Add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    static_cast<Component*>(raw)->hookMask_ = Component::HookMaskOf<T>();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* Get() const {
    for (auto& c : components_) {
      if (auto* t = ComponentAs<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  bool Has() const {
    return Get<T>() != nullptr;
  }
  template <class T>
  void GetAll(std::vector<T*>& out) const {
    for (auto& c : components_) {
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    }
  }
  // Depth first from this object, siblings in order.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = Get<T>()) return t;
    for (auto& ch : children_) {
      if (T* t = ch->GetInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetAll<T>(out);
    for (auto& ch : children_) ch->GetAllInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (T* t = o->Get<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

  // Replaces the Transform by a subtype (a UI rect), keeping the placement.
  template <class T>
  T* ReplaceTransform() {
    if (auto* t = dynamic_cast<T*>(transform_)) return t;
    auto nt = std::make_unique<T>();
    nt->CopyPlacement(*transform_);
    T* raw = nt.get();
    SwapTransform(std::move(nt));
    return raw;
  }

  // A per-object string -> handler table; a missing receiver is fine.
  void SetMessageHandler(const std::string& message, std::function<void()> handler);
  bool SendMessage(const std::string& message);

  // Deferred destroy; repeated calls are harmless. delay is in scaled seconds.
  static void Destroy(GameObject* object, float delay = 0);
  static void Destroy(Component* component, float delay = 0);
  // Deep copy of a live object with component state (components without a clone are left out).
  static GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr,
                                 bool worldPositionStays = false);
  // Moves the object's root into the persistent scene, which no scene load unloads.
  static void DontDestroyOnLoad(GameObject* object);

  // First active object with a T over every loaded scene and the persistent set.
  template <class T>
  static T* FindFirstActive();

 private:
  friend class Engine;
  friend class Scene;
  friend class SceneManager;
  friend class Component;
  friend class Transform;
  GameObject(std::string name);

  void AttachComponent(std::unique_ptr<Component> c);
  void SwapTransform(std::unique_ptr<Transform> t);
  void PropagateActive(bool parentActive);
  void SetActiveInHierarchy(bool active);
  void SetSceneRecursive(Scene* scene);
  void MarkPendingRecursive();
  std::unique_ptr<GameObject> DetachFromOwner();
  std::vector<std::unique_ptr<GameObject>>& OwnerList();
  template <class T>
  static T* FindInTree(GameObject* o);
  static std::vector<Scene*> SearchScenes();

  std::string name_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool hidden_ = false;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::unique_ptr<std::unordered_map<std::string, std::function<void()>>> messages_;
};

}  // namespace engine

#include "engine/core/scene.h"

namespace engine {
template <class T>
T* GameObject::FindInTree(GameObject* o) {
  if (!o->activeInHierarchy_) return nullptr;
  if (T* t = o->Get<T>()) return t;
  for (auto& ch : o->children_) {
    if (T* t = FindInTree<T>(ch.get())) return t;
  }
  return nullptr;
}
template <class T>
T* GameObject::FindFirstActive() {
  for (Scene* s : SearchScenes()) {
    for (auto& root : s->roots()) {
      if (root->IsPendingDestroy()) continue;
      if (T* t = FindInTree<T>(root.get())) return t;
    }
  }
  return nullptr;
}
}  // namespace engine

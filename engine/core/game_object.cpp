/*
 * Builds and edits the object tree, in which a parent's child list or a scene's root list owns
 * each object through a unique_ptr. Create, SetParent, DontDestroyOnLoad and Destroy move that
 * pointer between lists, or into the engine's graveyard, while raw parent and scene pointers are
 * updated beside it. Activity flows downwards: SetActive and SetParent call PropagateActive, which
 * updates the engine's per-frame lists before it runs Awake, OnEnable or OnDisable. Those hooks
 * are game code and may change the tree in mid-call, so state is read again after them.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/move_watch.h"

namespace engine {

// The Transform goes into slot 0 of components_ and stays there: SwapTransform replaces that slot
// and Instantiate copies other components from slot 1. It bypasses AttachComponent, so it is never
// registered with the engine, and its awake and started flags are preset.
GameObject::GameObject(std::string name) : Object(Kind::GameObject), name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  t->isTransform_ = true;
  t->awoken_ = t->started_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

// Popping from the back leaves the Transform in slot 0 until last, so other components still have
// it while they are destroyed.
GameObject::~GameObject() {
  // Children first, then components in reverse order of addition.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("[Engine] GameObject::Create with no running engine");
    return nullptr;
  }
  std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  // A parent already pending destruction is passed over and the new object becomes a scene root;
  // under that parent it would be swept away with it.
  if (parent && !parent->IsPendingDestroy()) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(std::move(obj));
    raw->SetActiveInHierarchy(parent->activeInHierarchy_);
  } else {
    Scene* scene = engine->scenes().creationScene();
    raw->scene_ = scene;
    scene->roots_.push_back(std::move(obj));
    raw->SetActiveInHierarchy(true);
  }
  return raw;
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index].get();
}

void GameObject::SetLayerRecursively(int layer) {
  layer_ = layer;
  for (auto& c : children_) c->SetLayerRecursively(layer);
}

// Under an inactive parent only activeSelf_ changes: SetActive(true) gives false && true, so no
// hook runs until the parent becomes active. On a pending object the flag is stored and nothing
// else happens.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (IsPendingDestroy()) return;
  PropagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Stops at any object whose effective state stays the same, which leaves its whole subtree
// untouched. If a parent turns on while a child has activeSelf_ false, that child and everything
// below it stay off without hooks.
void GameObject::PropagateActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  UiLayoutEpoch::Bump();
  SetActiveInHierarchy(now);
  // Index loops: hooks may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->isTransform_ || c->IsPendingDestroy()) continue;
    if (now) {
      if (!c->awoken_) {
        // Set before the call, so a hook that toggles the object cannot run Awake twice. If Awake
        // throws, the error is logged and the component still counts as awake.
        c->awoken_ = true;
        SafeCall("Awake", [&] { c->Awake(); });
      }
      if (!activeInHierarchy_) return;  // a hook deactivated us again
      if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        SafeCall("OnEnable", [&] { c->OnEnable(); });
      }
    } else {
      // enableCalled_ pairs the hooks: OnDisable runs only after an OnEnable, so a component that
      // was disabled all along gets neither. Its tasks are stopped in either case.
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        SafeCall("OnDisable", [&] { c->OnDisable(); });
      }
      c->StopAllTasks();
    }
  }
  // Passes the current member and not the local `now`, because a hook above may have switched this
  // object again.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->PropagateActive(activeInHierarchy_);
}

// Every change of activeInHierarchy_ goes through here, so the engine's per-frame lists follow.
void GameObject::SetActiveInHierarchy(bool active) {
  activeInHierarchy_ = active;
  Engine* engine = Engine::Current();
  if (!engine) return;
  for (size_t i = 0; i < components_.size(); ++i) engine->SyncListed(components_[i].get());
}

// Takes ownership, links the component to its object and registers it before any hook, so Awake
// can already use both. On an inactive object Awake waits for the first PropagateActive that turns
// the object on.
void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Engine* engine = Engine::Current();
  Component* raw = c.get();
  raw->gameObject_ = this;
  // A component added to an object already destroyed goes with it at the sweep, which drops
  // only pending components from the engine's lists.
  if (IsPendingDestroy()) raw->pendingDestroy_ = true;
  components_.push_back(std::move(c));
  if (engine) engine->RegisterComponent(raw);
  if (activeInHierarchy_ && !IsPendingDestroy()) {
    raw->awoken_ = true;
    SafeCall("Awake", [&] { raw->Awake(); });
    // Awake may have deactivated the object, disabled or destroyed the component, or toggled the
    // object so that OnEnable already ran; each condition covers one of these.
    if (activeInHierarchy_ && raw->enabled_ && !raw->enableCalled_ && !raw->IsPendingDestroy()) {
      raw->enableCalled_ = true;
      SafeCall("OnEnable", [&] { raw->OnEnable(); });
    }
  }
}

// Pointers to the old Transform must not be kept across this call. With a running engine the old
// one waits in the graveyard; without one it is freed on return.
void GameObject::SwapTransform(std::unique_ptr<Transform> t) {
  t->gameObject_ = this;
  t->isTransform_ = true;
  t->awoken_ = t->started_ = true;
  Transform* raw = t.get();
  UiLayoutEpoch::Bump();
  // Sleepers of this object keep waiting for a move; a watched transform hears of every move.
  raw->wakeOnMove_ = transform_->wakeOnMove_ || (gTransformWatcher && gTransformWatcher(raw, false));
  // The old transform's handle must read none: it leaves through the graveyard.
  std::unique_ptr<Component> old = std::move(components_[0]);
  components_[0] = std::move(t);
  transform_ = raw;
  old->gameObject_ = nullptr;
  if (Engine* e = Engine::Current()) {
    old->pendingDestroy_ = true;
    e->Graveyard(std::move(old));
  }
}

// With no parent, scene_ must be set, since a root is owned by its scene.
std::vector<std::unique_ptr<GameObject>>& GameObject::OwnerList() {
  return parent_ ? parent_->children_ : scene_->roots_;
}

// The caller receives ownership and must store it, or the object and its subtree are freed.
// parent_ and scene_ are left as they were, so the caller updates them too.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  auto& list = OwnerList();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == this) {
      std::unique_ptr<GameObject> self = std::move(*it);
      list.erase(it);
      return self;
    }
  }
  return nullptr;
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_) {
    if (p == ancestor) return true;
  }
  return false;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this || IsPendingDestroy()) return;
  // A parent from this object's own subtree would form a cycle of owners cut off from every scene,
  // so it is refused before anything is detached.
  if (newParent && (newParent->IsChildOf(this) || newParent->IsPendingDestroy())) {
    Log::Error("[Engine] SetParent would make '" + name_ + "' its own ancestor");
    return;
  }
  // World values are read while the old parent still applies; after the move they would be
  // computed from the new one.
  Vector3 wp = transform_->position();
  Quaternion wr = transform_->rotation();
  Vector3 ws = transform_->lossyScale();
  std::unique_ptr<GameObject> self = DetachFromOwner();
  if (!self) return;
  UiLayoutEpoch::Bump();
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    if (newParent->scene_ != scene_) SetSceneRecursive(newParent->scene_);
  } else {
    parent_ = nullptr;
    Scene* target = scene_ ? scene_ : Engine::Current()->scenes().creationScene();
    target->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    transform_->SetPosition(wp);
    transform_->SetRotation(wr);
    Vector3 ps = newParent ? newParent->transform_->lossyScale() : Vector3{1, 1, 1};
    // Local scale is world scale divided by the new parent's, per axis: world 6 under a parent of
    // 3 gives 2. A parent axis of 0 keeps the world value, avoiding a division by zero.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_->SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  transform_->Moved();
  // Comes last because it can run hooks, which then see the finished hierarchy and placement.
  PropagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

int GameObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return 0;
}

// The index is the final position, counted after removal. In A B C D, moving A to 2 leaves B C D
// and then gives B C A D. Out-of-range values are clamped, so 9 here means 3, the end.
void GameObject::SetSiblingIndex(int index) {
  auto& list = OwnerList();
  int cur = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (index == cur) return;
  std::unique_ptr<GameObject> self = std::move(list[cur]);
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, std::move(self));
}

// For "a/b" the first pass looks for "a" among the direct children and leaves "b" for the second.
// The first sibling with a matching name wins, with no backtracking if the next step fails. An
// empty path gives none, and "a/" gives the same as "a".
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : cur->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

void GameObject::SetMessageHandler(const std::string& message, std::function<void()> handler) {
  if (!messages_) messages_ = std::make_unique<std::unordered_map<std::string, std::function<void()>>>();
  (*messages_)[message] = std::move(handler);
}

// Returns whether a handler was found, not whether it succeeded: one that throws is logged and
// still gives true.
bool GameObject::SendMessage(const std::string& message) {
  if (!messages_) return false;
  auto it = messages_->find(message);
  if (it == messages_->end() || !it->second) return false;
  auto fn = it->second;  // the handler may replace itself
  SafeCall("SendMessage", fn);
  return true;
}

// Flags the whole subtree, since only its top moves to the graveyard and the rest follows by
// ownership.
void GameObject::MarkPendingRecursive() {
  pendingDestroy_ = true;
  for (auto& c : components_) c->pendingDestroy_ = true;
  for (auto& ch : children_) ch->MarkPendingRecursive();
}

void GameObject::Destroy(GameObject* object, float delay) {
  Engine* engine = Engine::Current();
  if (!object || object->IsPendingDestroy() || !engine) return;
  // Until the delay runs out the object is not marked and stays in the tree, active and findable.
  if (delay > 0) {
    engine->ScheduleDestroy(object, delay);
    return;
  }
  object->MarkPendingRecursive();
  std::unique_ptr<GameObject> self = object->DetachFromOwner();
  if (self) engine->Graveyard(std::move(self));
  // The pointer is still valid here because the graveyard holds the object until the sweep.
  // Listeners see it already marked and out of its owner's list.
  engine->NotifyDestroyRequested(object);
}

void GameObject::Destroy(Component* component, float delay) {
  Engine* engine = Engine::Current();
  if (!component || component->IsPendingDestroy() || !engine) return;
  if (component->isTransform_) {
    Log::Warning("[Engine] a Transform cannot be destroyed; destroy its object");
    return;
  }
  if (delay > 0) {
    engine->ScheduleDestroy(component, delay);
    return;
  }
  GameObject* go = component->gameObject_;
  component->pendingDestroy_ = true;
  if (go) {
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == component) {
        std::unique_ptr<Component> c = std::move(*it);
        list.erase(it);
        engine->Graveyard(std::move(c));
        break;
      }
    }
  }
  engine->NotifyDestroyRequested(component);
}

GameObject* GameObject::Instantiate(const GameObject* original, GameObject* parent, bool worldPositionStays) {
  if (!original) {
    Log::Error("[Engine] Instantiate of none");
    return nullptr;
  }
  // Built inactive, so no hook runs before the whole tree exists.
  GameObject* copy = Create(original->name_, parent);
  if (!copy) return nullptr;
  bool wantActive = original->activeSelf_;
  copy->activeSelf_ = false;
  // Create may have made the copy active under an active parent. Turning it off here makes
  // AttachComponent hold back Awake and OnEnable for each clone.
  copy->SetActiveInHierarchy(false);
  copy->layer_ = original->layer_;
  copy->hidden_ = original->hidden_;
  copy->transform_->CopyPlacement(*original->transform_);
  if (worldPositionStays) copy->transform_->SetPosition(original->transform_->position());
  // Same transform subtype as the original.
  if (auto t = original->transform_->Clone()) {
    const Component& cloned = *t;
    if (typeid(cloned) != typeid(Transform))
      copy->SwapTransform(std::unique_ptr<Transform>(static_cast<Transform*>(t.release())));
  }
  for (size_t i = 1; i < original->components_.size(); ++i) {
    const Component* c = original->components_[i].get();
    auto clone = c->Clone();
    if (!clone) {
      Log::Warning("[Engine] Instantiate: a component of '" + original->name_ + "' has no clone; left out");
      continue;
    }
    copy->AttachComponent(std::move(clone));
  }
  for (auto& ch : original->children_) {
    // Each nested call restores the child's own activeSelf_, but the copy above is still inactive,
    // so no child hook runs yet.
    GameObject* cc = Instantiate(ch.get(), copy, false);
    if (cc) cc->transform_->CopyPlacement(*ch->transform_);
  }
  copy->activeSelf_ = !wantActive;  // SetActive below must see a change
  // For an active original this starts the hooks for the whole tree, provided the parent is
  // active. For an inactive one the flag goes from true to false, the effective state stays false
  // and nothing runs.
  copy->SetActive(wantActive);
  if (!wantActive) copy->activeSelf_ = false;
  return copy;
}

// Moves the topmost ancestor with its whole tree, so siblings of the given object become
// persistent too. Activity does not change and no hooks run.
void GameObject::DontDestroyOnLoad(GameObject* object) {
  Engine* engine = Engine::Current();
  if (!object || !engine || object->IsPendingDestroy()) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  Scene* persistent = engine->scenes().persistentScene();
  if (root->scene_ == persistent) return;
  std::unique_ptr<GameObject> self = root->DetachFromOwner();
  if (!self) return;
  persistent->roots_.push_back(std::move(self));
  root->SetSceneRecursive(persistent);
}

// The persistent scene comes last, so FindFirstActive prefers a match in a loaded scene. Without
// an engine the list is empty and the search finds none.
std::vector<Scene*> GameObject::SearchScenes() {
  std::vector<Scene*> out;
  Engine* engine = Engine::Current();
  if (!engine) return out;
  out = engine->scenes().loadedScenes();
  out.push_back(engine->scenes().persistentScene());
  return out;
}

}  // namespace engine

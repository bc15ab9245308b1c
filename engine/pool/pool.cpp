/*
 * Recycles game objects by name. SpawnAt takes the longest-waiting despawned instance of an entry,
 * or builds one, resets its pose and activates it; Despawn stops its work, runs the hooks,
 * deactivates it and queues it again. Each object has a slot in instances_, found through
 * byObject_ by its handle index. A slot's generation rises at every spawn, despawn and release,
 * which lets a delayed despawn see that its object has moved on. Awake listens for freed objects
 * so that their slots can be reused.
 */
#include "engine/pool/pool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/invariant.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "engine/tween/tweens.h"

namespace engine {

namespace {
// Hooks over a whole tree with index loops: a hook may change the tree.
template <class F>
void ForEachComponent(GameObject* go, F&& fn) {
  // A hook may destroy the object being walked. The Ref shows that without touching freed memory,
  // and the walk then ends at every level.
  Ref<GameObject> ref(go);
  for (size_t i = 0; i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (!c->IsPendingDestroy()) fn(c);
    if (!ref.IsLive()) return;
  }
  for (size_t i = 0; i < go->children().size(); ++i) {
    ForEachComponent(go->children()[i].get(), fn);
    if (!ref.IsLive()) return;
  }
}

// Stops work on three levels: each component's own tasks, engine routines owned by components, and
// those owned by the objects. Without a current engine only the first applies.
void StopTreeTasks(GameObject* go) {
  Engine* e = Engine::Current();
  ForEachComponent(go, [e](Component* c) {
    c->StopAllTasks();
    if (e) e->routines().StopOwnedBy(c);
  });
  if (e) {
    // Routines bound to the objects themselves.
    struct Walk {
      static void Run(Engine* e, GameObject* g) {
        e->routines().StopOwnedBy(g);
        e->componentTasks().StopOwnedBy(g);
        for (size_t i = 0; i < g->children().size(); ++i) Run(e, g->children()[i].get());
      }
    };
    Walk::Run(e, go);
  }
}
}  // namespace

Pool::Pool(std::string name) : name_(std::move(name)) {}

Pool::~Pool() = default;

void Pool::Awake() {
  if (name_.empty()) name_ = gameObject()->name();
  engine_ = Engine::Current();
  if (engine_) {
    // The listener holds a Ref instead of `this`, so a call that comes after the pool is gone does
    // nothing.
    Ref<Pool> self(this);
    destroyToken_ = engine_->AddDestroyListener([self](Object* o) {
      if (Pool* p = self.Get()) p->OnObjectFreed(o);
    });
  }
  Pools::Register(this);
}

// Undoes Awake. The token is used only while engine_ is set, that is, when Awake did add a
// listener.
void Pool::OnDestroy() {
  Pools::Unregister(this);
  if (engine_) engine_->RemoveDestroyListener(destroyToken_);
  engine_ = nullptr;
}

// ---------------------------------------------------------------- bookkeeping

int Pool::FindEntry(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Creates an entry the first time a name with a template is used. Otherwise an unknown or empty
// name gives -1. Entries are only appended here, so an index stays good.
int Pool::EntryFor(const std::string& name) {
  int e = FindEntry(name);
  if (e >= 0 || name.empty() || !Templates::Has(name)) return e;
  entries_.push_back({name, {}, {}});
  return static_cast<int>(entries_.size()) - 1;
}

int Pool::FindSlot(const GameObject* obj) const {
  if (!obj) return -1;
  auto it = byObject_.find(obj->handleIndex());
  if (it == byObject_.end()) return -1;
  const Instance& in = instances_[it->second];
  // Handle indices are reused. If the object with index 40, generation 3 is gone and a new one has
  // index 40, generation 4, the map still finds the slot but the generation tells them apart.
  if (!in.inUse || in.obj.index() != obj->handleIndex() || in.obj.generation() != obj->handleGeneration()) return -1;
  return static_cast<int>(it->second);
}

// Takes a free slot before growing the list. The new instance is not in the despawned queue:
// SpawnAt uses it at once, while Add and Prewarm queue it themselves.
uint32_t Pool::NewInstance(GameObject* obj, uint32_t entry) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(instances_.size());
    instances_.emplace_back();
  }
  Instance& in = instances_[slot];
  uint32_t generation = in.generation + 1;  // the slot's old handles must not match the new one
  in = Instance{};
  in.obj = obj;
  in.generation = generation;
  in.entry = entry;
  in.inUse = true;
  // The pose at this moment is the one every later spawn goes back to, whatever the object did in
  // between.
  Transform* t = obj->transform();
  in.localPosition = t->localPosition();
  in.localRotation = t->localRotation();
  in.localScale = t->localScale();
  byObject_[obj->handleIndex()] = slot;
  return slot;
}

// Releases a slot whose object is gone. A second call does nothing, so a slot cannot enter the
// free list twice.
void Pool::Forget(uint32_t slot) {
  Instance& in = instances_[slot];
  if (!in.inUse) return;
  auto it = byObject_.find(in.obj.index());
  // Erased only while it points at this slot: a newer object with the same handle index may have
  // taken over the key.
  if (it != byObject_.end() && it->second == slot) byObject_.erase(it);
  auto& q = entries_[in.entry].despawned;
  q.erase(std::remove(q.begin(), q.end(), slot), q.end());
  in.inUse = false;
  in.spawned = false;
  ++in.generation;
  in.obj.Reset();
  freeSlots_.push_back(slot);
}

void Pool::OnObjectFreed(Object* o) {
  auto it = byObject_.find(o->handleIndex());
  if (it == byObject_.end()) return;
  const Instance& in = instances_[it->second];
  // Without the generation test, freeing an unrelated object that reuses the index would release a
  // slot still in use.
  if (in.obj.generation() == o->handleGeneration()) Forget(it->second);
}

// Builds one inactive object from the template or, failing that, from the entry's prototype. It
// has no slot until the caller passes it to NewInstance.
GameObject* Pool::Grow(uint32_t entry) {
  Entry& e = entries_[entry];
  GameObject* obj = nullptr;
  if (Templates::Has(e.name)) {
    obj = Templates::Build(e.name, holder(), false);
  } else if (GameObject* proto = e.prototype.Get()) {
    obj = GameObject::Instantiate(proto, holder());
    if (obj) obj->SetActive(false);
  }
  if (!obj) {
    Log::Error("[Pool] '" + name_ + "' could not build '" + e.name + "'");
    return nullptr;
  }
  return obj;
}

void Pool::LogMiss(const std::string& name) const {
  std::string names = "[";
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i) names += ", ";
    names += entries_[i].name;
  }
  names += "]";
  Log::Warning("A Prefab with the name '" + name + "' not found. \nPrefabs=" + names);
}

// ---------------------------------------------------------------- spawn and despawn

Ref<GameObject> Pool::Spawn(const std::string& name, GameObject* parent) { return SpawnAt(name, parent, nullptr); }

Ref<GameObject> Pool::Spawn(const std::string& name, Vector3 worldPosition, GameObject* parent) {
  return SpawnAt(name, parent, &worldPosition);
}

Ref<GameObject> Pool::SpawnAt(const std::string& name, GameObject* parent, const Vector3* worldPosition) {
  int e = name.empty() ? -1 : EntryFor(name);
  // A pool that is being destroyed spawns nothing, even for a name it knows.
  if (e < 0 || IsPendingDestroy()) {
    LogMiss(name);
    return {};
  }
  const uint32_t entry = static_cast<uint32_t>(e);
  int slot = -1;
  auto& q = entries_[entry].despawned;
  // Goes through the queue from the front. Entries whose object has died are released and passed
  // over, so the loop ends with a live instance or an empty queue.
  while (!q.empty() && slot < 0) {
    uint32_t s = q.front();
    q.erase(q.begin());
    const Instance& in = instances_[s];
    if (in.inUse && !in.spawned && in.obj.IsLive()) {
      slot = static_cast<int>(s);
    } else if (in.inUse) {
      Forget(s);
    }
  }
  if (slot < 0) {
    GameObject* made = Grow(entry);
    if (!made) return {};
    slot = static_cast<int>(NewInstance(made, entry));
  }
  // Taken only now, because NewInstance may have grown instances_.
  Instance& in = instances_[slot];
  in.spawned = true;
  // Say a spawn makes this 5 and a delayed despawn notes 5. An earlier despawn makes it 6 and the
  // next spawn 7, so the old request no longer matches and leaves the new user's object alone.
  ++in.generation;
  GameObject* obj = in.obj.Get();
  Ref<GameObject> ref(obj);
  // A parent about to be destroyed would take the object with it, so the holder is used instead.
  GameObject* target = parent && !parent->IsPendingDestroy() ? parent : holder();
  if (obj->parent() != target) obj->SetParent(target, false);
  // Placed before activation, so Awake/OnEnable/OnSpawned see where the object is.
  Transform* t = obj->transform();
  t->SetLocalRotation(in.localRotation);
  t->SetLocalScale(in.localScale);
  t->SetLocalPosition(in.localPosition);
  // Comes after parenting and the local pose, so it overrides the position alone; rotation and
  // scale stay as recorded, relative to the parent.
  if (worldPosition) t->SetPosition(*worldPosition);
  obj->SetActive(true);
  // Activation runs game code that may destroy the object; the caller then gets an empty Ref.
  if (!ref.IsLive()) return {};
  ForEachComponent(obj, [](Component* c) { SafeCall("OnSpawned", [c] { c->OnSpawned(); }); });
  return ref.IsLive() ? ref : Ref<GameObject>();
}

// Takes any object: one from another pool is passed on to that pool, and one from no pool is
// destroyed. Null, or an object already being destroyed, is ignored.
void Pool::Despawn(GameObject* obj) {
  if (!obj || obj->IsPendingDestroy()) return;
  int slot = FindSlot(obj);
  if (slot < 0) {
    if (Pool* other = Pools::PoolOf(obj); other && other != this) {
      other->Despawn(obj);
      return;
    }
    Log::Warning("[Pool] '" + obj->name() + "' does not come from pool '" + name_ + "'; destroyed");
    GameObject::Destroy(obj);
    return;
  }
  if (!instances_[slot].spawned) return;  // already in the pool
  // Marked before the hooks run, so a hook that despawns the same object again returns at the test
  // above.
  instances_[slot].spawned = false;
  ++instances_[slot].generation;
  Ref<GameObject> ref(obj);
  // Tasks and tweens end first, so OnDespawned runs with none of the earlier ones still at work on
  // the object.
  StopTreeTasks(obj);
  Tweens::Kill(obj, false, true);
  ForEachComponent(obj, [](Component* c) { SafeCall("OnDespawned", [c] { c->OnDespawned(); }); });
  if (!ref.IsLive()) return;  // a hook destroyed it; the sweep forgets it
  // Looked up after the hooks, which may have spawned other objects and grown instances_.
  Instance& in = instances_[slot];
  OAK_INVARIANT(!in.spawned, "a despawn hook cannot spawn its own object again");
  if (in.spawned) return;
  obj->SetActive(false);
  if (GameObject* h = holder(); h && !IsPendingDestroy() && obj->parent() != h) obj->SetParent(h, false);
  // Queued last, so a hook that spawns the same name cannot be handed the object still being put
  // away.
  entries_[in.entry].despawned.push_back(static_cast<uint32_t>(slot));
}

void Pool::Despawn(GameObject* obj, float delay) {
  if (!obj) return;
  if (!(delay > 0)) {  // also NaN
    Despawn(obj);
    return;
  }
  int slot = FindSlot(obj);
  if (slot < 0) {
    if (Pool* other = Pools::PoolOf(obj); other && other != this) {
      other->Despawn(obj, delay);
      return;
    }
    Log::Warning("[Pool] '" + obj->name() + "' does not come from pool '" + name_ + "'; destroyed");
    GameObject::Destroy(obj, delay);
    return;
  }
  const Instance& in = instances_[slot];
  if (!in.spawned) return;
  // The generation ties the request to this use of the object. The frame lets Update skip the
  // current frame, whose time passed before the request was made.
  delayed_.push_back({static_cast<uint32_t>(slot), in.generation, delay, Time::frameCount(), false});
}

void Pool::Update() {
  if (delayed_.empty()) return;
  const float dt = Time::deltaTime();
  const int frame = Time::frameCount();
  // Index loop: a despawn hook may queue further delayed despawns.
  const size_t n = delayed_.size();
  for (size_t i = 0; i < n; ++i) {
    if (delayed_[i].done || delayed_[i].frame == frame) continue;
    // A delay of 0.5 with frames of 0.2 leaves 0.3, then 0.1, then -0.1, so the object goes on the
    // third frame after the request.
    delayed_[i].remaining -= dt;
    // The small margin keeps a rounding remainder from costing one more frame.
    if (delayed_[i].remaining > 1e-6f) continue;
    // Finished requests are only marked here and erased after the loop, so indices hold while
    // hooks append to the list.
    delayed_[i].done = true;
    const uint32_t slot = delayed_[i].slot;
    const uint32_t generation = delayed_[i].generation;
    if (slot >= instances_.size()) continue;
    const Instance& in = instances_[slot];
    if (!in.inUse || !in.spawned || in.generation != generation) continue;  // taken back or reused meanwhile
    if (GameObject* o = in.obj.Get()) Despawn(o);
  }
  std::erase_if(delayed_, [](const Delayed& d) { return d.done; });
}

void Pool::DespawnAll() {
  // The size is read again on each pass, so a slot added by a despawn hook is visited too.
  for (size_t i = 0; i < instances_.size(); ++i) {
    const Instance& in = instances_[i];
    if (!in.inUse || !in.spawned) continue;
    if (GameObject* o = in.obj.Get()) Despawn(o);
  }
}

bool Pool::IsSpawned(const GameObject* obj) const {
  int slot = FindSlot(obj);
  return slot >= 0 && instances_[slot].spawned && instances_[slot].obj.IsLive();
}

// True for spawned and waiting objects alike; IsSpawned tells them apart.
bool Pool::Owns(const GameObject* obj) const { return FindSlot(obj) >= 0; }

// Takes over an existing object as a waiting instance. It is deactivated and moved under the
// holder, and its pose there becomes its recorded one.
bool Pool::Add(const std::string& name, GameObject* obj) {
  if (name.empty() || !obj || obj->IsPendingDestroy()) {
    Log::Warning("[Pool] '" + name_ + "': Add needs a name and a live object");
    return false;
  }
  if (Pools::PoolOf(obj)) {
    Log::Warning("[Pool] '" + obj->name() + "' already belongs to a pool");
    return false;
  }
  int e = FindEntry(name);
  if (e < 0) {
    entries_.push_back({name, {}, {}});
    e = static_cast<int>(entries_.size()) - 1;
  }
  obj->SetActive(false);
  if (obj->parent() != holder()) obj->SetParent(holder(), false);
  // Grow needs something to copy when all instances are out. A template serves that purpose;
  // without one a copy is kept once per entry. It gets no slot, so it is never spawned itself.
  if (!Templates::Has(name) && !entries_[e].prototype) {
    GameObject* proto = GameObject::Instantiate(obj, holder());
    if (proto) {
      proto->SetActive(false);
      proto->SetName(name + " (pool copy)");
      entries_[e].prototype = proto;
    }
  }
  uint32_t slot = NewInstance(obj, static_cast<uint32_t>(e));
  entries_[e].despawned.push_back(slot);
  return true;
}

// Adds `count` instances on top of those already waiting: calling it twice with 3 gives 6. Zero or
// less adds none, and the first failed build ends it.
void Pool::Prewarm(const std::string& name, int count) {
  int e = EntryFor(name);
  if (e < 0) {
    LogMiss(name);
    return;
  }
  for (int i = 0; i < count; ++i) {
    GameObject* made = Grow(static_cast<uint32_t>(e));
    if (!made) return;
    uint32_t slot = NewInstance(made, static_cast<uint32_t>(e));
    entries_[e].despawned.push_back(slot);
  }
}

// A template counts before its first use, while PrefabNames lists only names that already have an
// entry.
bool Pool::Holds(const std::string& name) const { return FindEntry(name) >= 0 || Templates::Has(name); }

std::vector<std::string> Pool::PrefabNames() const {
  std::vector<std::string> out;
  for (auto& e : entries_) out.push_back(e.name);
  return out;
}

int Pool::SpawnedCount() const {
  int n = 0;
  // Liveness is tested too, so a slot whose object has died is not counted even before it is
  // released.
  for (auto& in : instances_) n += (in.inUse && in.spawned && in.obj.IsLive()) ? 1 : 0;
  return n;
}

int Pool::DespawnedCount(const std::string& name) const {
  int e = FindEntry(name);
  if (e < 0) return 0;
  int n = 0;
  for (uint32_t s : entries_[e].despawned) n += instances_[s].obj.IsLive() ? 1 : 0;
  return n;
}

}  // namespace engine

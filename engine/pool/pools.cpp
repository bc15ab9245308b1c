/*
 * Keeps a process-wide list of named pools and routes objects back to the pool that owns them. The
 * list holds refs rather than owning pools, so a dead pool may linger in it: lookups skip such
 * entries, and registering or unregistering drops them. Despawning asks the live pools in turn for
 * the object's owner and destroys the object when none claims it.
 */
#include "engine/pool/pools.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/pool/pool.h"

namespace engine {

namespace {
struct Registry {
  std::vector<std::pair<std::string, Ref<Pool>>> pools;
  Registry() {
    Engine::AddResetHook([] { Registry::Get().pools.clear(); });
  }
  static Registry& Get() {
    // Allocated once and never deleted, so it outlasts the destructors of other statics that may
    // still unregister a pool.
    static Registry* r = new Registry();
    return *r;
  }
  void Prune() {
    std::erase_if(pools, [](auto& p) { return !p.second.IsLive(); });
  }
};
}  // namespace

void Pools::Register(Pool* pool) {
  if (!pool) return;
  auto& r = Registry::Get();
  r.Prune();
  for (auto& [name, ref] : r.pools) {
    if (name != pool->poolName()) continue;
    if (ref.Get() == pool) return;
    Log::Warning("[Pool] a second pool named '" + name + "' replaces the first");
    ref = pool;
    return;
  }
  r.pools.emplace_back(pool->poolName(), Ref<Pool>(pool));
}

void Pools::Unregister(Pool* pool) {
  auto& r = Registry::Get();
  // Matches by pointer, not by name: a pool that was replaced under its name leaves its
  // successor's entry alone.
  std::erase_if(r.pools, [pool](auto& p) { return p.second.Get() == pool || !p.second; });
}

Pool* Pools::Get(const std::string& name) {
  for (auto& [n, ref] : Registry::Get().pools) {
    if (n == name && ref.IsLive()) return ref.Get();
  }
  return nullptr;
}

bool Pools::Exists(const std::string& name) { return Get(name) != nullptr; }

int Pools::Count() {
  int n = 0;
  for (auto& p : Registry::Get().pools) n += p.second.IsLive() ? 1 : 0;
  return n;
}

Pool* Pools::Create(const std::string& name, GameObject* parent) {
  GameObject* holder = GameObject::Create(name, parent);
  if (!holder) return nullptr;
  return holder->Add<Pool>(name);
}

Pool* Pools::PoolOf(const GameObject* obj) {
  if (!obj) return nullptr;
  for (auto& p : Registry::Get().pools) {
    Pool* pool = p.second.Get();
    if (pool && pool->Owns(obj)) return pool;
  }
  return nullptr;
}

void Pools::Despawn(GameObject* obj, float delay) {
  if (!obj) return;
  if (Pool* pool = PoolOf(obj)) {
    pool->Despawn(obj, delay);
    return;
  }
  GameObject::Destroy(obj, delay > 0 ? delay : 0);
}

}  // namespace engine

#pragma once
// A named object pool, living as a component on its holder object (the pool dies with it).
//
// Spawn takes the oldest despawned instance of a name, or builds a new one from the template
// registry (or from the copy kept by Add), parents and places it, activates it and runs
// OnSpawned on every component of its tree. Despawn stops the tree's tasks, kills its tweens,
// runs OnDespawned (before the object can be reused), then deactivates it and parents it back
// under the holder. A spawn resets the local rotation and scale to the instance's first ones;
// the position is the given world position, else the template's local position.
//
// Every spawn and despawn bumps the instance's generation, so a delayed despawn issued to one
// user never takes the object back from the next one.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class Engine;

class Pool : public Component {
 public:
  // An empty name takes the holder object's name.
  explicit Pool(std::string name = "");
  ~Pool() override;

  const std::string& poolName() const { return name_; }

  // None for an unknown or empty name, with the log line
  // "A Prefab with the name '{0}' not found. \nPrefabs={1}" ({1} = the names this pool holds).
  Ref<GameObject> Spawn(const std::string& name, GameObject* parent = nullptr);
  Ref<GameObject> Spawn(const std::string& name, Vector3 worldPosition, GameObject* parent = nullptr);

  // An object of another pool goes back to that pool; any other object is destroyed.
  void Despawn(GameObject* obj);
  // After `delay` scaled seconds, unless the object was despawned or spawned again meanwhile.
  void Despawn(GameObject* obj, float delay);
  void DespawnAll();
  // Alive and out of this pool.
  bool IsSpawned(const GameObject* obj) const;
  // Whether the object belongs to this pool (spawned or not).
  bool Owns(const GameObject* obj) const;

  // Registers an existing object under `name` in the despawned state (deactivated and parented
  // under the holder). Without a template of that name the pool keeps an inactive copy of it to
  // grow from.
  bool Add(const std::string& name, GameObject* obj);
  // Builds instances up front, so later spawns make nothing.
  void Prewarm(const std::string& name, int count);

  bool Holds(const std::string& name) const;
  std::vector<std::string> PrefabNames() const;
  int SpawnedCount() const;
  int DespawnedCount(const std::string& name) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Instance {
    Ref<GameObject> obj;
    uint32_t generation = 0;
    uint32_t entry = 0;
    bool spawned = false;
    bool inUse = false;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};
  };
  struct Entry {
    std::string name;
    Ref<GameObject> prototype;        // copy kept by Add when there is no template
    std::vector<uint32_t> despawned;  // oldest first
  };
  struct Delayed {
    uint32_t slot;
    uint32_t generation;
    float remaining;
    int frame;
    bool done;
  };

  Ref<GameObject> SpawnAt(const std::string& name, GameObject* parent, const Vector3* worldPosition);
  int FindEntry(const std::string& name) const;
  int EntryFor(const std::string& name);
  int FindSlot(const GameObject* obj) const;
  uint32_t NewInstance(GameObject* obj, uint32_t entry);
  void Forget(uint32_t slot);
  GameObject* Grow(uint32_t entry);
  void LogMiss(const std::string& name) const;
  void OnObjectFreed(Object* o);
  GameObject* holder() const { return gameObject(); }

  std::string name_;
  std::vector<Entry> entries_;
  std::vector<Instance> instances_;
  std::vector<uint32_t> freeSlots_;
  std::unordered_map<uint32_t, uint32_t> byObject_;  // object handle index -> slot
  std::vector<Delayed> delayed_;
  Engine* engine_ = nullptr;
  int destroyToken_ = 0;
};

}  // namespace engine

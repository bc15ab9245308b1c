#pragma once
// Registry of the named pools ("Blocks", "GameEffect", "GamePlaying", "CharPool", "BuildUpPool"
// in the game; any name works). A pool registers when its holder first becomes active; when two
// live pools share a name, the later one wins.
#include <string>

#include "engine/core/game_object.h"

namespace engine {

class Pool;

class Pools {
 public:
  // The pool of that name, or none (no log line: callers decide).
  static Pool* Get(const std::string& name);
  static bool Exists(const std::string& name);
  static int Count();

  // A new holder object with a pool component (under `parent`, or a root of the current scene).
  static Pool* Create(const std::string& name, GameObject* parent = nullptr);

  // The pool an object belongs to, or none.
  static Pool* PoolOf(const GameObject* obj);
  // Back to its own pool (now or after a delay); an object of no pool is destroyed.
  static void Despawn(GameObject* obj, float delay = 0);

  // Pool use.
  static void Register(Pool* pool);
  static void Unregister(Pool* pool);
};

}  // namespace engine

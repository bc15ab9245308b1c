/*
 * Looks up the game's object pools by name in the engine's registry.
 */
#include "shell/game_pools.h"

#include "engine/core/log.h"
#include "engine/pool/pools.h"

namespace oak {
namespace {
// A missing pool is logged as an error but still comes back as null, so callers have to check the
// result.
engine::Pool* Required(const char* name) {
  engine::Pool* p = engine::Pools::Get(name);
  if (!p) engine::Log::Error(std::string("[Pool] no pool named '") + name + "'");
  return p;
}
}  // namespace

engine::Pool* PoolGameBlocks() { return Required("Blocks"); }
engine::Pool* PoolGameEffect() { return Required("GameEffect"); }
engine::Pool* PoolGamePlaying() { return engine::Pools::Get("GamePlaying"); }
engine::Pool* PoolChar() { return engine::Pools::Get("CharPool"); }
engine::Pool* PoolBuildUp() { return engine::Pools::Get("BuildUpPool"); }
// Asks the registry directly, because going through Required would log an error for a pool that is
// merely not there yet.
bool IsEnablePoolGameBlocks() { return engine::Pools::Exists("Blocks"); }
bool IsEnablePoolGameEffect() { return engine::Pools::Exists("GameEffect"); }

}  // namespace oak

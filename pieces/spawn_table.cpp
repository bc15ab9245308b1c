/*
 * Does the part of a spawn that does not depend on the kind's type, so the table template needs
 * neither the pool's definition nor the log.
 */
#include "pieces/spawn_table.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/pool/pool.h"

namespace oak::spawn_table {

engine::GameObject* Spawn(const SpawnTableInfo& info, int type, const std::string& name, bool& reported) {
  engine::Pool* pool = info.pool();
  if (!pool) return nullptr;
  if (name.empty() || !pool->Holds(name)) {
    if (info.reportMissing && !reported) {
      // The flag lives in the caller's table, where Set clears it, so a renamed kind can warn once
      // more.
      reported = true;
      engine::Log::Warning(std::string("[Pieces] ") + info.kind + " " + std::to_string(type) + " ('" + name +
                           "') has no pooled object; " + info.nothing);
    }
    return nullptr;
  }
  return pool->Spawn(name).Get();
}

void ReportBadColour(const SpawnTableInfo& info, int red, int colour) {
  engine::Log::Warning("[Pieces] colour " + std::to_string(colour) + " asked of " + info.kind + " " +
                       std::to_string(red) + " is not 0..5; " + info.nothing);
}

}  // namespace oak::spawn_table

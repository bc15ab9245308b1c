#pragma once
// Levels whose records replace the tables' whenever the tables arrive: the command line's
// --level-file, for tests and scripted runs that need a board known in advance.
#include <map>
#include <vector>

#include "data/packet_game_level_data.h"
#include "data/packet_game_map_data.h"

namespace oak {

struct LevelOverride {
  PacketGameLevelData level;
  std::vector<PacketGameMapData> boards;
};

// By level id; emptied by an engine reset.
std::map<int, LevelOverride>& LevelOverrides();

}  // namespace oak

#pragma once
// Built-in level files: one JSON file per level under assets/levels/, holding the level record
// and its board records exactly as the server's game tables send them:
//   { "game": [ level record ], "game_map": [ board record, ... ] }
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/packet_game_level_data.h"
#include "data/packet_game_map_data.h"

namespace oak {

class MapData;

struct LevelFile {
  PacketGameLevelData level;
  std::vector<PacketGameMapData> boards;

  // The level built from these records (the caches are not touched).
  MapData ToMapData() const;
  static LevelFile FromMapData(const MapData& m);
  bool operator==(const LevelFile&) const = default;
};

// Parses a level file; bad input is logged and gives nothing.
std::optional<LevelFile> ReadLevelFile(std::string_view text, std::string_view origin = "level file");
std::string WriteLevelFile(const LevelFile& file);

// The built-in assets folder: the OAK_ASSETS_DIR environment variable when set, else the
// folder compiled in.
std::filesystem::path AssetsDir();
std::filesystem::path BuiltInLevelDir();
std::filesystem::path BuiltInLevelPath(int gid);  // levels/level_0001.json
// Reads the built-in level `gid`; nothing (and a log line) when it is missing or unreadable.
std::optional<LevelFile> LoadBuiltInLevel(int gid);
// Every readable built-in level, by level id.
std::vector<LevelFile> LoadAllBuiltInLevels();
// Fills the level and board caches of MapData with every built-in level; returns the count.
int LoadBuiltInLevelsIntoCaches();

}  // namespace oak

#pragma once
// The editor's level storage without an editor server: the built-in level files of
// assets/levels (data/level_file.h), read into the level caches and written back one level at a
// time. Level ids and episode numbers come from the editor's inputs, so every path is built
// from a checked number and must land inside the levels folder; anything else is refused with a
// log line.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace oak {

class MapData;

namespace editor_files {

constexpr int kLevelsPerEpisode = 45;
// Level ids the files may carry: four digits or more in the name, at most 999 episodes.
constexpr int kMaxEpisode = 999;
constexpr int kMaxLevelId = kMaxEpisode * kLevelsPerEpisode;

// A level id typed or chosen in the editor: only plain decimal digits within 1..kMaxLevelId.
std::optional<int> ParseLevelId(std::string_view text);
// An episode number (1..kMaxEpisode), same rule.
std::optional<int> ParseEpisode(std::string_view text);
// The file of a level id, or none (logged) when the id is out of range or the path would leave
// the levels folder.
std::optional<std::filesystem::path> LevelPath(int gid);

// Why `level` would not read back as itself (the board or cell that would change), or none
// when its level text round-trips through the reader.
std::optional<std::string> CheckRoundTrip(const MapData& level);

// Reads every level file into the caches; sets MapData::MaxEpisode to cover the highest id.
int LoadAll();
// Writes the level's file (after the round-trip check) and refreshes its cache entries. The
// reason on failure.
std::optional<std::string> Save(const MapData& level);
// Writes `count` empty levels from `firstGid` on (a new episode); existing files are kept.
std::optional<std::string> MakeEpisode(int firstGid, const MapData& emptyLevel);

}  // namespace editor_files
}  // namespace oak

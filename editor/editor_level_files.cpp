/*
 * Reads, checks and writes the editor's level files and keeps the level caches in step with them.
 * A save turns the level into text and back, compares the two, resolves a path inside the levels
 * folder, writes the file and then refreshes the caches, so a refused or failed save leaves the
 * caches as they were. Functions that return an optional string give the reason for a failure and
 * none on success; for the parsers and LevelPath, none means refusal.
 */
#include "editor/editor_level_files.h"

#include <algorithm>
#include <charconv>

#include "data/level_file.h"
#include "data/map_data.h"
#include "data/packet_game_map_data.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace oak::editor_files {
namespace {

// The limit of six characters keeps the value below 1,000,000, so it cannot overflow an int.
// Digits are tested first because from_chars would accept a minus sign. Leading zeros pass: "0045"
// gives 45, while "0", "+5" and " 5" give none.
std::optional<int> ParseRanged(std::string_view text, int max) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < 1 || v > max) return std::nullopt;
  return v;
}

// Resolves links and dots in both paths before comparing them; weakly_canonical is used because
// the file need not exist yet. The last test wants the folder as direct parent, so a file in a
// subfolder fails too. An error while resolving counts as outside.
bool Inside(const std::filesystem::path& folder, const std::filesystem::path& file) {
  std::error_code ec;
  auto base = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  auto full = std::filesystem::weakly_canonical(file, ec);
  if (ec) return false;
  auto rel = full.lexically_relative(base);
  return !rel.empty() && rel.begin() != rel.end() && *rel.begin() != ".." && rel.is_relative() &&
         full.parent_path() == base;
}

// Builds the map again with its entries inserted by x, then y: (2,0), (1,5), (1,3) becomes (1,3),
// (1,5), (2,0).
template <class V>
PositionMap<V> Sorted(const PositionMap<V>& m) {
  std::vector<typename PositionMap<V>::Entry> entries(m.begin(), m.end());
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y < b.first.y;
  });
  PositionMap<V> out;
  for (auto& e : entries) out.insert(e.first, e.second);
  return out;
}

// The level with its position maps in one fixed order: the text does not keep the order of
// generators without a drop list, so only their set counts.
MapData Canonical(const MapData& level) {
  // Sorting works on a copy, so the level being edited keeps its own order.
  MapData out = level;
  for (MapBoardData& b : out.listBoardData) {
    b.dicGeneratorDropBlock = Sorted(b.dicGeneratorDropBlock);
    b.dicGeneratorSpecialDropBlock = Sorted(b.dicGeneratorSpecialDropBlock);
    b.dicRailNextPosition = Sorted(b.dicRailNextPosition);
  }
  return out;
}

}  // namespace

std::optional<int> ParseLevelId(std::string_view text) { return ParseRanged(text, kMaxLevelId); }
std::optional<int> ParseEpisode(std::string_view text) { return ParseRanged(text, kMaxEpisode); }

std::optional<std::filesystem::path> LevelPath(int gid) {
  if (gid < 1 || gid > kMaxLevelId) {
    engine::Log::Warning("[Editor] level id " + std::to_string(gid) + " is outside 1.." + std::to_string(kMaxLevelId) +
                         "; no file");
    return std::nullopt;
  }
  std::filesystem::path path = BuiltInLevelPath(gid);
  // The name is made from a number, but the folder may be a link: the file must still be a
  // direct child of the levels folder.
  if (!Inside(BuiltInLevelDir(), path)) {
    engine::Log::Warning("[Editor] " + path.string() + " is not inside the levels folder; refused");
    return std::nullopt;
  }
  return path;
}

// The comparison of the canonical forms decides the result; the code after it looks for the most
// precise reason, going from board count to cell, board field and level settings. The first
// difference found is returned, so one message can stand for several changes.
std::optional<std::string> CheckRoundTrip(const MapData& level) {
  LevelFile file = LevelFile::FromMapData(level);
  std::string text = WriteLevelFile(file);
  std::optional<LevelFile> back = ReadLevelFile(text, "the edited level");
  if (!back) return std::string("the level text does not read back");
  MapData reread = back->ToMapData();
  if (Canonical(reread) == Canonical(level)) return std::nullopt;
  // Has to come before the loop, which reads both board lists with the indexes of `level`.
  if (reread.SubMapCount() != level.SubMapCount())
    return "the level reads back with " + std::to_string(reread.SubMapCount()) + " boards instead of " +
           std::to_string(level.SubMapCount());
  for (int i = 0; i < level.SubMapCount(); ++i) {
    const MapBoardData& a = level.listBoardData[i];
    const MapBoardData& b = reread.listBoardData[i];
    // Compared in canonical form, so a board whose maps differ just in order is not blamed.
    if (Canonical(level).listBoardData[i] == Canonical(reread).listBoardData[i]) continue;
    // The first cell whose data would change, by what changes.
    for (int y = 8; y >= 0; --y) {
      // Cells are searched from y 8 down to 0 and from x 0 to 8, and the first one that differs is
      // named.
      for (int x = 0; x < 9; ++x) {
        // Pairs a name with whether the cell kept that part; arrays that belong together share a
        // name. The order decides what is reported when several parts changed, slot before chip
        // and chip before obstacle.
        const std::pair<const char*, bool> parts[] = {
            {"slot", a.slots[x][y] == b.slots[x][y]},
            {"chip", a.chips[x][y] == b.chips[x][y] && a.powerUps[x][y] == b.powerUps[x][y]},
            {"obstacle", a.blocks[x][y] == b.blocks[x][y]},
            {"back tile", a.rockCandyTile[x][y] == b.rockCandyTile[x][y]},
            {"jelly or milk", a.jellyTile[x][y] == b.jellyTile[x][y] && a.milkTile[x][y] == b.milkTile[x][y]},
            {"ribbon, knot, yarn or cloth button", a.ribbon[x][y] == b.ribbon[x][y] && a.knot[x][y] == b.knot[x][y] &&
                                                       a.yarn[x][y] == b.yarn[x][y] &&
                                                       a.clothButton[x][y] == b.clothButton[x][y]},
            {"tunnel", a.tunnel[x][y] == b.tunnel[x][y]},
            {"rail", a.rail[x][y] == b.rail[x][y] && a.railImage[x][y] == b.railImage[x][y]},
            {"arrow", a.dropDirection[x][y] == b.dropDirection[x][y] && a.dropLock[x][y] == b.dropLock[x][y]},
            {"wall", a.wallsH[x][y] == b.wallsH[x][y] && a.wallsV[x][y] == b.wallsV[x][y]},
            {"bring-down marker", a.bringDownGenerator[x][y] == b.bringDownGenerator[x][y] &&
                                      a.bringDownGoal[x][y] == b.bringDownGoal[x][y]},
            {"safe marker", a.safeObsSlot[x][y] == b.safeObsSlot[x][y]},
            {"rescue friend", a.rescueGinerManSize[x][y] == b.rescueGinerManSize[x][y]},
            {"number chocolate order", a.inOrder[x][y] == b.inOrder[x][y]},
        };
        for (const auto& [what, same] : parts) {
          if (same) continue;
          return "board " + std::to_string(i + 1) + " cell (" + std::to_string(x) + "," + std::to_string(y) +
                 "): its " + what + " would not read back ('" + a.GetSlotInfoJsonFormat(x, y, level.target) +
                 "' is written)";
        }
      }
    }
    // No part in the cell table differs, so the board is now compared by whole arrays and lists.
    // Values that table does not cover, such as colour weights, gates and sections, are found from
    // here on.
    const std::string board = "board " + std::to_string(i + 1);
    struct Field {
      const char* name;
      bool same;
    };
    const Field fields[] = {
        {"slots", a.slots == b.slots},
        {"chips", a.chips == b.chips},
        {"pieces", a.powerUps == b.powerUps},
        {"blocks", a.blocks == b.blocks},
        {"drop directions", a.dropDirection == b.dropDirection && a.dropLock == b.dropLock},
        {"walls", a.wallsH == b.wallsH && a.wallsV == b.wallsV},
        {"rails", a.rail == b.rail && a.railImage == b.railImage},
        {"number chocolate order", a.inOrder == b.inOrder},
        {"cell parameters", a.param1 == b.param1 && a.param2 == b.param2},
        {"colour weights", a.dropBlockProb == b.dropBlockProb},
        {"drop lists", a.GetDropJsonFormat() == b.GetDropJsonFormat()},
        {"rail links", a.dicRailNextPosition.size() == b.dicRailNextPosition.size()},
        {"sections", a.listMovingSlot == b.listMovingSlot && a.listRotationSlot == b.listRotationSlot},
        {"gates", a.gateEnterX == b.gateEnterX && a.gateEnterY == b.gateEnterY && a.gateExitX == b.gateExitX &&
                      a.gateExitY == b.gateExitY},
        {"rescue friends", a.rescueGinerManSize == b.rescueGinerManSize},
        {"tutorial cells", a.tutorial1X == b.tutorial1X && a.tutorial1Y == b.tutorial1Y &&
                               a.tutorial2X == b.tutorial2X && a.tutorial2Y == b.tutorial2Y}};
    for (const Field& f : fields)
      if (!f.same) return board + ": the " + std::string(f.name) + " would change";
    if (a.GetMovingJsonFormat() != b.GetMovingJsonFormat())
      return "board " + std::to_string(i + 1) + ": moving sections";
    if (a.GetRotaitonJsonFormat() != b.GetRotaitonJsonFormat())
      return "board " + std::to_string(i + 1) + ": rotating sections";
    if (a.GetDropJsonFormat() != b.GetDropJsonFormat()) return "board " + std::to_string(i + 1) + ": drop lists";
    if (a.GetRoadJsonFormat() != b.GetRoadJsonFormat()) return "board " + std::to_string(i + 1) + ": gates";
    return "board " + std::to_string(i + 1) + " would change";
  }
  // All boards matched, which leaves the values held by the level itself.
  return std::string("the level settings would change");
}

int LoadAll() {
  int n = LoadBuiltInLevelsIntoCaches();
  int maxGid = 0;
  // The ids come from the cache the load has just filled, so this scan must follow it.
  for (const auto& [gid, rec] : MapData::dicServerGameData) maxGid = std::max(maxGid, gid);
  // Rounds up to whole episodes of 45 levels: a highest id of 45 gives 89 / 45 = 1, and 46 gives
  // 90 / 45 = 2. With no levels 44 / 45 is 0, which max lifts to 1.
  MapData::MaxEpisode = std::max(1, (maxGid + kLevelsPerEpisode - 1) / kLevelsPerEpisode);
  return n;
}

std::optional<std::string> Save(const MapData& level) {
  // Checked before the path and the write, so a level that would read back differently does not
  // replace the file on disk.
  if (auto why = CheckRoundTrip(level)) return "not saved: " + *why;
  auto path = LevelPath(level.gid);
  if (!path) return std::string("not saved: level id ") + std::to_string(level.gid) + " has no file";
  LevelFile file = LevelFile::FromMapData(level);
  if (!engine::Files::WriteText(path->string(), WriteLevelFile(file)))
    return "not saved: " + path->string() + " could not be written";
  // The caches take the same records that went into the file, and do so after the write has
  // succeeded.
  MapData::UpdateServerGameData(level.gid, {file.level});
  MapData::UpdateServerMapData(level.gid, file.boards);
  engine::Log::Info("[Editor] level " + std::to_string(level.gid) + " saved to " + path->string());
  return std::nullopt;
}

// Stops at the first failure and leaves the levels already written; a second call passes over
// those, since existing files are skipped. With firstGid 46 it covers 46 to 90. The level caches
// are not touched here.
std::optional<std::string> MakeEpisode(int firstGid, const MapData& emptyLevel) {
  for (int i = 0; i < kLevelsPerEpisode; ++i) {
    int gid = firstGid + i;
    auto path = LevelPath(gid);
    if (!path) return "the new episode's level " + std::to_string(gid) + " has no file";
    std::error_code ec;
    if (std::filesystem::exists(*path, ec)) continue;
    // A fresh copy per level: the id and the goal are replaced, the rest comes from emptyLevel.
    MapData level = emptyLevel;
    level.gid = gid;
    level.target = GoalTarget::NotAssign;
    LevelFile file = LevelFile::FromMapData(level);
    if (!engine::Files::WriteText(path->string(), WriteLevelFile(file)))
      return path->string() + " could not be written";
  }
  return std::nullopt;
}

}  // namespace oak::editor_files

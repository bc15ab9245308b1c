#pragma once
// One level: its header (goal, moves, star thresholds, collect goals, mode parameters) and its
// boards, plus the static caches of the level and board records by level id.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_enums.h"
#include "data/grid.h"
#include "data/level_tokens.h"
#include "data/map_board_data.h"
#include "data/map_data_collect_block.h"
#include "data/map_limits.h"
#include "data/packet_game_level_data.h"
#include "data/packet_game_map_data.h"
#include "engine/core/hook.h"

namespace oak {

// What the level model asks of the level editor. Empty functions mean "not in the editor".
struct MapDataEditorHooks {
  // True while the level editor's scene is shown.
  std::function<bool()> inEditor;
  // The level's board records are missing: show the common info popup with this title and
  // text, then reset the edited level.
  std::function<void(const std::string& title, const std::string& text)> boardDataLost;
  // Rebuild MapData::main from the caches for this level id and refresh the editor.
  std::function<void(int gid)> changeLevel;
};

class MapData {
 public:
  static constexpr int LEVEL_NORMAL_COUNT_PER_EPISODE = 45;
  static constexpr int MaxBlockColor = kMaxBlockColor;
  static constexpr int MaxCollect = kMaxCollect;
  static constexpr int MaxWidth = kMaxWidth;
  static constexpr int MaxHeight = kMaxHeight;
  static constexpr int MaxDropList = kMaxDropList;
  static constexpr int MaxDropProbList = kMaxDropProbList;
  static constexpr int MaxKindOfBringDown = kMaxKindOfBringDown;
  // Board arrays are made with the record's map_count entries; a hostile count is capped.
  static constexpr int kMaxBoardsPerLevel = 100;
  static inline int MaxEpisode = 1;

  // The level being played or edited.
  static inline std::shared_ptr<MapData> main;
  static inline std::map<int, PacketGameLevelData> dicServerGameData;
  static inline std::map<int, std::vector<std::optional<PacketGameMapData>>> dicArrayServerMapData;
  static inline MapDataEditorHooks editorHooks;
  // Reads the local level table into the level cache (set by the table loader).
  static inline engine::Hook<void()> loadLocalLevelTable{"MapData::loadLocalLevelTable"};

  std::array<IBlockType, kMaxBossThrowBlockCount> bossThrowObsLists{IBlockType::ChocolateJail, IBlockType::Crunky_HP1,
                                                                    IBlockType::Crunky_HP2,    IBlockType::Crunky_HP3,
                                                                    IBlockType::Crow,          IBlockType::MagicalCrow};
  DynGrid<IBlockType> blocksDig;
  int bonusOpenConditionLevel = 0;
  int bonusOpenConditionStarCount = 0;
  std::array<int, kMaxBossThrowBlockCount> bossThrowObsProbs{};
  DynGrid<int> chipsDig;
  std::array<MapDataCollectBlock, kMaxCollect> collectBlocks{};
  int currentBoardDataIndex = 0;
  int currentLineDataIndex = 0;
  int diggingScrollDirection = 1;
  std::array<int, kMaxKindOfBringDown> dropBringDownProb{33, 33, 34};
  DynGrid<DropDirection> dropDirectionDig;
  DynGrid<bool> dropLockDig;
  std::vector<int> dropRandomBringDown;
  int gid = 1;
  int heightDig = 0;
  bool isNewLevel = false;
  int keepShowBringDownObjectCount = 3;
  int levelMode = 0;
  std::vector<MapBoardData> listBoardData;
  int moveCount = 30;
  int orgMoveCount = 30;
  DynGrid<int> param1Dig, param2Dig;
  DynGrid<int> powerUpsDig;
  int receivedServerMapCount = 0;
  int reducingMoveCount = 0;
  DynGrid<int> rockCandyTileDig;
  std::array<int, 3> scorePoint{1000, 3000, 5000};
  GoalTarget target = GoalTarget::Score;
  DynGrid<int> tunnelDig;
  int widthDig = 0;

  // Defaults and one default board.
  MapData();
  // Builds the level `newGid` from the caches.
  explicit MapData(int newGid);
  // Builds a level from its records without touching the caches: boards are placed by `mid`
  // exactly as the board cache places them.
  static MapData FromRecords(const PacketGameLevelData& level, const std::vector<PacketGameMapData>& boards);

  void Reset();
  void MapToolReset();

  // --- boards ---
  MapBoardData& CurrentMapBoardData();
  int SubMapCount() const { return static_cast<int>(listBoardData.size()); }
  void AddNewSubMap();
  void RemoveSubMap(int i);
  void SetCurrentOneMap();

  // --- goals ---
  int GetRescueGingerManCount() const;
  int GetBringDownCount() const;
  int GetRescueBlockCount() const { return 0; }
  static std::string GetDefaultBoardData() { return "R/N1/N12/N12:42/P"; }

  // --- level record texts ---
  std::string GetCollectJsonFormat() const;
  std::string GetParamJsonFormat() const;
  // Readers of the level record's texts.
  void ReadCollectData(std::string_view text);
  void ReadMapMode(std::string_view text);
  // The board records of this level, in board order.
  std::vector<PacketGameMapData> MakeBoardRecords() const;

  // --- digging ---
  void InitForDiggingMode();
  void SetWidthDigAndHeightDig();
  bool DigCheckLastLine(int x, int y) const;
  std::pair<int, int> GetDiggingDirectionXYDelta() const;
  std::pair<int, int> TransformXYConsiderCurrentLineDataIndex(int x, int y) const;
  std::pair<int, int> TransformXYToBoardDataXY(int digX, int digY) const;

  // --- caches ---
  static void ReceiveServerGameData(const std::vector<PacketGameLevelData>& lists);
  static void ReceiveServerMapData(const std::vector<PacketGameMapData>& lists);
  static void UpdateServerGameData(int gid, const std::vector<PacketGameLevelData>& game);
  static void UpdateServerMapData(int gid, const std::vector<PacketGameMapData>& map);
  static void AddNewServerData(int newGid, const MapData& mapData);
  static void CopyAndPasteGameData(int toGid, int fromGid);
  static int LevelCount() { return static_cast<int>(dicServerGameData.size()); }
  static GoalTarget GetGoalTarget(int level);
  static bool IsHardLevel(int level);
  static bool IsCollectMakeSpecial(int level);
  static int GetEpsidoeNoByLevel(int level);
  static void ClearCaches();

  // --- token conversions ---
  static ChipType GetChipTypeFromPower(Powerup p) { return oak::GetChipTypeFromPower(p); }
  static Powerup ChipTypeToPowerup(ChipType c) { return oak::ChipTypeToPowerup(c); }
  static bool IsBlockTypeIncludingChip(IBlockType t) { return oak::IsBlockTypeIncludingChip(t); }
  static int GetBlockLayerNo(IBlockType t) { return oak::GetBlockLayerNo(t); }
  static bool IsNumberChocolate(IBlockType t) { return oak::IsNumberChocolate(t); }
  static IBlockType GetBlockTypeFromString(std::string_view s) { return oak::GetBlockTypeFromString(s); }
  static ChipType GetChipTypeFromString(std::string_view s) { return oak::GetChipTypeFromString(s); }
  static int GetChipColorFromString(std::string_view s) { return oak::GetChipColorFromString(s); }
  static std::string GetChipJsonFormat(ChipType t, int id) { return oak::GetChipJsonFormat(t, id); }
  static std::string GetBlockJsonFormat(IBlockType t) { return oak::GetBlockJsonFormat(t); }

  // Equal in everything the level and board records carry.
  bool operator==(const MapData& o) const;

 private:
  // Places the level's board records by mid into an array of the level's map_count entries.
  static std::vector<std::optional<PacketGameMapData>> ArrangeBoards(const PacketGameLevelData& level,
                                                                     const std::vector<PacketGameMapData>& boards);
  void ReadLevelRecord(const PacketGameLevelData& level);
  void ReadBoards(const std::vector<std::optional<PacketGameMapData>>& boards);
};

}  // namespace oak

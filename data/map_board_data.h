#pragma once
// One board of a level: at most 9 x 9 cells with their grids, generators, rails, gates, moving
// and rotating sections and tutorial cells. Read from and written to the board record.
#include <string>
#include <vector>

#include "data/board_position.h"
#include "data/game_enums.h"
#include "data/grid.h"
#include "data/map_data_generator_drop.h"
#include "data/map_data_generator_special_drop.h"
#include "data/map_data_moving_slot.h"
#include "data/map_data_rotation_slot.h"
#include "data/map_limits.h"

namespace oak {

class MapData;
struct PacketGameMapData;

class MapBoardData {
 public:
  int width = kMaxWidth;
  int height = kMaxHeight;
  int chipCount = 0;
  static constexpr std::array<int, kMaxBlockColor> kDefaultDropBlockProb{25, 25, 25, 25, 0, 0};
  // Fewer colours than this can hardly fill a board without ready matches, and keep lining up
  // as they refill: the level is told so when it is prepared for play.
  static constexpr int kFewColours = 3;
  std::array<int, kMaxBlockColor> dropBlockProb = kDefaultDropBlockProb;
  std::vector<int> dropRandomChipColor;
  PositionMap<MapDataGeneratorDrop> dicGeneratorDropBlock;
  PositionMap<MapDataGeneratorSpecialDrop> dicGeneratorSpecialDropBlock;
  PositionMap<BoardPosition> dicRailNextPosition;
  std::vector<MapDataMovingSlot> listMovingSlot;
  std::vector<MapDataRotationSlot> listRotationSlot;
  int gateEnterX = -1, gateEnterY = -1, gateExitX = -1, gateExitY = -1;
  int tutorial1X = -1, tutorial1Y = -1, tutorial2X = -1, tutorial2Y = -1;
  bool isNewMap = false;

  // Before the first fill: -1 no chip, 0 random colour, 1 to 6 a fixed colour (colour id + 1);
  // 9 and 10 pass the first fill unchanged. After it: the colour id 0 to 5.
  Grid<bool> slots = MakeGrid(true);
  Grid<int> chips = MakeGrid(0);
  Grid<int> powerUps = MakeGrid(0);  // Powerup
  Grid<IBlockType> blocks = MakeGrid(IBlockType::None);
  Grid<DropDirection> dropDirection = MakeGrid(DropDirection::Down);
  Grid<bool> dropLock = MakeGrid(false);
  Grid<bool> wallsH = MakeGrid(false);  // wall between (x, y) and (x, y + 1)
  Grid<bool> wallsV = MakeGrid(false);  // wall between (x, y) and (x + 1, y)
  Grid<bool> dropWallsH = MakeGrid(false);
  Grid<bool> dropWallsV = MakeGrid(false);
  Grid<int> rockCandyTile = MakeGrid(0);  // layers, 1 or 2
  Grid<bool> jellyTile = MakeGrid(false);
  Grid<bool> milkTile = MakeGrid(false);
  Grid<RescueGingerManSize> rescueGinerManSize = MakeGrid(RescueGingerManSize::Null);
  Grid<int> rescueGingerManSubPosX = MakeGrid(0);
  Grid<int> rescueGingerManSubPosY = MakeGrid(0);
  Grid<int> rescueMouseRoadType = MakeGrid(0);
  Grid<bool> rail = MakeGrid(false);
  Grid<int> railImage = MakeGrid(0);
  Grid<bool> bringDownGenerator = MakeGrid(false);
  Grid<bool> bringDownGoal = MakeGrid(false);
  Grid<bool> safeObsSlot = MakeGrid(false);
  Grid<int> tunnel = MakeGrid(0);
  Grid<int> ribbon = MakeGrid(0);
  Grid<int> knot = MakeGrid(0);
  Grid<bool> yarn = MakeGrid(false);
  Grid<int> clothButton = MakeGrid(0);
  Grid<int> inOrder = MakeGrid(0);
  Grid<int> param1 = MakeGrid(0);
  Grid<int> param2 = MakeGrid(0);
  Grid<int> teleport = MakeGrid(0);
  // Test-play copies kept by the editor; this class does not fill them.
  Grid<IBlockType> orgBlocks = MakeGrid(IBlockType::None);
  Grid<int> orgChips = MakeGrid(0);
  Grid<RescueGingerManSize> orgRescueGingerManSize = MakeGrid(RescueGingerManSize::Null);
  Grid<bool> orgSlots = MakeGrid(true);
  Grid<int> orgTunnel = MakeGrid(0);

  // The default board: 81 slots, random chips, falling down, four colours of weight 25.
  MapBoardData() = default;
  // The board-record reader. Bad input is logged and skipped; it never leaves the grids.
  explicit MapBoardData(const PacketGameMapData& packetData);

  // --- queries ---
  bool GetSlot(int x, int y) const;
  int GetChip(int x, int y) const;  // 0 outside the board
  int GetChipDig(int digGridX, int digGridY) const;
  bool IsExitPosition(int x, int y) const { return x == gateExitX && y == gateExitY; }
  int GetChipCount() const;

  // --- editor mutators; positions outside the board are logged and ignored ---
  void SetChip(int x, int y, ChipType type, int chipID);
  void SetBlock(int x, int y, IBlockType t);
  void SetRockCandy(int x, int y, int layers);
  void SetRescueBear(int x, int y, int sizeW, int sizeH);
  void RemoveRescueBear(int x, int y);
  void SetRailNextPosition(int x, int y, int nextX, int nextY);
  void RemoveRail(int x, int y);
  void AddGeneratorDropList(BoardPosition pos);
  void AddGeneratorSpecialDropList(BoardPosition pos);
  void RemoveGeneratorDropList(BoardPosition pos);
  void RemoveGeneratorSpecialDropList(BoardPosition pos);
  void SetGeneratorDropBlock(BoardPosition pos, int index, const std::string& blockName);
  void SetGeneratorSpecialDropBlock(BoardPosition pos, int index, const std::string& blockName, int prob);
  void AddRotationSlot(bool isGrid, int cx, int cy, int size, bool isClockwork);
  void RemoveRotationSlot(int cx, int cy);
  void AddMovingSlot(int sx, int sy, MovingDirection dir, int sizeWidth, int sizeHeight, int moveCount);
  void RemoveMovingSlot(int sx, int sy);

  // --- play ---
  // Colour lists and section state for play. `level` defaults to MapData::main. Weights that
  // leave no colour (all 0, negative or unreadable) are played with the default weights, with a
  // warning; the stored weights stay as read. One or two colours are played as written, with a
  // warning (the level controller ends a board that never stops matching).
  void InitForGamePlay(MapData* level = nullptr);
  // Turns the chip grid into colour ids without ready matches.
  void FirstChipGeneration();
  // A colour id drawn from the colour list; 0 when the list is empty.
  int GetRandomChip() const;
  // A colour other than `exceptColorId`, or `exceptColorId` itself when the list has no other.
  int GetRandomChipExceptOneColor(int exceptColorId) const;
  int GetRandomBringDown() const;

  // --- text writers ---
  std::string GetSlotInfoJsonFormat(int x, int y, GoalTarget goalTarget) const;
  std::string GetBoardJsonFormat(GoalTarget goalTarget) const;
  std::string GetRoadJsonFormat() const;
  std::string GetGeneratorDropJsonFormat() const;
  std::string GetGeneratorSpecialDropJsonFormat() const;
  std::string GetDropJsonFormat() const;  // both drop texts as the board record holds them
  std::string GetDropBlockProbJsonFormat() const;
  std::string GetMovingJsonFormat() const;
  std::string GetRotaitonJsonFormat() const;
  std::string GetMapParamJsonFormat() const;

  // --- text readers (the record reader runs them in this order) ---
  void ReadRoad(std::string_view text);
  void ReadBoardData(std::string_view text);
  void ReadMoving(std::string_view text);
  void ReadRotation(std::string_view text);
  void ReadDropBlockProb(std::string_view text);
  void ReadDrop(std::string_view text);
  void ReadMapParam(std::string_view text);

  // Equal in everything the board record carries (the play state and editor flags are left out).
  bool operator==(const MapBoardData& o) const;

  // A weighted list: value i written weight[i] times; weights below 1 add nothing. Weights are
  // capped so a hostile table cannot make a huge list.
  static std::vector<int> GenerateRandomList(const int* weights, int count);
  static constexpr int kMaxListWeight = 10000;

 private:
  void ReadCell(int x, int y, std::string_view text);
  void ReadCellPart(int x, int y, std::string_view part);
  void NewRandomChipFirstGeneration(int x, int y);
};

}  // namespace oak

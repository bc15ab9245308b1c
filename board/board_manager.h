#pragma once
// The board of the level in play: builds live cells, blocks, pieces and walls from the level
// model layer by layer, keeps the map from board coordinates to cells, and offers the
// operations that the rest of the game calls during play (cell queries, piece factories,
// crushes, scoring). Everything reaches the board through BoardManager::main.
//
// Coordinates: x is the column from the left, y the row from the bottom; the cell map is keyed
// y + x * 9; neighbouring cell centres are `slotoffset` (68) world units apart.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/score_type.h"
#include "board/slot.h"
#include "data/board_position.h"
#include "data/game_enums.h"
#include "data/grid.h"
#include "data/map_board_data.h"
#include "data/map_limits.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/tween/ease.h"

namespace engine {
class GameObject;
}

namespace oak {

class BlockInterface;
class Chip;
class MapData;
class Slot;
class SlotGravity;
class Wall;
class Yarn;
enum class SpawnStringBlockType : int;

// One hit of BoardManager::SlotCrush with named parts, for call sites that say what they mean:
//   bm->SlotCrush(x, y, {.scoreType = ScoreType::ChipCrushByItemBlock, .fromCrushId = id});
// The fields keep the order of the long form (designated initialisers must follow it); the
// defaults are one cell of a special piece's blast: the piece and the blocks of that cell only,
// no colour, no direction, no jelly.
struct SlotHit {
  bool radius = false;  // also hit the blocks next to the cell that react to near matches
  ScoreType scoreType = ScoreType::ChipCrushByItemBlock;
  bool includeCrushChip = true;  // the cell's piece too, not only its blocks and layers
  int addScoreBlockCount = 0;
  int fromCrushId = -1;        // the crush's identity (usually a colour), passed to the piece and blocks
  Side crushDir = Side::Null;  // the side the blast travels toward through the cell
  bool doPaintJelly = false;
  int subId = -1;               // passed on to the block
  bool isSpecialBlock = false;  // passed on to the piece
};

// The kinds of outline piece drawn at the grid corners; the values index the templates.
enum class BoardOutlineType : int {
  Null = -1,
  LT = 0,
  RoundLT = 1,
  RT = 2,
  RoundRT = 3,
  LB = 4,
  RoundLB = 5,
  RB = 6,
  RoundRB = 7,
  HT = 8,
  HB = 9,
  VL = 10,
  VR = 11,
  LT_RB = 12,
  RT_LB = 13,
  LT_Edge = 14,
  RT_Edge = 15,
  LB_Edge = 16,
  RB_Edge = 17,
  Max = 18,
};

class BoardManager : public engine::Component {
 public:
  static inline engine::Ref<BoardManager> main;
  static constexpr float slotoffset = 68;
  static constexpr float MOVING_SLOT_TIME = 1;
  static constexpr std::array<const char*, 6> chipTypes{"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};
  static constexpr std::array<const char*, 6> chipTypesSimple{"R", "O", "Y", "G", "B", "P"};

  float defaultMutekiTime = 0.4f;
  engine::Vector3 dragLineRotationVector45_1{};
  engine::Vector3 dragLineRotationVector45_2{};
  engine::Vector3 dragLineRotationVectorM45_1{};
  engine::Vector3 dragLineRotationVectorM45_2{};

  // The board being shown (a board of MapData::main, kept alive by the board while built).
  MapBoardData* boardData = nullptr;
  int CurrentMapIndex = 0;
  engine::Ref<engine::GameObject> slotGroup;
  PositionMap<MapDataGeneratorDrop> dicGeneratorDrop;
  PositionMap<MapDataGeneratorSpecialDrop> dicGeneratorSpecialDrop;
  Grid<bool> bringDownGenerator = MakeGrid(false);
  std::vector<engine::Ref<BlockInterface>> listCandyFactory, listCrowBlock, listPastryBag, listSlime, listMilkCarton,
      listNumberChocolate;
  std::vector<engine::Ref<Wall>> listWall;
  std::vector<engine::Ref<Slot>> listRailStartSlot;
  std::vector<engine::Ref<engine::GameObject>> listCowBell;
  // The falling components of the board's cells, as last linked (SlotGravity::Relink).
  std::vector<engine::Ref<SlotGravity>> listGravity;
  int remainRescueFriendInBoard = 0;
  // Cell background sprites, chosen by (x + y) mod 2.
  std::array<std::string, 2> SpritesSlotBackground{"slot_bg_0", "slot_bg_1"};
  std::map<std::string, engine::Ref<engine::GameObject>> ObjRescueGingerMan;
  engine::Ref<engine::GameObject> rescueGingerManGroup;
  engine::Ref<engine::GameObject> objMarigroveGateEnter, objMarigroveGateExit, objMarigroveGateExitArrow;
  float arrowOffset = 68;
  // The road goal: the cells the milk runs through (those laid with back tiles, the gates' and
  // the road's end), and on the level's last board the connection object at the road's end.
  Grid<bool> roadCell = MakeGrid(false);
  engine::Ref<BlockInterface> connectionObj;

  BoardManager();
  void Awake() override;
  void OnDestroy() override;

  int width() const { return kMaxWidth; }
  int height() const { return kMaxHeight; }

  // --- entrance ---
  // Set until the first entrance ends.
  bool IsPlayingBoardCreateAnimation = true;
  // The tutorial swap's cells are outlined (the hint then shows that swap).
  bool enabledTutorialOutlineEffect = false;
  // The entrance: the cells grow back, then the level controller starts play.
  engine::Task<> AnimateBoardStart();
  void AnimateSlotStart(Slot* cell, float delay);
  // The outline piece of grid corner (x, y), the lower-left corner of cell (x, y), from which
  // of the four cells around it exist (x, y from 0 to 9).
  BoardOutlineType GetOutlineType(int x, int y) const;
  // Draws the frame around the used cells anew (road gates open it, digging boards use edge
  // corners).
  void DrawBoardOutline();
  // Fades the outline in or out over 0.42 s (a rotating section turns under it).
  void FadeBoardOutline(bool isFadeIn);
  // Every outline piece transparent at once.
  void OffBoardOutline();
  // Template key of an outline piece kind ("Outline_0" ... "Outline_17").
  static std::string OutlineTemplateKey(BoardOutlineType t);
  engine::Ref<engine::GameObject> BoardOutlineGroup;
  float outlineRectObjectOffset = 15;
  float outlineRoundObjectOffset = 20;
  float outlineStraightHOffsetX = 34, outlineStraightHOffsetY = 34;
  float outlineStraightVOffsetX = 34, outlineStraightVOffsetY = 34;
  // --- digging board ---
  // Set while one line scrolls in.
  bool isProcessDigBoard = false;
  // Duration and curve of the next digging scroll (set by CheckDiggingCondition).
  float movingSlotTime = MOVING_SLOT_TIME;
  engine::Ease movingSlotEase = engine::Ease::Linear;
  // Scrolls line by line while the level controller's digging condition holds and the dig data
  // lasts; ends at once while a scroll runs.
  engine::Task<> ProcessDigMoveNextLine();
  // One line: every cell one step on, the leading line off the board, a new trailing line.
  engine::Task<> ProcessDigBoard();
  void DigExecuteForLoopContents(int x, int y);
  engine::Task<> ProcessDigDestroySlot(BoardPosition grid);
  // The new cell of the trailing line at (x, y) from the dig data; none where a cell still is.
  Slot* DigCreateSlot(int x, int y);
  void DigCreateBlock(int x, int y);
  void DigCreateChip(int x, int y);
  void DigCreatePowerups(int x, int y);
  void DigDestroySlotData(int x, int y);
  void DigDestroySlot(Slot* fromSlot, Slot* toSlot);
  // (x, y) plus the scroll's step lies off the board.
  bool DigCheckRangeOut(int x, int y) const;
  bool IsDigBlock(int x, int y) const;
  // How far the farthest dig block lies from the trailing line (0 when there is none).
  int SearchHighestDigBlock() const;
  // Whether a digging level must scroll to its next line now; sets the scroll's time and curve.
  bool CheckDiggingCondition();
  // Whether every line of the dig data has been shown (always, without a scroll direction).
  bool DigCheckLineDataIndexEnd() const;
  void DigAddUpLineDataIndex();

  // --- build and tear-down ---
  void StartBoard();
  void CreateBoard();
  void RemoveBoard();
  void CompatibleCreateBlock(int x, int y, IBlockType type);

  // --- queries (none outside the board or where no cell is) ---
  // Every component T under the board's cell group (cells, pieces, effects); none without a
  // board. `out` is cleared first.
  template <class T>
  static void OnBoard(std::vector<T*>& out) {
    out.clear();
    const BoardManager* bm = main.Get();
    if (engine::GameObject* root = bm ? bm->slotGroup.Get() : nullptr) root->GetAllInChildren<T>(out);
  }
  Slot* GetSlot(int x, int y) const {
    const MapBoardData* d = boardData;
    if (!d || x < 0 || y < 0 || x >= d->width || y >= d->height || x >= kMaxWidth || y >= kMaxHeight || !d->slots[x][y])
      return nullptr;
    return slots_[y + x * kMaxHeight].Get();
  }
  Slot* GetNearSlot(int x, int y, Side side) const;
  BlockInterface* GetBlock(int x, int y) const;
  // World centre of a cell; valid for positions without a cell too.
  engine::Vector3 GetSlotPosition(int x, int y) const;
  Slot* GetSlotFromSlotPosition(int x, int y) const;
  bool IsInvalidCoordi(int x, int y) const;
  static bool IsInvalidChipID(int id) { return IsChipColour(id); }
  // The cell stored under a cell-map key, whatever the slot flags say.
  Slot* SlotAtKey(int key) const { return key >= 0 && key < kMaxCells ? slots_[key].Get() : nullptr; }
  // A section that turned records its cells under their new keys.
  void PutSlotAtKey(int key, Slot* cell) {
    if (key >= 0 && key < kMaxCells) slots_[key] = cell;
  }
  void ClearSlotAtKey(int key) {
    if (key >= 0 && key < kMaxCells) slots_[key].Reset();
  }

  // --- piece factories: each puts the new piece into cell (x, y) at a world position ---
  Chip* GetNewSimpleChip(int x, int y, engine::Vector3 position, int id);
  Chip* GetNewSimpleChip(int x, int y, engine::Vector3 position);
  Chip* GetNewBomb(int x, int y, engine::Vector3 position, int id, bool isCombination);
  Chip* GetNewColorHBomb(int x, int y, engine::Vector3 position, int id, bool isCombination);
  Chip* GetNewColorVBomb(int x, int y, engine::Vector3 position, int id, bool isCombination);
  Chip* GetNewRainbowBomb(int x, int y, engine::Vector3 position, bool isCombination);
  Chip* GetNewChip2x2(int x, int y, engine::Vector3 position, int id, bool isCombination);
  Chip* GetNewPlusMoveChip(int x, int y, engine::Vector3 position, int id);
  Chip* GetBringDownChip(int x, int y, engine::Vector3 position);
  Chip* GetOreoCrackerChip(int x, int y, engine::Vector3 position);
  Chip* GetNewStone(int x, int y, engine::Vector3 position) { return nullptr; }

  // Replaces the piece of (x, y) by a special piece of kind p (setChipId -1 keeps its colour).
  // None when nothing was made: a piece it removed is back in its pool and never returned.
  Chip* AddPowerup(int x, int y, Powerup p, int setChipId);
  Chip* AddPowerup(Powerup p);

  // --- crushing and scoring ---
  // The single entry through which matches, specials, effects and boosters destroy pieces and
  // hit blocks. True when a block of the cell took the hit as a new hit.
  bool SlotCrush(int x, int y, const SlotHit& hit);
  // The same hit after `delay` seconds of game time, on whatever board is then in play.
  void DelaySlotCrush(float delay, int x, int y, const SlotHit& hit);
  // The long forms, for callers that spell every argument.
  bool SlotCrush(int x, int y, bool radius, ScoreType scoreType, bool includeCrushChip, int addScoreBlockCount,
                 int fromCrushId, Side crushDir, bool doPaintJelly, int subId, bool isSpecialBlock) {
    return SlotCrush(x, y,
                     {radius, scoreType, includeCrushChip, addScoreBlockCount, fromCrushId, crushDir, doPaintJelly,
                      subId, isSpecialBlock});
  }
  void DelaySlotCrush(float delay, int x, int y, bool radius, ScoreType scoreType, bool includeCrushChip,
                      int addScoreBlockCount, int fromCrushId, Side crushDir, bool doPaintJelly, int subId) {
    DelaySlotCrush(
        delay, x, y,
        {radius, scoreType, includeCrushChip, addScoreBlockCount, fromCrushId, crushDir, doPaintJelly, subId, false});
  }
  bool BlockCrush(int x, int y, bool radius, int fromCrushId, int subId);
  void SetScore(int x, int y, ScoreType scoreType, int colorId, int addScoreBlockCount);

  // --- boards that move ---
  float MoveSlot(int fromX, int fromY, int targetX, int targetY, float movingTime, engine::Ease easeType);
  void RefreshNearSlots();
  void RefreshWall();
  void RefreshTunnelWall();
  void SetChipPositionNextDownChip(int x, int y);
  engine::Task<> TweenScaleSlot(engine::Ref<engine::GameObject> obj, engine::Ease easeType);

  // --- build steps ---
  void GenerateSlots();
  void GenerateBlocks();
  void GenerateWalls();
  void GenerateDropWalls();
  void GenerateChips();
  void GeneratePowerups();
  void SetRailSlot();
  // Yarn lines between cloth buttons: the blocks of every line that ends at two buttons, then
  // the links between them.
  void SetYarnBlocks();
  // Steps from a button along `side` to the next button through unbroken yarn cells (the walk
  // starts at the button's neighbour (x, y) with distance d); -1 when the line leads nowhere.
  int FindYarnPath(Side side, int x, int y, int distance) const;
  void CreateYarnAndClothButton(Side side, int x, int y, int distance);
  void LinkYarns(Yarn* curYarn, Side side, int x, int y);
  // The road gates: the enter gate and, on every board but the level's last, the exit gate,
  // each standing `arrowOffset` outside its cell on the board's edge.
  void GenerateMarigroveGate();
  void StartEffectMarigroveGateFillMilk(bool isEnterGate);
  // Marks the road and, on the last board, stands the connection object at its end: the cell
  // the designer gave as the exit, else the road cell farthest along the road from the enter gate.
  void GenerateRoad(int endX, int endY);
  // Road cells the milk can reach now and has not filled: cleared of their back tile and block
  // (the connection object lets it in), next to a filled cell or being the enter gate's cell.
  void NextMilkCells(std::vector<Slot*>& out) const;
  // The milk stands at the exit gate's cell.
  bool MilkAtExitGate() const;
  // The board side a gate lies on.
  Side GetGateDirection(int gateX, int gateY) const;
  void GenerateJelly();
  void GenerateJellyFirst();
  void GenerateEmptyTile();
  void GenerateMilkTileFirst();
  void GenerateMilkTileRow(int row);
  void GenerateRescueGingerMan();

  // The cell group and everything under it goes (pieces go back to their pool first).
  void DestroySlotGroup();
  // A wall that destroyed itself leaves the wall list.
  void ForgetWall(const Wall* wall);

  // Template key, name prefix and join order (true: the block's set-up runs before it is put on
  // the cell) of a block kind; an empty key for kinds the board does not make.
  struct BlockTemplate {
    std::string key;
    const char* prefix = "Block_";
    bool setUpFirst = false;
  };
  static BlockTemplate BlockTemplateOf(IBlockType t);
  // Every key BlockTemplateOf can give, once each.
  static std::vector<std::string> AllBlockTemplateKeys();

  // "prefix" + x + "x" + y.
  static std::string ObjectName(const char* prefix, int x, int y);

 private:
  engine::Task<> DelayedCrush(float delay, int x, int y, SlotHit hit);
  engine::Task<> ProcessFadeBoardOutline(bool isFadeIn);
  // A pooled piece of the kind for cell (x, y) at a world position, or none.
  Chip* SpawnPiece(SpawnStringBlockType type, int x, int y, engine::Vector3 position, const std::string& name);
  Chip* SpecialPiece(SpawnStringBlockType type, int x, int y, engine::Vector3 position, const std::string& name,
                     bool isCombination);
  engine::GameObject* MakeMarker(const char* key, Slot* cell, engine::Vector3 p);
  void ValidateTeleports();
  void ClearBoardState();

  std::shared_ptr<MapData> level_;
  std::array<engine::Ref<Slot>, kMaxCells> slots_{};
  // Something destroyed may have emptied a cell: every cell wakes at once and on the next two
  // frames' start, by when the sweep has freed it.
  int destroyRequestToken_ = 0;
  int wakePhaseToken_ = 0;
  int wakeAllFrames_ = 0;
};

}  // namespace oak

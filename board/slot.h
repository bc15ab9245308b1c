#pragma once
// One cell of the board: its neighbours by side, walls, falling direction, the piece holder and
// the block on it, and the layers some goals paint on it (jelly, milk, rock candy, empty).
//
// Coordinates: x is the column from the left, y the row from the bottom. A missing or walled-off
// neighbour reads as none.
#include <array>
#include <vector>

#include "data/game_enums.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace engine {
class SpriteRenderer;
class ParticleSystem;
class GameObject;
}  // namespace engine

namespace oak {

class BlockInterface;
class Chip;
class MapBoardData;
class RockCandy;
class SlotForChip;
class SlotGravity;

class Slot : public engine::Component {
 public:
  static constexpr int kSideCount = 9;  // indexed by Side, Null included

  bool gravity = true;
  bool canBeCrush = true;
  bool canBeControl = true;
  bool isPausingGravity = false;
  bool generator = false;
  bool teleportTarget = false;
  bool isRailRoad = false;
  bool isSafeObs = false;
  engine::Ref<Slot> railNextSlot;
  bool IsControlLock = false;
  float fillingMilkEffectTime = 1.017f;
  engine::Ref<BlockInterface> block;
  bool initialized = false;
  int x = 0, y = 0;
  engine::Ref<RockCandy> rockCandy;
  DropDirection dropDirection = DropDirection::Down;  // changed through SetDropDirection
  bool isFillSweet = false;
  bool IsFilledSweet = false;
  engine::Ref<engine::SpriteRenderer> MilkLayer;
  bool IsPaintedJelly = false;
  engine::Ref<engine::SpriteRenderer> JellyLayer;
  engine::Ref<engine::SpriteRenderer> EmptyLayer;
  bool _isTargeting = false;
  std::vector<Side> fillingSide;
  int fillMilkFrameCount = 0;
  std::array<engine::Ref<Slot>, kSideCount> nearSlot{};
  std::array<bool, kSideCount> wallMask{};
  std::array<bool, kSideCount> dropWallMask{};
  engine::Ref<SlotForChip> slotForChip;
  engine::Ref<SlotGravity> slotGravity;
  bool bringDownEndSlot = false;
  engine::Ref<engine::SpriteRenderer> SlotSpriteRenderer;
  float delayPaintJellyTime = 1.4f;
  float jellyEffectSpeed = 1;
  bool isInfinityPauseGravity = false;
  std::vector<engine::Ref<engine::ParticleSystem>> listCachedParticleSystem;

  // Selects the empty-cell layer (0: none).
  static inline int jellyModeTileTestLogicIndex = 0;
  // Gates the player's swaps on jelly levels until the first jelly has landed.
  static inline bool isFirstJellyComplete = true;

  void Awake() override;

  // --- piece and block ---
  Chip* GetChip() const;
  // A piece: the grid gets its colour and the holder takes it. None: the grid gets -1 and the
  // holder lets go of its piece (which then has no holder either).
  void SetChip(Chip* piece);
  BlockInterface* GetBlock() const;
  void SetBlock(BlockInterface* b);
  // Writes the piece code of this cell in the board's chip grid.
  void WriteChipGrid(int code) const;

  // --- neighbours ---
  Slot* NearSlot(Side side) const;
  Slot* operator[](Side side) const { return NearSlot(side); }
  Slot* GetNearSlotDropDown() const;
  Slot* GetNearSlotDropUp() const;
  Slot* GetNearSlotDropLeft() const;
  Slot* GetNearSlotDropRight() const;
  Slot* GetNearSlotDropDownLeft() const;
  Slot* GetNearSlotDropDownRight() const;
  Side GetSideSlotHead() const;
  // The neighbour whose pieces fall into this cell.
  Slot* GetNearSlotDropHead() const;
  bool GetShadow() const;
  // Whether a piece is on its way into this cell from its drop-head chain.
  bool GetChipShadow() const;

  // --- walls ---
  void SetWall(Side side);
  void SetDropWall(Side side) { dropWallMask[Index(side)] = true; }
  bool IsExistDropWall() const;

  // --- falling control ---
  // The cell's falling stays awake until the board links its cells again (it may now fall into
  // another neighbour).
  void SetDropDirection(DropDirection dir);
  void SetDropLock(bool b) { dropLock_ = b; }
  bool DropLock() const { return dropLock_; }
  // Pauses falling into and out of the cell; time <= 0 holds until ResumeGravity.
  void PauseGravity(float time);
  void ResumeGravity();

  // --- layers and looks ---
  void GenerateJellyLayer();
  void PaintJelly(bool decreaseCollect);
  void PaintJellyFirst();
  void FillMilkTile();
  // The road's milk runs into the cell from `from` (its side the milk comes in by): the cell
  // keeps the board busy while the milk spreads over it, then stands filled.
  engine::Task<> FillMilk(Side from);
  void GenerateRockCandy(int level);
  void RockCandyCrush();
  void RockCandyRemove();
  void RockCandyFill() {}
  bool IsExistRockCandy() const;
  void GenerateEmptyLayer();
  void EnableEmptyLayer();
  void DisableEmptyLayer();
  void SetSlotBackground(int index);
  void DeactiveParticlesInSlot();
  void ActiveParticlesInSlot();

  // Links the neighbours and resets the masks; runs once.
  void Initialize();

  static constexpr int Index(Side s) {
    int i = static_cast<int>(s);
    return i >= 0 && i < kSideCount ? i : 0;
  }
  // The side a drop direction names; Null for values outside 0..3.
  enum class DropRole { Down, Up, Left, Right, DownLeft, DownRight, Head };
  static Side DropSide(DropDirection dir, DropRole role);

 private:
  engine::Task<> PauseRelease(float time);
  engine::Task<> JellyDelay();
  engine::Task<> JellyFirst();
  engine::GameObject* MakeLayer(const char* key);

  bool dropLock_ = false;
  engine::TaskHandle pauseRelease_;
};

}  // namespace oak

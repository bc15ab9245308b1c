#pragma once
// Base of every piece that sits in a cell: its falling motion toward its cell, the landing,
// the invincibility window of a fresh special piece, the matchable test, its share in the level
// controller's busy counters, destruction and the hint animations.
//
// A piece is a pooled object. It is always a child of its cell's object, so "at its cell" is an
// exact local position of zero and the fall runs in the cell's local space (a cell is never
// rotated or scaled while play runs). A piece returned to its pool or destroyed unlinks itself
// from its cell and gives back every busy unit it holds.
#include <array>
#include <string_view>

#include "board/animation_object.h"
#include "board/busy_unit.h"
#include "data/game_enums.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace oak {

class PlayController;
class Slot;
class SlotForChip;

enum class SwapDiagonalType : int { None = 0, Right = 1, Left = 2 };

class Chip : public AnimationObject {
 public:
  static constexpr float velocityLimit = 1000;
  static constexpr engine::Vector3 dropScale{1.05f, 1.2f, 1};
  static constexpr engine::Vector3 baseScale{1, 1, 1};
  static constexpr std::string_view idleAnimationName = "Idle";
  static constexpr std::string_view EndOfClickAnimationMethodName = "EndOfClickAnimation";
  // By colour id (the teleport flash).
  static constexpr std::array<engine::Color, 6> colors{
      engine::Color{0.75f, 0.3f, 0.3f, 1},  engine::Color{0.3f, 0.75f, 0.3f, 1},  engine::Color{0.3f, 0.5f, 0.75f, 1},
      engine::Color{0.75f, 0.75f, 0.3f, 1}, engine::Color{0.75f, 0.3f, 0.75f, 1}, engine::Color{0.75f, 0.6f, 0.3f, 1}};

  float acceleration = 3000;
  engine::Ref<engine::Animator> aniController;
  engine::Ref<engine::GameObject> baseBlockAnimatedObject;
  bool canMove = true;
  ChipType chipType = ChipType::None;
  bool destroing = false;
  bool destroyable = true;
  int id = 0;
  engine::Vector3 impulse{};
  engine::Vector3 impulsParent{0, 0, -1};
  bool isBouncePlaying = false;
  bool isCombineBomb = false;
  bool isLockOnCrowMove = false;
  bool isPlayingClickAnimation = false;
  bool isWaitCreateEffect = false;
  engine::Vector3 lastPosition{};
  int movementID = 0;
  engine::Vector3 moveVector{};
  float mutekiDurationTime = 0;
  float mutekiSetTime = 0;
  engine::Ref<SlotForChip> parentSlot;
  int powerId = 0;
  engine::Vector3 startPosition{};
  SwapDiagonalType swapDirection = SwapDiagonalType::None;
  engine::Ref<engine::Component> targetAttakMagicCrow;
  float velocity = 0;
  engine::Vector3 zVector{};
  bool isSpecialBlock = false;
  engine::Vector3 effectPos{};

  Chip();
  ~Chip() override;

  // --- flags that count ---
  // Counted as falling: holds one unit of PlayController::gravity exactly while set.
  bool move() const { return move_; }
  // Belongs to a match being resolved: holds one unit of PlayController::matching while set. Setting
  // it twice counts once.
  bool IsMatching() const { return isMatching_; }
  void SetIsMatching(bool value);
  bool IsMuteki() const { return isMuteki_; }
  void SetMutekiTime(float sec);

  // --- queries ---
  bool IsMatchable() const;
  // The same against a controller the caller already holds (none: never matchable).
  bool IsMatchable(const PlayController* gm) const;
  int GetPotential() const { return GetPotential(powerId); }
  static int GetPotential(int power);
  // The holder's cell, none without one.
  Slot* GetSlot() const;
  // Resting exactly on its cell (a piece without a holder is never there).
  bool IsAtCell() const;

  // --- operations ---
  // Asks the board's motion for a swap with the neighbour on `side`.
  void Swap(Side side);
  // The tap reaction (kinds may override it).
  virtual void OnClick();
  void EndOfClickAnimation() { isPlayingClickAnimation = false; }
  void ParentRemove();
  void CommonCrush(bool enableCollect);
  // Removes the piece without its destruction animation (back to the pool at once).
  void HideChip(bool enableCollect);
  void DestroyChip(int fromCrushId, Side crushDir, bool ignoreBlockCrush, bool isSpecial);
  // A timed destruction run on the frame routines.
  void DestroyChip(float delayTime, bool showScoreEffect);
  // Flies the piece into the cell where a special piece is being made.
  void CombineBomb(int toX, int toY);
  bool StopBounceEffect();
  void SetBoundEffect();

  // A piece coming in over a board edge is drawn only on the board's side of the line through
  // `edge` (world) across `inward` (a unit axis), until its centre has reached `until`.
  void ClipEntry(engine::Vector3 edge, engine::Vector3 inward, engine::Vector3 until);
  bool entryClipped() const { return entryClip_; }

  // Hint animations; each ends once PlayController::eventCount moves past the count given.
  engine::TaskHandle Flashing(int eventCount);
  engine::TaskHandle LookAtMe(int eventCount);
  engine::TaskHandle CloseToYou(int eventCount, engine::Vector3 dir);

  // --- kinds override these ---
  // The creation effect of a new special piece.
  virtual void ShowCreateEffect(bool isCombine);
  // The destruction task. The base hides the piece, so a kind without its own never leaves a
  // destroyed piece sitting in its cell.
  virtual engine::Task<> DestroyChipFunction(bool isCombine);
  // One fall step (kinds that override it call it).
  void RunDrop();

  // --- engine hooks ---
  void Awake() override;
  // The fall step and the invincibility clock, then the kind's own step. A piece resting on its
  // cell with nothing to count sleeps until it moves, changes cell or starts to fall.
  void Update() final;
  void OnSpawned() override;
  void OnDespawned() override;
  void OnDestroy() override;

 protected:
  // A kind's per-frame work after the piece's own; true keeps the piece awake every frame.
  virtual bool KindUpdate() { return false; }
  void SetMove(bool value);
  void SetAllSpriteRenderers(bool enabled);

 private:
  engine::Task<> BounceWait();
  engine::Task<> DelayedDestroy(float delayTime, bool showScoreEffect);
  engine::Task<> CombineWait();
  engine::Task<> FlashingTask(int eventCount);
  engine::Task<> LookAtMeTask(int eventCount);
  engine::Task<> CloseToYouTask(int eventCount, engine::Vector3 dir);
  void ReleaseBusyUnits();
  void EndEntryClip();
  // Update would change nothing until the piece moves, changes holder, falls or turns invincible.
  bool AtRest() const;

  bool move_ = false;
  bool isMatching_ = false;
  bool isMuteki_ = false;
  bool entryClip_ = false;
  engine::Vector3 entryInward_{}, entryUntil_{};
  BusyUnit gravityUnit_{BusyUnit::Counter::Gravity};
  BusyUnit matchingUnit_{BusyUnit::Counter::Matching};
};

}  // namespace oak

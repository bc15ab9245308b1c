#pragma once
// What the board and the pieces see of the level controller that runs them: its busy counters,
// life flags, turn bookkeeping, moves and score, goal counters and timing, the gates that tell
// them whether they may animate, match, fall, shuffle or wait, and the sinks they report to (the
// turn's start and end, score, goals, sounds). The level's `GameMain` implements it; the board
// reaches it through `PlayController::main` and never includes the level.
//
// Busy work is counted, not flagged: several animations of one kind may run at once and the
// board is idle only when every count is back at zero. Counters are only ever changed through
// paired raise/lower operations (pieces hold their unit with a BusyUnit, hint tasks lock falling
// with a DropLockGuard), so every raise has exactly one lower on every path.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/busy_unit.h"
#include "board/solution.h"
#include "data/game_enums.h"
#include "data/map_limits.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "shell/saturating.h"

namespace oak {

enum class GameFailResultReason : int {
  None = 0,
  Clear = 1,
  UserManualQuitButton = 2,
  ScoreNoStar = 3,
  MissionFailed = 4,
  NoMoreMoveCount = 5,
  ShuffleLimit = 6,
  NotMoveBlock = 7,
  Other = 8,
};

enum class VSTurn : int { Player = 0, CPU = 1 };

inline constexpr int kCollectBlockTypeCount = static_cast<int>(CollectBlockType::Max);  // 31
inline constexpr int kBoosterSlotCount = 8;

class PlayController : public engine::Component {
 public:
  using Solution = oak::Solution;
  using Move = oak::Move;
  using BusyUnit = oak::BusyUnit;
  using DropLockGuard = oak::DropLockGuard;

  // The controller of the running level (none outside a level).
  static inline engine::Ref<PlayController> main;
  static constexpr float BounceTweenTime = 0.3f;
  static constexpr float BlockDropDelayTime = 0.15f;
  // The four diagonal neighbours in box order: up-left, down-right, up-right, down-left.
  static constexpr std::array<int, 4> findBoxCombinationOffsetX{-1, 1, 1, -1};
  static constexpr std::array<int, 4> findBoxCombinationOffsetY{1, -1, 1, -1};
  // Special pieces the special-drop generators may make between two moves (a board's worth).
  static constexpr int kSpecialDropLimit = kMaxCells;

  struct BusyCounters {
    int animate = 0;
    int matching = 0;
    int gravity = 0;
    int fillingMilkEffectCount = 0;
    int throwingMoveEffectCount = 0;
    int homingBlockCount = 0;
    int throwingCollectItemCount = 0;
    int SpewingCandyFactoryCount = 0;
    // Locks taken by DropLockGuard; falling is locked while any is held or isLockDrop is set.
    int dropLockCount = 0;
  };
  struct TurnBookkeeping {
    int eventCount = 0;
    int lastMovementId = 0;
    int shuffleOrder = 0;
    int shuffleOccurredCount = 0;
    bool isTurnResultEnd = true;
    VSTurn currentTurn = VSTurn::Player;
    std::vector<Solution> solutions;
    std::optional<Move> bestMove;
    // Special pieces the special-drop generators made since the player last moved.
    int specialDropCount = 0;
  };
  struct LevelLife {
    bool isPlaying = false;
    bool isGameResult = false;
    bool waitContinue = false;
    bool isCollectMode = false;
    bool reachedTheTarget = false;
    bool isLockDrop = false;
    bool isJustGenerateChip = false;
    bool isFirstBoardSetting = false;
    bool IsMovingNextMap = false;
    bool PauseControl = false;
    bool outOfGame = false;
    bool isRecvLevelFailBonus = false;
    bool alredyGetMoveByAD = false;
    bool WinningStreaking = false;
    bool IsUseBooster = false;
    bool IsGettingItem = false;
    bool isConnectedMarigrove = false;
    GameFailResultReason failReason = GameFailResultReason::None;
    // Set by the level start while the camera moves onto the board; pieces do not fall meanwhile.
    bool doingStartCameraTween = false;
    // Bonus time at the end of a won level: hits score without the combo multiplier.
    bool isBonusTime = false;
    // Winning-streak rewards already placed in this level.
    int WinningStreakingRewardedIndex = 0;
  };
  struct MovesAndScore {
    int moveCount = 0;
    int usedMoveCount = 0;
    int score = 0;
    int StarPoint = 0;
    int remainMoveCount = 0;
    std::array<int, kBoosterSlotCount> UsedBoosterCount{};
    std::array<int, kBoosterSlotCount> UsedBoosterCountForSync{};
  };
  // Indexed by CollectBlockType.
  struct GoalCounters {
    std::array<int, kCollectBlockTypeCount> countOfEachTargetOriginCount{};
    std::array<int, kCollectBlockTypeCount> countOfEachTargetCount{};
    std::array<int, kCollectBlockTypeCount> countOfEachTargetCountPreValue{};
    int targetBringDownCount = 0;
    int targetBringDownRemainCount = 0;
    int createdBringDownCount = 0;
  };
  // Timing values the board and its effects read.
  struct BoardTiming {
    float showTextEffectBaseDelayTime = 0.9f;
    float throwingIntervalTime = 0.2f;
    int throwingIntervalCount = 0;
    float MoveRailAnimationDuration = 0.4f;
    float RoationBoardAnimationDuration = 0.5f;
    engine::Vector3 CPUCursorOffset{25, -25, 0};
  };
  // What the obstacles keep between turns.
  struct ObstacleBookkeeping {
    int curOreoMilkHeight = -1;
    bool completeBombCandyFactory = true;
    bool canBombCandyFactory = false;
    bool canMakeChocolateJail = false;
    int chameleonColorChanged = 0;
    int targetOreoMilkHeight = 0;
    bool canMakeOreoCracker = false;
    int CreatedTokenCount = 0;
    int magicalCrowHitCount = 0;
    // Slime and pastry-bag tasks that hold the board (play off, falling locked): counted, so
    // overlapping ones never give the board back under each other.
    int actingCount = 0;
  };

  BusyCounters busy;
  TurnBookkeeping turn;
  LevelLife life;
  MovesAndScore tally;
  GoalCounters goals;
  BoardTiming timing;
  ObstacleBookkeeping obstacles;

  // --- gates (no side effects) ---
  bool CanIAnimate() const { return busy.gravity == 0 && busy.matching == 0; }
  bool CanIMatch() const { return busy.animate == 0 && busy.gravity == 0; }
  bool CanINextTurn() const {
    return turn.isTurnResultEnd && busy.animate == 0 && busy.matching == 0 && busy.gravity == 0;
  }
  bool CanIShuffle() const {
    return busy.animate == 0 && busy.matching == 0 && busy.gravity == 0 && busy.fillingMilkEffectCount == 0 &&
           turn.isTurnResultEnd && !FallingLocked() && !life.isJustGenerateChip && busy.homingBlockCount == 0;
  }
  // A piece may fall when nothing animates, or when other pieces are already falling.
  bool CanIGravity() const { return !FallingLocked() && !(busy.animate != 0 && busy.gravity <= 0); }
  bool CanIWait() const {
    return busy.animate == 0 && busy.matching == 0 && busy.gravity == 0 && busy.fillingMilkEffectCount == 0 &&
           busy.throwingMoveEffectCount == 0 && busy.homingBlockCount == 0;
  }
  bool IsCompletedThrowCollectItem() const { return busy.throwingCollectItemCount == 0; }
  bool CanMoveBoard() const { return busy.fillingMilkEffectCount == 0; }
  bool CanISpewCandyFactory() const { return busy.SpewingCandyFactoryCount == 0; }
  bool FallingLocked() const { return life.isLockDrop || busy.dropLockCount > 0; }

  // --- counters and small operations ---
  void EventCounter() { ++turn.eventCount; }
  int GetMovementID() { return ++turn.lastMovementId; }
  void SetBestMovesNull() { turn.bestMove.reset(); }
  void AddSolution(const Solution& s) { turn.solutions.push_back(s); }
  int MoveCount() const { return tally.moveCount; }
  int Score() const { return tally.score; }
  // Adds points to the score, stopping at the largest int instead of wrapping.
  void AddScore(int64_t points) { SetScore(SaturatingAdd(tally.score, points)); }
  int ComboCount() const { return comboCount_; }
  void SetComboCount(int value) { comboCount_ = value; }
  VSTurn CurrentTurn() const { return turn.currentTurn; }
  void ResetBoard() { busy.fillingMilkEffectCount = 0; }

  // --- the sinks the board reports to ---
  virtual void SetScore(int value) = 0;
  // Each plays at most once per frame however many pieces ask.
  virtual void PlaySoundBlockRemove() = 0;
  virtual void PlaySoundBlockDrop() = 0;
  // Prepares the controller for a new board build (the board construction calls it).
  virtual void Reset() = 0;
  // Whether every collect goal is met (the pending counts with isPreValueCheck).
  virtual bool IsGameSuccess(bool isPreValueCheck) = 0;
  // Lowers a goal count by one landed item.
  virtual void DecreaseCollect(CollectBlockType type, bool countPrevValue) = 0;
  // A plain piece of colour id was crushed at startPos.
  virtual void DecreaseCollectCandy(engine::Vector3 startPos, int id) = 0;
  // A chameleon piece was crushed at startPos: its ring flies to the chameleon goal.
  virtual void DecreaseCollectChameleon(engine::Vector3 startPos) = 0;
  // A rock candy cell was cleared at (x, y): a rescue friend under it may be free now.
  virtual void CheckRescueGingerMan(int x, int y) = 0;
  // The board stands: play begins.
  virtual void OnBoardAnimationCompleted() = 0;
  virtual void TurnStart() = 0;
  // A player move was made and stands.
  virtual void TurnEnd(bool passToBossTurn) = 0;

 protected:
  int comboCount_ = 0;
};

}  // namespace oak

#pragma once
// The controller of one level: its busy counters, life flags, moves, score, goal counters and
// the gates that tell the board, the pieces and the boosters whether they may animate, match,
// fall, shuffle, wait or start the next turn.
//
// Busy work is counted, not flagged: several animations of one kind may run at once and the
// board is idle only when every count is back at zero. Counters are only ever changed through
// paired raise/lower operations (pieces hold their unit with a BusyUnit, hint tasks lock falling
// with a DropLockGuard), so every raise has exactly one lower on every path.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "analytics/zorv_event_manager.h"
#include "data/booster_type.h"
#include "data/game_enums.h"
#include "data/item_earned_by.h"
#include "data/map_data_moving_slot.h"
#include "data/map_data_rotation_slot.h"
#include "data/map_limits.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/hook.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/tween/ease.h"
#include "level/busy_unit.h"
#include "level/score_type.h"
#include "level/solution.h"
#include "shell/saturating.h"

namespace engine {
class Camera;
class GameObject;
class Pool;
class SpriteRenderer;
}  // namespace engine

namespace oak {

class Chip;
class ConnectionObj;
class MapData;
class Slot;
class SlotForChip;
enum class SpawnStringEffectType : int;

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

enum class LastGamePlayStatus : int { NonPlay = 0, Cleared = 1, Failed = 2, Canceled = 3 };

inline constexpr int kCollectBlockTypeCount = static_cast<int>(CollectBlockType::Max);  // 31
inline constexpr int kBoosterSlotCount = 8;

class GameMain : public engine::Component {
 public:
  using Solution = oak::Solution;
  using Move = oak::Move;
  using BusyUnit = oak::BusyUnit;
  using DropLockGuard = oak::DropLockGuard;

  GameMain();

  // The controller of the running level (none outside a level).
  static inline engine::Ref<GameMain> main;
  static inline LastGamePlayStatus lastGamePlayStatus = LastGamePlayStatus::NonPlay;
  static constexpr float BounceTweenTime = 0.3f;
  static constexpr float BlockDropDelayTime = 0.15f;
  static inline int DefaultSortingLayerID = 0;
  static inline int GameEffectSortingLayerID = 0;
  static inline bool rewardMove3ByADStart = false;
  static constexpr float throwFlyingTime = 0.5f;
  static constexpr float CrowMovingTime = 0.583f;
  // The four diagonal neighbours in box order: up-left, down-right, up-right, down-left.
  static constexpr std::array<int, 4> findBoxCombinationOffsetX{-1, 1, 1, -1};
  static constexpr std::array<int, 4> findBoxCombinationOffsetY{1, -1, 1, -1};

  // The controller's state in the groups the board, the pieces and the HUD read.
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
  // The HUD camera and the camera of the board and its effects (goal items fly in its world),
  // the level background and its colour when the level started.
  struct SceneRefs {
    engine::Ref<engine::Camera> UIGameCamera;
    engine::Ref<engine::Camera> GameEffectCamera;
    engine::Ref<engine::SpriteRenderer> ImageBG;
    engine::Color orgGameBGColor{1, 1, 1, 1};
  };

  BusyCounters busy;
  TurnBookkeeping turn;
  LevelLife life;
  MovesAndScore tally;
  GoalCounters goals;
  BoardTiming timing;
  ObstacleBookkeeping obstacles;
  SceneRefs scene;

  // What the HUD shows; raised by the MoveCount and Score setters.
  engine::Event<int> moveCountChanged;
  engine::Event<int> scoreChanged;
  // A goal count changed (the type and its new count; -1 is the road goal's tick).
  engine::Event<CollectBlockType, int> collectChanged;

  // Shuffle passes a shuffle may run before the level is lost.
  static constexpr int kShufflePassLimit = 1001;
  // Matches the board may resolve on its own between two moves. A level whose drops can only
  // line up (a generator that drops one colour) would otherwise never give the board back;
  // no real cascade comes near this.
  static constexpr int kCascadeLimit = 200;
  // Special pieces the special-drop generators may make between two moves (a board's worth).
  static constexpr int kSpecialDropLimit = kMaxCells;

  // A level was decided (won, or lost and waiting for a continue); the scene shows the result.
  engine::Event<bool, GameFailResultReason> gameResult;

  void Awake() override;
  void OnDestroy() override;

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
  void IncreaseMoveCount(int count) { SetMoveCount(SaturatingAdd(tally.moveCount, count)); }
  // Each plays at most once per frame however many pieces ask.
  void PlaySoundBlockRemove();
  void PlaySoundBlockDrop();

  int MoveCount() const { return tally.moveCount; }
  void SetMoveCount(int value);  // stores max(0, value)
  int Score() const { return tally.score; }
  void SetScore(int value);
  // Adds points to the score, stopping at the largest int instead of wrapping.
  void AddScore(int64_t points) { SetScore(SaturatingAdd(tally.score, points)); }
  int ComboCount() const { return comboCount_; }
  void SetComboCount(int value) { comboCount_ = value; }
  VSTurn CurrentTurn() const { return turn.currentTurn; }

  // Prepares the controller for a new board build (the board construction calls it).
  void Reset();
  void ResetBoard() { busy.fillingMilkEffectCount = 0; }

  // Whether every collect goal is met (the pending counts with isPreValueCheck).
  bool IsGameSuccess(bool isPreValueCheck);

  // --- goal counters: the parts the board reaches ---
  // Commits one item to its goal: the pending count drops (never below 0).
  void PrevThrowCollectItem(CollectBlockType type);
  // Lowers a goal count by one landed item.
  void DecreaseCollect(CollectBlockType type, bool countPrevValue);
  // A plain piece of colour id was crushed at startPos.
  void DecreaseCollectCandy(engine::Vector3 startPos, int id);
  // A chameleon piece was crushed at startPos: its ring flies to the chameleon goal.
  void DecreaseCollectChameleon(engine::Vector3 startPos);
  // A rock candy cell was cleared at (x, y): a rescue friend under it may be free now.
  void CheckRescueGingerMan(int x, int y);
  // The release of one freed figure: it wakes, then flies to its goal icon and counts.
  engine::Task<> AnimateRescueGingerManObject(engine::Ref<engine::GameObject> objBear, RescueGingerManSize size);

  // Commits a made special piece to its make goal and flies its icon to the HUD.
  void DecreaseCollectMakeSpecialBlock(CollectBlockType type, engine::Vector3 startPos, int id);
  // Flies `objThrowItem` to the goal icon of the type and lowers the goal when it lands; the
  // item goes back to `pool` (destroyed without one). Without an item the goal still lands.
  void ThrowCollectItem(engine::GameObject* objThrowItem, CollectBlockType type, float startDelay, engine::Pool* pool);
  static float CalculateThrowingTime(engine::Vector3 startPos, engine::Vector3 targetPos);
  engine::Task<> WaitCompleteThrowCollectItem(float duration, engine::Ref<engine::GameObject> destroyItem,
                                              CollectBlockType type, engine::Ref<engine::Pool> pool,
                                              bool isCollectItem);
  engine::Task<> ResetThrowingTerm();
  static void RemoveThrowCollectItem(engine::GameObject* destroyItem, engine::Pool* pool);
  engine::Task<> ThrowDiggingCandy(engine::Ref<engine::GameObject> objThrowItem, engine::Vector3 startPos,
                                   engine::Vector3 targetPos, float throwTime);

  // --- level start, session loop and turn flow ---
  // Counts and reports a level start (the start popup's play button).
  static void CompleteGameStart();
  // Starts the level of that number (made from the level caches) or the level given.
  void StartProto(int level);
  void StartProto(const std::shared_ptr<MapData>& mapData);
  void OnMessageStartCompleted();
  void SkipTutorial();
  // The board stands: play begins.
  void OnBoardAnimationCompleted();
  // (Re)starts the level loop, the hint timer and the match finder.
  void StartSession(int sessionType = 0, int limitationType = 0);
  void TurnStart();
  void StartCombo() { comboCount_ = 0; }
  // A player move was made and stands.
  void TurnEnd(bool passToBossTurn);
  void TurnEndAfterUsingBooster();
  engine::Task<> ShowTextEffect(SpawnStringEffectType effectTextType);
  void PlayGameBGM();
  void SetGameBGFade(bool fade);
  engine::Task<> GamePlaySession();
  engine::Task<> FindingSolutionsRoutine();
  engine::Task<> waitPlayResult();
  engine::Task<> waitPlayResultAfterUsingBooster(bool firstMove);
  engine::Task<> SoundConnectDelay(float delay);
  // Seconds from the start jingle of a goal to the level music (0: no jingle).
  static float StartJingleDelay(GoalTarget target);

  // --- match finding and resolution ---
  // Every match on the board, columns from the left, cells from the bottom.
  void FindSolutions(std::vector<Solution>& out);
  std::vector<Solution> FindSolutions();
  void MatchSolution(const Solution& solution);
  void IncCombo();

  // --- move search, hints and shuffle ---
  std::vector<Move> FindMoves(bool cpuAI);
  void FindMoves(bool cpuAI, std::vector<Move>& out);
  // Exchanges the two pieces between their holders without moving them (twice restores).
  void AnalizSwap(const Move& move);
  bool IsCanMixMoves();
  engine::Task<> ShowingHintRoutine();
  void ShowHint();
  // The hint's choice among `moves` into bestMove (a best move chosen earlier stays).
  void SelectBestMove(const std::vector<Move>& moves);
  void ShowHintLookAtMeEffect(int x, int y);
  void ShowHintFlashingEffect(int x, int y);
  void ShowHintCloseToYouEffect(int x, int y, engine::Vector3 dir);
  engine::Task<> Shuffle(bool f);
  // The shuffle booster's shuffle; `onMixed` runs in the frame the board is mixed (not when the
  // board could not be shuffled).
  engine::Task<> ShuffleBooster(std::function<void()> onMixed = {});
  // A shuffle that ends early (its board gone) gives play back unless the level is decided.
  void GiveBackPlay() {
    if (!life.isGameResult) life.isPlaying = true;
  }
  bool IsExistCandyChipOrRainbowChip();
  std::vector<engine::Ref<Chip>> FindPowerups();

  // --- level end, continue and quit (game_main_result.cpp) ---
  // The level is a test play from the level editor: every result hands back to the editor and
  // changes nothing of the player's records.
  static bool IsEditorTestPlay();
  // What the maker analytics' level events read of a controller.
  static ZorvEventManager::LevelEndState LevelEndStateOf(const GameMain& gm);
  // At least one move of the level was played (granted extra moves do not count as played).
  bool MoveWasUsed() const { return tally.usedMoveCount > 0; }
  void ResultGameWin();
  void ResultGameLose(GameFailResultReason reason);
  // The player bought a continue: play goes on with the moves granted.
  void DoGameContinue();
  void Continue();
  void AddExtraMoves();
  void DoStartSweetFestival() { StartTask(ProcessSweetFestival()); }
  void PopupOpenWin();
  void DoGameResultProcess(bool isSuccess, GameFailResultReason reason = GameFailResultReason::None);
  void OpenClearPopup();
  void OnEventWinPopupClose();
  void OnEventLosePopupClose();
  void OnEventBonusLevelClearPopupOK() { OnEventWinPopupClose(); }
  void OpenPopupGameResult();
  // The fail bonus, then the game-over popup (a second loss while one is handled is ignored).
  engine::Task<> PopupFiveMoveMore(GameFailResultReason reason);
  // The game-over popup closed without a continue: the don't-give-up offer when it is
  // available, else the loss.
  void CheckDontGiveUpPopup();
  void PopupOpenLose();
  void AppEventGameFail();
  void ProcessGameLose();
  // The quit button of the settings popup.
  void OnPressButtonExit();
  void OnEventExitYes();
  void OnEventGameRetry();
  void GameQuitProgress(bool IsExitRetry);
  void CheckDecreaseHeart(PlayerAction playerAction);
  void GotoGameToLobby(bool isWin);
  void BackToMapTool();
  int GetDailyBonusLevelRewardTreasureCount() const;
  // The level editor's end of a test play (the editor installs it).
  static inline engine::Hook<void()> onEndTestGamePlay{"GameMain::onEndTestGamePlay"};

  // --- start-of-play items and the booster dim (game_main_start_items.cpp) ---
  // Places one item of `buffID` on a random plain piece (see the item table there).
  engine::Task<> playWithBuffItems(int buffID, int moveCount, float delay, std::function<void()> madeCallback);
  engine::Task<> playWithWinningStreakItems(int buffID, std::function<void()> madeCallback);
  bool HasSwappableChipForBuffItem();
  void ActivateBoosterDim(BoosterType boosterType, engine::GameObject* booster);
  void DeactivateBoosterDim();

  // --- the board's own turn and the start-of-play items ---
  engine::Task<> waitDynamicBoard(bool firstMove, float delayTime);
  engine::Task<> waitDynamicBoardCommon(bool moveBoardForce);
  engine::Task<> DoMoveRailBoard();
  // The candy-factory phase: burst factories spew, one after the other, before the rest of the
  // obstacle step (nothing when none has burst).
  engine::Task<> DoBombCandyFactory();
  // After a move's matches have settled: the candy factories' phase, then on a digging level the
  // scroll to the next lines while the digging condition holds.
  engine::Task<> DoMatchEndProcess();
  bool HasBurstCandyFactory() const;
  // --- moving and rotating sections ---
  // One cell's position before and after a moving section's step.
  struct FromToCoordinate {
    int FromX = 0, FromY = 0, ToX = 0, ToY = 0;
  };
  // The cells of a moving section's next step, leading edge first.
  static std::vector<FromToCoordinate> GetMovingPathEachSlot(const MapDataMovingSlot& movingSlot);
  // A scale pulse of the section's cells.
  engine::Task<> DoScaleMovingBoard(MapDataMovingSlot movingSlot);
  engine::Task<> DoScaleRotationBoard(MapDataRotationSlot rotationSlot);
  // The quarter turn of a rotating section with its pieces, blocks and walls (armed, or
  // `firstMove`).
  engine::Task<> DoRotationBoardEachBoard(MapDataRotationSlot rotationSlot, bool firstMove);
  // Passes every content of the closed track from `start` one cell on along railNextSlot and
  // starts its moves; the number of cells filled (bounded by the cell count).
  int ShiftRailTrack(Slot* start, float duration);
  // Offset (cells) from which content entering a track's entrance slides in, by rail picture.
  static engine::Vector2 RailEntryOffset(int railImage);
  engine::Task<> DoMoveCrow();
  engine::Task<> DoShotPastryBag();
  engine::Task<> DoBreedingSlime();
  // Every rescue friend that nothing holds any more is freed; the step ends when all have left.
  engine::Task<> DoRescueFriend();
  bool HasRescueFriend() const;
  // The road goal's milk runs on from the enter gate through every cleared road cell it reaches,
  // wave by wave; reaching the exit gate or the connection object connects the road.
  engine::Task<> FlowRoadMilk();
  // The road is connected: its goal counts (the connection object flies to it when there is one).
  void ConnectRoad(ConnectionObj* connection);
  // Every chameleon on the board changes colour (the board's last step of a turn).
  engine::Task<> DoChameleonChangeColor();
  bool HasChameleon() const;
  void ActiveNumberChocolate(int inOrder);
  engine::Task<> firstDyanmicBoard(float delayTime);
  engine::Task<> activatePreBoosters();

  static int CollectIndex(CollectBlockType t) { return static_cast<int>(t); }

 private:
  // The shuffles' mixing: passes until the board has a move (and, with noReadyMatch, no ready
  // match), at least one when `force`; `moves` holds the moves found last. False when the pass
  // limit ran out first: the level is lost then.
  bool MixBoard(const std::vector<engine::Ref<SlotForChip>>& holders, bool force, bool noReadyMatch,
                std::vector<Move>& moves);
  engine::Task<> RestorePlayingAfter(float delay);
  engine::Task<> WaitLandingAndWin();
  engine::Task<> ProcessSweetFestival();
  // A plain piece of the board for a start item, held in `out`; false when none can be had.
  bool PickBuffCandidate(engine::Ref<Chip>& out);
  void PlaceBuffItem(Chip* chip, int buffID);
  // The booster dim's own canvas on the armed button and the fade that ends it.
  engine::Ref<engine::Component> dimCanvas_;
  engine::Ref<engine::Component> dimRaycaster_;
  int dimGeneration_ = 0;
  engine::Task<> ScaleCellsAround(std::vector<engine::Ref<Slot>> cells, engine::Vector3 centre);
  void ThrowCollectItemFrom(engine::GameObject* item, CollectBlockType type, float startDelay, engine::Pool* pool,
                            engine::Vector3 startPos);
  // Scratch of the per-frame match finder.
  std::vector<Solution> frameSolutions_;
  int comboCount_ = 0;
  int blockRemoveSoundFrame_ = -1;
  int blockDropSoundFrame_ = -1;
};

}  // namespace oak

#pragma once
// The controller of one level: the session loop and turn flow, match finding, hints and
// shuffles, the goals' flights to the HUD, the level's end and its popups. What the board and the
// pieces see of it (counters, gates, sinks) is its PlayController base.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "analytics/zorv_event_manager.h"
#include "board/play_controller.h"
#include "board/score_type.h"
#include "data/booster_type.h"
#include "data/game_enums.h"
#include "data/item_earned_by.h"
#include "data/map_data_moving_slot.h"
#include "data/map_data_rotation_slot.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/hook.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "engine/tween/ease.h"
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

enum class LastGamePlayStatus : int { NonPlay = 0, Cleared = 1, Failed = 2, Canceled = 3 };

class GameMain : public PlayController {
 public:
  GameMain();

  // The controller of the running level (none outside a level).
  static inline engine::Ref<GameMain> main;
  static inline LastGamePlayStatus lastGamePlayStatus = LastGamePlayStatus::NonPlay;
  static inline int DefaultSortingLayerID = 0;
  static inline int GameEffectSortingLayerID = 0;
  static inline bool rewardMove3ByADStart = false;
  static constexpr float throwFlyingTime = 0.5f;
  static constexpr float CrowMovingTime = 0.583f;

  // The HUD camera and the camera of the board and its effects (goal items fly in its world),
  // the level background and its colour when the level started.
  struct SceneRefs {
    engine::Ref<engine::Camera> UIGameCamera;
    engine::Ref<engine::Camera> GameEffectCamera;
    engine::Ref<engine::SpriteRenderer> ImageBG;
    engine::Color orgGameBGColor{1, 1, 1, 1};
  };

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

  // A level was decided (won, or lost and waiting for a continue); the scene shows the result.
  engine::Event<bool, GameFailResultReason> gameResult;

  void Awake() override;
  void OnDestroy() override;

  // --- counters and small operations ---
  void IncreaseMoveCount(int count) { SetMoveCount(SaturatingAdd(tally.moveCount, count)); }
  void PlaySoundBlockRemove() override;
  void PlaySoundBlockDrop() override;

  void SetMoveCount(int value);  // stores max(0, value)
  void SetScore(int value) override;

  void Reset() override;

  bool IsGameSuccess(bool isPreValueCheck) override;

  // --- goal counters: the parts the board reaches ---
  // Commits one item to its goal: the pending count drops (never below 0).
  void PrevThrowCollectItem(CollectBlockType type);
  void DecreaseCollect(CollectBlockType type, bool countPrevValue) override;
  void DecreaseCollectCandy(engine::Vector3 startPos, int id) override;
  void DecreaseCollectChameleon(engine::Vector3 startPos) override;
  void CheckRescueGingerMan(int x, int y) override;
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
  void OnBoardAnimationCompleted() override;
  // (Re)starts the level loop, the hint timer and the match finder.
  void StartSession(int sessionType = 0, int limitationType = 0);
  void TurnStart() override;
  void StartCombo() { comboCount_ = 0; }
  void TurnEnd(bool passToBossTurn) override;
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
  int blockRemoveSoundFrame_ = -1;
  int blockDropSoundFrame_ = -1;
};

}  // namespace oak

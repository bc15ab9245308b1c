/*
 * Holds the basic state of a running level: registers the controller, returns its counters and
 * flags to their starting values and tells whether the goals are met. The move and score setters
 * store first and then raise an event, which is how the HUD follows them. Reset() takes the move
 * count from MapData::main, so the map has to be set before it runs.
 */
#include "level/game_main.h"

#include <algorithm>

#include "board/board_manager.h"
#include "data/map_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/sorting_layer.h"
#include "level/score_manager.h"
#include "shell/game_pools.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {
// Its constructor runs at program start and registers a hook that clears the static state, which
// no instance's Reset() touches.
struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] {
      GameMain::main.Reset();
      PlayController::main.Reset();
      GameMain::lastGamePlayStatus = LastGamePlayStatus::NonPlay;
      GameMain::rewardMove3ByADStart = false;
    });
  }
};
const ResetHook kResetHook;
}  // namespace

GameMain::GameMain() { turn.solutions.reserve(16); }

void GameMain::Awake() {
  main = this;
  PlayController::main = this;
  tally.UsedBoosterCount.fill(0);
  tally.UsedBoosterCountForSync.fill(0);
  DefaultSortingLayerID = engine::SortingLayer::NameToID("Default");
  GameEffectSortingLayerID = engine::SortingLayer::NameToID("GameEffect");
}

void GameMain::OnDestroy() {
  // Cleared only while it still points here, so a controller that registered itself in the
  // meantime stays registered.
  if (main.Get() == this) main.Reset();
  if (PlayController::main.Get() == this) PlayController::main.Reset();
}

void GameMain::PlaySoundBlockRemove() {
  int frame = engine::Time::frameCount();
  // Several blocks removed in one frame make a single sound; drops keep their own frame number, so
  // both sounds can play together.
  if (blockRemoveSoundFrame_ == frame) return;
  blockRemoveSoundFrame_ = frame;
  SoundSFX::PlayCap(SFXIndex::BlockRemove);
}

void GameMain::PlaySoundBlockDrop() {
  int frame = engine::Time::frameCount();
  if (blockDropSoundFrame_ == frame) return;
  blockDropSoundFrame_ = frame;
  SoundSFX::PlayCap(SFXIndex::BlockDrop);
}

void GameMain::SetMoveCount(int value) {
  // Listeners get the clamped value: SetMoveCount(-1) stores and reports 0. The event is raised
  // even when the number has not changed.
  tally.moveCount = std::max(0, value);
  moveCountChanged.Invoke(tally.moveCount);
}

void GameMain::SetScore(int value) {
  tally.score = value;
  scoreChanged.Invoke(tally.score);
}

void GameMain::Reset() {
  if (IsEnablePoolGameEffect()) PoolGameEffect()->DespawnAll();
  if (IsEnablePoolGameBlocks()) PoolGameBlocks()->DespawnAll();
  if (BoardManager* bm = BoardManager::main.Get()) bm->DestroySlotGroup();

  busy.animate = 0;
  busy.gravity = 0;
  busy.matching = 0;
  busy.dropLockCount = 0;
  turn.isTurnResultEnd = true;
  turn.eventCount = 0;
  turn.lastMovementId = 0;
  tally.score = 0;
  life.outOfGame = false;

  ResetBoard();

  life.isPlaying = true;
  life.isGameResult = false;
  SetMoveCount(MapData::main ? MapData::main->moveCount : 0);
  turn.currentTurn = VSTurn::Player;
  life.PauseControl = false;
  turn.shuffleOccurredCount = 0;

  goals.countOfEachTargetOriginCount.fill(0);
  goals.countOfEachTargetCount.fill(0);
  goals.countOfEachTargetCountPreValue.fill(0);
  tally.UsedBoosterCount.fill(0);
  tally.UsedBoosterCountForSync.fill(0);
  life.reachedTheTarget = false;
  life.IsUseBooster = false;
}

bool GameMain::IsGameSuccess(bool isPreValueCheck) {
  life.reachedTheTarget = false;
  if (!life.isCollectMode) return false;
  const auto& counts = isPreValueCheck ? goals.countOfEachTargetCountPreValue : goals.countOfEachTargetCount;
  // One count above 0 is enough to fail. Counts that are all 0, as Reset() leaves them, pass in
  // collect mode.
  for (int c : counts) {
    if (c > 0) return false;
  }
  life.reachedTheTarget = true;
  return true;
}

}  // namespace oak

#include "level/game_main.h"

#include <algorithm>

#include "board/board_manager.h"
#include "data/map_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/sorting_layer.h"
#include "level/c_panel_game_ui.h"
#include "level/score_manager.h"
#include "shell/game_pools.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {
struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] {
      GameMain::main.Reset();
      GameMain::lastGamePlayStatus = LastGamePlayStatus::NonPlay;
      GameMain::rewardMove3ByADStart = false;
    });
  }
};
const ResetHook kResetHook;
}  // namespace

GameMain::GameMain() { solutions.reserve(16); }

void GameMain::Awake() {
  main = this;
  UsedBoosterCount.fill(0);
  UsedBoosterCountForSync.fill(0);
  DefaultSortingLayerID = engine::SortingLayer::NameToID("Default");
  GameEffectSortingLayerID = engine::SortingLayer::NameToID("GameEffect");
}

void GameMain::OnDestroy() {
  if (main.Get() == this) main.Reset();
}

void GameMain::PlaySoundBlockRemove() {
  int frame = engine::Time::frameCount();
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
  moveCount = std::max(0, value);
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->SetMoveCount(moveCount);
  moveCountChanged.Invoke(moveCount);
}

void GameMain::SetScore(int value) {
  score = value;
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->SetTargetScore(score);
  scoreChanged.Invoke(score);
}

void GameMain::Reset() {
  if (IsEnablePoolGameEffect()) PoolGameEffect()->DespawnAll();
  if (IsEnablePoolGameBlocks()) PoolGameBlocks()->DespawnAll();
  if (BoardManager* bm = BoardManager::main.Get()) bm->DestroySlotGroup();

  animate = 0;
  gravity = 0;
  matching = 0;
  dropLockCount = 0;
  isTurnResultEnd = true;
  eventCount = 0;
  lastMovementId = 0;
  score = 0;
  outOfGame = false;

  ResetBoard();

  isPlaying = true;
  isGameResult = false;
  SetMoveCount(MapData::main ? MapData::main->moveCount : 0);
  currentTurn = VSTurn::Player;
  PauseControl = false;
  shuffleOccurredCount = 0;

  countOfEachTargetOriginCount.fill(0);
  countOfEachTargetCount.fill(0);
  countOfEachTargetCountPreValue.fill(0);
  UsedBoosterCount.fill(0);
  UsedBoosterCountForSync.fill(0);
  reachedTheTarget = false;
  IsUseBooster = false;
}

bool GameMain::IsGameSuccess(bool isPreValueCheck) {
  reachedTheTarget = false;
  if (!isCollectMode) return false;
  const auto& counts = isPreValueCheck ? countOfEachTargetCountPreValue : countOfEachTargetCount;
  for (int c : counts) {
    if (c > 0) return false;
  }
  reachedTheTarget = true;
  return true;
}

void GameMain::CheckRescueGingerMan(int x, int y) {
  // The rescue goal's area check belongs here; a board without rescue areas has nothing to free.
}

}  // namespace oak

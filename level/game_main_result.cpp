// The level's result: won when the goals are met, lost when the moves run out or the board
// cannot be shuffled. The result is reported and shown; the clear popup, the game-over popup
// with its continue offers and the way back to the lobby come with the level-end flow.
#include <algorithm>

#include "analytics/app_event_manager.h"
#include "analytics/zorv_event_manager.h"
#include "data/map_data.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/time.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "online/net_request_level_clear_rate_log.h"
#include "pieces/spawn_string_effect.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {

constexpr auto kTextEffectSweetParty = static_cast<SpawnStringEffectType>(105);

int Gid() { return MapData::main ? MapData::main->gid : 0; }

int GoalsLeft(const GameMain& gm) {
  int n = 0;
  for (int c : gm.countOfEachTargetCount) n += std::max(0, c);
  return n;
}

ZorvEventManager::LevelEndState EndState(const GameMain& gm, bool cleared) {
  ZorvEventManager::LevelEndState s;
  s.gid = Gid();
  s.cleared = cleared;
  s.moveCount = gm.moveCount;
  s.usedMoveCount = gm.usedMoveCount;
  s.score = gm.score;
  s.goalsLeft = GoalsLeft(gm);
  s.continueCount = AppEventManager::m_TempBox.gameContinueCount;
  for (int c : gm.UsedBoosterCount) s.usedBoosterCount += c;
  return s;
}

const char* LossText(GameFailResultReason reason) {
  switch (reason) {
    case GameFailResultReason::ShuffleLimit: return "No more moves";
    default: return "Out of moves";
  }
}

}  // namespace

void GameMain::ResultGameWin() {
  if (isGameResult) return;
  NetRequestLevelClearRateLog::RequestLevelClear(Gid(), usedMoveCount);
  if (engine::SoundManager* sm = engine::SoundManager::Existing()) sm->StopMusic();
  isPlaying = false;
  isGameResult = true;
  lastGamePlayStatus = LastGamePlayStatus::Cleared;
  StartTask(ProcessSweetFestival());
}

engine::Task<> GameMain::ProcessSweetFestival() {
  engine::Time::SetTargetFrameRate(60);
  SoundSFX::Play(SFXIndex::GameClearBGM);
  co_await ShowTextEffect(kTextEffectSweetParty);
  AppEventTempBox& box = AppEventManager::m_TempBox;
  box.didClearLastPlayedLevel = 1;
  box.sessionGameClearCount += 1;
  const int gid = Gid(), stars = std::max(1, StarPoint);
  AppEventManager::SendAppEventLevelClear(gid, stars, score, remainMoveCount);
  AppEventManager::SendAppEventLevelClearScore(gid, stars, score, remainMoveCount);
  ZorvEventManager::SendAppEventLevelEnd(EndState(*this, true));
  AppEventManager::SendAppEventCreateSpecialBlock(gid, true);
  AppEventManager::SendAppEventMISCUnMatchedMove(AppEventManager::ResultReason::Clear, gid);
  AppEventManager::SendAppEventShuffleOccurred(gid, true, shuffleOccurredCount);
  box.countFailStreak = 0;
  outOfGame = true;
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->ShowResultText("Level cleared!");
  gameResult.Invoke(true, GameFailResultReason::Clear);
}

void GameMain::ResultGameLose(GameFailResultReason reason) {
  if (isGameResult) return;
  SoundSFX::Play(SFXIndex::GameFailPopup);
  isPlaying = false;
  isGameResult = true;
  lastGamePlayStatus = LastGamePlayStatus::Failed;
  failReason = reason;
  AppEventTempBox& box = AppEventManager::m_TempBox;
  box.countFailStreak += 1;
  box.sessionGameFailCount += 1;
  box.didClearLastPlayedLevel = 0;
  box.didPlayerQuit = 0;
  const int gid = Gid();
  AppEventManager::SendAppEventLevelFail(gid, StarPoint, score, moveCount, countOfEachTargetCount);
  ZorvEventManager::SendAppEventLevelEnd(EndState(*this, false));
  AppEventManager::SendAppEventMISCUnMatchedMove(AppEventManager::ResultReason::Other, gid);
  AppEventManager::SendAppEventCreateSpecialBlock(gid, false);
  AppEventManager::SendAppEventShuffleOccurred(gid, false, shuffleOccurredCount);
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->ShowResultText(LossText(reason));
  gameResult.Invoke(false, reason);
}

void GameMain::DoGameContinue() {
  PlayGameBGM();
  waitContinue = false;
  isGameResult = false;
  isPlaying = true;
  outOfGame = false;
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->ShowResultText("");
}

void GameMain::Continue() {
  waitContinue = false;
  isPlaying = true;
  isGameResult = false;
}

void GameMain::AddExtraMoves() {
  if (!isPlaying) return;
  SetMoveCount(SaturatingAdd(moveCount, 5));
  waitContinue = false;
}

}  // namespace oak

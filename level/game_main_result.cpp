// The level's end: a win (the celebration, the records, the clear popup), a loss (the fail
// bonus, the game-over popup with its continue offers, the don't-give-up offer, then the lobby)
// and a quit (with a heart taken once a move was played), with the way back to the lobby or
// the level editor and the continue itself.
//
// A test play from the level editor hands back to the editor on every path before any record
// of the player is touched.
#include <algorithm>
#include <string>

#include "analytics/app_event_manager.h"
#include "analytics/mmp_connect_manager.h"
#include "analytics/zorv_event_manager.h"
#include "board/board_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "data/server_data_table.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/popup_game_clear.h"
#include "level/popup_game_over.h"
#include "level/popup_game_start.h"
#include "online/net_request_level_clear_rate_log.h"
#include "pieces/spawn_string_effect.h"
#include "shell/global_setting.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_loading.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"

namespace oak {

namespace {

// The stars of a won level: one for the win, one more for each further star point reached.
int StarsForScore(int score, const std::array<int, 3>& starPoints) {
  // Each point reached is counted on its own, so the order of the three points does not matter.
  // With points of 1000, 2000 and 3000, a score of 2500 reaches two and gives 2 stars. A score of
  // 500 reaches none, and the lower bound of 1 turns that into the star for the win itself.
  int stars = 0;
  for (int point : starPoints)
    if (score >= point) ++stars;
  return std::max(1, stars);
}

constexpr auto kTextEffectSweetParty = static_cast<SpawnStringEffectType>(105);

// Level 0 stands for no loaded map, so reports and the checks against the player's current level
// can call this without testing the map first.
int Gid() { return MapData::main ? MapData::main->gid : 0; }

// Counts below zero are clipped, so a goal collected past its target cannot hide what is left of
// another: counts of 3, -1 and 2 give 5, not 4.
int GoalsLeft(const GameMain& gm) {
  int n = 0;
  for (int c : gm.goals.countOfEachTargetCount) n += std::max(0, c);
  return n;
}

void CancelArmedBooster() {
  if (UIManager* ui = UIManager::Existing()) ui->CancelBooster();
}

// The player's streak of results on the current level, stored at once.
void StoreLevelStreaks(PlayerDataManager& p) {
  // The two counters are written together because a win and a loss each reset one and raise the
  // other. Saving only one of them would leave a pair that no result can produce.
  engine::ObscuredPrefs::SetInt("lastLevelStreakFailCount", p.lastLevelStreakFailCount);
  engine::ObscuredPrefs::SetInt("sequenceWinCount", p.sequenceWinCount);
  engine::ObscuredPrefs::Save();
}

}  // namespace

// The test play is recognised by the scene recorded as the previous one. Without a scene
// controller the answer is false, and the play is treated as a player's own.
bool GameMain::IsEditorTestPlay() {
  SceneControlManager* flow = SceneControlManager::Existing();
  return flow && flow->OldSceneType == SceneType::MapTool;
}

// ---------------------------------------------------------------- win

void GameMain::ResultGameWin() {
  if (IsEditorTestPlay()) {
    BackToMapTool();
    return;
  }
  // The flag is shared with ResultGameLose: whichever result arrives first sets it, and a later
  // win or loss is dropped until a continue clears it. Without it the streaks below could be
  // counted twice for one level.
  if (life.isGameResult) return;
  NetRequestLevelClearRateLog::RequestLevelClear(Gid(), tally.usedMoveCount);
  CancelArmedBooster();
  if (engine::SoundManager* sm = engine::SoundManager::Existing()) sm->StopMusic();
  life.isPlaying = false;
  life.isGameResult = true;
  lastGamePlayStatus = LastGamePlayStatus::Cleared;
  // The celebration is a task that reaches PopupOpenWin only after its text effect has ended. The
  // streaks below do not wait for it, while the score and the stars are saved at its end.
  StartTask(ProcessSweetFestival());
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (p) p->IncreaseWinningStreakCount();
  if (ServerDataTable* t = ServerDataTable::Instance()) t->IncreaseDynamicBalancingWinningStreakCount();
  // Only the player's current level moves these counters; winning any other level leaves them
  // alone. With 4 fails and 2 wins stored, a win here leaves 0 and 3.
  if (p && Gid() == p->CurrentLevelNo) {
    p->lastLevelStreakFailCount = 0;
    p->sequenceWinCount += 1;
    StoreLevelStreaks(*p);
  }
  gameResult.Invoke(true, GameFailResultReason::Clear);
}

// Open popups are closed before the effect is shown. The target frame rate is set to FPS for the
// length of the effect and to LOW_FPS before the result is handled, so an early exit added between
// the two would leave the higher rate on.
engine::Task<> GameMain::ProcessSweetFestival() {
  engine::Time::SetTargetFrameRate(GlobalSetting::FPS);
  if (PopupManager* pm = PopupManager::Existing()) pm->CloseAllPopup(false);
  SoundSFX::Play(SFXIndex::GameClearBGM);
  co_await ShowTextEffect(kTextEffectSweetParty);
  engine::Time::SetTargetFrameRate(GlobalSetting::LOW_FPS);
  PopupOpenWin();
}

// Takes a snapshot of the tallies and goals for the level-end report of a win, a loss or a quit.
// It reads live values, so it has to be called before anything resets them.
ZorvEventManager::LevelEndState GameMain::LevelEndStateOf(const GameMain& gm) {
  ZorvEventManager::LevelEndState s;
  s.gid = Gid();
  s.cleared = gm.life.reachedTheTarget;
  s.moveCount = gm.tally.moveCount;
  s.usedMoveCount = gm.tally.usedMoveCount;
  s.score = gm.tally.score;
  s.goalsLeft = GoalsLeft(gm);
  s.continueCount = AppEventManager::m_TempBox.gameContinueCount;
  // The loop stops at the shorter of the two arrays. A booster type beyond the end of usedByType
  // is therefore missing from the total as well, and the total stays equal to the sum of the
  // reported types.
  for (size_t i = 0; i < gm.tally.UsedBoosterCount.size() && i < s.usedByType.size(); ++i) {
    s.usedBoosterCount += gm.tally.UsedBoosterCount[i];
    s.usedByType[i] = gm.tally.UsedBoosterCount[i];
  }
  if (MapData::main) {
    s.initMove = MapData::main->orgMoveCount;
    for (const MapDataCollectBlock& c : MapData::main->collectBlocks) s.initGoals += std::max(0, c.count);
  }
  // Pairs each goal's starting count with what is left of it at the same index. The bound comes
  // from the starting counts alone, so the remaining counts must be at least as long.
  for (size_t i = 0; i < gm.goals.countOfEachTargetOriginCount.size(); ++i)
    s.goals.emplace_back(gm.goals.countOfEachTargetOriginCount[i], gm.goals.countOfEachTargetCount[i]);
  return s;
}

void GameMain::PopupOpenWin() {
  if (IsEditorTestPlay()) return;
  AppEventTempBox& box = AppEventManager::m_TempBox;
  box.didClearLastPlayedLevel = 1;
  box.sessionGameClearCount += 1;
  // The stars are worked out first because the reports and the saved level score below both take
  // them.
  tally.StarPoint = StarsForScore(tally.score, MapData::main ? MapData::main->scorePoint : std::array<int, 3>{});
  const int gid = Gid(), stars = tally.StarPoint;
  AppEventManager::SendAppEventLevelClear(gid, stars, tally.score, tally.remainMoveCount);
  AppEventManager::SendAppEventLevelClearScore(gid, stars, tally.score, tally.remainMoveCount);
  ZorvEventManager::LevelEndState end = LevelEndStateOf(*this);
  end.cleared = true;  // the win path: the goals were reached
  ZorvEventManager::SendAppEventLevelEnd(end);
  AppEventManager::SendAppEventCreateSpecialBlock(gid, true);
  AppEventManager::SendAppEventMISCUnMatchedMove(AppEventManager::ResultReason::Clear, gid);
  AppEventManager::SendAppEventShuffleOccurred(gid, true, turn.shuffleOccurredCount);
  // The fail streak lives in the shared box and in the stored prefs, so a win clears both.
  // Clearing only one would let the two copies disagree.
  box.countFailStreak = 0;
  engine::Prefs::SetInt("CountFailStreak", 0);
  engine::Prefs::SetInt("IsDecreasingLife", 0);
  MMPConnectManager::SendLevelClear(gid);
  if (PlayerDataManager* p = PlayerDataManager::Instance()) {
    // The best score and the stars go with the level's progress, saved before the clear popup.
    p->UpdateLevelScore(gid, tally.score, stars);
    p->happyAnniversarySaveData.OnGameCleared();
  }
  DoGameResultProcess(true);
}

void GameMain::DoGameResultProcess(bool isSuccess, GameFailResultReason) {
  // Set ahead of the editor check, so the level counts as out of game in a test play too.
  life.outOfGame = true;
  if (IsEditorTestPlay()) return;
  if (isSuccess)
    OpenClearPopup();
  else
    ProcessGameLose();
}

void GameMain::OpenClearPopup() {
  if (PlayerDataManager* p = PlayerDataManager::Instance()) p->PiggyBankClearedStage();
  PopupManager* pm = PopupManager::Instance();
  Popup* popup = pm ? pm->Create(PopupType::PopupGameClear).Get() : nullptr;
  // The celebration is already over here, so without a popup nothing else would lead the player
  // out of the level. The close handler is called directly instead.
  if (!popup) {
    engine::Log::Error("[Level] the clear popup cannot be made; back to the lobby");
    OnEventWinPopupClose();
    return;
  }
  engine::Ref<GameMain> self(this);
  // The popup may outlive the level, so the handler keeps a reference and looks the level up when
  // it runs. Closing and confirming share it, and the back key is disabled, so both buttons lead
  // to the same exit.
  auto close = [self] {
    if (GameMain* gm = self.Get()) gm->OnEventWinPopupClose();
  };
  popup->SetCloseEvent(close).SetOKEvent(close).SetBlocking(false, false).SetDisableBackKey();
  popup->BaseOpen();
}

void GameMain::OnEventWinPopupClose() {
  // The board is taken down before either way out, to the editor or to the lobby.
  if (BoardManager* bm = BoardManager::main.Get()) bm->RemoveBoard();
  if (IsEditorTestPlay()) {
    BackToMapTool();
    return;
  }
  GotoGameToLobby(true);
}

void GameMain::OnEventLosePopupClose() { GotoGameToLobby(false); }

void GameMain::OpenPopupGameResult() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  PopupManager* pm = PopupManager::Instance();
  if (!p || !pm) return;
  // Opens the start popup for the player's current level. Closing it takes the same way out as
  // closing the clear popup, board removal included.
  engine::Ref<PopupGameStart> start = pm->Create<PopupGameStart>(PopupType::PopupGameStart);
  if (PopupGameStart* s = start.Get()) {
    engine::Ref<GameMain> self(this);
    s->SetCloseEvent([self] {
      if (GameMain* gm = self.Get()) gm->OnEventWinPopupClose();
    });
    s->Open(p->CurrentLevelNo);
  }
}

// Counts the goals collected so far as the wanted total less what remains: goals of 10 and 5 with
// 3 and 0 left give 12.
int GameMain::GetDailyBonusLevelRewardTreasureCount() const {
  int wanted = 0, left = 0;
  if (MapData::main) {
    for (const MapDataCollectBlock& c : MapData::main->collectBlocks) wanted += std::max(0, c.count);
  }
  for (int c : goals.countOfEachTargetCount) left += c;
  return wanted - left;
}

// ---------------------------------------------------------------- loss

void GameMain::ResultGameLose(GameFailResultReason reason) {
  if (IsEditorTestPlay()) {
    BackToMapTool();
    return;
  }
  if (life.isGameResult) return;
  CancelArmedBooster();
  SoundSFX::Play(SFXIndex::GameFailPopup);
  life.isPlaying = false;
  life.isGameResult = true;
  lastGamePlayStatus = LastGamePlayStatus::Failed;
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (p) p->ResetWinningStreakCount();
  if (ServerDataTable* t = ServerDataTable::Instance()) t->IncreaseDynamicBalancingTryCount();
  // The fail count is raised before PopupFiveMoveMore starts, because that task reads it to choose
  // the bonus. A stored count of 2 becomes 3 here, so the third loss in a row already earns the
  // first step.
  if (p && Gid() == p->CurrentLevelNo) {
    p->lastLevelStreakFailCount += 1;
    p->sequenceWinCount = 0;
    StoreLevelStreaks(*p);
  }
  life.failReason = reason;
  StartTask(PopupFiveMoveMore(reason));
  gameResult.Invoke(false, reason);
}

engine::Task<> GameMain::PopupFiveMoveMore(GameFailResultReason reason) {
  // Placing the bonus takes several waits. The flag turns away a second call during that time,
  // which would place the bonus again and open a second popup. It is lowered once the popup has
  // been requested, on the failing path too.
  if (life.isRecvLevelFailBonus) co_return;
  life.isRecvLevelFailBonus = true;
  // A board lost to the shuffle limit has no move left: no continue is offered, so the specials
  // of the fail bonus (placed for a continue) are not placed either.
  const bool canContinue = reason != GameFailResultReason::ShuffleLimit;
  PlayerDataManager* p = PlayerDataManager::Instance();
  const int fails = p ? p->lastLevelStreakFailCount : 0;
  // The bonus grows in steps: below 3 fails there is none, from 3 to 5 the first two calls run,
  // and from 6 on all four. Each call is awaited, so they run one after another and the popup is
  // made only when the last has ended.
  if (canContinue && fails >= 3) {
    co_await playWithBuffItems(5, 0, 1.0f, nullptr);
    co_await playWithBuffItems(5, 0, 1.0f, nullptr);
    if (fails >= 6) {
      co_await playWithBuffItems(3, 0, 1.0f, nullptr);
      co_await playWithBuffItems(4, 0, 1.0f, nullptr);
    }
    co_await engine::Seconds(0.3);
  }
  life.failReason = reason;
  PopupManager* pm = PopupManager::Instance();
  Popup* popup = pm ? pm->Create(PopupType::PopupGameOver).Get() : nullptr;
  life.isRecvLevelFailBonus = false;
  if (!popup) {
    engine::Log::Error("[Level] the game-over popup cannot be made; the level is lost");
    PopupOpenLose();
    co_return;
  }
  engine::Ref<GameMain> self(this);
  popup->SetCloseEvent([self, canContinue] {
    GameMain* gm = self.Get();
    if (!gm) return;
    // Closing this popup is not yet the loss when a continue was possible, as the don't-give-up
    // offer comes in between. After the shuffle limit it leads straight to the loss.
    if (canContinue)
      gm->CheckDontGiveUpPopup();
    else
      gm->PopupOpenLose();
  });
  popup->SetBlocking(false, true);
  popup->BaseOpen();
}

void GameMain::CheckDontGiveUpPopup() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  PopupManager* pm = PopupManager::Instance();
  // The conditions are tested from left to right, so the popup is created only when the player
  // data exists, the pack is available and the popup manager is there. Failing any of them gives a
  // null offer, which is handled as a loss.
  Popup* offer = p && p->IsDontGiveUpPackAvailable() && pm ? pm->Create(PopupType::PopupDontGiveUp).Get() : nullptr;
  if (!offer) {
    PopupOpenLose();
    return;
  }
  // The offer reports its purchase through the close event of its own (the shop's) class;
  // closing it without one is the loss.
  engine::Ref<GameMain> self(this);
  offer->SetCloseEvent([self] {
    if (GameMain* gm = self.Get()) gm->PopupOpenLose();
  });
  offer->SetOKEvent([] {
    if (CPanelGameUI* hud = CPanelGameUI::Instance())
      hud->ThrowPurchasedItemEffect(SpawnStringEffectType::SuccessBuy5Move, 5, true);
  });
  offer->SetBlocking(false, true);
  offer->BaseOpen();
}

void GameMain::PopupOpenLose() {
  if (UIManager* ui = UIManager::Existing()) ui->HideCoinCurrencyMenuLayer(true);
  // The report goes out before DoGameResultProcess, which starts the change to the lobby, so it
  // reads the tallies of the level that was just lost.
  AppEventGameFail();
  CheckDecreaseHeart(PlayerAction::Game_Over);
  DoGameResultProcess(false);
  if (SeasonEventData::IsPlayingSeasonEvent()) SeasonEventData::DecreaseSeasonEventCoin();
}

void GameMain::AppEventGameFail() {
  // The editor's test play reports no result, lost ones included.
  if (IsEditorTestPlay()) return;
  AppEventTempBox& box = AppEventManager::m_TempBox;
  PlayerDataManager* p = PlayerDataManager::Existing();
  if (p && p->IsFirstSession && box.firstSessionFailCheck) box.firstSessionFailCheck = false;
  // Raised in the box and then copied to the prefs, the pair that a win sets back to zero.
  // GameQuitProgress adds to the session's fail count but leaves this streak as it is.
  box.countFailStreak += 1;
  engine::Prefs::SetInt("CountFailStreak", box.countFailStreak);
  box.sessionGameFailCount += 1;
  box.didClearLastPlayedLevel = 0;
  // A loss writes 0 here, leaving through the exit writes -1 and a retry writes 1, so the last way
  // out of a level can be told apart.
  box.didPlayerQuit = 0;
  const int gid = Gid();
  AppEventManager::SendAppEventLevelFail(gid, tally.StarPoint, tally.score, tally.moveCount,
                                         goals.countOfEachTargetCount);
  ZorvEventManager::SendAppEventLevelEnd(LevelEndStateOf(*this));
  AppEventManager::SendAppEventMISCUnMatchedMove(AppEventManager::ResultReason::Other, gid);
  AppEventManager::SendAppEventCreateSpecialBlock(gid, false);
  AppEventManager::SendAppEventShuffleOccurred(gid, false, turn.shuffleOccurredCount);
}

void GameMain::ProcessGameLose() {
  if (IsEditorTestPlay()) {
    BackToMapTool();
    return;
  }
  // The lobby sees the failed status and opens the level's start popup again.
  SceneLoading::GoToNextScene(SceneType::Lobby, SceneChangeEffect::Color, AdAccessedBy::Game_Fail);
}

// ---------------------------------------------------------------- continue

void GameMain::DoGameContinue() {
  PlayGameBGM();
  life.waitContinue = false;
  // Clearing the result flag lets the next win or loss be accepted; left set, the continued level
  // could never end. The winning streak reset by ResultGameLose is restored last.
  life.isGameResult = false;
  life.isPlaying = true;
  life.outOfGame = false;
  if (PlayerDataManager* p = PlayerDataManager::Instance()) p->RestoreWinningStreakCount();
}

// The lighter form of DoGameContinue: it resets three flags and leaves the music, the out-of-game
// flag and the winning streak alone.
void GameMain::Continue() {
  life.waitContinue = false;
  life.isPlaying = true;
  life.isGameResult = false;
}

void GameMain::AddExtraMoves() {
  // Extra moves are refused while play is stopped, so a continue has to set the playing flag
  // before this is called. A count of 2 then becomes 7.
  if (!life.isPlaying) return;
  SetMoveCount(SaturatingAdd(tally.moveCount, 5));
  life.waitContinue = false;
}

// ---------------------------------------------------------------- quit

void GameMain::OnPressButtonExit() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  PlayerDataManager* p = PlayerDataManager::Instance();
  // The question is skipped when leaving costs no heart: either no move was used or the hearts are
  // unlimited.
  if (!MoveWasUsed() || (p && p->IsUnlimitHeart())) {
    OnEventExitYes();
    return;
  }
  PopupManager* pm = PopupManager::Instance();
  Popup* quit = pm ? pm->Create(PopupType::PopupGameQuit).Get() : nullptr;
  // Unlike the result popups, a missing quit popup simply leaves the level running, since nothing
  // has been ended yet.
  if (!quit) {
    engine::Log::Error("[Level] the quit popup cannot be made; the level goes on");
    return;
  }
  engine::Ref<GameMain> self(this);
  quit->SetOKEvent([self] {
    if (GameMain* gm = self.Get()) gm->OnEventExitYes();
  });
  quit->BaseOpen();
}

void GameMain::OnEventExitYes() {
  AppEventManager::m_TempBox.didPlayerQuit = -1;
  GameQuitProgress(false);
}

void GameMain::OnEventGameRetry() {
  AppEventManager::m_TempBox.didPlayerQuit = 1;
  GameQuitProgress(true);
}

void GameMain::GameQuitProgress(bool IsExitRetry) {
  life.isPlaying = false;
  life.isGameResult = true;
  lastGamePlayStatus = LastGamePlayStatus::Canceled;
  if (PopupManager* pm = PopupManager::Existing()) pm->CloseAllPopup(false);
  // Running routines and this object's tasks are stopped before the board is removed, so none of
  // them resumes on a board that is gone.
  if (engine::Engine* e = engine::Engine::Current()) e->routines().KillAll();
  StopAllTasks();
  if (BoardManager* bm = BoardManager::main.Get()) bm->RemoveBoard();
  // The editor's test play goes back before any record of the player changes.
  if (IsEditorTestPlay()) {
    BackToMapTool();
    return;
  }
  const int gid = Gid();
  // Quitting after a move counts like a loss for the winning streak, the balancing and the season
  // coins. Leaving an untouched level costs none of these.
  if (MoveWasUsed()) {
    if (PlayerDataManager* p = PlayerDataManager::Instance()) p->ResetWinningStreakCount();
    if (ServerDataTable* t = ServerDataTable::Instance()) t->IncreaseDynamicBalancingTryCount();
    if (SeasonEventData::IsPlayingSeasonEvent()) SeasonEventData::DecreaseSeasonEventCoin();
  }
  // Stands outside the block above because it makes the same check for a used move itself.
  CheckDecreaseHeart(PlayerAction::Player_Did_Quit);
  AppEventTempBox& box = AppEventManager::m_TempBox;
  box.didClearLastPlayedLevel = 0;
  box.sessionGameFailCount += 1;
  AppEventManager::SendAppEventLevelFail(gid, tally.StarPoint, tally.score, tally.moveCount,
                                         goals.countOfEachTargetCount);
  AppEventManager::SendAppEventMISCUnMatchedMove(AppEventManager::ResultReason::UserManualQuitButton, gid);
  AppEventManager::SendAppEventCreateSpecialBlock(gid, false);
  AppEventManager::SendAppEventShuffleOccurred(gid, false, turn.shuffleOccurredCount);
  ZorvEventManager::SendAppEventLevelEnd(LevelEndStateOf(*this));
  if (IsExitRetry && !life.IsGettingItem) AppEventManager::SendAppEventLevelResetWithoutUsingMove(gid);
  if (IsExitRetry) {
    if (SceneControlManager* flow = SceneControlManager::Instance()) flow->ReloadGameScene();
  } else {
    GotoGameToLobby(false);
  }
}

void GameMain::CheckDecreaseHeart(PlayerAction playerAction) {
  if (!MoveWasUsed()) return;
  if (PlayerDataManager* p = PlayerDataManager::Instance()) p->DecreaseHeart(playerAction, Gid());
}

// Serves the win and the quit, which differ only in the ad placement passed on. A played-out loss
// goes through ProcessGameLose with a placement of its own.
void GameMain::GotoGameToLobby(bool isWin) {
  SceneLoading::GoToNextScene(SceneType::Lobby, SceneChangeEffect::Color,
                              isWin ? AdAccessedBy::Game_Clear : AdAccessedBy::Game_Exit);
  AppEventManager::SendAppEventTimeSpent(SceneType::Game, Gid());
}

void GameMain::BackToMapTool() {
  engine::Screen::SetSize(1280, 720);
  engine::Screen::SetFullScreen(false);
  if (SceneControlManager* flow = SceneControlManager::Instance())
    flow->LoadScene(SceneType::MapTool, SceneChangeEffect::Color, {0, 0, 0, 1});
  // The callback is optional, so it is tested first, and it runs after the editor scene has been
  // requested.
  if (onEndTestGamePlay) onEndTestGamePlay();
}

}  // namespace oak

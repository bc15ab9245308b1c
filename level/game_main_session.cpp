// Level start, the session loop, the match finder and the turn flow of the level controller.
#include <algorithm>
#include <string>

#include "analytics/app_event_manager.h"
#include "board/animation_controller.h"
#include "board/board_manager.h"
#include "board/busy_unit.h"
#include "board/slot.h"
#include "buildup/build_up_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/popup_game_message.h"
#include "online/net_request_level_clear_rate_log.h"
#include "pieces/spawn_string_effect.h"
#include "shell/popup_manager.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

namespace {

// The frame rates for activity and for rest (the same in the shipped configuration).
constexpr int kFPS = 60;
// Set by the two turn-end tasks once no collected item is being thrown and no homing block is out;
// TurnStart goes back to kFPS.
constexpr int kLowFPS = 60;

// The win celebration's text (it is not a pooled effect).
constexpr auto kTextEffectSweetParty = static_cast<SpawnStringEffectType>(105);

}  // namespace

// ---------------------------------------------------------------- level start

void GameMain::CompleteGameStart() {
  AppEventTempBox& box = AppEventManager::m_TempBox;
  box.sessionGamePlayCount += 1;
  // Without a level, both the event and the clear rate request go out with gid 0.
  const int gid = MapData::main ? MapData::main->gid : 0;
  AppEventManager::SendAppEventLevelStart(gid, box.prevGamePlayCount, box.prevGameClearCount, box.prevGameFailCount,
                                          box.prevGameStar, box.prevGameBestScore);
  NetRequestLevelClearRateLog::RequestLevelStart(gid);
}

void GameMain::StartProto(int level) {
  auto mapData = std::make_shared<MapData>(level);
  MapData::main = mapData;
  StartProto(mapData);
}

// Seconds the music waits for the goal's jingle. The cases must match those of StartJingle: a goal
// with a jingle but no delay here would have the music start on top of it.
float GameMain::StartJingleDelay(GoalTarget target) {
  switch (target) {
    case GoalTarget::Score:
    case GoalTarget::BringDown:
    case GoalTarget::Marigrove: return 3.6f;
    case GoalTarget::RescueVS:
    case GoalTarget::RescueGingerMan: return 4.366f;
    case GoalTarget::Jelly:
    case GoalTarget::Digging: return 2.7f;
    default: return 0;
  }
}

namespace {
// The start jingle of a goal; false for goals without one.
bool StartJingle(GoalTarget target, SFXIndex& out) {
  // When there is no jingle, out is left as it was, so the caller must look at the result first.
  switch (target) {
    case GoalTarget::Score: out = SFXIndex::GameStartGoalTargetNormal; return true;
    case GoalTarget::BringDown: out = SFXIndex::GameStartGoalTargetBringDown; return true;
    case GoalTarget::Marigrove: out = SFXIndex::GameStartGoalTargetMarigrove; return true;
    case GoalTarget::RescueVS: out = SFXIndex::GameStartGoalTargetVS; return true;
    case GoalTarget::RescueGingerMan: out = SFXIndex::GameStartGoalTargetGingerman; return true;
    case GoalTarget::Jelly: out = SFXIndex::GameStartGoalTargetJelly; return true;
    case GoalTarget::Digging: out = SFXIndex::GameStartGoalTargetDigging; return true;
    default: return false;
  }
}
}  // namespace

// Starts a level from its data. The order matters: the move count is settled before the board is
// built and the HUD is filled, because both take it from the level, and play is switched off
// before the entrance begins. A null level is logged and changes nothing.
void GameMain::StartProto(const std::shared_ptr<MapData>& mapData) {
  if (!mapData) {
    engine::Log::Error("[Level] no level to start");
    return;
  }
  Utils::SetCustomKeyForCrashReport("gid", mapData->gid);
  MapData::main = mapData;
  // Puts a level with several boards back on its first one.
  mapData->currentBoardDataIndex = 0;
  mapData->currentLineDataIndex = 0;
  life.isRecvLevelFailBonus = false;
  const int gid = mapData->gid;

  // Moves: the dynamic balancing of the game tables, else the winning streak's discount.
  ServerDataTable* table = ServerDataTable::Instance();
  PlayerDataManager* player = PlayerDataManager::Instance();
  // The two adjustments exclude each other: while balancing is on, the winning streak is not
  // looked at. With 25 moves, a decrease of 3 and an increase of 1, the level starts with 23. The
  // result is written into the level object itself.
  if (table && table->DynamicBalancingOnOff) {
    mapData->moveCount -= table->GetDynamicBalancingDecreaseMoveCount(gid);
    mapData->moveCount += table->GetDynamicBalancingIncreaseMoveCount(gid);
  } else if (player) {
    mapData->moveCount -= player->GetWinningStreakDecreaseMoveCount();
  }

  AppEventTempBox& box = AppEventManager::m_TempBox;
  box.InitGamePlay();
  box.stagePreBoosterInfo.clear();
  if (player) {
    // One digit per booster, in list order: on, off, on gives "101".
    for (bool on : player->runPreBooster) box.stagePreBoosterInfo += on ? '1' : '0';
  }

  // The build resets the controller, which takes the level's (changed) moves.
  if (BoardManager* bm = BoardManager::main.Get()) bm->StartBoard();
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) {
    hud->Reset(0, mapData->moveCount, mapData->scorePoint, mapData->collectBlocks, gid);
  }

  // The background shows the city the lobby rendered, when there is one.
  if (engine::SpriteRenderer* bg = scene.ImageBG.Get()) {
    if (BuildUpManager::textureGameBG) {
      const engine::Texture2D& tex = BuildUpManager::textureGameBG;
      engine::Sprite s = engine::Sprite::Create(
          tex, {0, 0, static_cast<float>(tex.width()), static_cast<float>(tex.height())}, {0.5f, 0.5f}, 1);
      bg->SetSprite(s);
    }
    // Kept after the sprite is set, as the colour that SetGameBGFade returns to.
    scene.orgGameBGColor = bg->color();
  }

  // Has to come before the next call: without a board, that call completes the entrance at once
  // and switches play on, which this line would otherwise undo.
  life.isPlaying = false;
  OnMessageStartCompleted();

  // The start jingle of the goal, then the level music. The music's wait does not run on the
  // controller's own tasks: StartSession stops those when play begins, before the music is due.
  if (engine::SoundManager* sm = engine::SoundManager::Instance()) sm->StopMusic();
  SFXIndex jingle{};
  const bool hasJingle = StartJingle(mapData->target, jingle);
  // A goal without a jingle gets a delay of 0, and SoundConnectDelay then starts the music without
  // waiting.
  const float delay = hasJingle ? StartJingleDelay(mapData->target) : 0.0f;
  if (hasJingle) SoundSFX::Play(jingle);
  if (engine::Engine* e = engine::Engine::Current()) e->componentTasks().Start(SoundConnectDelay(delay), gameObject());

  AppEventManager::SendAppEventTimeSpent(SceneType::Lobby, gid);

  if (engine::SpriteRenderer* bg = scene.ImageBG.Get()) {
    engine::Transform* t = bg->transform();
    // The normal scale is read before the enlarged one is set, as it is the value the tween
    // returns to.
    const engine::Vector3 normal = t->localScale();
    t->SetLocalScale({1.3f, 1.3f, 1});
    engine::Tweens::Scale(t, normal, 0.8f).SetEase(engine::Ease::OutQuad).SetDelay(0.1f);
  }
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->UpdateTextBoosterCount();
}

engine::Task<> GameMain::SoundConnectDelay(float delay) {
  if (delay > 0) co_await engine::Seconds(delay);
  PlayGameBGM();
}

void GameMain::PlayGameBGM() {
  if (engine::SoundManager* sm = engine::SoundManager::Instance()) sm->PlayConnection("BGM");
}

void GameMain::SetGameBGFade(bool fade) {
  engine::SpriteRenderer* bg = scene.ImageBG.Get();
  if (!bg) return;
  // Fading darkens the background to a quarter of full brightness. The way back uses the colour
  // stored by StartProto, so a level must have been started first.
  engine::Tweens::ColorTo(bg, fade ? engine::Color{0.25f, 0.25f, 0.25f, 1} : scene.orgGameBGColor, 0.3f);
}

void GameMain::OnMessageStartCompleted() {
  if (BoardManager* bm = BoardManager::main.Get()) {
    // The entrance runs as a task of this controller. Without a board there is nothing to animate,
    // so the completion step is called directly and the level still begins.
    StartTask(bm->AnimateBoardStart());
  } else {
    engine::Log::Warning("[Level] no board: play starts without the entrance");
    OnBoardAnimationCompleted();
  }
}

void GameMain::SkipTutorial() {
  // Unlike StartProto, this begins the entrance with play already on.
  life.isPlaying = true;
  OnMessageStartCompleted();
}

void GameMain::OnBoardAnimationCompleted() {
  SetEnabled(true);
  life.isPlaying = true;
  // StartSession stops all of the controller's tasks, so it has to run before the tasks started
  // further down; in the other order they would be stopped at once.
  if (GameMain* gm = GameMain::main.Get()) gm->StartSession(0, 0);
  engine::Time::SetTargetFrameRate(kFPS);

  const GoalTarget target = MapData::main ? MapData::main->target : GoalTarget::Score;
  if (target == GoalTarget::Jelly) {
    if (BoardManager* bm = BoardManager::main.Get()) {
      bm->GenerateJellyFirst();
      bm->GenerateEmptyTile();
    }
  }
  float startDelay = 0;
  if (target == GoalTarget::Marigrove) {
    // The session loop has just been started and holds while play is off. The first dynamic board
    // step gets the same delay of one second.
    life.isPlaying = false;
    startDelay = 1;
    // The road level holds play for its start delay and then gives it back.
    StartTask(RestorePlayingAfter(startDelay));
  }
  StartTask(firstDyanmicBoard(startDelay));

  // The level's short tutorial, when the game table names one.
  ServerDataTable* table = ServerDataTable::Existing();
  // -1 means that no tutorial is named; a missing table counts the same.
  const int tutorial = table ? table->GetTutorialIndex(MapData::main ? MapData::main->gid : 0) : -1;
  if (tutorial != -1) {
    if (PopupManager* pm = PopupManager::Instance()) {
      if (PopupLiteTutorial* t = pm->Create<PopupLiteTutorial>(PopupType::PopupLiteTutorial).Get()) t->Open(tutorial);
    }
  }
  if (rewardMove3ByADStart) {
    // Cleared before the effect is thrown, so the next level start does not show it again.
    rewardMove3ByADStart = false;
    if (CPanelGameUI* hud = CPanelGameUI::Instance()) {
      hud->ThrowPurchasedItemEffect(SpawnStringEffectType::SuccessBuy3Move, 3, false);
    }
  }
}

engine::Task<> GameMain::RestorePlayingAfter(float delay) {
  co_await engine::Seconds(delay);
  // The level may have been decided during the delay; play must not come back then.
  if (!life.isGameResult) life.isPlaying = true;
}

// Ends whatever an earlier session left running and starts its three loops: the turn loop, the
// hints and the match finder. The finder runs on the engine's routines and not on the controller's
// tasks, which is why both are cleared first. The two arguments are not used.
void GameMain::StartSession(int, int) {
  if (engine::Engine* e = engine::Engine::Current()) e->routines().KillAll();
  StopAllTasks();
  if (!MapData::main || MapData::main->target != GoalTarget::Jelly) Slot::isFirstJellyComplete = true;
  StartTask(GamePlaySession());
  StartTask(ShowingHintRoutine());
  if (engine::Engine* e = engine::Engine::Current()) e->routines().Start(FindingSolutionsRoutine(), this);
  turn.bestMove.reset();
  if (AnimationController* ac = AnimationController::Instance()) ac->ProcessAnimation();
}

// ---------------------------------------------------------------- the level loop

engine::Task<> GameMain::GamePlaySession() {
  life.isCollectMode = false;
  goals.targetBringDownCount = goals.targetBringDownRemainCount;
  // Two running counts are kept per goal. countOfEachTargetCount is what is still open, while the
  // PreValue count may be lower because of items in flight; WaitLandingAndWin closes the gap
  // between them.
  goals.countOfEachTargetCount.fill(0);
  goals.countOfEachTargetCountPreValue.fill(0);
  if (MapData::main) {
    for (const MapDataCollectBlock& c : MapData::main->collectBlocks) {
      // Entries without a type or with no positive count are not goals. If a type is listed twice,
      // the later entry's count replaces the earlier one.
      if (c.blockType.empty() || c.count <= 0) continue;
      CollectBlockType t = c.GetCollectBlockType();
      int i = CollectIndex(t);
      if (i < 0 || i >= kCollectBlockTypeCount) continue;
      goals.countOfEachTargetOriginCount[i] = c.count;
      goals.countOfEachTargetCount[i] = c.count;
      goals.countOfEachTargetCountPreValue[i] = c.count;
      life.isCollectMode = true;
      if (t == CollectBlockType::OreoCracker || t == CollectBlockType::BringDown) {
        goals.targetBringDownRemainCount = c.count;
        goals.targetBringDownCount = c.count;
      }
    }
  }
  // A road level is won by connecting its road, which its goal list cannot name.
  if (MapData::main && MapData::main->target == GoalTarget::Marigrove) {
    const int road = CollectIndex(CollectBlockType::MarigroveConnect);
    goals.countOfEachTargetOriginCount[road] = 1;
    goals.countOfEachTargetCount[road] = 1;
    goals.countOfEachTargetCountPreValue[road] = 1;
    life.isCollectMode = true;
  }
  // Has to follow the filling of the goals, the road's included, because it takes the total from
  // them.
  AppEventManager::m_TempBox.SetTotalCollectCount(goals.countOfEachTargetCount);
  ActiveNumberChocolate(1);

  auto canWait = [this] { return CanIWait(); };
  auto canNextTurn = [this] { return CanINextTurn(); };
  for (;;) {
    while (!life.isPlaying) co_await engine::NextFrame();
    while (!CanIWait() || !obstacles.completeBombCandyFactory) co_await engine::NextFrame();
    // The strict test comes first: with false, only landed items count and the win is immediate.
    // With true, items in flight count as well, so the win is certain but has to wait for them.
    if (IsGameSuccess(false)) {
      ResultGameWin();
      co_return;
    }
    if (IsGameSuccess(true)) {
      co_await WaitLandingAndWin();
      co_return;
    }
    // Having no moves left is not enough. The last turn must also have finished its result, or the
    // level would be lost while the board could still meet the goals.
    if (tally.moveCount <= 0 && turn.isTurnResultEnd) {
      co_await Utils::WaitFor(canWait, 0.1f);
      // The last cascade may have met the goals during the wait.
      if (IsGameSuccess(false)) {
        ResultGameWin();
        co_return;
      }
      if (IsGameSuccess(true)) {
        co_await WaitLandingAndWin();
        co_return;
      }
      const int firstThreshold = MapData::main ? MapData::main->scorePoint[0] : 0;
      // With a first star at 1000 points, a score of 900 fails for want of a star, and 1000 or
      // more fails for the unmet goals. Without a level the threshold is 0.
      ResultGameLose(tally.score < firstThreshold ? GameFailResultReason::ScoreNoStar
                                                  : GameFailResultReason::MissionFailed);
      // The loop stays here until something clears the flag. The same session then goes on with
      // the goals and the board as they are.
      life.waitContinue = true;
      while (life.waitContinue) co_await engine::NextFrame();
    }
    while (!CanINextTurn()) co_await engine::NextFrame();
    if (life.isGameResult) {
      co_await engine::NextFrame();
      continue;
    }
    co_await Utils::WaitFor(canNextTurn, 0.1f);
    while (busy.fillingMilkEffectCount != 0) co_await engine::NextFrame();
    if (life.isPlaying && turn.shuffleOrder < turn.eventCount) {
      // Set before the shuffle, so there is one shuffle check for each value of eventCount: with
      // eventCount 7 and shuffleOrder 5 it runs once, and then not until eventCount passes 7.
      turn.shuffleOrder = turn.eventCount;
      co_await Shuffle(false);
    }
    co_await Utils::WaitFor(canNextTurn, 0.1f);
    // Gives up at least one frame per round, even if every condition above already holds;
    // otherwise the endless loop could block the game.
    co_await engine::NextFrame();
  }
}

engine::Task<> GameMain::WaitLandingAndWin() {
  // Every goal is met counting the items in flight: wait for them to land. An item that can
  // no longer land (nothing in flight while a goal still reads open) is counted here, so the
  // level is always decided.
  while (!IsGameSuccess(false)) {
    if (busy.throwingCollectItemCount == 0) {
      for (int i = 0; i < kCollectBlockTypeCount; ++i) {
        // With 3 open and a PreValue of 0, this counts three items. It relies on DecreaseCollect
        // lowering the open count, since nothing else ends the inner loop.
        while (goals.countOfEachTargetCount[i] > std::max(0, goals.countOfEachTargetCountPreValue[i])) {
          engine::Log::Warning("[Level] a goal item of type " + std::to_string(i) + " never landed; counted now");
          DecreaseCollect(static_cast<CollectBlockType>(i), false);
        }
      }
      if (IsGameSuccess(false)) break;
    }
    co_await engine::NextFrame();
  }
  ResultGameWin();
}

// Looks for matches once per frame while play is on and resolves at most one. The other matches
// are not kept: the next frame searches the changed board afresh.
engine::Task<> GameMain::FindingSolutionsRoutine() {
  for (;;) {
    BoardManager* bm = BoardManager::main.Get();
    if (life.isPlaying && bm && bm->slotGroup) {
      FindSolutions(frameSolutions_);
      // comboCount_ goes back to 0 at the start of a move, so reaching the limit means the board
      // kept matching without the player. Ending the level here stops a cascade that would never
      // end. Once a result is set the limit no longer applies and matches are still resolved.
      if (!frameSolutions_.empty() && comboCount_ >= kCascadeLimit && !life.isGameResult) {
        engine::Log::Error("[Level] the board matched " + std::to_string(comboCount_) +
                           " times on its own since the last move and never settles (its colours and drops keep "
                           "lining up); the level ends");
        ResultGameLose(GameFailResultReason::Other);
      } else if (!frameSolutions_.empty()) {
        // The greatest potential; the first found among equals.
        size_t best = 0;
        for (size_t i = 1; i < frameSolutions_.size(); ++i) {
          if (frameSolutions_[i].potential > frameSolutions_[best].potential) best = i;
        }
        // A copy and not a reference into frameSolutions_, so the match does not depend on what
        // later happens to that buffer.
        const Solution chosen = frameSolutions_[best];
        MatchSolution(chosen);
      }
    }
    co_await engine::NextFrame();
  }
}

// ---------------------------------------------------------------- turns

void GameMain::TurnStart() {
  engine::Time::SetTargetFrameRate(kFPS);
  // Starts the count for the cascade limit in FindingSolutionsRoutine again, so only matches since
  // this move are counted.
  comboCount_ = 0;
  turn.specialDropCount = 0;
  if (BoardManager* bm = BoardManager::main.Get(); bm && bm->boardData) {
    for (auto& m : bm->boardData->listMovingSlot) m.TurnStartGamePlay();
    for (auto& r : bm->boardData->listRotationSlot) r.TurnStartGamePlay();
  }
}

void GameMain::TurnEnd(bool) {
  turn.bestMove.reset();
  // Lowered before the move is charged and raised again at the end of waitPlayResult. In between,
  // GamePlaySession cannot take a count of 0 moves for a lost level.
  turn.isTurnResultEnd = false;
  SetMoveCount(tally.moveCount - 1);
  tally.usedMoveCount += 1;
  AppEventManager::m_TempBox.UsedMoveCount += 1;
  StartTask(waitPlayResult());
}

engine::Task<> GameMain::waitPlayResult() {
  co_await engine::NextFrame();
  co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
  // A digging board brings its next lines in before the win test and the board's own turn.
  if (MapData::main && MapData::main->target == GoalTarget::Digging && !life.isGameResult) {
    co_await DoMatchEndProcess();
    co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
  }
  // Comes before the test below, which also reads whether the road is connected.
  co_await FlowRoadMilk();
  // Once the level is decided, or will be when the items in flight land, the board takes no turn
  // of its own and no boosters are set off.
  if (!(life.isGameResult || life.isConnectedMarigrove || IsGameSuccess(true))) {
    co_await waitDynamicBoard(false, 0);
    // Tested again because the level may have been decided while the board took its turn.
    if (!life.isGameResult) {
      co_await activatePreBoosters();
      // TurnEnd has already charged the move, so the text appears after the move that leaves five.
      // The booster path does not show it.
      if (tally.moveCount == 5) co_await ShowTextEffect(SpawnStringEffectType::TextEffect5Move);
    }
  }
  if (IsCompletedThrowCollectItem() && busy.homingBlockCount == 0) engine::Time::SetTargetFrameRate(kLowFPS);
  // Reached on every path, also when the board's turn was skipped, because the session loop waits
  // for this flag before it can decide a level without moves.
  turn.isTurnResultEnd = true;
}

// A booster costs no move: neither the move count nor the used moves change here, and the cascade
// count is not reset either.
void GameMain::TurnEndAfterUsingBooster() {
  turn.bestMove.reset();
  turn.specialDropCount = 0;
  StartTask(waitPlayResultAfterUsingBooster(false));
}

engine::Task<> GameMain::waitPlayResultAfterUsingBooster(bool firstMove) {
  // With the level decided or the road connected, the board's turn is skipped, but the flag and
  // the event count below are still brought up to date.
  if (!life.isGameResult && !life.isConnectedMarigrove) {
    turn.isTurnResultEnd = false;
    co_await engine::NextFrame();
    co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
    // A booster that clears the last dig blocks of the view scrolls the board as a move does.
    if (MapData::main && MapData::main->target == GoalTarget::Digging && !life.isGameResult) {
      co_await DoMatchEndProcess();
      co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
    }
    co_await FlowRoadMilk();
    co_await waitDynamicBoardCommon(firstMove);
  }
  if (IsCompletedThrowCollectItem() && busy.homingBlockCount == 0) engine::Time::SetTargetFrameRate(kLowFPS);
  turn.isTurnResultEnd = true;
  EventCounter();
}

// ---------------------------------------------------------------- text effects

engine::Task<> GameMain::ShowTextEffect(SpawnStringEffectType type) {
  // The text's showing time, which is also the delay of its closing sound. The win text replaces
  // it with its own time further down.
  float hold = timing.showTextEffectBaseDelayTime;
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->slotGroup) co_return;
  SoundSFX::Play(SFXIndex::SlidePopupShow);
  SoundSFX::Play(SFXIndex::SlidePopupHide, false, timing.showTextEffectBaseDelayTime);
  if (type == kTextEffectSweetParty) SoundSFX::Play(SFXIndex::SweetFestivalStart);
  if (type == SpawnStringEffectType::TextEffectShuffle) SoundSFX::Play(SFXIndex::Shuffle);
  // Created after the check for a board, and kept until the coroutine ends, so it covers the whole
  // time the text is shown.
  AnimateUnit animating(this);
  if (type != kTextEffectSweetParty) {
    if (engine::GameObject* fx = SpawnStringEffect::GetSpawnEffectObject(type)) {
      if (engine::Camera* cam = engine::Camera::main()) {
        engine::Vector3 p = cam->transform()->position();
        fx->transform()->SetPosition({p.x, p.y, 0});
      }
      // Handed back to the pool after the hold time, on its own schedule; the wait below only
      // keeps the caller until then.
      engine::Pools::Despawn(fx, hold);
    }
    co_await engine::NextFrame();
    co_await engine::Seconds(hold);
  } else {
    if (engine::Templates::Has("IngameClearTXT")) {
      engine::Ref<engine::GameObject> txt = engine::Templates::Instantiate("IngameClearTXT");
      if (engine::GameObject* go = txt.Get()) {
        if (CPanelGameUI* hud = CPanelGameUI::Instance()) go->SetParent(hud->gameObject(), false);
        go->transform()->SetLocalPosition({});
        // This text is created from a template, so it is destroyed and not returned to a pool. Its
        // 2 s match the hold below.
        engine::GameObject::Destroy(go, 2.0f);
      }
    }
    // The wait is the same when the template does not exist, so the callers' timing does not
    // depend on it.
    hold = 2;
    co_await engine::Seconds(hold);
  }
}

}  // namespace oak

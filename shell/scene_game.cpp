/*
 * Registers the level scene and its block and effect pools, starts the level when the scene shows
 * and clears it when the scene is left. OnSceneShow picks up the scene's own pool object and calls
 * StartLevel, which chooses one of three ways to hand MapData::main to GameMain. The hide calls
 * work in two steps: the board and pooled objects go first, the scene's own pool objects last. The
 * level copies live in the run state, so they outlast a single controller.
 */
#include "shell/scene_game.h"

#include <memory>

#include "board/board_manager.h"
#include "data/map_data.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "level/game_main.h"
#include "level/level_scene.h"
#include "shell/global_setting.h"
#include "shell/scene_control_manager.h"

namespace oak {

void SceneGame::Register() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  if (!e->scenes().HasBuilder(SceneControlManager::kGamePoolScene)) {
    e->scenes().Register(SceneControlManager::kGamePoolScene, [](engine::Scene&) {
      LevelScene::RegisterContent();
      engine::GameObject* root = engine::GameObject::Create("GamePool");
      engine::Pools::Create("Blocks", root);
      engine::Pools::Create("GameEffect", root);
    });
  }
  if (!e->scenes().HasBuilder("Game")) {
    e->scenes().Register("Game", [](engine::Scene&) {
      LevelScene::BuildContent();
      engine::GameObject::Create("SceneGame")->Add<SceneGame>();
    });
  }
}

engine::Task<> SceneGame::OnSceneShow() {
  engine::Time::SetTargetFrameRate(GlobalSetting::LOW_FPS);
  // Pools are found by name, so the scene check keeps this controller from taking, and later
  // destroying, a "GamePlaying" pool that belongs to another scene.
  if (engine::Pool* playing = engine::Pools::Get("GamePlaying")) {
    if (playing->gameObject()->scene() == gameObject()->scene()) ObjPoolGamePlaying = playing->gameObject();
  }
  StartLevel();
  co_await engine::NextFrame();
}

void SceneGame::StartLevel() {
  GameMain* gm = GameMain::main.Get();
  std::shared_ptr<MapData> level = MapData::main;
  if (!gm || !level) {
    engine::Log::Error("[Scene] the level scene has no level to start");
    return;
  }
  ++Run().levelsStarted;
  SceneControlManager* flow = SceneControlManager::Existing();
  if (flow && flow->OldSceneType == SceneType::MapTool) {
    gm->StartProto(level);
    return;
  }
  const int gid = level->gid;
  if (MapData::dicServerGameData.count(gid)) {
    gm->StartProto(gid);
    return;
  }
  // No level tables (the command line's debug start): a level start changes its level (the moves
  // are balanced), so every start plays a fresh copy of the level as it was handed over.
  RunLevels& run = Run();
  // A level other than the last started copy is taken as newly handed over and gets a new
  // snapshot. If MapData::main is that copy, the snapshot stays: a level handed over with 20
  // moves, whose copy was changed to 18, starts again with 20.
  if (level != run.startedLevel) run.pristineLevel = std::make_shared<const MapData>(*level);
  run.startedLevel = std::make_shared<MapData>(*run.pristineLevel);
  gm->StartProto(run.startedLevel);
}

void SceneGame::OnSceneHideStart() {
  if (BoardManager* bm = BoardManager::main.Get()) bm->RemoveBoard();
  // With no pools left there is nothing to give back, and the lookups by name are skipped.
  if (engine::Pools::Count() <= 0) return;
  if (engine::Pool* effects = engine::Pools::Get("GameEffect")) effects->DespawnAll();
  if (engine::Pool* blocks = engine::Pools::Get("Blocks")) blocks->DespawnAll();
}

void SceneGame::OnSceneHideEnd() {
  // An object may already be gone, so only live ones are destroyed, while the references are
  // cleared in either case.
  for (auto* ref : {&ObjPoolGamePlaying, &ObjPoolGameCharacterEffectGretel, &ObjPoolGameCharacterEffectWitch}) {
    if (engine::GameObject* go = ref->Get()) engine::GameObject::Destroy(go);
    ref->Reset();
  }
}

}  // namespace oak

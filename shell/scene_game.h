#pragma once
// The level scene's controller in the scene flow. When the scene shows it starts the level in
// MapData::main: the editor's level as it is, else the level of that number from the level
// tables, else (no tables loaded: the command line's debug start) a fresh copy of the level as it
// was handed over, so that a retry starts from the level's own moves. When the scene is left it takes the
// board down and gives every pooled piece and effect back to the pools of "GamePool", which
// outlive it.
#include <memory>

#include "data/run_state.h"
#include "engine/core/game_object.h"
#include "shell/scene_class.h"

namespace oak {

class MapData;

class SceneGame : public SceneClass {
 public:
  // The scene's own pool of level objects ("GamePlaying"), gone with the scene.
  engine::Ref<engine::GameObject> ObjPoolGamePlaying;
  engine::Ref<engine::GameObject> ObjPoolGameCharacterEffectGretel;
  engine::Ref<engine::GameObject> ObjPoolGameCharacterEffectWitch;

  // Registers "Game" (the level scene with this controller) and "GamePool" (the board's pools,
  // loaded once) with the running engine.
  static void Register();

  engine::Task<> OnSceneShow() override;
  void OnSceneHideStart() override;
  void OnSceneHideEnd() override;

  // Levels started by this controller in this run (read by tests).
  static int LevelsStarted() { return Run().levelsStarted; }

 private:
  struct RunLevels {
    int levelsStarted = 0;
    std::shared_ptr<const MapData> pristineLevel;
    std::shared_ptr<MapData> startedLevel;
  };
  static RunLevels& Run() { return RunState::Of<RunLevels>(); }
  void StartLevel();
};

}  // namespace oak

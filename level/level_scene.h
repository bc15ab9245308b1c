#pragma once
// The level scene: its camera, background, level controller, board with its input, motion and
// content components, and the HUD; and the component that starts the level in MapData::main
// once the scene's objects have all been created (their first frame).
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace oak {

class MapData;

class LevelScene : public engine::Component {
 public:
  static constexpr const char* kSceneName = "Game";

  // Starts MapData::main when the scene's first frame runs (nothing without a level).
  void Start() override;

  // Builds the scene's objects in the scene being loaded (or the current one), with the component
  // that starts the level on the first frame.
  static void Build();
  // The same without the starter: the scene flow's level controller starts the level.
  static void BuildContent();
  // The board's pools that do not exist yet, under `parent`, filled for a level.
  static void CreateBoardPools(engine::GameObject* parent);
  // Registers the "Game" scene with the running engine.
  static void Register();
  // The built-in level `gid` as MapData::main; false (with a log line) when it cannot be read.
  static bool LoadBuiltInLevelAsMain(int gid);
  // The level of that number: from the level tables when they hold it, else the built-in level;
  // none (with a log line) when neither has it.
  static std::shared_ptr<MapData> MakeLevel(int gid);
  // The board's templates, pools and the level's effect templates (idempotent).
  static void RegisterContent();
};

}  // namespace oak

#pragma once
// The boot scene and its controller. The boot scene stays loaded for the whole run and holds the
// managers every screen shares: the scene flow with its cover, the popups, the UI manager with
// the currency bar and the loading indicator, the banners and the character pool. When it starts
// it changes to the title, or, for the command line's debug start, straight to the level in
// MapData::main.
#include "data/run_state.h"
#include "engine/task/task.h"
#include "shell/scene_class.h"

namespace oak {

class SceneFirstLoad : public SceneClass {
 public:
  static constexpr const char* kSceneName = "FirstLoad";
  struct RunFlags {
    // The debug start: the first change goes to the level scene without a cover.
    bool startInLevel = false;
    // The static events the boot hooks (engine resets clear them with the hooks).
    bool popupCloseHooked = false;
    bool pauseHooked = false;
  };
  static RunFlags& Flags() { return RunState::Of<RunFlags>(); }

  // Registers every scene of the flow with the running engine: the boot scene, the title, the
  // lobby, "Loading", "Game" and "GamePool".
  static void RegisterScenes();
  // Builds the boot scene's objects in the scene being loaded.
  static void Build();

  void Awake() override;
  void Start() override;

 private:
  engine::Task<> StartLevelAfterTableCheck();
};

}  // namespace oak

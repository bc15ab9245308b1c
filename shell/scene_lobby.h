#pragma once
// The lobby's controller. The lobby here is a plain stand-in for the city screen: the sky and the
// grass, the currency bar, and a large play button with the level number that enters the level
// through the loading scene behind the paint-roller cover. The back key asks whether to quit.
#include <functional>

#include "shell/scene_class.h"

namespace oak {

class SceneLobby : public SceneClass {
 public:
  static constexpr const char* kSceneName = "Lobby";
  // The lobby has not been shown yet in this run; cleared at the end of the first show.
  static inline bool firstLobby = true;
  // Opens the level start popup for a level; the level flow installs it. Without it the play
  // button goes straight into the level. True when it took the tap.
  static inline std::function<bool(int gid)> openLevelStart;

  static void Register();
  static void Build();

  void Start() override;
  engine::Task<> OnSceneShow() override;
  void OnSceneHideStart() override {}
  void OnSceneHideEnd() override;

  // The level the play button starts (the player's current level, within the built-in levels).
  static int LevelToPlay();
  // The play button's action.
  void OnPressPlay();
};

}  // namespace oak

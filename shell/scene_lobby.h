#pragma once
// The lobby's controller. The lobby here is a plain stand-in for the city screen: the sky and the
// grass, the currency bar, and a large play button with the level number that enters the level
// through the loading scene behind the paint-roller cover. The back key asks whether to quit.
#include "shell/scene_class.h"

namespace oak {

class SceneLobby : public SceneClass {
 public:
  static constexpr const char* kSceneName = "Lobby";
  static void Register();
  static void Build();

  engine::Task<> OnSceneShow() override;
  void OnSceneHideStart() override {}
  void OnSceneHideEnd() override;

  // The level the play button starts (the player's current level, within the built-in levels).
  static int LevelToPlay();
  // The play button's action.
  void OnPressPlay();
};

}  // namespace oak

#pragma once
// The title screen's controller. The title here is a plain stand-in for the boot-and-title
// screen: the game's name over the lobby's sky, the version, and a start button that changes to
// the lobby behind a colour cover.
#include "shell/scene_class.h"

namespace oak {

class SceneTitle : public SceneClass {
 public:
  static constexpr const char* kSceneName = "Title";
  // Registers the "Title" scene with the running engine.
  static void Register();
  static void Build();

  // The start button's action.
  void OnPressStart();
};

}  // namespace oak

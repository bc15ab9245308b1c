#pragma once
// Base of the one controller each content scene carries. When it is created it becomes the
// scene flow's current controller; the flow then registers it under its scene type, shows it,
// and hides it (and destroys it, unless it is kept) when its scene is left.
#include "engine/core/component.h"
#include "engine/task/task.h"

namespace oak {

class SceneClass : public engine::Component {
 public:
  // Kept controllers are only switched off when their scene is left, and shown again on return.
  bool DontDestroyAtSceneChange = false;

  void Awake() override;
  // Runs when the scene becomes current; the change waits for it. The base waits one frame.
  // Overrides must not touch `this` after a wait (the scene may be gone): re-read a Ref.
  virtual engine::Task<> OnSceneShow();
  virtual void OnSceneHideStart() {}
  virtual void OnSceneHideEnd() {}
};

}  // namespace oak

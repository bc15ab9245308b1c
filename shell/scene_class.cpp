/*
 * Stores a waking controller as the manager's CurrentScene, which a scene change checks after its
 * load.
 */
#include "shell/scene_class.h"

#include "shell/scene_control_manager.h"

namespace oak {

void SceneClass::Awake() {
  if (SceneControlManager* m = SceneControlManager::Instance()) m->CurrentScene = this;
}

engine::Task<> SceneClass::OnSceneShow() { co_await engine::NextFrame(); }

}  // namespace oak

#pragma once
// The scene flow: one boot scene that stays loaded, and one content scene at a time loaded on top
// of it behind a full-screen cover. The manager keeps the scene controllers by type, the current
// and the previous scene, and runs every change as a task: input off and every popup closed, the
// cover in, the old scene hidden and unloaded (or switched off when its controller is kept), the
// new one loaded (or switched back on) and shown, the cover out, input on.
//
// One change at a time: a change asked for while one runs is refused with a log line, so a double
// tap on a start button starts one change. Input is held off by a lock of the manager's own, so a
// fly effect that ends during a change does not switch it back on.
#include <map>
#include <string>

#include "engine/core/math.h"
#include "engine/task/task.h"
#include "engine/ui/event_system.h"
#include "level/scene_type.h"
#include "shell/mono_singleton.h"
#include "shell/scene_change_effect.h"

namespace oak {

class SceneClass;
class UISceneLoading;

class SceneControlManager : public MonoSingleton<SceneControlManager> {
 public:
  engine::Ref<SceneClass> CurrentScene;
  SceneType CurrentSceneType = SceneType::None;
  std::map<SceneType, engine::Ref<SceneClass>> dicAllSceneClass;
  // "GamePool" was loaded in this run (it is loaded once, before the first "Loading").
  bool isLoadGamePool = false;
  // A scene change runs: the back key and the loading indicator keep still.
  bool IsLoadingScene = false;
  // The input dispatcher held off for the change.
  engine::Ref<engine::EventSystem> MainEventSystem;
  engine::Ref<SceneClass> OldScene;
  SceneType OldSceneType = SceneType::None;
  // The cover (made in the boot scene).
  engine::Ref<UISceneLoading> sceneChangeLoading;

  // Starts a change to `newSceneType`. Nothing for the current type, and nothing (logged) while
  // another change runs. A fully transparent colour means opaque black.
  void LoadScene(SceneType newSceneType, SceneChangeEffect sceneChangeEffect, engine::Color fadeColor);
  // The change itself; ReloadGameScene runs it directly.
  engine::Task<> LoadSceneAsync(SceneType newSceneType, SceneChangeEffect sceneChangeEffect, engine::Color fadeColor);
  // Hides and drops the current controller and makes the previous scene current again.
  void RemoveCurrentScene();
  // Plays the level scene again from scratch behind a black cover (a retry, the next level).
  void ReloadGameScene();
  // The first change of the run: the title, without a cover.
  void LoadTitleScene();
  // The level editor's controller as the first scene of the run.
  void SetFirstMapToolSet(SceneClass* mapToolSceneClass);

  // False (logged, counted as refused) while a change runs.
  bool CanStartChange(const char* what);

  // The name a type's scene is loaded and unloaded by; none for types without a scene.
  static const char* SceneName(SceneType type);
  static constexpr const char* kGamePoolScene = "GamePool";

  // Changes started and changes refused since start-up (read by tests and the debug HUD).
  int changesStarted() const { return changesStarted_; }
  int changesRefused() const { return changesRefused_; }

  void OnDestroy() override;

 private:
  static engine::Task<> ChangeTask(engine::Ref<SceneControlManager> self, SceneType newSceneType,
                                   SceneChangeEffect effect, engine::Color fadeColor);
  static engine::Task<> ReloadTask(engine::Ref<SceneControlManager> self);
  // Refuses (logged) while a change runs.
  bool BeginChange(const char* what);
  void LockInput();
  void UnlockInput();

  engine::EventSystem::Token inputToken_ = 0;
  std::string titleSceneName_ = "Title";
  int changesStarted_ = 0;
  int changesRefused_ = 0;
};

}  // namespace oak

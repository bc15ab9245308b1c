#include "shell/scene_control_manager.h"

#include <memory>
#include <string>

#include "buildup/build_up_manager.h"
#include "data/season_event_data.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "shell/popup_manager.h"
#include "shell/scene_class.h"
#include "shell/ui_scene_loading.h"

namespace oak {

namespace {

constexpr engine::Color kClear{0, 0, 0, 0};

bool IsClear(engine::Color c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }

const char* TypeName(SceneType t) {
  switch (t) {
    case SceneType::None: return "None";
    case SceneType::FirstLoad: return "FirstLoad";
    case SceneType::Title: return "Title";
    case SceneType::Lobby: return "Lobby";
    case SceneType::Game: return "Game";
    case SceneType::MapTool: return "MapTool";
    case SceneType::LevelTestTool: return "LevelTestTool";
    case SceneType::Loading: return "Loading";
  }
  return "?";
}

void CloseEveryPopup() {
  if (PopupManager* pm = PopupManager::Existing()) pm->CloseAllPopup(false);
}

std::shared_ptr<engine::AsyncOperation> LoadAdditive(const char* name) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  return e->scenes().LoadSceneAsync(name, engine::LoadSceneMode::Additive);
}

// Objects the scene makes while it runs go into it, so they leave with it.
void MakeActive(const char* name) {
  engine::Engine* e = engine::Engine::Current();
  if (!e || !name) return;
  if (engine::Scene* s = e->scenes().GetSceneByName(name)) e->scenes().SetActiveScene(s);
}

}  // namespace

const char* SceneControlManager::SceneName(SceneType type) {
  switch (type) {
    case SceneType::Title: return "Title";
    case SceneType::Lobby: return "Lobby";
    case SceneType::Game: return "Game";
    case SceneType::Loading: return "Loading";
    case SceneType::LevelTestTool: return "LevelTestTool";
    default: return nullptr;
  }
}

void SceneControlManager::OnDestroy() { UnlockInput(); }

bool SceneControlManager::CanStartChange(const char* what) {
  if (!IsLoadingScene) return true;
  ++changesRefused_;
  engine::Log::Warning(std::string("[Scene] ") + what + " refused: a scene change is running");
  return false;
}

bool SceneControlManager::BeginChange(const char* what) {
  if (!CanStartChange(what)) return false;
  ++changesStarted_;
  return true;
}

void SceneControlManager::LockInput() {
  engine::EventSystem* es = engine::EventSystem::current();
  MainEventSystem = es;
  if (!es) return;
  if (inputToken_ == 0) inputToken_ = engine::EventSystem::NewToken();
  // The lock lapses with the manager, so a manager that dies mid-change leaves input usable.
  es->Disable(inputToken_, gameObject());
}

void SceneControlManager::UnlockInput() {
  if (engine::EventSystem* es = MainEventSystem.Get()) {
    if (inputToken_ != 0) es->Enable(inputToken_);
  }
}

void SceneControlManager::LoadScene(SceneType newSceneType, SceneChangeEffect sceneChangeEffect,
                                    engine::Color fadeColor) {
  if (newSceneType == CurrentSceneType) return;
  if (!BeginChange(TypeName(newSceneType))) return;
  LockInput();
  OldScene = CurrentScene;
  OldSceneType = CurrentSceneType;
  StartTask(LoadSceneAsync(newSceneType, sceneChangeEffect, fadeColor));
}

engine::Task<> SceneControlManager::LoadSceneAsync(SceneType newSceneType, SceneChangeEffect sceneChangeEffect,
                                                   engine::Color fadeColor) {
  return ChangeTask(engine::Ref<SceneControlManager>(this), newSceneType, sceneChangeEffect, fadeColor);
}

engine::Task<> SceneControlManager::ChangeTask(engine::Ref<SceneControlManager> self, SceneType newSceneType,
                                               SceneChangeEffect effect, engine::Color fadeColor) {
  SceneControlManager* m = self.Get();
  if (!m) co_return;
  bool shown = false;
  engine::Ref<SceneClass> before;
  std::shared_ptr<engine::AsyncOperation> pool, op;
  engine::Task<> step;
  // 1. Popups closed, the cover in.
  m->IsLoadingScene = true;
  engine::Log::Info(std::string("[Scene] ") + TypeName(m->OldSceneType) + " -> " + TypeName(newSceneType));
  CloseEveryPopup();
  if (IsClear(fadeColor)) fadeColor.a = 1;
  if (UISceneLoading* cover = m->sceneChangeLoading.Get()) {
    step = cover->StartSceneChangeEffect(effect, fadeColor);
    co_await step;
  }
  co_await engine::NextFrame();
  if (!(m = self.Get())) co_return;

  // 2-4. The old scene hidden, then kept (switched off) or dropped and unloaded.
  if (SceneClass* old = m->OldScene.Get()) old->OnSceneHideStart();
  // The board's tasks run on the frame routines; none may outlive the level scene.
  if (m->CurrentSceneType == SceneType::Game) {
    if (engine::Engine* e = engine::Engine::Current()) e->routines().KillAll();
  }
  if (SceneClass* old = m->OldScene.Get()) {
    old->OnSceneHideEnd();
    if (old->DontDestroyAtSceneChange) {
      old->gameObject()->SetActive(false);
    } else {
      m->dicAllSceneClass.erase(m->OldSceneType);
      engine::GameObject::Destroy(old->gameObject());
      m->OldScene.Reset();
      engine::Engine* e = engine::Engine::Current();
      const char* name = m->OldSceneType == SceneType::Title ? m->titleSceneName_.c_str() : SceneName(m->OldSceneType);
      if (e && name && e->scenes().GetSceneByName(name)) e->scenes().UnloadSceneAsync(name);
    }
  }
  if (m->OldSceneType == SceneType::Lobby && newSceneType == SceneType::Game) BuildUpManager::UnloadCachedBundle();

  // 5. Unused assets go in the scene phase of this frame.
  co_await engine::NextFrame();
  if (!(m = self.Get())) co_return;

  // 6-7. A kept controller comes back; otherwise the scene is loaded and its controller, made
  // during the load, becomes current.
  {
    auto kept = m->dicAllSceneClass.find(newSceneType);
    if (kept != m->dicAllSceneClass.end() && kept->second) {
      m->CurrentScene = kept->second;
      m->CurrentSceneType = newSceneType;
      kept->second->gameObject()->SetActive(true);
      shown = true;
    } else if (kept != m->dicAllSceneClass.end()) {
      m->dicAllSceneClass.erase(kept);
    }
  }
  if (!shown) {
    // Only a controller made by this load counts: a kept one that was just switched off must
    // not be shown again under the new type.
    before = m->CurrentScene;
    m->CurrentScene.Reset();
    if (newSceneType == SceneType::Loading && !m->isLoadGamePool) pool = LoadAdditive(kGamePoolScene);
  }
  // The predicates capture plain pointers (the frame keeps the operations alive): a shared_ptr
  // captured by a lambda in the co_await operand was released twice under GCC 12.
  if (pool) {
    engine::AsyncOperation* waiting = pool.get();
    co_await engine::Until([waiting] { return waiting->isDone(); });
    if (!(m = self.Get())) co_return;
  }
  if (!shown) {
    if (newSceneType == SceneType::Loading) {
      m->isLoadGamePool = true;
      op = LoadAdditive("Loading");
    } else if (newSceneType == SceneType::Game) {
      op = LoadAdditive("Game");
    } else if (newSceneType == SceneType::Lobby) {
      if (engine::SoundManager* sm = engine::SoundManager::Existing()) sm->StopAllEffects();
      op = LoadAdditive("Lobby");
    } else if (newSceneType == SceneType::LevelTestTool) {
      op = LoadAdditive("LevelTestTool");
    }
  }
  if (op) {
    engine::AsyncOperation* waiting = op.get();
    co_await engine::Until([waiting] { return waiting->isDone(); });
    if (!(m = self.Get())) co_return;
    MakeActive(SceneName(newSceneType));
  }
  if (!shown) {
    if (!m->CurrentScene) {
      engine::Log::Error(std::string("[Scene] the change to ") + TypeName(newSceneType) + " made no scene controller");
      m->CurrentScene = before;
    } else {
      shown = true;
    }
  }

  // 8. The new scene shows.
  if (shown) {
    if (SceneClass* cs = m->CurrentScene.Get()) {
      m->dicAllSceneClass.try_emplace(newSceneType, cs);
      m->CurrentSceneType = newSceneType;
      step = cs->OnSceneShow();
    }
  }
  if (step.valid() && !step.done()) {
    co_await step;
    if (!(m = self.Get())) co_return;
  }

  // 9. The cover out, except on the way into "Loading": its own change takes it away.
  if (newSceneType != SceneType::Loading) {
    if (UISceneLoading* cover = m->sceneChangeLoading.Get()) step = cover->FadeOut();
    if (step.valid() && !step.done()) {
      co_await step;
      if (!(m = self.Get())) co_return;
    }
  }

  // 10.
  m->UnlockInput();
  m->IsLoadingScene = false;
  engine::Log::Info(std::string("[Scene] ") + TypeName(m->CurrentSceneType) + " shown");
}

void SceneControlManager::RemoveCurrentScene() {
  SceneClass* current = CurrentScene.Get();
  if (current) {
    current->OnSceneHideStart();
    current->OnSceneHideEnd();
  }
  if (CurrentSceneType == SceneType::Game) {
    if (engine::Engine* e = engine::Engine::Current()) e->routines().KillAll();
  }
  if (current && current->DontDestroyAtSceneChange) {
    current->gameObject()->SetActive(false);
  } else {
    dicAllSceneClass.erase(CurrentSceneType);
    if (current) engine::GameObject::Destroy(current->gameObject());
  }
  CurrentScene = OldScene;
  CurrentSceneType = OldSceneType;
}

void SceneControlManager::ReloadGameScene() {
  if (!BeginChange("the level scene's reload")) return;
  // Counts as a change from its first step, so nothing else starts during the cover-in.
  IsLoadingScene = true;
  LockInput();
  StartTask(ReloadTask(engine::Ref<SceneControlManager>(this)));
}

engine::Task<> SceneControlManager::ReloadTask(engine::Ref<SceneControlManager> self) {
  SceneControlManager* m = self.Get();
  if (!m) co_return;
  engine::Task<> step;
  CloseEveryPopup();
  if (UISceneLoading* cover = m->sceneChangeLoading.Get())
    step = cover->StartSceneChangeEffect(SceneChangeEffect::Color, {0, 0, 0, 1});
  if (step.valid()) {
    co_await step;
    if (!(m = self.Get())) co_return;
  }
  m->RemoveCurrentScene();
  m->OldScene = m->CurrentScene;
  m->OldSceneType = m->CurrentSceneType;
  // The engine replaces a loaded "Game" scene by the new one, so no second copy stays.
  step = m->LoadSceneAsync(SceneType::Game, SceneChangeEffect::None, kClear);
  co_await step;
}

void SceneControlManager::LoadTitleScene() {
  CurrentSceneType = SceneType::Title;
  if (SceneClass* cs = CurrentScene.Get()) dicAllSceneClass[SceneType::Title] = cs;
  std::string name = "Title";
  if (auto seasonal = SeasonEventData::GetSeasonEventTitleSceneName()) name = *seasonal;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  if (!e->scenes().HasBuilder(name)) {
    engine::Log::Warning("[Scene] no title scene named '" + name + "'; the plain title loads");
    name = "Title";
  }
  // Left by the name it was loaded by (the anniversary title too).
  titleSceneName_ = name;
  auto op = e->scenes().LoadSceneAsync(name, engine::LoadSceneMode::Additive);
  op->OnCompleted([name] { MakeActive(name.c_str()); });
}

void SceneControlManager::SetFirstMapToolSet(SceneClass* mapToolSceneClass) {
  dicAllSceneClass[SceneType::MapTool] = mapToolSceneClass;
  CurrentScene = mapToolSceneClass;
  CurrentSceneType = SceneType::MapTool;
}

}  // namespace oak

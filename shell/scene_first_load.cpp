#include "shell/scene_first_load.h"

#include "buildup/build_up_popups.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "level/level_popup_templates.h"
#include "shell/banner_manager.h"
#include "shell/global_setting.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_game.h"
#include "shell/scene_loading.h"
#include "shell/scene_lobby.h"
#include "shell/scene_title.h"
#include "shell/ui_manager.h"
#include "shell/ui_scene_loading.h"
#include "shop/shop_popup_templates.h"

namespace oak {

namespace {
const bool kResetHook = [] {
  engine::Engine::AddResetHook([] { SceneFirstLoad::startInLevel = false; });
  return true;
}();
}  // namespace

void SceneFirstLoad::RegisterScenes() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  RegisterCommonPopupTemplates();
  RegisterLevelPopupTemplates();
  RegisterShopPopupTemplates();
  RegisterBuildUpPopupTemplates();
  if (!e->scenes().HasBuilder(kSceneName)) e->scenes().Register(kSceneName, [](engine::Scene&) { Build(); });
  SceneTitle::Register();
  SceneLobby::Register();
  SceneLoading::Register();
  SceneGame::Register();
}

void SceneFirstLoad::Build() {
  engine::GameObject* flowGo = engine::GameObject::Create("SceneControlManager");
  auto* flow = flowGo->Add<SceneControlManager>();
  flow->sceneChangeLoading = UISceneLoading::Create(flowGo);

  engine::GameObject::Create("PopupManager")->Add<PopupManager>();
  UIManager::Create();
  BannerManager::Create();

  // The main characters shown by the lobby and by popups.
  engine::GameObject* chars = engine::GameObject::Create("CharPool");
  engine::Pools::Create("CharPool", chars);

  engine::GameObject::Create("SceneFirstLoad")->Add<SceneFirstLoad>();
}

void SceneFirstLoad::Awake() {
  SceneClass::Awake();
  if (SceneControlManager* m = SceneControlManager::Instance()) {
    m->CurrentSceneType = SceneType::FirstLoad;
    m->dicAllSceneClass[SceneType::FirstLoad] = this;
  }
}

void SceneFirstLoad::Start() {
  engine::Time::SetTargetFrameRate(GlobalSetting::FPS);
  SceneControlManager* m = SceneControlManager::Instance();
  if (!m) return;
  if (startInLevel) {
    m->LoadScene(SceneType::Game, SceneChangeEffect::None, {0, 0, 0, 0});
    return;
  }
  m->LoadTitleScene();
}

}  // namespace oak

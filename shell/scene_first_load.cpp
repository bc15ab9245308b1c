/*
 * Registers the scene builders and the popup templates, builds the boot scene's shared managers
 * and runs the start-up sequence. The boot scene's builder creates the managers first and the
 * controller last. The controller's Awake then enters itself in the scene flow, and Start loads
 * the settings and player state, hooks the analytics events and asks the flow for the first
 * change. On the debug start that change can wait in a task until the online start-up is done or
 * its time runs out.
 */
#include "shell/scene_first_load.h"

#include "analytics/zorv_event_manager.h"
#include "buildup/build_up_popups.h"
#include "data/player_data_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "level/level_popup_templates.h"
#include "online/net_request_resume.h"
#include "online/online_services.h"
#include "shell/app_life_cycle_manager.h"
#include "shell/banner_manager.h"
#include "shell/global_setting.h"
#include "shell/popup_manager.h"
#include "shell/popup_setting.h"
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

// Without a running engine nothing is registered, the popup templates included. The boot builder
// is added only while its name is free, so a repeated call keeps the first one.
void SceneFirstLoad::RegisterScenes() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  RegisterCommonPopupTemplates();
  RegisterLevelPopupTemplates();
  RegisterShopPopupTemplates();
  RegisterBuildUpPopupTemplates();
  PopupSetting::RegisterTemplate();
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

  // The controller comes last because its Awake looks up the scene flow made at the top, and its
  // Start looks up the UI manager.
  engine::GameObject::Create("SceneFirstLoad")->Add<SceneFirstLoad>();
}

engine::Task<> SceneFirstLoad::StartLevelAfterTableCheck() {
  // Static, so the reference taken below stays valid while the task is suspended between frames.
  // It is used only when no clock has been set on SceneTitle.
  static SystemLoopClock machineClock;
  LoopClock& wall = SceneTitle::tableWaitClock ? *SceneTitle::tableWaitClock : machineClock;
  const double since = wall.Now();
  while (!OnlineServices::StartUpDone() && wall.Now() - since < SceneTitle::kTableTimeoutSeconds)
    co_await engine::NextFrame();
  // The loop ends either on an answer or on the time limit, so the state is asked again to tell
  // the two apart.
  if (!OnlineServices::StartUpDone())
    engine::Log::Warning("[Server table] no answer to the table check; the level starts on the local tables");
  if (SceneControlManager* m = SceneControlManager::Instance())
    m->LoadScene(SceneType::Game, SceneChangeEffect::None, {0, 0, 0, 0});
}

void SceneFirstLoad::Awake() {
  SceneClass::Awake();
  if (SceneControlManager* m = SceneControlManager::Instance()) {
    // The boot scene is not reached through LoadScene, so it records its own type here. Later
    // changes then start from FirstLoad instead of None.
    m->CurrentSceneType = SceneType::FirstLoad;
    m->dicAllSceneClass[SceneType::FirstLoad] = this;
  }
}

void SceneFirstLoad::Start() {
  PlayerDataManager* player = PlayerDataManager::Instance();
  // An id of 0 counts as no user and is not handed to the analytics.
  if (const int64_t uid = PlayerDataManager::GetUserID(); uid != 0) ZorvEventManager::SetUID(uid);
  engine::Time::SetTargetFrameRate(GlobalSetting::FPS);
  GlobalSetting::LoadConfigData();
  if (!Flags().popupCloseHooked) {
    // Static event: hooked once per run, the boot scene is built once.
    Flags().popupCloseHooked = true;
    Popup::OnCloseEvent().Add([](engine::Ref<Popup> p) {
      if (Popup* popup = p.Get()) ZorvEventManager::OnGlobalPopupCloseEvent(*popup);
    });
  }
  if (UIManager* ui = UIManager::Instance()) ui->HideCoinCurrencyMenuLayer(true);
  if (player) {
    player->happyAnniversarySaveData.Load();
    // A run begins in the player's current episode, whatever episode was being played before.
    player->PlayingEpisodeNo = player->CurrentEpisodeNo;
  }
  if (AppLifeCycleManager* life = AppLifeCycleManager::Instance()) life->Initialize();
  ZorvEventManager::CheckUTC0Time();
  ZorvEventDataManager::StartTickEvent();
  NetRequestResume::Request();
  ZorvEventDataManager::LocalLoginSuccess();
  ZorvEventManager::SendAppEventHistoryStateInfo();
  if (!Flags().pauseHooked) {
    Flags().pauseHooked = true;
    AppLifeCycleManager::onApplicationPause().Add([] { ZorvEventManager::SendAppEventOnApplicationPause(); });
  }
  SceneControlManager* m = SceneControlManager::Instance();
  if (!m) return;
  if (Flags().startInLevel) {
    // The debug start skips the title, so it starts the title's table check itself and gives
    // the server as long as the title would.
    if (OnlineServices::StartUp()) {
      // The task asks for the level change itself once the wait is over. Returning here keeps the
      // direct change below from being requested as well.
      StartTask(StartLevelAfterTableCheck());
      return;
    }
    m->LoadScene(SceneType::Game, SceneChangeEffect::None, {0, 0, 0, 0});
    return;
  }
  m->LoadTitleScene();
}

}  // namespace oak

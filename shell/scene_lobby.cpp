#include "shell/scene_lobby.h"

#include <algorithm>
#include <string>

#include "analytics/zorv_event_manager.h"
#include "data/level_file.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "level/game_main.h"
#include "level/level_scene.h"
#include "level/popup_game_start.h"
#include "online/net_request_user_cs_reward.h"
#include "shell/global_setting.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/scene_backdrop.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_loading.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/ui_nodes.h"
#include "shell/ui_style.h"

namespace oak {

namespace {
constexpr int kBuiltInLevels = 14;
const bool kResetHook = [] {
  engine::Engine::AddResetHook([] { SceneLobby::firstLobby = true; });
  return true;
}();
}  // namespace

void SceneLobby::Register() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || e->scenes().HasBuilder(kSceneName)) return;
  e->scenes().Register(kSceneName, [](engine::Scene&) { Build(); });
}

int SceneLobby::LevelToPlay() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  const int level = p ? p->CurrentLevelNo : 1;
  return std::clamp(level, 1, kBuiltInLevels);
}

void SceneLobby::Build() {
  engine::GameObject* canvas = BuildSkyBackdrop(true);
  auto* controller = engine::GameObject::Create("SceneLobby")->Add<SceneLobby>();
  ui::ButtonParts play = ui::MakeButton(canvas, "Play", ui::ButtonKind::Primary,
                                        "Level " + std::to_string(LevelToPlay()), {0, -470}, {400, 120});
  engine::Ref<SceneLobby> self(controller);
  play.button->onClick.Add([self] {
    if (SceneLobby* l = self.Get()) l->OnPressPlay();
  });
}

void SceneLobby::Start() {
  (void)kResetHook;
  ZorvEventManager::SendAppEventLobbyOpen();
}

engine::Task<> SceneLobby::OnSceneShow() {
  engine::Time::SetTargetFrameRate(GlobalSetting::FPS);
  if (UIManager* ui = UIManager::Instance()) ui->SetCoinCurrencyMenuLayer(false);
  // Back from a lost level: its start popup again.
  if (GameMain::lastGamePlayStatus == LastGamePlayStatus::Failed) {
    GameMain::lastGamePlayStatus = LastGamePlayStatus::NonPlay;
    OpenStartPopup(LevelToPlay());
  }
  co_await engine::NextFrame();
  if (firstLobby) NetRequestUserCSReward::Request(&SceneLobby::WaitNetworkUserCSReward);
  firstLobby = false;
}

void SceneLobby::WaitNetworkUserCSReward(std::optional<ResPacketUserCSReward> reply) {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  auto popupOpen = [] {
    PopupManager* pm = PopupManager::Existing();
    return pm && pm->CurrentPopupType != PopupType::PopupNone;
  };
  auto show = [](const PackageDataUserCSRewardData& n) {
    PopupManager* pm = PopupManager::Instance();
    engine::Ref<PopupRewardItems> popup =
        pm ? pm->Create<PopupRewardItems>(PopupType::PopupRewardItems) : engine::Ref<PopupRewardItems>();
    if (PopupRewardItems* p = popup.Get())
      p->OpenUserCSReward(static_cast<ServerItemIndex>(n.item_idx), n.item_count, n.message);
  };
  ui->StartTask(NetRequestUserCSReward::HandleNotices(std::move(reply), popupOpen, show));
}

void SceneLobby::OnSceneHideEnd() {
  if (UIManager* ui = UIManager::Existing()) ui->HideCoinCurrencyMenuLayer(false);
}

void SceneLobby::OnPressPlay() {
  SceneControlManager* m = SceneControlManager::Instance();
  // A second tap while the change runs starts nothing.
  if (!m || !m->CanStartChange("the play button")) return;
  SoundSFX::Play(SFXIndex::ButtonClick);
  engine::Time::SetTargetFrameRate(GlobalSetting::FPS);
  OpenStartPopup(LevelToPlay());
}

bool SceneLobby::OpenStartPopup(int level) {
  std::shared_ptr<MapData> map = LevelScene::MakeLevel(level);
  if (!map) return false;
  MapData::main = map;
  PopupManager* pm = PopupManager::Instance();
  engine::Ref<PopupGameStart> start;
  if (pm) start = pm->Create<PopupGameStart>(PopupType::PopupGameStart);
  if (PopupGameStart* s = start.Get()) {
    s->Open(level);
    return true;
  }
  // Without the start popup the button goes straight into the level.
  engine::Log::Warning("[Lobby] no level start popup; the level starts at once");
  SceneLoading::GoToNextScene(SceneType::Game, SceneChangeEffect::PaintRoller, AdAccessedBy::Etc);
  return true;
}

}  // namespace oak

#pragma once
// The app shell booted as the program boots it: the boot scene with its managers, then the title.
// Each frame the fixture records what the player would see of a scene change: whether the cover
// shows, how opaque it is, and whether input flows. Popups come from small test templates (a
// yes/no question, a settings stand-in, a plain popup) registered before the boot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/map_data.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/pool/templates.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "level/level_scene.h"
#include "shell/popup_common.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_first_load.h"
#include "shell/scene_loading.h"
#include "shell/ui_manager.h"
#include "shell/ui_scene_loading.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/input_helpers.h"

namespace oaktest {

struct FrameSample {
  bool loading = false;  // a scene change runs
  bool coverShown = false;
  float coverOpacity = 0;
  bool inputFlows = false;
  oak::SceneType scene = oak::SceneType::None;
};

class ShellTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::Reset();
    engine::EventSystem::EnsureExists();
    RegisterTestPopups();
    oak::SceneFirstLoad::RegisterScenes();
    hook_ = eng().AddPhaseHook(engine::EnginePhase::EndOfFrame, [this] { Sample(); });
  }
  void TearDown() override {
    eng().RemovePhaseHook(hook_);
    oak::MapData::main.reset();
    engine::Time::SetTimeScale(1);
    EngineTest::TearDown();
  }

  static void RegisterTestPopups() {
    using T = oak::PopupType;
    engine::Templates::Register(oak::PopupManager::kPopupListTemplate, [](engine::GameObject& root) {
      auto* list = root.Add<oak::PopupList>();
      const std::pair<T, const char*> entries[] = {{T::PopupCommonYesNo, "ShellTestYesNo"},
                                                   {T::PopupSetting, "ShellTestPopup"},
                                                   {T::PopupCommonInfo, "ShellTestPopup"},
                                                   {T::PopupEpisodeDialog, "ShellTestPopup"},
                                                   {T::PopupRewardItems, "ShellTestPopup"}};
      for (auto& [type, name] : entries) {
        list->listPopupType.push_back(type);
        list->listPopupObject.push_back(name);
      }
    });
    auto body = [](engine::GameObject& root, oak::Popup* p) {
      engine::EnsureRectTransform(&root);
      engine::GameObject* view = engine::CreateUIObject("MainView", &root);
      static_cast<engine::RectTransform*>(view->transform())->SetSizeDelta({400, 300});
      view->Add<engine::Image>();
      p->MainView = view;
    };
    engine::Templates::Register("ShellTestPopup",
                                [body](engine::GameObject& root) { body(root, root.Add<oak::Popup>()); });
    engine::Templates::Register("ShellTestYesNo",
                                [body](engine::GameObject& root) { body(root, root.Add<oak::PopupCommonYesNo>()); });
  }

  // Boots and waits for the title.
  void Boot() {
    eng().scenes().LoadSceneAsync(oak::SceneFirstLoad::kSceneName);
    ASSERT_TRUE(RunUntil([this] { return flow() && flow()->CurrentSceneType == oak::SceneType::Title; }, 2));
    RunFrames(2);
  }
  // Boots and goes to the lobby.
  void BootToLobby() {
    Boot();
    flow()->LoadScene(oak::SceneType::Lobby, oak::SceneChangeEffect::Color, {0, 0, 0, 0});
    ASSERT_TRUE(WaitForScene(oak::SceneType::Lobby));
  }
  // The lobby, then a level through "Loading".
  void BootToLevel(int gid = 1) {
    BootToLobby();
    ASSERT_TRUE(oak::LevelScene::LoadBuiltInLevelAsMain(gid));
    oak::SceneLoading::GoToNextScene(oak::SceneType::Game, oak::SceneChangeEffect::PaintRoller, oak::AdAccessedBy::Etc);
    ASSERT_TRUE(WaitForScene(oak::SceneType::Game));
  }
  // Until `type` is current and no change runs.
  bool WaitForScene(oak::SceneType type, double maxSeconds = 10) {
    return RunUntil([this, type] { return flow()->CurrentSceneType == type && !flow()->IsLoadingScene; }, maxSeconds);
  }

  oak::SceneControlManager* flow() { return oak::SceneControlManager::Existing(); }
  oak::UISceneLoading* cover() { return flow() ? flow()->sceneChangeLoading.Get() : nullptr; }
  oak::UIManager* ui() { return oak::UIManager::Existing(); }
  oak::PopupManager* popups() { return oak::PopupManager::Existing(); }
  static bool InputFlows() {
    engine::EventSystem* es = engine::EventSystem::current();
    return es && es->isActive();
  }
  static int LoadedScenesNamed(const std::string& name) {
    int n = 0;
    for (engine::Scene* s : engine::Engine::Current()->scenes().loadedScenes()) n += s->name() == name ? 1 : 0;
    return n;
  }

  // From the state now, before the next change starts.
  void StartRecording() {
    samples.clear();
    recording_ = true;
    Sample();
  }
  // Times the cover came up and went away in the recorded frames.
  int CoverRises() const { return Edges(true); }
  int CoverFalls() const { return Edges(false); }

  std::vector<FrameSample> samples;

 private:
  void Sample() {
    if (!recording_) return;
    FrameSample s;
    oak::SceneControlManager* m = oak::SceneControlManager::Existing();
    s.loading = m && m->IsLoadingScene;
    s.scene = m ? m->CurrentSceneType : oak::SceneType::None;
    if (oak::UISceneLoading* c = m ? m->sceneChangeLoading.Get() : nullptr) {
      s.coverShown = c->IsShown();
      s.coverOpacity = c->Opacity();
    }
    s.inputFlows = InputFlows();
    samples.push_back(s);
  }
  int Edges(bool up) const {
    int n = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
      if (up && !samples[i - 1].coverShown && samples[i].coverShown) ++n;
      if (!up && samples[i - 1].coverShown && !samples[i].coverShown) ++n;
    }
    return n;
  }
  int hook_ = 0;
  bool recording_ = false;
};

}  // namespace oaktest

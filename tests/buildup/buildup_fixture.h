#pragma once
// The lobby with its city, booted as the program boots it. Helpers build through the manager the
// way the player's drop and Apply do, and answer dialogs by skipping them.
#include <cstdlib>
#include <string>

#include "buildup/build_button_event.h"
#include "buildup/build_up_manager.h"
#include "buildup/popup_dialog.h"
#include "buildup/ui_episode_select_object_menu.h"
#include "data/player_data_manager.h"
#include "engine/core/screen.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_first_load.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace oaktest {

class BuildUpTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::Reset();
    engine::EventSystem::EnsureExists();
    oak::SceneFirstLoad::RegisterScenes();
    engine::Presentation::Install();
  }
  static oak::SceneControlManager* flow() { return oak::SceneControlManager::Existing(); }
  bool WaitForScene(oak::SceneType type, double maxSeconds = 10) {
    return RunUntil([type] { return flow() && flow()->CurrentSceneType == type && !flow()->IsLoadingScene; },
                    maxSeconds);
  }
  void BootToLobby() {
    eng().scenes().LoadSceneAsync(oak::SceneFirstLoad::kSceneName);
    ASSERT_TRUE(WaitForScene(oak::SceneType::Title, 3));
    RunFrames(2);
    flow()->LoadScene(oak::SceneType::Lobby, oak::SceneChangeEffect::Color, {0, 0, 0, 0});
    ASSERT_TRUE(WaitForScene(oak::SceneType::Lobby));
  }
  static oak::PlayerDataManager& Player() { return *oak::PlayerDataManager::Instance(); }
  static oak::BuildUpManager* City() { return oak::BuildUpManager::Existing(); }
  // The lobby with its city loaded and every opening dialog closed.
  void ToCity() {
    BootToLobby();
    ASSERT_TRUE(RunUntil([] { return City() && City()->episodePrefab.Get() && !City()->IsLoadingEpisode(); }, 5));
    SkipDialogs();
  }
  // The top popup, when it is the story dialog.
  static oak::PopupDialog* Dialog() {
    oak::PopupManager* pm = oak::PopupManager::Existing();
    if (!pm || pm->listOpenedPopupObject.empty()) return nullptr;
    oak::Popup* top = pm->listOpenedPopupObject.back().Get();
    return dynamic_cast<oak::PopupDialog*>(top);
  }
  // Skips dialogs (and waits out what their close starts) until none is left.
  void SkipDialogs(int rounds = 6) {
    for (int i = 0; i < rounds; ++i) {
      RunFrames(90);
      oak::PopupDialog* d = Dialog();
      if (!d) {
        RunFrames(330);  // a blueprint reveal runs about 5 s
        if (!Dialog()) return;
        continue;
      }
      d->OnPressSkipButton();
      RunFrames(120);
    }
  }
  // A first build or a new variant as the player makes it: the drop (or a touch on the built
  // object), the variant, Apply.
  bool Build(int objectIndex, int variant = 1) {
    oak::BuildUpManager* m = City();
    if (!m) return false;
    const bool built = m->dicUserEpisodeData[objectIndex] != 0;
    if (built) {
      m->OnPressObject(objectIndex);
    } else {
      oak::BuildButtonEvent* b = m->GetBuildButton(objectIndex);
      if (!b || !b->OnDrop()) return false;
      RunFrames(30);
    }
    if (objectIndex == 0 && !built) {
      RunFrames(90);
      return m->dicUserEpisodeData[0] != 0;
    }
    oak::UIEpisodeSelectObjectMenu* menu = m->episodeSelectObjectMenu.Get();
    if (!menu || !menu->IsShow()) return false;
    menu->OnToggleObject(variant);
    menu->OnPressApply();
    RunFrames(30);
    return m->dicUserEpisodeData[objectIndex] == variant;
  }
  std::string Shoot(const std::string& name) {
    std::string path = dir_.str() + "/" + name;
    EXPECT_TRUE(engine::RenderSystem::Screenshot(path));
    if (const char* keep = std::getenv("OAK_SHOT_DIR"))
      engine::RenderSystem::Screenshot(std::string(keep) + "/" + name);
    return path;
  }
  TempDir dir_;
};

}  // namespace oaktest

// A new player's first minutes in the app as main() composes it: the title, the lobby's intro
// dialogs and blueprint, the tutorial hand, and the site cleared with the hammer, all through the
// window's input path. Nothing on the way may log a warning.
#include <gtest/gtest.h>

#include "buildup/animate_episode.h"
#include "buildup/build_button_event.h"
#include "buildup/build_up_manager.h"
#include "buildup/popup_dialog.h"
#include "data/server_data_table.h"
#include "engine/core/time.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "tests/support/app_fixture.h"
#include "tests/support/input_helpers.h"

namespace {

class FirstBuildApp : public oaktest::AppTest {
 protected:
  static oak::BuildUpManager* City() { return oak::BuildUpManager::Existing(); }
  static engine::Vector2 Centre(engine::GameObject* go) {
    engine::Vector3 c[4];
    static_cast<engine::RectTransform*>(go->transform())->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  static oak::PopupDialog* Dialog() {
    oak::PopupManager* pm = oak::PopupManager::Existing();
    if (!pm || pm->listOpenedPopupObject.empty()) return nullptr;
    return dynamic_cast<oak::PopupDialog*>(pm->listOpenedPopupObject.back().Get());
  }
  // Taps through open dialogs (a tap finishes a line, the next advances) until `done` holds.
  bool TapDialogsUntil(const std::function<bool()>& done, double seconds) {
    return RunUntil(
        [&] {
          if (Dialog() && engine::Time::frameCount() % 20 == 0) oaktest::Tap({360, 640});
          return done();
        },
        seconds);
  }
  void Draw() { ASSERT_TRUE(engine::RenderSystem::Screenshot(dataDir().str() + "/shot.png")); }
};

TEST_F(FirstBuildApp, FromTheTitleToTheClearedSiteNothingWarns) {
  StartApp();
  ASSERT_TRUE(RunUntil(
      [] {
        auto* scm = oak::SceneControlManager::Instance();
        return scm && scm->CurrentSceneType == oak::SceneType::Lobby && !scm->IsLoadingScene;
      },
      30));
  ASSERT_TRUE(RunUntil([] { return City() && City()->episodePrefab.Get() && !City()->IsLoadingEpisode(); }, 5));
  Draw();

  // The intro (dialog, blueprint, dialog) ends on the hand pointing at the site's button.
  ASSERT_TRUE(TapDialogsUntil(
      [] {
        oak::BuildUpManager* m = City();
        engine::GameObject* hand = m ? m->ObjTutorials[0].Get() : nullptr;
        return m && m->isActiveTutorial && hand && hand->activeInHierarchy() && !Dialog();
      },
      60));
  Draw();
  oak::BuildButtonEvent* site = City()->GetBuildButton(0);
  ASSERT_TRUE(site && site->ObjStep1.Get());
  // The line asks for the hammer, and the hammer is what the button holds.
  bool asksForTheHammer = false;
  for (const oak::PacketDataSpecDialog& r : oak::ServerDataTable::Instance()->m_listTableEpisodeDialog)
    asksForTheHammer |= r.episode == 1 && r.object_idx == -1 && r.en.find("hammer") != std::string::npos;
  EXPECT_TRUE(asksForTheHammer);
  EXPECT_EQ(site->ImageIcon.Get()->sprite(), "icon_booster_hammer");
  EXPECT_EQ(site->ImageIcon2.Get()->sprite(), "icon_booster_hammer");
  oaktest::Tap(Centre(site->ObjStep1.Get()));
  RunFrames(60);
  ASSERT_TRUE(site->opened);
  Draw();
  oaktest::Drag(Centre(site->ObjDragIcon.Get()), Centre(site->ObjTarget.Get()), 12);
  ASSERT_TRUE(RunUntil([] { return City()->dicUserEpisodeData[0] == 1; }, 3)) << "the site is cleared";
  Draw();
  // The site's dialog, and what its close opens.
  TapDialogsUntil([] { return false; }, 12);
  Draw();

  // The lobby's blueprint button turns the city over to its blueprint and back.
  oak::SceneLobby* lobby = engine::GameObject::FindFirstActive<oak::SceneLobby>();
  ASSERT_TRUE(lobby && lobby->ObjBlueprintButton.Get());
  oak::PopupManager::Instance()->CloseAllPopup(false);
  RunFrames(30);
  oaktest::Tap(Centre(lobby->ObjBlueprintButton.Get()->Find("Button")));
  RunFrames(2);
  ASSERT_TRUE(engine::GameObject::FindFirstActive<oak::AnimateEpisodeBlueprint>()) << "the reveal runs";
  RunFrames(60);
  Draw();
  ASSERT_TRUE(RunUntil([] { return !engine::GameObject::FindFirstActive<oak::AnimateEpisodeBlueprint>(); }, 8));

  EXPECT_EQ(LogLines(engine::LogType::Warning), std::vector<std::string>{});
}

}  // namespace

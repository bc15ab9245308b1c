// The popups' shade in the app as main() composes it: once the last popup has gone, the shade
// fading out lets the player's next tap reach the lobby.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "level/popup_game_start.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "tests/support/app_fixture.h"
#include "tests/support/input_helpers.h"

namespace {

using oak::PopupType;

class PopupBackdropApp : public oaktest::AppTest {
 protected:
  static engine::Vector2 Centre(engine::GameObject* go) {
    engine::Vector3 c[4];
    static_cast<engine::RectTransform*>(go->transform())->GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  }
};

TEST_F(PopupBackdropApp, ATapRightAfterAPopupClosesReachesTheLobby) {
  StartApp();
  ASSERT_TRUE(RunUntil(
      [] {
        auto* scm = oak::SceneControlManager::Instance();
        return scm && scm->CurrentSceneType == oak::SceneType::Lobby && !scm->IsLoadingScene;
      },
      30));
  RunFrames(30);
  oak::PopupManager& pm = *oak::PopupManager::Instance();
  pm.CloseAllPopup(false);
  RunFrames(40);
  auto* lobby = engine::GameObject::FindFirstActive<oak::SceneLobby>();
  ASSERT_TRUE(lobby && lobby->ObjSettingsButton && lobby->ObjPlayButton);

  // The settings, opened and closed by the player.
  engine::GameObject* settings = lobby->ObjSettingsButton->Find("Button");
  oaktest::Tap(Centre(settings ? settings : lobby->ObjSettingsButton.Get()));
  ASSERT_TRUE(RunUntil([&] { return pm.CurrentPopupType == PopupType::PopupSetting; }, 3));
  RunFrames(60);
  oaktest::Back();
  ASSERT_TRUE(RunUntil([&] { return pm.CurrentPopupType == PopupType::PopupNone; }, 3));
  ASSERT_TRUE(pm.ObjBackBlocking->activeSelf()) << "the shade is still fading";

  // The next tap, while the shade fades, is the lobby's.
  oaktest::Tap(Centre(lobby->ObjPlayButton.Get()));
  RunFrames(2);
  EXPECT_EQ(pm.CurrentPopupType, PopupType::PopupGameStart) << "the play button took the tap";
}

}  // namespace

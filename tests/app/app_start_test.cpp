// The program as main() composes it, started headless from a fresh data folder.
#include <gtest/gtest.h>

#include "shell/scene_control_manager.h"
#include "tests/support/app_fixture.h"

namespace {

class AppStartTest : public oaktest::AppTest {};

TEST_F(AppStartTest, AFreshStartReachesTheLobby) {
  StartApp();
  ASSERT_TRUE(RunUntil(
      [] {
        auto* scm = oak::SceneControlManager::Instance();
        return scm && scm->CurrentSceneType == oak::SceneType::Lobby && !scm->IsLoadingScene;
      },
      30));
}

}  // namespace

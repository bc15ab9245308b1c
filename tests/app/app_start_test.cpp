// The program as main() composes it, started headless from a fresh data folder.
#include <gtest/gtest.h>

#include "engine/platform/http.h"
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

namespace {

// Offline, the default, makes no request: the HTTP client's library stays out of the process
// (it and the libraries it brings cost the start); the first request loads it.
TEST_F(AppStartTest, AnOfflineStartNeverLoadsTheHttpLibraryAndARequestDoes) {
  if (engine::HttpLibraryLoaded()) GTEST_SKIP() << "an earlier test of this process loaded it";
  StartApp();
  ASSERT_TRUE(RunUntil(
      [] {
        auto* scm = oak::SceneControlManager::Instance();
        return scm && scm->CurrentSceneType == oak::SceneType::Lobby && !scm->IsLoadingScene;
      },
      30));
  RunFrames(120);
  EXPECT_FALSE(engine::HttpLibraryLoaded());
  bool answered = false;
  engine::HttpRequest r = engine::HttpRequest::Get("http://127.0.0.1:9/");
  r.limits.connectTimeoutSeconds = 1;
  r.limits.timeoutSeconds = 1;
  engine::HttpClient::Current()->Send(r, [&](const engine::HttpResponse&) { answered = true; });
  EXPECT_TRUE(engine::HttpLibraryLoaded());
  ASSERT_TRUE(RunUntil([&] { return answered; }, 5));
  EXPECT_FALSE(LogContains("could not be loaded"));
}

}  // namespace

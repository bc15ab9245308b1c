// The level start popup's winning-streak box, opened by a tap on the lobby's play button in the
// app as main() composes it: the box slides in and plays "Clear" for a streak still running and
// "Fail" right after one was lost, and nothing when there is no streak to show.
#include <gtest/gtest.h>

#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/game_object.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/render/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "level/popup_game_start.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "tests/support/app_fixture.h"
#include "tests/support/input_helpers.h"

namespace {

class StartPopupStreakApp : public oaktest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartApp();
    ASSERT_TRUE(RunUntil(
        [] {
          auto* scm = oak::SceneControlManager::Instance();
          return scm && scm->CurrentSceneType == oak::SceneType::Lobby && !scm->IsLoadingScene;
        },
        30));
    RunFrames(30);
    oak::ServerDataTable* t = oak::ServerDataTable::Instance();
    ASSERT_TRUE(t);
    t->WinningStreakEventEnabled = true;
    t->WinningStreakEventStartLevel = 1;
  }
  void TearDown() override {
    oak::PopupGameStart::prevWinningStreakCount = 0;
    AppTest::TearDown();
  }
  static void TapCentre(engine::GameObject* go) {
    ASSERT_TRUE(go);
    engine::Vector3 c[4];
    static_cast<engine::RectTransform*>(go->transform())->GetWorldCorners(c);
    oaktest::Tap({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
  }
  // The lobby's own play button, with nothing over the lobby.
  oak::PopupGameStart* OpenFromTheLobby() {
    oak::PopupManager::Instance()->CloseAllPopup(false);
    RunFrames(40);
    auto* lobby = engine::GameObject::FindFirstActive<oak::SceneLobby>();
    EXPECT_TRUE(lobby && lobby->ObjPlayButton);
    if (!lobby || !lobby->ObjPlayButton) return nullptr;
    TapCentre(lobby->ObjPlayButton.Get());
    RunFrames(2);
    return engine::GameObject::FindFirstActive<oak::PopupGameStart>();
  }
};

TEST_F(StartPopupStreakApp, TheBoxPlaysClearOrFailAsItSlidesIn) {
  struct Case {
    const char* name;
    int count, prev;
    const char* state;  // the animator's state once the box is in
    int lit;            // reward slots with their check shown
  };
  for (const Case c : {Case{"a streak of two", 2, 1, "Clear", 2}, Case{"a streak of three just lost", 0, 3, "Fail", 0},
                       Case{"no streak", 0, 0, "Idle", 0}}) {
    SCOPED_TRACE(c.name);
    oak::PlayerDataManager::Existing()->winningStreakCount = c.count;
    oak::PopupGameStart::prevWinningStreakCount = c.prev;
    oak::PopupGameStart* start = OpenFromTheLobby();
    ASSERT_TRUE(start);
    engine::Animator* a = start->AnimatorWinningStreak.Get();
    ASSERT_TRUE(a) << "the box has its animator";
    engine::Image* box = start->ObjWinningStreak->Get<engine::Image>();
    ASSERT_TRUE(box);
    RunFrames(12);  // 0.2 s: the box waits to slide
    EXPECT_FALSE(start->ObjWinningStreak->activeSelf());
    EXPECT_EQ(a->currentStateName(), "Idle");
    bool played = false;
    bool tinted = false;
    const engine::Color rest = box->color();
    for (int f = 0; f < 30; ++f) {  // the slide starts at 0.4 s
      RunFrames(1);
      played |= a->currentStateName() == c.state;
      tinted |= box->color().r != rest.r || box->color().b != rest.b;
    }
    EXPECT_TRUE(start->ObjWinningStreak->activeSelf());
    EXPECT_TRUE(played) << c.state;
    EXPECT_EQ(tinted, std::string(c.state) != "Idle") << "the box shows its mood";
    RunFrames(90);  // the slots' checks come at 0.6 s and 1.05 s
    int lit = 0;
    for (auto& slot : start->ObjWinningStreakRewardItems) lit += slot->Find("icon_check")->activeSelf() ? 1 : 0;
    EXPECT_EQ(lit, c.lit);
    EXPECT_EQ(a->currentStateName(), "Idle") << "the mood is played once";
    start->OnEventClose();
    RunFrames(40);
  }
}

// Once a lost streak has been shown, a play press makes the next box plain again.
TEST_F(StartPopupStreakApp, APlayPressForgetsTheLostStreak) {
  oak::PlayerDataManager::Existing()->winningStreakCount = 0;
  oak::PopupGameStart::prevWinningStreakCount = 3;
  oak::PopupGameStart* start = OpenFromTheLobby();
  ASSERT_TRUE(start);
  RunFrames(60);
  EXPECT_EQ(start->winningStreakTrigger, "Fail");
  start->OnEventOK();
  RunFrames(30);
  EXPECT_EQ(oak::PopupGameStart::prevWinningStreakCount, 0);
}

}  // namespace

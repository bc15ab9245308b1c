// The goal obstacles' idle animations in the whole level scene: queued from the level's goals,
// played once the board has rested for a second, stopped by a swap, a booster or the result.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/animation_controller.h"
#include "board/animation_gingerman_under_tile.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/pool/templates.h"
#include "engine/render/animator.h"
#include "engine/render/animator_controller.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_orientation_variable.h"
#include "pieces/booster.h"
#include "pieces/crow.h"
#include "shop/shop_popup_templates.h"
#include "tests/level/level_flow_fixture.h"
#include "tests/support/input_helpers.h"

namespace {
using namespace oak;
using AC = AnimationController;
using T = IdleAnimationType;

class IdleAnimation : public oaktest::LevelFlowTest {
 protected:
  void SetUp() override {
    LevelFlowTest::SetUp();
    realSpecials = true;
    beforeContent = [] { RegisterShopPopupTemplates(); };
    Fresh();
    Player().CurrentLevelNo = 30;  // boosters open
  }
  // Generators on top, a crow at (4, 3) away from the columns the bottom-row match clears;
  // (0, 0) with (1, 0) lines up three reds.
  bool Start(const std::string& collect, int moves = 20) {
    oaktest::LevelSpec s{
        oaktest::LevelRows(
            {"R:G R:G R:G R:G R:G", "N4 N5 N4 N5 O4", "N5 N4 N5 N4 N5", "N4 N5 N4 N5 N4", "N1 N2 N1 N1 N3"}, false),
        GoalTarget::Score, moves, collect};
    if (!StartLevel(s)) return false;
    RunFrames(5);
    if (CurrentType() == PopupType::PopupLiteTutorial) {
      Current()->OnEventClose();
      RunFrames(30);
    }
    return WaitForInput();
  }
  Crow* TheCrow() const {
    std::vector<Crow*> crows;
    bm()->slotGroup->GetAllInChildren<Crow>(crows);
    return crows.size() == 1 ? crows[0] : nullptr;
  }
  static std::string StateOf(Crow* c) {
    engine::Animator* a = c ? c->gameObject()->Get<engine::Animator>() : nullptr;
    return a ? a->currentStateName() : "";
  }
  // Runs until the crow plays its idle; the consecutive frames the board had rested by then
  // (-1 when it never played within maxFrames).
  int RestFramesBeforeIdle(int maxFrames) {
    int rest = 0;
    for (int f = 0; f < maxFrames; ++f) {
      RunFrames(1);
      rest = AC::BoardAtRest() ? rest + 1 : 0;
      if (StateOf(TheCrow()) == "IdleOnce") return rest;
    }
    return -1;
  }
  static bool Armed() { return CPanelGameUI::Instance()->isPlayingBoosterItem; }
};

TEST_F(IdleAnimation, EachGoalQueuesItsEntryAndTwoPausesAndALevelStartsAfresh) {
  struct Case {
    const char* name;
    std::vector<CollectBlockType> goals;
    std::vector<std::pair<T, float>> queue;  // kind and seconds
    int objects;                             // of the played entry
  };
  using C = CollectBlockType;
  const Case cases[] = {
      {"crow", {C::Crow}, {{T::Crow, 10.767f}, {T::Pause, 3}, {T::Pause, 3}}, 5},
      {"gingerman, twice", {C::RescueGingerMan}, {{T::GingermanUnderTile, 4}, {T::Pause, 3}, {T::Pause, 3}}, 5},
      {"jail, twice", {C::ChocolateJail}, {{T::ChocolateJail, 3}, {T::Pause, 3}, {T::Pause, 3}}, 5},
      {"rescue friend", {C::RescueFriend}, {{T::RescueFriend, 4}, {T::Pause, 3}, {T::Pause, 3}}, 5},
      {"magical crow", {C::MagicalCrow}, {{T::MagicalCrow, 11.15f}, {T::Pause, 3}, {T::Pause, 3}}, 5},
      {"a colour and a crow",
       {C::NormalRed, C::Crow},
       {{T::Pause, 3}, {T::Pause, 3}, {T::Crow, 10.767f}, {T::Pause, 3}, {T::Pause, 3}},
       5},
      {"no goal obstacle", {C::NormalRed, C::Jelly}, {{T::Pause, 3}, {T::Pause, 3}, {T::Pause, 3}, {T::Pause, 3}}, -1},
  };
  AC* ac = AC::Instance();
  ASSERT_NE(ac, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Twice, as two levels would: the second queue is the same, not the two laid end to end.
    for (int level = 0; level < 2; ++level) {
      ac->RegistGoalAnimation(c.goals);
      ASSERT_EQ(ac->animationQueueGoal.size(), c.queue.size());
      for (size_t i = 0; i < c.queue.size(); ++i) {
        const AC::Entry& e = ac->animationQueueGoal[i];
        EXPECT_EQ(e.first, c.queue[i].first) << i;
        EXPECT_NEAR(e.second->time, c.queue[i].second, 1e-4) << i;
        if (e.first != T::Pause) { EXPECT_EQ(e.second->numOfAniObj, c.objects); }
      }
    }
  }
  // The kinds that animate on their own, and a goal obstacle that does not.
  for (T t : {T::ColorHVBomb, T::SimpleBomb, T::SmallCandy, T::Rainbow, T::Chameleon, T::BoardLine, T::Chip2x2})
    EXPECT_TRUE(ac->IsRegistedLoopAnimation(t)) << static_cast<int>(t);
  EXPECT_FALSE(ac->IsRegistedLoopAnimation(T::Crow));
  EXPECT_FALSE(ac->IsRegistedLoopAnimation(T::Pause));
}

TEST_F(IdleAnimation, TheCrowStandsStillAndPlaysOnlyAfterTheBoardHasRestedASecond) {
  ASSERT_TRUE(Start("O4:1,N5:40"));
  ASSERT_NE(TheCrow(), nullptr);
  // The level's goals were queued as the HUD was set: the colour's two pauses, the crow and its two.
  ASSERT_EQ(AC::Instance()->animationQueueGoal.size(), 5u);
  EXPECT_EQ(AC::Instance()->animationQueueGoal[2].first, T::Crow);
  // Its template loops a stir; the start hook stills it until the controller plays it.
  EXPECT_EQ(StateOf(TheCrow()), "NoMotion");
  // The colour's two pauses come first (6 s), so it plays after the rest and those pauses (the
  // board may have rested a little before it took input).
  const int first = RestFramesBeforeIdle(60 * 10);
  ASSERT_GE(first, 0) << "the crow never played";
  EXPECT_GE(first, 6 * 60);
  // After a swap the board resolves; the cycle waits for a fresh second of rest.
  PlayMatch();
  const int again = RestFramesBeforeIdle(60 * 20);
  ASSERT_GE(again, 0) << "the crow never played again";
  EXPECT_GE(again, 60 + 6 * 60 - 2);
  EXPECT_LE(again, 60 + 6 * 60 + 20);
}

TEST_F(IdleAnimation, ASwapOrABoosterStopsThePlayingIdleAndALevelResultEndsThem) {
  enum class Stop { Swap, Hammer };
  for (Stop how : {Stop::Swap, Stop::Hammer}) {
    SCOPED_TRACE(how == Stop::Swap ? "swap" : "hammer");
    Fresh();
    Player().CurrentLevelNo = 30;
    Player().UpdateBoosterData(BoosterType::Hammer, 2);
    ASSERT_TRUE(Start("O4:1"));
    ASSERT_GE(RestFramesBeforeIdle(240), 0);
    RunFrames(6);
    ASSERT_EQ(StateOf(TheCrow()), "IdleOnce") << "the stir lasts more than a tenth of a second";
    const int event = gm()->turn.eventCount;
    if (how == Stop::Swap) {
      oaktest::Drag(ScreenOf(0, 0), ScreenOf(1, 0), 4);
    } else {
      CPanelGameUI::Instance()->varPortrait->BoosterButton(BoosterType::Hammer)->OnPress();
      RunFrames(12);
      ASSERT_TRUE(Armed());
      oaktest::Tap(ScreenOf(0, 2));
    }
    ASSERT_TRUE(RunUntil([&] { return gm()->turn.eventCount != event; }, 2));
    RunFrames(1);
    EXPECT_EQ(StateOf(TheCrow()), "NoMotion") << "stopped at once";
    EXPECT_EQ(AC::Instance()->playingCount(), 0u);
    ASSERT_TRUE(WaitForInput());
  }
  // One move left: the match uses it and the crow is still on the board, so the level is lost.
  Fresh();
  ASSERT_TRUE(Start("O4:1", 1));
  ASSERT_GE(RestFramesBeforeIdle(240), 0);
  PlayMatch();
  ASSERT_TRUE(WaitForPopup(PopupType::PopupGameOver, 15));
  ASSERT_TRUE(gm()->life.isGameResult);
  EXPECT_EQ(RestFramesBeforeIdle(60 * 15), -1) << "nothing plays once the result is known";
}

// A gingerman entry of two plays over four figures: each figure's second start waits longer
// than its first because the four share the entry's count.
class GingermanStarts : public oaktest::LevelTest {};

TEST_F(GingermanStarts, FourFiguresStartApartTheirSecondStartsWaitLongerAndATurnedOneKeepsStill) {
  auto ctrl = std::make_shared<engine::AnimatorController>("TestGingerman");
  ctrl->State("NoMotion", 1, true)
      .State("Stir", 0.05f, false, "NoMotion")
      .State("Rotation_90", 1, true)
      .OnTrigger("", "SetIdle", "Stir")
      .OnTrigger("", "Turn", "Rotation_90");
  engine::AnimatorController::Register(ctrl);
  std::vector<engine::Ref<AnimationGingermanUnderTile>> figures;
  std::vector<std::vector<int>> starts(4);
  for (size_t i = 0; i < 4; ++i) {
    engine::GameObject* go = engine::GameObject::Create("figure");
    go->Add<engine::Animator>()->SetController("TestGingerman");
    figures.emplace_back(go->Add<AnimationGingermanUnderTile>());
    go->Get<engine::Animator>()->stateChanged().Add([&starts, i](const std::string& s) {
      if (s == "Stir") starts[i].push_back(engine::Time::frameCount());
    });
  }
  RunFrames(1);
  auto prop = std::make_shared<AnimationProperty>();
  prop->numOfAni = 2;
  prop->numOfAniObj = 5;
  for (auto& f : figures) f->PlayIdleAnimation(T::GingermanUnderTile, prop);
  const int t0 = engine::Time::frameCount();
  RunFrames(90);
  // 0.1, 0.2, 0.3, 0.4 s; then 0.5 to 0.8 s after those (a frame or two for the trigger).
  const double first[4] = {0.1, 0.2, 0.3, 0.4}, second[4] = {0.6, 0.8, 1.0, 1.2};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(starts[i].size(), 2u);
    EXPECT_NEAR((starts[i][0] - t0) / 60.0, first[i], 2.5 / 60);
    EXPECT_NEAR((starts[i][1] - t0) / 60.0, second[i], 2.5 / 60);
  }
  EXPECT_EQ(prop->aniCount, 8);
  // An entry for every figure stirs them at once, except one lying turned.
  figures[0]->gameObject()->Get<engine::Animator>()->SetTrigger("Turn");
  RunFrames(2);
  auto all = std::make_shared<AnimationProperty>();
  for (auto& f : figures) f->PlayIdleAnimation(T::GingermanUnderTile, all);
  RunFrames(3);
  EXPECT_EQ(starts[0].size(), 2u) << "the turned figure keeps still";
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(starts[i].size(), 3u) << i;
}

}  // namespace

// The small animation and effect components screens and popups carry.
#include "shell/ui_effects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "shell/sound_sfx.h"
#include "tests/support/engine_fixture.h"

using engine::Vector3;

namespace {

class UiEffectsTest : public oaktest::EngineTest {};

// A punch swings from the start towards the target, overshoots back past the start and settles
// where it began, so the target sets only direction and strength.
TEST_F(UiEffectsTest, PunchesSpringAroundTheirStartAndEndOnIt) {
  struct Case {
    const char* what;
    Vector3 start, to;
    bool scale;
  };
  const Case cases[] = {{"position to itself", {10, 20, 0}, {10, 20, 0}, false},
                        {"position up", {0, 0, 0}, {0, 50, 0}, false},
                        {"scale x and y", {1, 1, 1}, {1.2f, 1.2f, 1}, true},
                        {"scale to itself", {1, 1, 1}, {1, 1, 1}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::GameObject* go = engine::GameObject::Create("punched");
    if (c.scale)
      go->transform()->SetLocalScale(c.start);
    else
      go->transform()->SetLocalPosition(c.start);
    // Reads whichever property this case animates, so the checks below serve both tweens.
    auto read = [&] { return c.scale ? go->transform()->localScale() : go->transform()->localPosition(); };
    if (c.scale)
      oak::TweenPunchScale::Begin(go, 1.0f, c.to);
    else
      oak::TweenPunchPosition::Begin(go, 1.0f, c.to);
    float maxDev = 0, minY = 1e9f, maxY = -1e9f;
    // 70 frames are about 1.17 s, so the 1 s tween has finished before its end value is read.
    for (int i = 0; i < 70; ++i) {
      RunFrames(1);
      Vector3 v = read();
      maxDev = std::max({maxDev, std::fabs(v.x - c.start.x), std::fabs(v.y - c.start.y)});
      minY = std::min(minY, v.y - c.start.y);
      maxY = std::max(maxY, v.y - c.start.y);
      EXPECT_NEAR(v.z, c.start.z, 1e-6f) << "an axis without a gap stays";
    }
    Vector3 end = read();
    EXPECT_NEAR(end.x, c.start.x, 1e-5f);
    EXPECT_NEAR(end.y, c.start.y, 1e-5f);
    // Measured on y, the axis that moves in both cases with a distance. For the 50 unit case the
    // swing must pass 15 above and 2.5 below the start, and never stray beyond 50.5.
    float gap = std::fabs(c.to.y - c.start.y);
    if (gap == 0) {
      EXPECT_EQ(maxDev, 0) << "no distance, no movement";
    } else {
      EXPECT_GT(maxY, gap * 0.3f) << "swings towards the target";
      EXPECT_LT(minY, -gap * 0.05f) << "and back past the start";
      EXPECT_LE(maxDev, gap * 1.01f);
    }
    engine::GameObject::Destroy(go);
  }
  // A duration of 0 applies the end state and leaves the tween off.
  engine::GameObject* go = engine::GameObject::Create("instant");
  auto* t = oak::TweenPunchPosition::Begin(go, 0, {5, 5, 0});
  EXPECT_FALSE(t->enabled());
  // The end state of a punch is its start, so the position stays 0 although the target was 5.
  EXPECT_EQ(go->transform()->localPosition().x, 0);
  // The distance is still worked out, as target minus start, even though nothing is played.
  EXPECT_EQ(t->vecGap.x, 5);
}

TEST_F(UiEffectsTest, PunchAmplitudeFollowsTheSignOfTheTarget) {
  // The amplitude is exactly 0 at both ends, so a punch starts and stops without a jump.
  EXPECT_EQ(oak::PunchAmplitude(0, 10, 10, 0, 0.3f, 0), 0);
  EXPECT_EQ(oak::PunchAmplitude(1, 10, 10, 0, 0.3f, 0), 0);
  float f = 0.05f;
  // A sine with period 0.3 under a decay that halves every 0.1. At 0.05 this is 0.707 * sin(60
  // degrees), about 0.612, so a target of 10 gives about 6.12.
  float wave = std::pow(2.0f, -10 * f) * std::sin(f * 6.28318530718f / 0.3f);
  EXPECT_NEAR(oak::PunchAmplitude(f, 10, 10, 0, 0.3f, 0), wave * 10, 1e-5f);
  EXPECT_NEAR(oak::PunchAmplitude(f, 10, -10, 0, 0.3f, 0), -wave * 10, 1e-5f) << "a negative target flips it";
  EXPECT_EQ(oak::PunchAmplitude(f, 10, 0, 7, 0.3f, 0), 7) << "a zero target keeps the last amplitude";
}

// Dragging starts the sound loop, and its pace follows the speed of the view. Both expected counts
// fit a wait of 100 divided by the speed: 0.25 s at 400 and 1 s at 100.
TEST_F(UiEffectsTest, TheScrollSoundPlaysFasterTheFasterTheViewMoves) {
  engine::GameObject* go = engine::CreateUIObject("list");
  auto* sr = go->Add<engine::ScrollRect>();
  auto* player = go->Add<oak::PlayScrollSound>();
  RunFrames(1);
  // Nothing assigned this field; the component found the scroll view on its own object.
  ASSERT_TRUE(player->scrollRect);
  engine::PointerEventData e;
  sr->onBeginDrag.Invoke(e);
  sr->SetVelocity({0, 0.6f});
  RunFrames(60);
  auto plays = [&] { return player->playCount; };
  EXPECT_EQ(plays(), 0) << "below 1 unit a second: silent";
  for (int i = 0; i < 60; ++i) {
    // The negative velocity also shows that the direction of scrolling does not matter.
    sr->SetVelocity({0, -400});  // kept up against the view's own deceleration
    RunFrames(1);
  }
  EXPECT_NEAR(plays(), 4, 1) << "every 0.25 s";
  sr->onBeginDrag.Invoke(e);  // a new drag replaces the running loop
  for (int i = 0; i < 60; ++i) {
    sr->SetVelocity({0, 100});
    RunFrames(1);
  }
  // Four plays from the fast second plus one from the slow one. The tolerance allows for where the
  // waits fall within the frames.
  EXPECT_NEAR(plays(), 4 + 1, 1) << "every second at 100";
}

TEST_F(UiEffectsTest, EffectsScaleToTheScreenAndParticlesGoAfterTheirLifetime) {
  EXPECT_NEAR(oak::UIEffectScaler::ScaleFor(640, 960), 1.0f, 1e-6f);
  // The result matches the screen's width-to-height ratio divided by that of 640 x 960: 0.4615 /
  // 0.6667 = 0.6923.
  EXPECT_NEAR(oak::UIEffectScaler::ScaleFor(1080, 2340), 0.6923f, 1e-3f);
  engine::Screen::SetSize(1080, 2340);
  engine::GameObject* root = engine::GameObject::Create("fx");
  // Kept inactive while it is built, so the particle settings and sorting fields are set before
  // activation puts the components to work.
  root->SetActive(false);
  engine::GameObject* child = engine::GameObject::Create("ps", root);
  auto* ps = child->Add<engine::ParticleSystem>();
  ps->SetDuration(1);
  ps->SetStartLifetime(0.5f);
  root->Add<oak::UIEffectScaler>();
  auto* fx = child->Add<oak::ParticleEffect>();
  fx->sortingLayer = "GameEffect";
  fx->sortingOrder = 7;
  root->SetActive(true);
  EXPECT_NEAR(child->transform()->localScale().x, 0.6923f, 1e-3f);
  RunFrames(2);
  EXPECT_EQ(ps->sortingOrder(), 7);
  // This reference turns false once the object is destroyed, where a raw pointer would dangle.
  engine::Ref<engine::GameObject> ref(child);
  // The effect lives for its duration plus the start lifetime, 1 + 0.5 s or 90 frames. With the
  // two frames above this makes 87, still alive; ten more make 97, past the end.
  RunFrames(85);  // 1.5 s
  EXPECT_TRUE(ref);
  RunFrames(10);
  EXPECT_FALSE(ref);
  // The screen size is shared state, so the override must not reach later tests.
  engine::Screen::Reset();
}

// Highlighting puts a copy of the object inside the blocker at the same world position, shows the
// arrow and fades the blocker in after the delay. Switching it off removes the copy and hides both
// again.
TEST_F(UiEffectsTest, TheTutorialHighlightCopiesItsObjectAndFadesTheBlockerIn) {
  engine::GameObject* canvas = engine::CreateUIObject("UI");
  canvas->Add<engine::Canvas>();
  engine::GameObject* button = engine::CreateUIObject("PlayButton", canvas);
  button->transform()->SetPosition({300, 200, 0});
  engine::GameObject* arrow = engine::CreateUIObject("Arrow", canvas);
  arrow->SetActive(false);
  engine::GameObject* blockerGo = engine::CreateUIObject("Blocker", canvas);
  auto* blocker = blockerGo->Add<engine::Image>();
  // An existing child makes the sibling index check below meaningful: the copy must be inserted
  // first, not appended.
  engine::CreateUIObject("Other", blockerGo);
  blockerGo->SetActive(false);
  auto* tut = canvas->Add<oak::RunUITotorial>();
  tut->ImageTutorialBlocker = blocker;
  tut->ObjTutorials = {button};
  tut->ObjArrows = {arrow};
  // Off with nothing shown: only the blocker and the arrow are hidden.
  tut->SetTutorial(0, false, 0);
  EXPECT_FALSE(blockerGo->activeSelf());
  EXPECT_FALSE(oak::RunUITotorial::IsActiveTutorial);
  tut->SetTutorial(0, true, 0.1f);
  EXPECT_TRUE(oak::RunUITotorial::IsActiveTutorial);
  ASSERT_TRUE(tut->objActivatedTutorial);
  engine::GameObject* copy = tut->objActivatedTutorial.Get();
  EXPECT_EQ(copy->name(), "PlayButton");
  EXPECT_EQ(copy->parent(), blockerGo);
  EXPECT_EQ(copy->GetSiblingIndex(), 0);
  EXPECT_NEAR(copy->transform()->position().x, 300, 1e-3f);
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_EQ(blocker->color().a, 0);
  // Six frames are the 0.1 s delay, during which the blocker stays fully transparent.
  RunFrames(6);
  EXPECT_NEAR(blocker->color().a, 0, 1e-6f) << "waits its delay";
  RunFrames(30);
  EXPECT_NEAR(blocker->color().a, 0.72f, 1e-4f);
  tut->SetTutorial(0, false, 0);
  RunFrames(1);
  EXPECT_FALSE(tut->objActivatedTutorial);
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_FALSE(blockerGo->activeSelf());
  // A static flag outlives the objects of this test, so it is cleared for the next one.
  oak::RunUITotorial::IsActiveTutorial = false;
}

// The button shows one of two child objects instead of tinting or swapping a sprite, so its
// built-in transition must be None. The swap happens within SetInteractable; no frame is needed.
TEST_F(UiEffectsTest, ObjectLookButtonsSwapOnNormalAndDisabledOnly) {
  engine::EventSystem::EnsureExists();
  engine::GameObject* go = engine::CreateUIObject("button");
  engine::GameObject* normal = engine::CreateUIObject("normal", go);
  engine::GameObject* disabled = engine::CreateUIObject("disabled", go);
  auto* b = go->Add<oak::ButtonActiveGameobject>();
  b->ObjNormalState = normal;
  b->ObjDisabledState = disabled;
  RunFrames(1);
  EXPECT_EQ(b->transition(), engine::SelectableTransition::None);
  b->SetInteractable(false);
  EXPECT_FALSE(normal->activeSelf());
  EXPECT_TRUE(disabled->activeSelf());
  b->SetInteractable(true);
  EXPECT_TRUE(normal->activeSelf());
  EXPECT_FALSE(disabled->activeSelf());
}

TEST_F(UiEffectsTest, TheLoopRestartsItsTweenAfterEachDelayAndTheCloseButtonComesIn) {
  engine::GameObject* go = engine::CreateUIObject("bounce");
  auto* t = go->Add<engine::TweenScale>();
  t->from = {0, 0, 0};
  t->to = {1, 1, 1};
  t->duration = 0.1f;
  int finished = 0;
  t->onFinished.Add([&] { ++finished; });
  go->Add<oak::TweenLoopAnimation>()->delay = 0.5f;
  // 75 frames are 1.25 s. The plays end at about 0.1, 0.6 and 1.1 s, and the next restart would
  // come only at 1.5 s.
  RunFrames(75);  // plays at 0, restarts at 0.5 s and 1.0 s, each 0.1 s long
  EXPECT_EQ(finished, 3) << "the first play and two restarts";

  engine::GameObject* close = engine::CreateUIObject("close");
  auto* rt = static_cast<engine::RectTransform*>(close->transform());
  // Set before the component is added, because this is the resting place the button has to return
  // to.
  rt->SetAnchoredPosition({200, 300});
  close->Add<oak::AnimatePopupCloseButton>();
  RunFrames(1);
  EXPECT_LT(rt->anchoredPosition().y, 0) << "starts from its mirrored height";
  // Another 30 frames, 0.5 s, are enough for the button to arrive at its original height.
  RunFrames(30);
  EXPECT_NEAR(rt->anchoredPosition().y, 300, 1e-3f);
  EXPECT_NEAR(rt->anchoredPosition().x, 200, 1e-3f);
}

}  // namespace

// Stand-ins that only keep timing and a visible change: particles, lines and trails, animator,
// legacy animation clips and the skeletal animation.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/animation.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/page_curl.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/skeleton_animation.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;

class RenderEffectsTest : public oaktest::EngineTest {
 protected:
  // Add can start the system by play on awake before these settings are in, so tests that time a
  // run from its beginning call Restart after configuring it.
  ParticleSystem* Particles(bool loop, float duration, float lifetime) {
    GameObject* go = GameObject::Create("fx");
    auto* ps = go->Add<ParticleSystem>();
    ps->SetLoop(loop);
    ps->SetDuration(duration);
    ps->SetStartLifetime(lifetime);
    ps->SetEmissionRate(20);
    return ps;
  }
  // Seconds of 1/60 frames until pred holds.
  double SecondsUntil(const std::function<bool()>& pred, double max = 10) {
    double t0 = engine::Time::timeAsDouble();
    // A timeout gives -1, which no elapsed time can equal, so the callers' range checks fail
    // instead of accepting it.
    if (!RunUntil(pred, max)) return -1;
    return engine::Time::timeAsDouble() - t0;
  }
  // On the 720 x 1280 screen the world origin lands at draw pixel (360, 640), and draw y grows
  // downwards.
  engine::Camera* Cam() {
    GameObject* go = GameObject::Create("cam");
    go->transform()->SetPosition({0, 0, -10});
    auto* c = go->Add<engine::Camera>();
    c->SetOrthographicSize(6.4f);  // 100 px per unit
    return c;
  }
  // Building into it again replaces the earlier commands: the line test sees one command, then
  // two, not three.
  engine::RenderFrame frame_;
};

TEST_F(RenderEffectsTest, OneShotParticlesPlayForDurationPlusLifetime) {
  struct Case {
    float delay, duration, lifetime;
  };
  // The middle case lasts 0.5 + 0.4 + 1 = 1.9 s: the delay, the emission, then the life of the
  // last particle.
  for (const Case c : {Case{0, 1, 0.5f}, Case{0.5f, 0.4f, 1}, Case{0, 0.2f, 0.2f}}) {
    SCOPED_TRACE(c.duration);
    ParticleSystem* ps = Particles(false, c.duration, c.lifetime);
    ps->SetStartDelay(c.delay);
    ps->Restart();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(ps->totalTime(), c.delay + c.duration + c.lifetime, 1e-5f);
    double t = SecondsUntil([&] { return !ps->isPlaying(); });
    // The end is only seen at whole frames, so the match allows two and a half of them.
    EXPECT_NEAR(t, ps->totalTime(), 2.5 / 60);
    EXPECT_EQ(ps->particleCount(), 0);
    GameObject::Destroy(ps->gameObject());
  }
}

TEST_F(RenderEffectsTest, ParticleDelayEmissionAndLooping) {
  ParticleSystem* ps = Particles(true, 0.5f, 0.4f);
  ps->SetStartDelay(0.3f);
  // Twenty particles a second living 0.4 s would keep about 8 alive, so a cap of 5 really takes
  // effect.
  ps->SetMaxParticles(5);
  ps->Restart();
  RunFrames(15);  // 0.25 s: still in the delay
  EXPECT_EQ(ps->particleCount(), 0);
  // This brings the run to 45 frames or 0.75 s, well past the 0.3 s delay.
  RunFrames(30);
  EXPECT_GT(ps->particleCount(), 0);
  RunFrames(300);
  EXPECT_TRUE(ps->isPlaying());       // looping
  EXPECT_LE(ps->particleCount(), 5);  // capped
  // The time is the place within the current cycle, not the total: it stays under 0.5 after almost
  // six seconds.
  EXPECT_LT(ps->time(), 0.5f);
}

TEST_F(RenderEffectsTest, StopClearRestartAndActivity) {
  ParticleSystem* ps = Particles(true, 1, 0.5f);
  RunFrames(20);
  ASSERT_TRUE(ps->isPlaying());  // play on awake
  ASSERT_GT(ps->particleCount(), 0);

  ps->Stop();  // emitting stops, particles live out their time
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  double t = SecondsUntil([&] { return !ps->isPlaying(); });
  EXPECT_GT(t, 0);
  // The youngest particle was emitted just before Stop and lives 0.5 s; the extra frame is for
  // noticing the end.
  EXPECT_LE(t, 0.5 + 1.0 / 60);

  ps->Play();
  RunFrames(20);
  ps->Clear();  // particles gone, still emitting
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isPlaying());
  float before = ps->time();
  ps->Play();  // playing again changes nothing
  EXPECT_EQ(ps->time(), before);
  ps->Restart();
  // Restart rewinds a playing system, where Play leaves its time alone.
  EXPECT_EQ(ps->time(), 0);
  ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  // Clearing along with the stop leaves no particles to wait for, so playing ends at once, unlike
  // after the plain Stop above.
  EXPECT_FALSE(ps->isPlaying());

  ps->Play();
  RunFrames(10);
  // Deactivation takes effect without a frame being run: the particles are gone by the next line.
  ps->gameObject()->SetActive(false);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);

  auto* idle = GameObject::Create("idle")->Add<ParticleSystem>();
  // The flag changes only after Add, so the object is switched off, which ends any playing, and on
  // again to show that enabling it does not start the system.
  idle->SetPlayOnAwake(false);
  idle->gameObject()->SetActive(false);
  idle->gameObject()->SetActive(true);
  RunFrames(10);
  EXPECT_FALSE(idle->isPlaying());
}

TEST_F(RenderEffectsTest, PlayAndStopReachChildSystemsOnRequest) {
  ParticleSystem* parent = Particles(true, 1, 1);
  parent->SetPlayOnAwake(false);
  GameObject* child = GameObject::Create("child", parent->gameObject());
  auto* sub = child->Add<ParticleSystem>();
  // Stopped before a frame has run, the child has no particles to live out and counts as not
  // playing straight away.
  sub->Stop();
  parent->Stop();
  // With false the call stays on the parent; the default further down reaches the child too. Stop
  // takes the same switch as its first argument, which is why the child keeps emitting at the end.
  parent->Play(false);
  EXPECT_FALSE(sub->isPlaying());
  parent->Play();
  EXPECT_TRUE(sub->isPlaying());
  parent->Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(sub->isEmitting());
}

TEST_F(RenderEffectsTest, ParticlesHoldAtTimeScaleZeroUnlessUnscaled) {
  ParticleSystem* scaled = Particles(false, 0.5f, 0.2f);
  ParticleSystem* unscaled = Particles(false, 0.5f, 0.2f);
  unscaled->SetUseUnscaledTime(true);
  engine::Time::SetTimeScale(0);
  // Sixty frames are one second of unscaled time, more than the 0.5 + 0.2 = 0.7 s the one-shot
  // needs, while the scaled system does not move at all.
  RunFrames(60);
  EXPECT_TRUE(scaled->isPlaying());
  EXPECT_EQ(scaled->time(), 0);
  EXPECT_FALSE(unscaled->isPlaying());
  // The time scale is global to the engine, so it goes back to 1 before the test ends.
  engine::Time::SetTimeScale(1);
}

TEST_F(RenderEffectsTest, ParticlesDrawAsSpritesWithTheirSorting) {
  Cam();
  ParticleSystem* ps = Particles(true, 1, 1);
  ps->SetSortingLayerName("GameEffect");
  ps->SetSortingOrder(3);
  auto* under = GameObject::Create("under")->Add<engine::SpriteRenderer>("chip_0");
  under->SetSortingOrder(1000);  // a higher order on a lower layer still draws first
  RunFrames(30);
  ASSERT_GT(ps->particleCount(), 0);
  engine::RenderSystem::BuildScreenFrame(frame_);
  const auto& cmds = frame_.list().commands();
  // One command for each live particle, plus one for the sprite underneath.
  ASSERT_EQ(static_cast<int>(cmds.size()), ps->particleCount() + 1);
  EXPECT_EQ(cmds[0].sprite, "chip_0");
  EXPECT_EQ(cmds[1].sprite, "particle");
  float faintest = 1;
  // Index 0 is the sprite, so the search starts at 1. After 30 frames the oldest particles are
  // about half way through their one second of life.
  for (size_t i = 1; i < cmds.size(); ++i) faintest = std::min(faintest, cmds[i].color.a);
  EXPECT_LT(faintest, 0.8f);  // fading with age
}

TEST_F(RenderEffectsTest, LineRendererEmitsWidthsAndColoursInPixels) {
  Cam();
  auto* line = GameObject::Create("bolt")->Add<engine::LineRenderer>();
  line->SetPositionCount(3);
  line->SetPosition(0, {-1, 0, 0});
  line->SetPosition(1, {0, 1, 0});
  line->SetPosition(2, {1, 0, 0});
  line->SetPosition(7, {9, 9, 9});  // ignored
  // Reading past the last point gives a zero vector, so the write above left nothing behind.
  EXPECT_EQ(line->GetPosition(7), (engine::Vector3{}));
  line->SetWidth(0.1f);
  engine::RenderSystem::BuildScreenFrame(frame_);
  // A line in a single colour goes out as one command holding its three points.
  ASSERT_EQ(frame_.list().size(), 1u);
  const auto& c = frame_.list().commands()[0];
  EXPECT_EQ(c.kind, engine::DrawCommand::Kind::Line);
  ASSERT_EQ(c.pointCount, 3);
  // At 100 pixels per unit a width of 0.1 is 10 pixels, and the middle point, one unit up, sits at
  // y = 640 - 100 = 540.
  EXPECT_NEAR(c.lineWidth, 10, 1e-3f);
  EXPECT_NEAR(c.points[1].x, 360, 1e-3f);
  EXPECT_NEAR(c.points[1].y, 540, 1e-3f);

  // Local space follows the object; a colour ramp splits into segments.
  line->SetUseWorldSpace(false);
  line->transform()->SetPosition({1, 0, 0});
  line->SetColors({1, 1, 1, 1}, {1, 0, 0, 1});
  engine::RenderSystem::BuildScreenFrame(frame_);
  // Three points make two segments, each with its own colour. The object at x = 1 moves the first
  // local point from -1 to world 0, which is pixel 360.
  ASSERT_EQ(frame_.list().size(), 2u);
  EXPECT_NEAR(frame_.list().commands()[0].points[0].x, 360, 1e-3f);
  EXPECT_GT(frame_.list().commands()[0].color.g, frame_.list().commands()[1].color.g);
}

TEST_F(RenderEffectsTest, TrailKeepsPointsForItsTimeAndClearsAtZero) {
  auto* trail = GameObject::Create("trail")->Add<engine::TrailRenderer>();
  trail->SetTime(0.5f);
  RunFrames(1);
  for (int i = 0; i < 30; ++i) {
    trail->transform()->SetPosition({i * 0.1f, 0, 0});
    RunFrames(1);
  }
  int moving = trail->pointCount();
  EXPECT_GE(moving, 25);  // the last half second of a 0.5 s window at 60 fps
  EXPECT_LE(moving, 32);
  // Forty frames are about 0.67 s, longer than the 0.5 s window.
  RunFrames(40);  // standing still: the old points expire
  EXPECT_LE(trail->pointCount(), 1);

  for (int i = 0; i < 10; ++i) {
    trail->transform()->SetPosition({0, i * 0.1f, 0});
    RunFrames(1);
  }
  EXPECT_GT(trail->pointCount(), 5);
  trail->SetTime(0);  // a teleport: no streak across the board
  // Setting the time to 0 empties the trail without waiting for a frame, and while it stays 0
  // movement records nothing.
  EXPECT_EQ(trail->pointCount(), 0);
  trail->transform()->SetPosition({5, 5, 0});
  RunFrames(1);
  EXPECT_EQ(trail->pointCount(), 0);
  trail->SetTime(0.5f);
  RunFrames(1);
  // Recording starts afresh at the new place: a single point, with nothing joining it to the old
  // position.
  EXPECT_EQ(trail->pointCount(), 1);
}

// Runs an animator over a small state table and watches a sprite on a child object, so a visible
// change has to travel from the animator's object down to the renderers below it.
class AnimatorTest : public RenderEffectsTest {
 protected:
  void SetUp() override {
    RenderEffectsTest::SetUp();
    auto c = std::make_shared<engine::AnimatorController>("TestChip");
    // Row order matters: from Idle the Clear trigger is listed before isHint, so it wins when both
    // could fire. Click goes back to Idle after its 0.5 s, while Clear names no follower and
    // therefore stays at its end.
    c->State("Idle", 1, true)
        .State("Click", 0.5f, false, "Idle", {1, 1, 1, 1}, 0.2f)
        .State("Hint", 0.8f, true, {}, {1, 1, 0, 1})
        .State("Clear", 0.4f)
        .OnTrigger("", "setClick", "Click")
        .OnTrigger("Idle", "Clear", "Clear")
        .OnBool("Idle", "isHint", true, "Hint")
        .OnBool("Hint", "isHint", false, "Idle");
    // Registration comes before SetController, which looks the controller up by name.
    engine::AnimatorController::Register(c);
    go_ = GameObject::Create("chip");
    sprite_ = GameObject::Create("pic", go_)->Add<engine::SpriteRenderer>("chip_0");
    anim_ = go_->Add<engine::Animator>();
    anim_->SetController("TestChip");
  }
  GameObject* go_ = nullptr;
  engine::SpriteRenderer* sprite_ = nullptr;
  engine::Animator* anim_ = nullptr;
};

TEST_F(AnimatorTest, TriggersAndBoolsMoveThroughTheStateTable) {
  EXPECT_TRUE(anim_->HasController());
  EXPECT_EQ(anim_->currentStateName(), "Idle");
  anim_->SetTrigger("setClick");
  RunFrames(1);
  EXPECT_EQ(anim_->currentStateName(), "Click");
  EXPECT_FLOAT_EQ(anim_->currentClipLength(), 0.5f);
  RunFrames(15);  // mid clip: the pulse shows on the renderers below
  EXPECT_GT(sprite_->animationScale(), 1.15f);
  double back = SecondsUntil([&] { return anim_->IsInState("Idle"); });
  // The clip was 0.25 s in after 15 frames, so the other half of its 0.5 s remains.
  EXPECT_NEAR(back, 0.25, 2.0 / 60);
  EXPECT_FLOAT_EQ(sprite_->animationScale(), 1);

  anim_->SetBool("isHint", true);
  RunFrames(1);
  EXPECT_EQ(anim_->currentStateName(), "Hint");
  // At 24 frames, or 0.4 s, Hint is half way through its 0.8 s loop, where its yellow tint has
  // taken much of the blue away.
  RunFrames(24);  // the tint shows
  EXPECT_LT(sprite_->animationTint().b, 0.5f);
  anim_->SetBool("isHint", false);
  RunFrames(1);
  EXPECT_EQ(anim_->currentStateName(), "Idle");

  // A trigger waits for a transition that uses it, unless reset first.
  anim_->SetTrigger("Clear");
  anim_->ResetTrigger("Clear");
  RunFrames(2);
  EXPECT_EQ(anim_->currentStateName(), "Idle");
  // The bool must hold before jumping to Hint, or the Hint row for isHint false would lead
  // straight back to Idle.
  anim_->SetBool("isHint", true);
  anim_->Play("Hint");
  anim_->SetTrigger("Clear");  // no transition from Hint: stays pending
  RunFrames(2);
  EXPECT_EQ(anim_->currentStateName(), "Hint");
  anim_->Play("Idle");  // the pending trigger's transition comes first in the table
  RunFrames(1);
  EXPECT_EQ(anim_->currentStateName(), "Clear");
  // A non-looping state with no follower holds its end.
  RunFrames(60);
  EXPECT_EQ(anim_->currentStateName(), "Clear");
  // Clear lasts 0.4 s and a full second has passed, so without the hold the normalised time would
  // be about 2.5.
  EXPECT_NEAR(anim_->GetCurrentAnimatorStateInfo(0).normalizedTime, 1, 1e-5f);
}

TEST_F(AnimatorTest, UnknownNamesAreIgnored) {
  anim_->SetTrigger("Paint");
  anim_->SetBool("nope", true);
  anim_->Play("PiggyBank");
  anim_->Play("Click", 1);  // only layer 0 exists
  RunFrames(2);
  // Calls with unknown names or a missing layer leave the animator where it was, and a bool that
  // was never declared reads as false.
  EXPECT_EQ(anim_->currentStateName(), "Idle");
  EXPECT_FALSE(anim_->GetBool("nope"));
  EXPECT_TRUE(anim_->HasState(0, "Click"));
  EXPECT_FALSE(anim_->HasState(1, "Click"));
  EXPECT_FALSE(anim_->HasState(0, "PiggyBank"));
  EXPECT_TRUE(anim_->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  auto* bare = GameObject::Create("bare")->Add<engine::Animator>();
  bare->SetController("NoSuchController");
  EXPECT_FALSE(bare->HasController());
  // With no controller the same calls do nothing, and the state name stays empty.
  bare->SetTrigger("setClick");
  bare->Play("Idle");
  RunFrames(1);
  EXPECT_EQ(bare->currentStateName(), "");
  EXPECT_TRUE(LogContains("no controller named 'NoSuchController'"));
}

TEST_F(AnimatorTest, SwitchingTheAnimatorOffRestoresTheLook) {
  for (bool viaObject : {false, true}) {
    SCOPED_TRACE(viaObject);
    // Starting at normalised time 0.5 puts the pulse near its peak, so the return to scale 1 is a
    // visible change.
    anim_->Play("Click", 0, 0.5f);
    RunFrames(1);
    ASSERT_GT(sprite_->animationScale(), 1.1f);
    if (viaObject)
      go_->SetActive(false);
    else
      anim_->SetEnabled(false);
    // No frame runs between switching off and this check: the disabling itself must restore the
    // look.
    EXPECT_FLOAT_EQ(sprite_->animationScale(), 1);
    // Both switches are turned on again whichever was used, so the second round starts from a
    // working animator.
    go_->SetActive(true);
    anim_->SetEnabled(true);
  }
}

TEST_F(RenderEffectsTest, LegacyClipsPlaySampleAndEnd) {
  GameObject* panel = GameObject::Create("panel");
  auto* anim = panel->Add<engine::Animation>();
  engine::AnimationClip show;
  show.name = "Show";
  show.length = 0.3f;
  show.animateScale = true;
  show.scaleFrom = {0, 0, 1};
  show.scaleTo = {1, 1, 1};
  anim->AddClip(show);
  // The copy keeps the length and the scale flag, so only the name and direction have to change.
  engine::AnimationClip hide = show;
  hide.name = "Hide";
  hide.scaleFrom = {1, 1, 1};
  hide.scaleTo = {0, 0, 1};
  anim->AddClip(hide);
  // Otherwise a clip would start by itself and mix with the runs started by hand below.
  anim->SetPlayAutomatically(false);
  std::vector<std::string> ended;
  anim->clipEnded().Add([&](const std::string& n) { ended.push_back(n); });

  EXPECT_TRUE(anim->Play("Show"));
  EXPECT_TRUE(anim->IsPlaying("Show"));
  EXPECT_FALSE(anim->IsPlaying("Hide"));
  double t = SecondsUntil([&] { return !anim->isPlaying(); });
  EXPECT_NEAR(t, 0.3, 1.5 / 60);
  // The end pose stays on the transform after the clip stops, and it is exactly scaleTo.
  EXPECT_EQ(panel->transform()->localScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_EQ(ended, (std::vector<std::string>{"Show"}));

  anim->Play("Show");
  anim->CrossFade("Hide", 0.2f);
  // The new clip counts as the playing one from the call itself, not from the end of the 0.2 s
  // fade.
  EXPECT_TRUE(anim->IsPlaying("Hide"));
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->Play("Missing"));
  EXPECT_TRUE(LogContains("no clip named 'Missing'"));

  // Stepping a clip by hand: the end event once per crossing of the end.
  ended.clear();
  anim->Sample("Show", 0.15f);
  // 0.15 of 0.3 s is half way, so the scale between 0 and 1 is 0.5.
  EXPECT_NEAR(panel->transform()->localScale().x, 0.5f, 1e-4f);
  anim->Sample("Show", 0.3f);
  anim->Sample("Show", 5);
  // Sampling at 0.3 crosses the end and reports it; sampling at 5 begins beyond the end and adds
  // nothing.
  EXPECT_EQ(ended.size(), 1u);
  // Going back to 0 arms the end event again, so the next sample at 0.3 reports a second time.
  anim->Sample("Show", 0);
  anim->Sample("Show", 0.3f);
  EXPECT_EQ(ended.size(), 2u);
}

TEST_F(RenderEffectsTest, FadeClipEndingInADestroy) {
  GameObject* bolt = GameObject::Create("bolt");
  auto* sr = bolt->Add<engine::SpriteRenderer>("spark");
  auto* anim = bolt->Add<engine::Animation>();
  engine::AnimationClip fade;
  fade.name = "LightningFadeOut";
  fade.length = 0.2f;
  fade.animateAlpha = true;
  fade.alphaFrom = 1;
  fade.alphaTo = 0;
  fade.endMessage = "OnFadeEnd";
  anim->AddClip(fade);
  bolt->SetMessageHandler("OnFadeEnd", [bolt] { GameObject::Destroy(bolt); });
  // The Ref turns false once the object is destroyed; the raw pointer could not tell, so nothing
  // below reads through bolt.
  engine::Ref<GameObject> ref(bolt);
  RunFrames(7);  // plays automatically from its first frame
  ASSERT_TRUE(ref);
  // Seven frames are about 0.117 s of the 0.2 s fade, which leaves an alpha near 0.4, well inside
  // both limits.
  EXPECT_LT(sr->animationTint().a, 0.7f);
  EXPECT_GT(sr->animationTint().a, 0.2f);
  EXPECT_TRUE(RunUntil([&] { return !ref; }, 1));
}

TEST_F(RenderEffectsTest, SkeletonShowsOneSpritePerExpression) {
  GameObject* hero = GameObject::Create("hero");
  auto* skel = hero->Add<engine::SkeletonAnimation>("char");
  auto* sr = hero->Get<engine::SpriteRenderer>();
  ASSERT_NE(sr, nullptr);  // made on awake
  EXPECT_EQ(sr->spriteName(), "char_Normal");
  // This sets how long the expression lasts, so the queued Idle takes over after 0.5 s.
  skel->SetAnimationDuration("Smile01", 0.5f);
  std::vector<std::string> done;
  skel->complete().Add([&](int track, const std::string& n) { done.push_back(std::to_string(track) + n); });

  ASSERT_NE(skel->SetAnimation(0, "Smile01", false), nullptr);
  EXPECT_EQ(skel->currentAnimationName(), "Smile01");
  EXPECT_EQ(sr->spriteName(), "char_Smile01");
  skel->AddAnimation(0, "Idle", true);
  double t = SecondsUntil([&] { return skel->currentAnimationName() == "Idle"; });
  EXPECT_NEAR(t, 0.5, 1.5 / 60);
  // The entry joins track 0 and the name. Smile01 has finished once, and the looping Idle has not
  // reported yet.
  EXPECT_EQ(done, (std::vector<std::string>{"0Smile01"}));
  EXPECT_EQ(sr->spriteName(), "char_Idle");
  EXPECT_TRUE(skel->GetCurrent(0)->loop);
  RunFrames(15);
  EXPECT_NE(sr->animationScale(), 1.0f);  // breathing while it loops

  skel->SetAnimation(0, "Dance", true);  // no such picture: the neutral face
  EXPECT_EQ(sr->spriteName(), "char_Normal");
  // The requested name is kept even though the picture shown is the neutral one.
  EXPECT_EQ(skel->currentAnimationName(), "Dance");
  // Track 9 is not accepted, and the null result tells the caller so.
  EXPECT_EQ(skel->SetAnimation(9, "Idle", true), nullptr);
  skel->ClearTrack(0);
  EXPECT_EQ(skel->currentAnimationName(), "");
}

TEST_F(RenderEffectsTest, PageCurlTakesItsTimeThenSwapsTheCameras) {
  engine::Camera* a = Cam();
  engine::Camera* b = Cam();
  b->SetEnabled(false);
  bool done = false;
  // The coroutine reaches a, b and done through this lambda object, so the lambda and those locals
  // must outlive the task; a temporary lambda would leave it reading dead captures.
  auto run = [&]() -> engine::Task<> {
    co_await engine::PageCurl::Run(a, b);
    done = true;
  };
  eng().routines().Start(run());
  // Start runs the routine up to its first wait, so the transition already counts before a frame
  // has passed.
  EXPECT_EQ(engine::PageCurl::running(), 1);
  RunFrames(60);  // one second in: nothing swapped yet
  EXPECT_FALSE(done);
  EXPECT_TRUE(a->enabled());
  EXPECT_FALSE(b->enabled());
  // The 60 frames already run are the leading 1; the whole transition takes 1.4 s.
  double t = 1 + SecondsUntil([&] { return done; }, 2);
  EXPECT_NEAR(t, 1.4, 1.5 / 60);
  EXPECT_FALSE(a->enabled());
  EXPECT_TRUE(b->enabled());
  EXPECT_EQ(engine::PageCurl::running(), 0);

  // A stopped transition leaves nothing behind.
  size_t sources = engine::DrawSource::All().size();
  eng().routines().Start(engine::PageCurl::Run(b, a));
  RunFrames(5);
  eng().routines().KillAll();
  RunFrames(1);
  EXPECT_EQ(engine::PageCurl::running(), 0);
  // The transition was killed about 0.08 s in, so it has to take out of the shared list whatever
  // it had added for drawing.
  EXPECT_EQ(engine::DrawSource::All().size(), sources);
}

TEST_F(RenderEffectsTest, PageCurlShowsTheOldPicturePeelingOffTheNewOne) {
  // In this format the bytes lie in memory as red, green, blue, alpha on either byte order, which
  // the pixel reader below relies on.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  engine::RenderSystem render(engine::SdlRenderer::ForSurface(surface));
  engine::Camera* a = Cam();
  a->SetBackgroundColor({1, 0, 0, 1});
  engine::Camera* b = Cam();
  b->SetBackgroundColor({0, 0, 1, 1});
  b->SetEnabled(false);
  RunFrames(1);
  eng().routines().Start(engine::PageCurl::Run(a, b));
  // 42 frames are 0.7 s of the 1.4 s transition.
  RunFrames(42);  // half way
  auto px = [&](int x, int y) {
    // Rows are stepped by pitch, since it may be larger than 720 * 4 bytes.
    const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return engine::Color32{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(px(50, 640), (engine::Color32{255, 0, 0, 255}));   // the old page, still flat
  EXPECT_EQ(px(700, 640), (engine::Color32{0, 0, 255, 255}));  // the new picture under it
  // The picture is written only when the variable names a directory, and here, while the page is
  // half turned.
  if (const char* keep = std::getenv("OAK_SHOT_DIR"))
    engine::RenderSystem::Screenshot(std::string(keep) + "/page_curl.png");
  // Sixty frames more than cover the remaining 0.7 s, so the left side now shows the new picture
  // as well.
  RunFrames(60);
  EXPECT_EQ(px(50, 640), (engine::Color32{0, 0, 255, 255}));
  // The renderer draws into the surface, so it is let go before the surface is freed.
  render.SetBackend(nullptr);
  SDL_FreeSurface(surface);
}

}  // namespace

/*
 * Checks single tweens: the frame on which they complete, start and end values, loops, killing,
 * destroyed targets, and the helpers for transforms, widgets, time scale and counters. Tests
 * create a tween, advance frames of 1/60 s and compare the property with a hand-computed value.
 * Within a frame tasks run first, then Update, then the tween phase, and several expected values
 * rest on that order. Callbacks capture test locals by reference, so a tween that could outlive
 * its locals has to be killed or completed first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Stand-ins for the widget types of the UI and render layers: only the member names matter.
struct Widget : Component {
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  Vector2 anchoredPosition() const { return anchored_; }
  void SetAnchoredPosition(Vector2 v) { anchored_ = v; }
  Vector2 sizeDelta() const { return size_; }
  void SetSizeDelta(Vector2 v) { size_ = v; }
  // Keeps each text written rather than the last one, so that a test can spot repeated writes.
  void SetText(std::string s) { texts.push_back(std::move(s)); }
  Color color_{1, 1, 1, 1};
  Vector2 anchored_{0, 0};
  // The width of 100 is the start value for the size tween, whose half way to 300 is then 200.
  Vector2 size_{100, 50};
  std::vector<std::string> texts;
};
struct Group : Component {  // alpha of its own, like a canvas group
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a; }
  float alpha_ = 1;
};
struct Cam : Component {
  float orthographicSize() const { return size_; }
  void SetOrthographicSize(float s) { size_ = s; }
  // Half way from this 5 to the tween's 3 is the 4 expected in the target test.
  float size_ = 5;
};

class TweenTest : public oaktest::EngineTest {
 protected:
  Transform* MakeTf(const char* name = "obj") { return GameObject::Create(name)->transform(); }
  // Reads the local x, the property that LocalMoveX writes.
  float X(Transform* t) { return t->localPosition().x; }
};

// ---------------------------------------------------------------- timing

struct TimingCase {
  const char* name;
  float duration, delay, timeScale;
  // When set, the tween and its delay count real time and ignore the time scale.
  bool unscaled;
  int wantFrame;  // frame whose tween phase completes it; -1 = not within 300 frames
};

// The expected frame is delay plus duration, times 60, divided by the time scale unless unscaled.
// 1 s at scale 2 takes 30 frames; a zero duration after 0.25 s takes 15. Without any time to wait,
// completion still needs one tween phase, so it is frame 1.
TEST_F(TweenTest, CompletionFrameForDurationDelayAndTimeScale) {
  const TimingCase cases[] = {
      {"1 s", 1.0f, 0, 1, false, 60},
      {"0.5 s after 0.5 s delay", 0.5f, 0.5f, 1, false, 60},
      {"zero duration: next tween phase", 0, 0, 1, false, 1},
      {"negative duration like zero", -2, 0, 1, false, 1},
      {"zero duration after a delay", 0, 0.25f, 1, false, 15},
      {"scaled holds at time scale 0", 1.0f, 0, 0, false, -1},
      {"unscaled runs at time scale 0", 1.0f, 0, 0, true, 60},
      {"unscaled delay runs at time scale 0", 0.5f, 0.5f, 0, true, 60},
      {"double speed", 1.0f, 0, 2, false, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Time::SetTimeScale(c.timeScale);
    Transform* t = MakeTf();
    int completes = 0;
    Tween tw = Tweens::LocalMoveX(t, 10, c.duration).SetEase(Ease::Linear).SetDelay(c.delay).SetUnscaled(c.unscaled);
    tw.OnComplete([&] { ++completes; });
    int frame = -1;
    // Stops at the first completion; a tween that is held runs through all 300 frames and leaves
    // frame at -1.
    for (int f = 1; f <= 300 && frame < 0; ++f) {
      RunFrames(1);
      if (completes) frame = f;
    }
    EXPECT_EQ(frame, c.wantFrame);
    if (c.wantFrame > 0) {
      EXPECT_EQ(completes, 1);
      EXPECT_FLOAT_EQ(X(t), 10.0f);
      EXPECT_FALSE(tw.IsActive());
    } else {
      EXPECT_TRUE(tw.IsActive());
    }
    // The tween held at scale 0 is still active, and its callback refers to this iteration's
    // counter. It has to go before the counter does and before the scale returns to 1.
    Tweens::KillAll();
    Time::SetTimeScale(1);
  }
}

TEST_F(TweenTest, TweenMadeInUpdateStepsInTheSameFrame) {
  struct Starter : Component {
    void Update() override {
      // Update runs again in later frames; without the guard each of them would add another tween.
      if (!made) tween = Tweens::LocalMoveX(transform(), 1, 1).SetEase(Ease::Linear);
      made = true;
    }
    bool made = false;
    Tween tween;
  };
  auto* s = GameObject::Create("s")->Add<Starter>();
  RunFrames(1);  // Start, then Update makes it; the tween phase of the same frame steps it
  ASSERT_TRUE(s->made);
  // One 1/60 s step of a one-second linear move to 1, taken in the frame that created it.
  EXPECT_NEAR(s->transform()->localPosition().x, 1.0f / 60, 1e-5f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndDelayReadsTheStartLate) {
  Transform* t = MakeTf();
  Tweens::LocalMoveX(t, 1, 1);
  RunFrames(30);
  // OutQuad at the half gives 1 - 0.5 * 0.5.
  EXPECT_NEAR(X(t), 0.75f, 1e-4f);

  // The start value is read when the delay ends, not when the tween is made.
  Transform* u = MakeTf();
  Tweens::LocalMoveX(u, 10, 1).SetDelay(0.5f).SetEase(Ease::Linear);
  RunFrames(15);
  EXPECT_EQ(X(u), 0.0f) << "untouched during the delay";
  // Moved in the middle of the delay, so the tween has to pick up 6 as its start, not 0.
  u->SetLocalPosition({6, 0, 0});
  // 15 frames finish the delay and 30 are half of the move: 6 + 4 / 2 = 8.
  RunFrames(15 + 30);
  EXPECT_NEAR(X(u), 8.0f, 1e-3f) << "half way from 6 to 10";
}

TEST_F(TweenTest, RelativeFromAndExplicitFromValues) {
  Transform* a = MakeTf();
  a->SetLocalPosition({1, 5, 0});
  // Relative means the 2 is added to the current x of 1, so the tween ends at 3 and passes 2 half
  // way.
  Tweens::LocalMoveX(a, 2, 1).SetRelative().SetEase(Ease::Linear);

  // From(): the given value is the start (applied at once), the current value the end.
  Transform* b = MakeTf();
  b->SetLocalScale({2, 2, 2});
  Tweens::ScaleY(b, 0, 1).From().SetEase(Ease::Linear);
  // No frame has run yet, so the value was written by From itself.
  EXPECT_EQ(b->localScale().y, 0.0f);

  Transform* c = MakeTf();
  // With a value given to From, the target passed to LocalMove stays the end. Half way from (2, 0,
  // 0) to (4, 4, 0) is (3, 2, 0).
  Tweens::LocalMove(c, {4, 4, 0}, 1).From(Vector3{2, 0, 0}).SetEase(Ease::Linear);
  EXPECT_EQ(c->localPosition(), (Vector3{2, 0, 0}));

  RunFrames(30);
  EXPECT_NEAR(X(a), 2.0f, 1e-4f);
  EXPECT_EQ(a->localPosition().y, 5.0f) << "a per-axis move leaves the other axes";
  EXPECT_NEAR(b->localScale().y, 1.0f, 1e-4f);
  EXPECT_EQ(b->localScale().x, 2.0f);
  EXPECT_NEAR(c->localPosition().x, 3.0f, 1e-4f);
  EXPECT_NEAR(c->localPosition().y, 2.0f, 1e-4f);
  RunFrames(30);
  EXPECT_FLOAT_EQ(X(a), 3.0f);
  EXPECT_FLOAT_EQ(b->localScale().y, 2.0f);
  EXPECT_EQ(c->localPosition(), (Vector3{4, 4, 0}));
}

// ---------------------------------------------------------------- loops

TEST_F(TweenTest, YoyoAndRestartLoops) {
  struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    std::vector<std::pair<int, float>> samples;  // frame -> x (0.5 s per play, linear 0 -> 1)
    // A yoyo with an even count ends on the start value, with an odd count on the end value.
    float finalX;
    // Plays times 30 frames.
    int lastFrame;
  };
  const LoopCase cases[] = {
      {"yoyo x4", 4, LoopType::Yoyo, {{15, 0.5f}, {30, 1}, {45, 0.5f}, {54, 0.2f}, {75, 0.5f}, {105, 0.5f}}, 0, 120},
      {"yoyo x3 ends on the end value", 3, LoopType::Yoyo, {{45, 0.5f}, {75, 0.5f}}, 1, 90},
      {"restart x2", 2, LoopType::Restart, {{15, 0.5f}, {33, 0.1f}, {45, 0.5f}}, 1, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* t = MakeTf();
    int completes = 0;
    Tween tw = Tweens::LocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    tw.OnComplete([&] { ++completes; });
    int frame = 0;
    for (auto [f, x] : c.samples) {
      // Sample frames count from the start. Frame 54 of the yoyo is 0.9 s: 0.4 s into the backward
      // play, so x is 1 - 0.8 = 0.2.
      RunFrames(f - frame);
      frame = f;
      EXPECT_NEAR(X(t), x, 1e-3f) << "frame " << f;
    }
    // Goes up to one frame before the end, so that the next single frame has to be the completing
    // one.
    RunFrames(c.lastFrame - 1 - frame);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(tw.IsActive());
    RunFrames(1);
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(X(t), c.finalX, 1e-5f);
    EXPECT_FALSE(tw.IsActive());
  }
}

TEST_F(TweenTest, YoyoEaseRunsBackwardsInTime) {
  Transform* t = MakeTf();
  // The backward play evaluates the ease at the mirrored time: 0.25 s before its end x is 0.25
  // squared, 0.0625. Easing the way back as a fresh InQuad move would give 0.75 at its half
  // instead of 0.25.
  Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  RunFrames(30);
  EXPECT_NEAR(X(t), 0.25f, 1e-4f);
  RunFrames(60);  // 0.5 s into the backward play: the curve mirrored in time
  EXPECT_NEAR(X(t), 0.25f, 1e-4f);
  RunFrames(15);
  EXPECT_NEAR(X(t), 0.0625f, 1e-4f);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
  Transform* t = MakeTf();
  bool completed = false;
  Tween tw = Tweens::LocalMoveY(t, 9, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
  // With endless loops the total length, loops included, has no finite value.
  EXPECT_TRUE(std::isinf(tw.Duration(true)));
  RunFrames(600);
  EXPECT_TRUE(tw.IsActive());
  // 600 frames are 10 s, ten plays of one second.
  EXPECT_EQ(tw.CompletedLoops(), 10);
  // A plain kill is not a completion, so the callback stays silent.
  tw.Kill();
  RunFrames(1);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(completed);
}

// ---------------------------------------------------------------- control and lifetime

TEST_F(TweenTest, KillByTargetCoversTheObjectAndItsComponents) {
  // Object a carries three tweens, one each on its transform, its widget and the object itself,
  // while its child and b have one each. That makes the number returned by a kill tell which of
  // them it reached.
  GameObject* a = GameObject::Create("a");
  auto* w = a->Add<Widget>();
  GameObject* child = GameObject::Create("child", a);
  GameObject* b = GameObject::Create("b");
  int calls = 0;
  Tween onTf = Tweens::LocalMoveX(a->transform(), 5, 1).OnComplete([&] { ++calls; });
  Tween onWidget = Tweens::Fade(w, 0, 1).OnComplete([&] { ++calls; });
  Tween onObject = Tweens::DelayedCall(a, 1, [&] { ++calls; });
  Tween onChild = Tweens::LocalMoveX(child->transform(), 5, 1);
  Tween onOther = Tweens::LocalMoveX(b->transform(), 5, 1);
  RunFrames(10);

  // A component kills only its own tweens.
  EXPECT_EQ(Tweens::Kill(w), 1);
  EXPECT_FALSE(onWidget.IsActive());
  EXPECT_TRUE(onTf.IsActive());

  // The object kills its own and its components', not its children's (unless asked) nor others'.
  EXPECT_TRUE(Tweens::IsTweening(a));
  // Two are left at this point, the transform tween and the delayed call, because the widget's
  // tween is already gone.
  EXPECT_EQ(Tweens::Kill(a), 2);
  EXPECT_FALSE(onTf.IsActive());
  EXPECT_FALSE(onObject.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(a));
  EXPECT_TRUE(onChild.IsActive());
  // The second argument asks for completion, the third for children too. Object a has nothing left
  // of its own, so the 1 is the child's tween.
  EXPECT_EQ(Tweens::Kill(a, false, true), 1);
  EXPECT_FALSE(onChild.IsActive());
  EXPECT_TRUE(onOther.IsActive());
  // Well past the one second at which the killed tweens would have completed.
  RunFrames(120);
  EXPECT_EQ(calls, 0) << "killed tweens never call back";
  EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 5.0f);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBack) {
  Transform* t = MakeTf();
  int calls = 0;
  Tween tw = Tweens::LocalMoveX(t, 5, 1).SetDelay(3).OnComplete([&] { ++calls; });
  // The tween is still in its 3 s delay; completing skips both the delay and the move. It is found
  // through the object although it was made on the transform.
  Tweens::Kill(t->gameObject(), true);
  EXPECT_FLOAT_EQ(X(t), 5.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(tw.IsActive());
  tw.Kill(true);  // stale handle: nothing happens
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, DestroyedTargetStopsWithoutCallback) {
  GameObject* go = GameObject::Create("doomed");
  auto* w = go->Add<Widget>();
  GameObject* other = GameObject::Create("other");
  auto* ow = other->Add<Widget>();
  int calls = 0;
  Tween move = Tweens::LocalMoveX(go->transform(), 5, 0.5f).OnComplete([&] { ++calls; });
  Tween fade = Tweens::Fade(w, 0, 0.5f).OnComplete([&] { ++calls; });
  // This object stays alive and loses only its widget, which must stop the tween just the same.
  Tween compFade = Tweens::Fade(ow, 0, 0.5f).OnComplete([&] { ++calls; });
  RunFrames(10);
  float x = go->transform()->localPosition().x;
  GameObject::Destroy(go);
  GameObject::Destroy(ow);  // a component alone
  EXPECT_FALSE(move.IsActive()) << "dead from the Destroy call on";
  EXPECT_FALSE(compFade.IsActive());
  // Reading through the pointer works here because no frame has run since Destroy; after the
  // frames below it must not be used.
  EXPECT_EQ(go->transform()->localPosition().x, x) << "fields stay readable until the sweep";
  RunFrames(60);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // Completing everything later must not reach the dead ones either.
  Tweens::CompleteAll();
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, CompletionCallbackMayDestroyOrTweenItsTargetAgain) {
  Transform* t = MakeTf("again");
  int rounds = 0;
  // Captures itself by reference, so each completion can hand the same function to the next tween.
  // Rounds 1 and 2 start another move of one unit and round 3 does not, which leaves x at 3.
  std::function<void()> next = [&] {
    if (++rounds < 3) Tweens::LocalMoveX(t, X(t) + 1, 0.1f).OnComplete(next);
  };
  Tweens::LocalMoveX(t, 1, 0.1f).OnComplete(next);

  GameObject* victim = GameObject::Create("victim");
  Ref<GameObject> ref(victim);
  // Runs while the tween phase is under way and destroys the object that owns the finishing tween.
  // The Ref reads as empty once the object is gone.
  Tweens::Scale(victim->transform(), 0, 0.1f).OnComplete([&] { GameObject::Destroy(ref.Get()); });
  // Would run for a full second, but has to end with its target after 0.1 s.
  Tweens::LocalMoveY(victim->transform(), 3, 1);  // a second tween on the destroyed object

  RunFrames(60);
  EXPECT_EQ(rounds, 3);
  EXPECT_FLOAT_EQ(X(t), 3.0f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, CompleteAllFinishesChainsStartedByCallbacks) {
  Transform* t = MakeTf();
  std::vector<int> order;
  Tweens::LocalMoveX(t, 2, 5).SetDelay(1).OnComplete([&] {
    order.push_back(1);
    // Started from inside CompleteAll, and it has to be finished by that same call.
    Tweens::LocalMoveY(t, 7, 5).OnComplete([&] { order.push_back(2); });
  });
  Tweens::LocalMoveZ(t, 1, 1).SetLoops(-1, LoopType::Yoyo);  // endless: ends on its end value
  Tweens::CompleteAll();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(t->localPosition(), (Vector3{2, 7, 1}));
  EXPECT_EQ(Tweens::ActiveCount(), 0);

  // An endless chain is cut off with a log line instead of hanging.
  std::function<void()> forever = [&] { Tweens::DelayedCall(t, 1, forever); };
  // The first call starts the chain: each delayed call starts the next one when it completes, so
  // finishing them all would have no end.
  forever();
  Tweens::CompleteAll();
  EXPECT_TRUE(LogContains("CompleteAll"));
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  Transform* t = MakeTf();
  Tween tw = Tweens::LocalMoveX(t, 1, 1).SetEase(Ease::Linear);
  RunFrames(30);
  tw.Pause();
  EXPECT_FALSE(tw.IsPlaying());
  // Time passes while paused, yet x stays at the half and the remaining 30 frames are still needed
  // after Play.
  RunFrames(30);
  EXPECT_NEAR(X(t), 0.5f, 1e-4f);
  tw.Play();
  RunFrames(30);
  EXPECT_FLOAT_EQ(X(t), 1.0f);
}

TEST_F(TweenTest, LaterTweenOnTheSamePropertyWinsAndAxesCombine) {
  Transform* t = MakeTf();
  Tweens::LocalMoveX(t, -4, 1).SetEase(Ease::Linear);
  Tweens::LocalMoveX(t, 4, 1).SetEase(Ease::Linear);
  Tweens::LocalMoveY(t, 2, 1).SetEase(Ease::InQuad);
  RunFrames(30);
  // Both run in creation order; the later one read its start after the earlier one's first
  // step (-4/60) and writes last.
  const float start = -4.0f / 60;
  // The start is about -0.067, so the expected x is about 1.967. The earlier tween writes -2 in
  // the same frame and is overwritten.
  EXPECT_NEAR(X(t), start + (4 - start) * 0.5f, 1e-4f);
  EXPECT_NEAR(t->localPosition().y, 0.5f, 1e-4f);
}

// The log is held by reference and must outlive the task. The tween handle is copied into the
// coroutine, so the caller's own handle need not stay alive.
Task<> AwaitTween(Tween tw, std::vector<std::string>& log) {
  log.push_back("before");
  co_await tw;
  log.push_back("after");
}

TEST_F(TweenTest, TaskAwaitsCompletionOrKill) {
  struct Host : Component {};
  auto* host = GameObject::Create("host")->Add<Host>();
  Transform* t = MakeTf();
  std::vector<std::string> log;
  Tween tw = Tweens::LocalMoveX(t, 1, 0.5f);
  host->StartTask(AwaitTween(tw, log));
  RunFrames(30);  // completes in this frame's tween phase, after the task phase
  EXPECT_EQ(log, (std::vector<std::string>{"before"}));
  // The task phase of the next frame is the first to see the finished tween.
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));

  std::vector<std::string> log2;
  Tween endless = Tweens::LocalMoveX(t, 2, 1).SetLoops(-1);
  host->StartTask(AwaitTween(endless, log2));
  RunFrames(10);
  // An endless tween does not complete, so only the kill can let this task go on.
  endless.Kill();
  RunFrames(1);
  EXPECT_EQ(log2.back(), "after") << "a killed tween releases its waiters";
}

// ---------------------------------------------------------------- targets

TEST_F(TweenTest, WidgetCameraAndValueTargets) {
  GameObject* go = GameObject::Create("ui");
  auto* w = go->Add<Widget>();
  auto* g = go->Add<Group>();
  auto* cam = go->Add<Cam>();
  w->SetColor({1, 0, 0, 1});
  Tweens::ColorTo(w, Color{0, 0, 1, 0.5f}, 1).SetEase(Ease::Linear);
  Tweens::Fade(g, 0, 1).SetEase(Ease::Linear);
  Tweens::AnchorPosY(w, -100, 1).SetEase(Ease::Linear);
  Tweens::SizeDeltaX(w, 300, 1).SetEase(Ease::Linear);
  Tweens::OrthoSize(cam, 3, 1).SetEase(Ease::Linear);
  std::vector<float> values;
  Tweens::Value(go, 10, 20, 1, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
  RunFrames(30);
  EXPECT_NEAR(w->color().r, 0.5f, 1e-4f);
  EXPECT_NEAR(w->color().b, 0.5f, 1e-4f);
  EXPECT_NEAR(w->color().a, 0.75f, 1e-4f);
  EXPECT_NEAR(g->alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(w->anchoredPosition().y, -50, 1e-3f);
  EXPECT_EQ(w->anchoredPosition().x, 0);
  EXPECT_NEAR(w->sizeDelta().x, 200, 1e-3f);
  EXPECT_EQ(w->sizeDelta().y, 50);
  EXPECT_NEAR(cam->orthographicSize(), 4, 1e-4f);
  // The setter is called once per frame, 30 times in all. The assertion also guards the back() on
  // the next line against an empty vector.
  ASSERT_EQ(values.size(), 30u);
  EXPECT_NEAR(values.back(), 15, 1e-3f);

  // Fade of a colour changes only its alpha and keeps the colour tweened alongside.
  Tweens::KillAll();
  w->SetColor({0.2f, 0.4f, 0.6f, 1});
  Tweens::Fade(w, 0, 0.5f);
  RunFrames(30);
  EXPECT_EQ(w->color(), (Color{0.2f, 0.4f, 0.6f, 0}));
}

TEST_F(TweenTest, CountUpWritesEachNumberOnceAndEndsExactly) {
  GameObject* go = GameObject::Create("text");
  auto* w = go->Add<Widget>();
  // InCubic starts slowly: after 10 of the 60 frames the number is only about 2, so many early
  // frames share the same integer and repeated writes would show.
  Tweens::CountText(w, 0, 500, 1, [](int n) { return "#" + std::to_string(n); }).SetEase(Ease::InCubic);
  std::vector<int> seen;
  // Moves by 0.5 per frame over 6 frames, yet 10, 9, 8 and 7 are each reported once, with the
  // start value included.
  Tweens::Count(go, 10, 7, 0.1f, [&](int n) { seen.push_back(n); }).SetEase(Ease::Linear);
  RunFrames(60);
  ASSERT_FALSE(w->texts.empty());
  EXPECT_EQ(w->texts.back(), "#500");
  for (size_t i = 1; i < w->texts.size(); ++i) EXPECT_NE(w->texts[i], w->texts[i - 1]) << "written on change only";
  EXPECT_EQ(seen, (std::vector<int>{10, 9, 8, 7}));
}

TEST_F(TweenTest, FloatGetterSetterOnUnscaledTimeDrivesTheTimeScale) {
  GameObject* popup = GameObject::Create("popup");
  Tweens::To(
      popup, [] { return Time::timeScale(); }, [](float v) { Time::SetTimeScale(v); }, 1.7f, 0.8f)
      .SetEase(Ease::OutCirc)
      .SetUnscaled();
  // 0.8 s of real time is 48 frames, whatever the tween does to the time scale in the meantime.
  RunFrames(48);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.7f);

  // The same tween shape toward 0: it must reach 0 although scaled time stops on the way.
  Tweens::To(
      popup, [] { return Time::timeScale(); }, [](float v) { Time::SetTimeScale(v); }, 0, 0.5f)
      .SetUnscaled();
  RunFrames(30);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  // Leaves the static time scale at its normal value after the tween has stopped scaled time.
  Time::SetTimeScale(1);
}

TEST_F(TweenTest, RotationShortestWayAndAdditive) {
  Transform* a = MakeTf();
  a->SetLocalRotation({350});
  // From 350 to 10 the short way is 20 degrees forward. The angle runs on to 370 and is not
  // wrapped, so half way is 360.
  Tweens::LocalRotateZ(a, 10, 1).SetEase(Ease::Linear);
  Transform* b = MakeTf();
  b->SetLocalRotation({30});
  // Adds to the current angle: 30 + 2880 = 2910 at the end and 30 + 1440 half way.
  Tweens::LocalRotateZ(b, 2880, 1, RotateMode::Add).SetEase(Ease::Linear);
  Transform* c = MakeTf();
  // Turns the full 720 degrees instead of looking for the shortest way, which would be no turn at
  // all.
  Tweens::LocalRotateZ(c, 720, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  RunFrames(30);
  EXPECT_NEAR(a->localRotation().z, 360, 1e-3f);
  EXPECT_NEAR(b->localRotation().z, 30 + 1440, 1e-2f);
  EXPECT_NEAR(c->localRotation().z, 360, 1e-2f);
  RunFrames(30);
  EXPECT_NEAR(a->localRotation().z, 370, 1e-3f);
  EXPECT_NEAR(b->localRotation().z, 2910, 1e-2f);
}

TEST_F(TweenTest, PunchOscillatesAroundTheStartAndEndsOnIt) {
  Transform* t = MakeTf();
  Transform* stiff = MakeTf();
  Tweens::PunchScale(t, {0.2f, 0.2f, 0}, 1, 6, 1).SetEase(Ease::Linear);
  Tweens::PunchScale(stiff, {0.3f, 0.3f, 0}, 1, 6, 0).SetEase(Ease::Linear);
  // Seeded with the starting scale, so the extremes show movement away from it.
  float maxX = 1, minX = 1, stiffMin = 1;
  // Watches the 59 frames before the end; the sixtieth, run after the loop, has to land exactly on
  // the start.
  for (int f = 0; f < 59; ++f) {
    RunFrames(1);
    maxX = std::max(maxX, t->localScale().x);
    minX = std::min(minX, t->localScale().x);
    stiffMin = std::min(stiffMin, stiff->localScale().x);
    EXPECT_EQ(t->localScale().z, 1.0f) << "no punch on z";
  }
  EXPECT_GT(maxX, 1.1f);
  // The swing may not go beyond the start plus the punch, 1 + 0.2.
  EXPECT_LE(maxX, 1.2f + 1e-5f);
  EXPECT_LT(minX, 0.95f) << "elasticity 1 swings back past the start";
  EXPECT_GE(stiffMin, 1.0f) << "elasticity 0 never swings past the start";
  RunFrames(1);
  EXPECT_EQ(t->localScale(), (Vector3{1, 1, 1}));
  EXPECT_EQ(stiff->localScale(), (Vector3{1, 1, 1}));

  Transform* still = MakeTf();
  Tweens::PunchPosition(still, {0, 0, 0}, 1);
  RunFrames(20);
  EXPECT_EQ(still->localPosition(), (Vector3{0, 0, 0})) << "a zero punch does not move";
}

TEST_F(TweenTest, ShakeStaysInsideItsStrengthAndKillPutsItBack) {
  Transform* t = MakeTf();
  t->SetLocalPosition({10, 20, 0});
  Tween shake = Tweens::ShakePosition(t, 2, 5, 7, 63, true).SetLoops(-1, LoopType::Yoyo);
  bool moved = false;
  // 300 frames are 5 s: two full plays of 2 s and half of a third, so the bound is checked across
  // the loop changes too.
  for (int f = 0; f < 300; ++f) {
    RunFrames(1);
    Vector3 d = t->localPosition() - Vector3{10, 20, 0};
    EXPECT_LE(std::fabs(d.x), 5.0f + 1e-4f);
    EXPECT_LE(std::fabs(d.y), 5.0f + 1e-4f);
    // Guards against a shake that passes the bounds simply by standing still.
    moved = moved || d.Magnitude() > 0.5f;
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(shake.IsActive());
  // Unlike a killed move, which stays where it was, a killed shake restores the position it
  // started from.
  shake.Kill();
  EXPECT_EQ(t->localPosition(), (Vector3{10, 20, 0}));

  // A finite shake ends on its start as well.
  Tweens::ShakePosition(t, 0.5f, Vector3{1, 1, 0});
  RunFrames(30);
  EXPECT_EQ(t->localPosition(), (Vector3{10, 20, 0}));
}

TEST_F(TweenTest, JumpArcsAboveTheLineAndLandsOnTheTarget) {
  Transform* t = MakeTf();
  // One hop of height 2: half way along, x is 5 and y is at the top.
  Tweens::Jump(t, {10, 0, 0}, 2, 1, 1).SetEase(Ease::Linear);
  RunFrames(30);
  EXPECT_NEAR(t->position().x, 5, 1e-3f);
  EXPECT_NEAR(t->position().y, 2, 1e-3f) << "top of the single hop";
  RunFrames(30);
  EXPECT_EQ(t->position(), (Vector3{10, 0, 0}));

  Transform* two = MakeTf();
  // Start and target are the same point, which leaves only the hops. With two of them in one
  // second, the half falls on the landing between.
  Tweens::Jump(two, {0, 0, 0}, 1, 2, 1).SetEase(Ease::Linear);
  RunFrames(30);
  EXPECT_NEAR(two->position().y, 0, 1e-3f) << "between the two hops";
}

TEST_F(TweenTest, BadInputIsIgnoredWithALogLine) {
  Tween none = Tweens::LocalMoveX(nullptr, 1, 1);
  EXPECT_FALSE(none.IsActive());
  EXPECT_TRUE(LogContains("needs a target"));
  none.SetEase(Ease::InBack).SetDelay(1).OnComplete([] {});  // all harmless on a dead handle

  Transform* t = MakeTf();
  // The delay is NaN as well, and it must not hold the tween back: a single frame completes it.
  Tween nanTween = Tweens::LocalMoveX(t, 1, std::nanf("")).SetDelay(std::nanf(""));
  RunFrames(1);
  EXPECT_FALSE(nanTween.IsActive()) << "a NaN duration is taken as 0";
  EXPECT_FLOAT_EQ(X(t), 1.0f);

  Tween later = Tweens::LocalMoveX(t, 5, 1);
  later.From(Vector2{1, 2});  // wrong arity for a single axis
  EXPECT_TRUE(LogContains("does not match"));
}

TEST_F(TweenTest, RecordsAreReusedInTheSteadyState) {
  std::vector<Transform*> ts;
  for (int i = 0; i < 20; ++i) ts.push_back(MakeTf());
  for (Transform* t : ts) Tweens::LocalMoveX(t, 1, 0.1f);
  // 0.1 s is 6 frames, so all 20 tweens are over and their records are free when the pool size is
  // noted.
  RunFrames(10);
  const int size = Tweens::PoolSize();
  for (int round = 0; round < 50; ++round) {
    for (Transform* t : ts) Tweens::LocalMoveX(t, static_cast<float>(round), 0.05f);
    // 0.05 s is 3 frames, so the 20 tweens of a round end before the next 20 start, and 1000
    // tweens fit into the same records.
    RunFrames(4);
  }
  EXPECT_EQ(Tweens::PoolSize(), size);
}

TEST_F(TweenTest, EngineResetDropsEveryTween) {
  Transform* t = MakeTf();
  Tween tw = Tweens::LocalMoveX(t, 1, 10);
  // The objects made before the reset are not used after it; the second half of the test makes a
  // new one.
  eng().Reset();
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // And tweens work again afterwards (the host is made anew).
  Transform* u = MakeTf();
  Tweens::LocalMoveX(u, 1, 0.5f);
  RunFrames(30);
  EXPECT_FLOAT_EQ(u->localPosition().x, 1.0f);
}

}  // namespace

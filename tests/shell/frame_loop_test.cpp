// The program's frame loop on a fake clock: a window keeps to the target frame rate of real time
// whatever the display does (a virtual display gives no vsync), while headless runs with a limit
// step as fast as they can.
#include "shell/frame_loop.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace {

// Real time that moves only when the loop sleeps or a frame does its work.
class FakeClock : public oak::LoopClock {
 public:
  double now = 1000;
  double slept = 0;
  int sleeps = 0;
  double Now() override { return now; }
  void SleepFor(double s) override {
    if (s <= 0) return;
    // A real sleep overshoots a little; the pacing must not add the overshoots up.
    const double overshoot = 0.0007;
    now += s + overshoot;
    slept += s + overshoot;
    ++sleeps;
  }
};

class FrameLoopTest : public oaktest::EngineTest {
 protected:
  void TearDown() override {
    engine::Time::SetTargetFrameRate(60);
    EngineTest::TearDown();
  }
  // Runs the loop until `seconds` of fake real time passed; each frame's work costs `work`
  // seconds (every `slowEvery`-th frame costs `slowWork` instead). Returns frames per second.
  double RunFor(oak::LoopMode mode, double seconds, double work, int slowEvery = 0, double slowWork = 0) {
    clock = FakeClock{};
    const double start = clock.now;
    int frame = 0;
    oak::FrameLoop loop;
    loop.mode = mode;
    loop.pollEvents = [&] {
      clock.now += (slowEvery > 0 && ++frame % slowEvery == 0) ? slowWork : work;
      return true;
    };
    loop.stopRequested = [&] { return clock.now - start >= seconds; };
    frames = oak::RunFrameLoop(eng(), clock, loop);
    return frames / (clock.now - start);
  }
  FakeClock clock;
  int frames = 0;
};

TEST_F(FrameLoopTest, AWindowKeepsToTheTargetFrameRateOfRealTime) {
  struct Case {
    int target;
    double work;  // seconds of work per frame
    double fps;   // frames per real second expected
  };
  const Case cases[] = {
      {60, 0.0005, 60},  // a fast frame: the loop sleeps the rest of each 1/60 s
      {60, 0.0150, 60},  // nearly the whole budget
      {30, 0.0020, 30},  // the game asked for less
      {60, 0.0250, 40},  // slower than the budget: no sleeping, no catching up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    SCOPED_TRACE(c.work);
    engine::Time::SetTargetFrameRate(c.target);
    const double fps = RunFor(oak::LoopMode::Window, 10, c.work);
    EXPECT_NEAR(fps, c.fps, c.fps * 0.01);
    if (c.work * c.target < 1) {
      EXPECT_GT(clock.sleeps, 0);
      // The engine sees the real frame time.
      EXPECT_NEAR(engine::Time::unscaledDeltaTime(), 1.0 / c.target, 0.002);
    } else {
      EXPECT_EQ(clock.sleeps, 0);
    }
  }
}

TEST_F(FrameLoopTest, OneSlowFrameDoesNotMakeTheNextOnesRace) {
  engine::Time::SetTargetFrameRate(60);
  // Every 60th frame takes half a second (a hitch); the others are fast.
  const double fps = RunFor(oak::LoopMode::Window, 12, 0.001, 60, 0.5);
  // About 59 frames of 1/60 s and one of 0.5 s per 1.48 s: no burst of back-to-back frames.
  EXPECT_NEAR(fps, 60 / (59.0 / 60 + 0.5), 1.0);
}

TEST_F(FrameLoopTest, HeadlessRunsWithALimitNeverSleep) {
  oak::FrameLoop loop;
  loop.mode = oak::LoopMode::Headless;
  loop.limits.frames = 600;
  loop.pollEvents = [this] {
    clock.now += 0.0001;
    return true;
  };
  EXPECT_EQ(oak::RunFrameLoop(eng(), clock, loop), 600);
  EXPECT_EQ(clock.sleeps, 0);
  EXPECT_NEAR(clock.now - 1000, 0.06, 1e-6);
  // Fixed steps: 600 frames are ten seconds of game time.
  EXPECT_NEAR(engine::Time::realtimeSinceStartup(), 10.0, 1e-6);

  oak::FrameLoop timed = loop;
  timed.limits = {};
  timed.limits.seconds = 2.0;
  clock = FakeClock{};
  EXPECT_NEAR(oak::RunFrameLoop(eng(), clock, timed), 120, 1);
  EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(FrameLoopTest, AnOpenEndedHeadlessRunKeepsRealTime) {
  const double fps = RunFor(oak::LoopMode::Headless, 5, 0.0002);
  EXPECT_NEAR(fps, 60, 0.6);
}

TEST_F(FrameLoopTest, TheLoopEndsOnQuitOrAFalsePoll) {
  oak::FrameLoop loop;
  loop.mode = oak::LoopMode::Window;
  int polls = 0;
  loop.pollEvents = [&] {
    ++polls;
    if (polls == 10) eng().RequestQuit();
    return polls < 50;
  };
  EXPECT_EQ(oak::RunFrameLoop(eng(), clock, loop), 10);
}

}  // namespace

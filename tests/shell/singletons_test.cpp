/*
 * Checks single-instance helpers, delayed callbacks, application events, a timed wait and pool
 * accessors against a live engine. Tests create game objects, advance the engine with RunFrames,
 * then compare pointers or count callbacks. A frame lasts 1/60 s unless a length is passed, so
 * times turn into frame counts: 2 s is 120 frames. Several cases destroy the object behind a
 * stored instance, host or pool and ask again, because the accessors must notice that it is gone.
 */
#include <gtest/gtest.h>

#include "shell/app_life_cycle_manager.h"
#include "shell/coroutine_utils.h"
#include "shell/mono_singleton.h"
#include "tests/support/engine_fixture.h"

using namespace oak;
using oak::FernWick::Coroutine::CoroutineUtils;

namespace {

// Passing the type to its own base gives it an instance slot separate from those of other
// managers.
struct DemoManager : MonoSingleton<DemoManager> {
  int value = 0;
};

class SingletonsTest : public oaktest::EngineTest {};

// Asking for the instance when no component exists creates an unnamed hidden object in the
// persistent scene, which is why the pointer stays the same across a scene load.
TEST_F(SingletonsTest, InstanceMakesOneHiddenPersistentObjectAndKeepsIt) {
  DemoManager* a = DemoManager::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->gameObject()->hidden());
  EXPECT_EQ(a->gameObject()->name(), "");
  EXPECT_EQ(a->gameObject()->scene(), eng().scenes().persistentScene());
  EXPECT_EQ(DemoManager::Instance(), a);
  // A scene change does not destroy it.
  eng().scenes().Register("Lobby", [](engine::Scene&) {});
  eng().scenes().LoadSceneAsync("Lobby");
  RunFrames(2);
  EXPECT_EQ(DemoManager::Instance(), a);
}

// Covers the order in which an instance is found: the last component created, then one still
// present in the scene, then a new hidden object. A frame runs after each Destroy before the
// instance is asked for again.
TEST_F(SingletonsTest, LaterComponentReplacesTheInstanceAndDestroyedOnesAreSearchedAgain) {
  DemoManager* first = engine::GameObject::Create("first")->Add<DemoManager>();
  EXPECT_EQ(DemoManager::Instance(), first);
  DemoManager* second = engine::GameObject::Create("second")->Add<DemoManager>();
  EXPECT_EQ(DemoManager::Instance(), second) << "the creation hook stores the later one";
  engine::GameObject::Destroy(second->gameObject());
  RunFrames(1);
  EXPECT_EQ(DemoManager::Instance(), first) << "found again in the scene";
  engine::GameObject::Destroy(first->gameObject());
  RunFrames(1);
  DemoManager* made = DemoManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->gameObject()->hidden());
}

TEST_F(SingletonsTest, PlainSingletonIsMadeOnce) {
  struct Plain {
    int n = 0;
  };
  // The write goes through one call and the read through another, so the 5 comes back only if both
  // return a reference to the same object.
  Singleton<Plain>::Instance().n = 5;
  EXPECT_EQ(Singleton<Plain>::Instance().n, 5);
}

TEST_F(SingletonsTest, CallWaitForSecondsAndCondition) {
  int calls = 0;
  CoroutineUtils::CallWaitForSeconds(0, [&] { ++calls; });
  CoroutineUtils::CallWaitForSeconds(-1, [&] { ++calls; });
  EXPECT_EQ(calls, 2) << "non-positive waits call back before returning";
  // Checked before any positive wait is requested, since such a wait creates the host and would
  // make this true.
  EXPECT_FALSE(CoroutineUtils::IsValid()) << "no host needed for an immediate call";

  CoroutineUtils::CallWaitForSeconds(2, [&] { ++calls; });
  // An empty callback must be tolerated when its wait ends. It expires together with the wait
  // above, so the count rises by one, from 2 to 3.
  CoroutineUtils::CallWaitForSeconds(2, nullptr);
  ASSERT_TRUE(CoroutineUtils::IsValid());
  EXPECT_EQ(CoroutineUtils::monoBehaviour->gameObject()->name(), "CoroutineBehaviour");
  // 119 frames are 1.983 s, just short of the 2 s wait; the next frame completes it.
  RunFrames(119);
  EXPECT_EQ(calls, 2);
  RunFrames(1);
  EXPECT_EQ(calls, 3);

  bool flag = true;
  CoroutineUtils::CallWaitForCondition([&] { return flag; }, [&] { ++calls; });
  EXPECT_EQ(calls, 4) << "a condition that already holds calls back at once";
  flag = false;
  // With the condition false at the call, it is polled while frames run: ten frames change
  // nothing, and the first frame after the flag turns true calls back.
  CoroutineUtils::CallWaitForCondition([&] { return flag; }, [&] { ++calls; });
  RunFrames(10);
  EXPECT_EQ(calls, 4);
  flag = true;
  RunFrames(1);
  EXPECT_EQ(calls, 5);
}

TEST_F(SingletonsTest, HostOutlivesScenesAndIsRemadeWhenDestroyed) {
  int calls = 0;
  CoroutineUtils::CallWaitForSeconds(0.5f, [&] { ++calls; });
  eng().scenes().Register("Game", [](engine::Scene&) {});
  eng().scenes().LoadSceneAsync("Game");
  // The 0.5 s wait needs 30 frames, so 40 leave room for the scene load in between.
  RunFrames(40);
  EXPECT_EQ(calls, 1) << "the task survives the scene change";
  engine::GameObject::Destroy(CoroutineUtils::monoBehaviour->gameObject());
  RunFrames(1);
  EXPECT_FALSE(CoroutineUtils::IsValid());
  // The earlier host is gone, so this call has to create another one before it can wait.
  CoroutineUtils::CallWaitForSeconds(0.1f, [&] { ++calls; });
  EXPECT_TRUE(CoroutineUtils::IsValid());
  RunFrames(10);
  EXPECT_EQ(calls, 2);
}

TEST_F(SingletonsTest, LifecycleTickAndPauseEvents) {
  AppLifeCycleManager::Instance()->Initialize();
  EXPECT_EQ(AppLifeCycleManager::Instance()->gameObject()->name(), "AppLifeCycleManager");
  int ticks = 0, pauses = 0, resumes = 0, quits = 0;
  AppLifeCycleManager::onTimeTick().Add([&] { ++ticks; });
  AppLifeCycleManager::onApplicationPause().Add([&] { ++pauses; });
  AppLifeCycleManager::onApplicationResume().Add([&] { ++resumes; });
  AppLifeCycleManager::onApplicationQuit().Add([&] { ++quits; });
  RunFrames(1);  // Start
  // Stops scaled time, so the ticks that follow can only come from unscaled time.
  engine::Time::SetTimeScale(0);
  RunFrames(60);
  EXPECT_EQ(ticks, 1) << "the tick runs on real time";
  RunFrames(1, 2.5);
  EXPECT_EQ(ticks, 2) << "a 2.5 s frame gives one tick";
  // The surplus 1.5 s of the long frame is dropped, not carried over. That is why another 60 full
  // frames pass before the third tick; a carried remainder would bring it sooner.
  EXPECT_DOUBLE_EQ(AppLifeCycleManager::Instance()->elapsedTime, 0) << "the count restarts at 0";
  RunFrames(59);
  EXPECT_EQ(ticks, 2);
  RunFrames(1);
  EXPECT_EQ(ticks, 3);
  eng().SendApplicationPause(true);
  eng().SendApplicationPause(false);
  eng().SendApplicationQuit();
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(quits, 1);
}

}  // namespace

#include "shell/utils.h"

namespace {
class WaitForTest : public oaktest::EngineTest {};

// An empty component whose only job is to own the running tasks.
struct Host : engine::Component {};

// The condition must hold without a break for longer than the delay, and one failure starts the
// count anew. At 0.11 s, six frames (0.1 s) are too few and seven (0.117 s) are enough. Failing at
// frame 4 makes frame 5 the new start, so the end comes at 5 + 7 = 12.
TEST_F(WaitForTest, EndsAfterTheConditionHeldLongEnoughAndRestartsWhenItFails) {
  // Frames (after the start) until WaitFor ends, for a condition pattern per frame.
  struct Case {
    const char* name;
    float delay;
    std::function<bool(int)> condition;  // by frame number since the start
    int wantFrames;                      // -1: still running after 200 frames
  };
  std::vector<Case> cases = {
      {"delay 0 ends the frame after one that held", 0, [](int) { return true; }, 1},
      {"held more than 0.11 s", 0.11f, [](int) { return true; }, 7},
      {"alternating never ends", 0.1f, [](int f) { return f % 2 == 0; }, -1},
      {"fails once, then restarts the count", 0.11f, [](int f) { return f != 4; }, 12},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFrames(1);  // every case starts in a frame of 1/60 s
    auto* host = engine::GameObject::Create("h")->Add<Host>();
    // Declared outside the loop because the condition captures it by reference; it is 0 while the
    // task starts and then follows the loop.
    int frame = 0;
    auto handle = host->StartTask(oak::Utils::WaitFor([&] { return c.condition(frame); }, c.delay));
    int ended = -1;
    for (frame = 1; frame <= 200; ++frame) {
      RunFrames(1);
      if (!handle.IsRunning()) {
        ended = frame;
        break;
      }
    }
    EXPECT_EQ(ended, c.wantFrames);
    engine::GameObject::Destroy(host->gameObject());
  }
}

TEST_F(WaitForTest, PausedGameTimeDoesNotHoldIt) {
  auto* host = engine::GameObject::Create("h")->Add<Host>();
  engine::Time::SetTimeScale(0);
  auto handle = host->StartTask(oak::Utils::WaitFor([] { return true; }, 0.1f));
  EXPECT_TRUE(RunUntil([&] { return !handle.IsRunning(); }, 1.0));
}
}  // namespace

#include "engine/pool/pools.h"
#include "shell/game_pools.h"

namespace {
class GamePoolsTest : public oaktest::EngineTest {};

// Pools are looked up by name on each call, so one created or destroyed later is seen at once. A
// missing CharPool gives null without a log line, while a missing Blocks pool also gives null but
// is logged.
TEST_F(GamePoolsTest, AccessorsReadTheRegistryEachTime) {
  EXPECT_FALSE(oak::IsEnablePoolGameBlocks());
  EXPECT_EQ(oak::PoolChar(), nullptr);
  EXPECT_FALSE(LogContains("CharPool")) << "the optional pools miss silently";
  EXPECT_EQ(oak::PoolGameBlocks(), nullptr);
  EXPECT_TRUE(LogContains("no pool named 'Blocks'"));
  engine::Pool* blocks = engine::Pools::Create("Blocks");
  engine::Pool* chars = engine::Pools::Create("CharPool");
  EXPECT_TRUE(oak::IsEnablePoolGameBlocks());
  // Creating one pool must not make another report itself as enabled.
  EXPECT_FALSE(oak::IsEnablePoolGameEffect());
  EXPECT_EQ(oak::PoolGameBlocks(), blocks);
  EXPECT_EQ(oak::PoolChar(), chars);
  engine::GameObject::Destroy(blocks->gameObject());
  RunFrames(1);
  EXPECT_FALSE(oak::IsEnablePoolGameBlocks()) << "a pool lives with its owner";
}
}  // namespace

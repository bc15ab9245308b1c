/*
 * Drives coroutine tasks through single engine frames and pins when they start, on which frame a
 * wait resumes and what ends them early. A test starts tasks on a Host component or on the
 * engine's routine runner, steps time with RunFrames, then compares a log, counters or TaskHandle
 * states. Frames last 1/60 s, so an expected frame number is the wait in seconds times 60. Lambdas
 * that capture by reference are kept in named locals, because a suspended coroutine still uses the
 * closure object it was called on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

struct Host : Component {};

class TasksTest : public oaktest::EngineTest {
 protected:
  Host* MakeHost(const char* name = "host") { return GameObject::Create(name)->Add<Host>(); }
  // Steps tasks hold a reference to this log; as a fixture member it outlives the test body, where
  // some of them are still suspended at the end.
  std::vector<std::string> log;
};

// Logs n numbered steps with one frame between them, then an end mark. With tag "a" and n = 2 the
// start itself logs a0, the next frame a1 and the one after aend. The tag is taken by value so
// that it lives in the coroutine frame across the waits.
Task<> Steps(std::vector<std::string>& log, std::string tag, int n) {
  for (int i = 0; i < n; ++i) {
    log.push_back(tag + std::to_string(i));
    co_await NextFrame();
  }
  log.push_back(tag + "end");
}

TEST_F(TasksTest, StartRunsSynchronouslyToTheFirstWait) {
  Host* h = MakeHost();
  bool flag = false;
  auto task = [&]() -> Task<> {
    flag = true;
    co_await NextFrame();
    log.push_back("resumed");
  };
  TaskHandle handle = h->StartTask(task());
  EXPECT_TRUE(flag) << "the first part runs before StartTask returns";
  EXPECT_TRUE(handle.IsRunning());
  // Still empty, so the code behind the wait has not run yet.
  EXPECT_TRUE(log.empty());
  RunFrames(1);
  EXPECT_EQ(log, std::vector<std::string>{"resumed"});
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(TasksTest, TaskWithNoWaitFinishesInsideStart) {
  Host* h = MakeHost();
  auto task = [&]() -> Task<> {
    log.push_back("ran");
    // The co_return makes this lambda a coroutine although it has no wait.
    co_return;
  };
  TaskHandle handle = h->StartTask(task());
  EXPECT_EQ(log.size(), 1u);
  EXPECT_FALSE(handle.IsRunning());
}

// Frames until a wait resumes, in scaled and unscaled time, with time scale 1 and 0.
struct WaitCase {
  const char* name;
  // Applied before the host is made and the task started, so the whole wait runs under it.
  float timeScale;
  int wantFrame;  // frame (1-based, after the start frame) that resumes; -1 = not within 200
  // Builds the task for one case; the task sets the flag it is given as soon as its wait is over.
  std::function<Task<>(bool&)> make;
};

TEST_F(TasksTest, WaitKindsResumeAtTheRightFrame) {
  std::vector<WaitCase> cases = {
      {"NextFrame", 1, 1,
       [](bool& done) -> Task<> {
         co_await NextFrame();
         done = true;
       }},
      {"NextFrame paused", 0, 1,
       [](bool& done) -> Task<> {
         co_await NextFrame();
         done = true;
       }},
      {"Seconds(1)", 1, 60,
       [](bool& done) -> Task<> {
         co_await Seconds(1.0);
         done = true;
       }},
      {"Seconds(0) is next frame", 1, 1,
       [](bool& done) -> Task<> {
         co_await Seconds(0);
         done = true;
       }},
      {"Seconds paused holds", 0, -1,
       [](bool& done) -> Task<> {
         co_await Seconds(0.5);
         done = true;
       }},
      {"RealSeconds paused runs", 0, 30,
       [](bool& done) -> Task<> {
         co_await RealSeconds(0.5);
         done = true;
       }},
      {"RealSeconds(2)", 1, 120,
       [](bool& done) -> Task<> {
         co_await RealSeconds(2.0);
         done = true;
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Time::SetTimeScale(c.timeScale);
    Host* h = MakeHost();
    bool done = false;
    h->StartTask(c.make(done));
    int frame = 0;
    // The cap of 200 frames ends the loop for the case whose wait cannot finish: at time scale 0,
    // Seconds(0.5) gains no scaled time.
    while (!done && frame < 200) {
      RunFrames(1);
      ++frame;
    }
    EXPECT_EQ(done ? frame : -1, c.wantFrame);
    // The held case is still suspended here with a reference to this iteration's done flag.
    // Destroying the host ends that task before the flag goes out of scope.
    GameObject::Destroy(h->gameObject());
    RunFrames(1);
  }
  // The time scale is static state shared beyond this test, so it goes back to 1.
  Time::SetTimeScale(1);
}

TEST_F(TasksTest, UntilAndWhileTestAtOnceThenEachFrame) {
  Host* h = MakeHost();
  int counter = 0;
  std::vector<int> resumedAt;
  auto untilTask = [&]() -> Task<> {
    co_await Until([] { return true; });  // already true: no suspension
    resumedAt.push_back(Time::frameCount());
    co_await Until([&] { return counter >= 3; });
    resumedAt.push_back(counter);
    // Tested at once with counter at 3, so it holds; the frame with counter 5 is the first where
    // the condition is false.
    co_await While([&] { return counter < 5; });
    resumedAt.push_back(counter);
  };
  int startFrame = Time::frameCount();
  TaskHandle t = h->StartTask(untilTask());
  // An assertion that stops the test, since the next line reads element 0.
  ASSERT_EQ(resumedAt.size(), 1u);
  EXPECT_EQ(resumedAt[0], startFrame);
  for (int i = 0; i < 10 && t.IsRunning(); ++i) {
    // Raised before the frame runs, so the conditions see 1 in the first frame, 3 in the third and
    // 5 in the fifth, after which the task has ended and the loop stops.
    ++counter;
    RunFrames(1);
  }
  EXPECT_EQ(resumedAt, (std::vector<int>{startFrame, 3, 5}));
}

// Suspends twice, so its value reaches the awaiting parent two frames after the start.
Task<int> Child(std::vector<std::string>& log) {
  log.push_back("child-start");
  co_await NextFrame();
  co_await NextFrame();
  log.push_back("child-end");
  co_return 42;
}

TEST_F(TasksTest, AwaitingAChildResumesTheParentInTheSameFrame) {
  Host* h = MakeHost();
  int got = 0;
  int childEndFrame = -1, parentFrame = -1;
  auto parent = [&]() -> Task<> {
    log.push_back("parent-start");
    got = co_await Child(log);
    parentFrame = Time::frameCount();
    log.push_back("parent-end");
  };
  h->StartTask(parent());
  // The child's first part runs inside the parent's, all within StartTask.
  EXPECT_EQ(log, (std::vector<std::string>{"parent-start", "child-start"}));
  RunFrames(1);
  EXPECT_EQ(log.size(), 2u);
  RunFrames(1);
  childEndFrame = Time::frameCount();
  EXPECT_EQ(got, 42);
  EXPECT_EQ(parentFrame, childEndFrame);
}

TEST_F(TasksTest, StoppingTheParentFreesTheChild) {
  Host* h = MakeHost();
  // Counts live coroutine frames: a Probe local adds one when its coroutine begins and takes one
  // off when the frame is destroyed.
  struct Probe {
    int* alive;
    explicit Probe(int* a) : alive(a) { ++*alive; }
    ~Probe() { --*alive; }
  };
  int alive = 0;
  auto child = [&]() -> Task<> {
    Probe p(&alive);
    // Endless on purpose: the child cannot finish by itself, so only freeing its frame can run the
    // Probe destructor.
    for (;;) co_await NextFrame();
  };
  auto parent = [&]() -> Task<> {
    Probe p(&alive);
    co_await child();
  };
  TaskHandle t = h->StartTask(parent());
  RunFrames(2);
  EXPECT_EQ(alive, 2);
  t.Stop();
  EXPECT_EQ(alive, 0) << "both frames freed at the stop";
  EXPECT_FALSE(t.IsRunning());
}

TEST_F(TasksTest, StopAllTasksFromInsideLeavesLaterTasksAlive) {
  Host* h = MakeHost();
  TaskHandle other = h->StartTask(Steps(log, "o", 100));
  // Declared out here because the handle is assigned inside the task and checked after it.
  TaskHandle later;
  auto stopper = [&]() -> Task<> {
    co_await NextFrame();
    // Stops the other task and this one too, but this one is cut only at its next wait. A task
    // started after the call, as below, is not covered by it.
    h->StopAllTasks();
    log.push_back("after-stop-same-step");  // the calling step runs to its end
    later = h->StartTask(Steps(log, "l", 2));
    co_await NextFrame();
    log.push_back("never");
  };
  TaskHandle self = h->StartTask(stopper());
  // Drops the "o0" that the other task logged on its start.
  log.clear();
  RunFrames(1);
  EXPECT_FALSE(other.IsRunning());
  EXPECT_FALSE(self.IsRunning());
  EXPECT_TRUE(later.IsRunning());
  RunFrames(5);
  EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "lend"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "after-stop-same-step"), 1);
}

TEST_F(TasksTest, DestroyAndDeactivationStopComponentTasks) {
  Host* a = MakeHost("a");
  Host* b = MakeHost("b");
  TaskHandle ta = a->StartTask(Steps(log, "a", 100));
  TaskHandle tb = b->StartTask(Steps(log, "b", 100));
  bool stepFinished = false;
  // Takes its host as a parameter because the host is created only after the lambda.
  auto selfDestroy = [&](Host* self) -> Task<> {
    co_await NextFrame();
    GameObject::Destroy(self->gameObject());
    stepFinished = true;  // the step that destroys its owner runs to its end
    co_await NextFrame();
    log.push_back("resumed-after-destroy");
  };
  Host* c = MakeHost("c");
  TaskHandle tc = c->StartTask(selfDestroy(c));
  // Deactivating the object ends its tasks at once: the handle is dead before a frame has run.
  a->gameObject()->SetActive(false);
  EXPECT_FALSE(ta.IsRunning());
  GameObject::Destroy(b->gameObject());
  RunFrames(3);
  EXPECT_FALSE(tb.IsRunning());
  EXPECT_TRUE(stepFinished);
  EXPECT_FALSE(tc.IsRunning());
  EXPECT_EQ(std::count(log.begin(), log.end(), "resumed-after-destroy"), 0);
}

TEST_F(TasksTest, DisablingTheComponentDoesNotStopItsTasks) {
  Host* h = MakeHost();
  TaskHandle t = h->StartTask(Steps(log, "t", 100));
  // Unlike deactivating the whole object, this leaves the tasks running.
  h->SetEnabled(false);
  RunFrames(2);
  EXPECT_TRUE(t.IsRunning());
}

// The same rule as for StopAllTasks, here for routines started on the engine without a component:
// the killing step runs on to its next wait and is not resumed.
TEST_F(TasksTest, KillAllFromInsideARoutine) {
  auto& routines = eng().routines();
  TaskHandle r1 = routines.Start(Steps(log, "r", 100));
  auto killer = [&]() -> Task<> {
    co_await NextFrame();
    Engine::Current()->routines().KillAll();
    log.push_back("killer-step-ends");
    co_await NextFrame();
    log.push_back("never");
  };
  TaskHandle k = routines.Start(killer());
  RunFrames(3);
  EXPECT_FALSE(r1.IsRunning());
  EXPECT_FALSE(k.IsRunning());
  EXPECT_EQ(std::count(log.begin(), log.end(), "killer-step-ends"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);
  // The killer itself must be gone from the count as well.
  EXPECT_EQ(routines.RunningCount(), 0u);
}

TEST_F(TasksTest, RoutineBoundToAnOwnerEndsWithIt) {
  Host* h = MakeHost();
  // The second argument ties the routine to an object, although it is started on the engine's
  // runner and not on a component.
  TaskHandle r = eng().routines().Start(Steps(log, "r", 100), h->gameObject());
  RunFrames(1);
  GameObject::Destroy(h->gameObject());
  RunFrames(1);
  EXPECT_FALSE(r.IsRunning());
}

TEST_F(TasksTest, TasksResumeInStartOrderAndNewOnesWaitForNextPhase) {
  Host* h = MakeHost();
  h->StartTask(Steps(log, "a", 2));
  auto starter = [&]() -> Task<> {
    co_await NextFrame();
    log.push_back("s");
    // The new task logs n0 here, in the middle of the starter's step and ahead of b1. Its next
    // step waits for the following frame, where it comes after b because it was started last.
    Engine::Current()->componentTasks().Start(Steps(log, "n", 1));
  };
  h->StartTask(starter());
  h->StartTask(Steps(log, "b", 2));
  log.clear();
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "s", "n0", "b1"}));
  log.clear();
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"aend", "bend", "nend"}));
}

TEST_F(TasksTest, ExceptionEndsTheTaskAndIsLogged) {
  Host* h = MakeHost();
  auto bad = [&]() -> Task<> {
    co_await NextFrame();
    throw std::runtime_error("task failed");
  };
  TaskHandle t = h->StartTask(bad());
  // After two frames this one has logged g0 to g2 and waits before its end mark, which shows that
  // the neighbour's exception did not disturb it.
  TaskHandle good = h->StartTask(Steps(log, "g", 3));
  RunFrames(2);
  EXPECT_FALSE(t.IsRunning());
  EXPECT_TRUE(LogContains("task failed"));
  EXPECT_TRUE(good.IsRunning());
}

TEST_F(TasksTest, InvokeRunsAfterScaledDelayUnlessTheOwnerIsGone) {
  Host* a = MakeHost("a");
  Host* b = MakeHost("b");
  int calls = 0;
  a->Invoke(0.5, [&] { ++calls; });
  b->Invoke(0.5, [&] { ++calls; });
  GameObject::Destroy(b->gameObject());
  // 0.5 s is 30 frames, so 31 leaves one to spare; only the call of the surviving host counts.
  RunFrames(31);
  EXPECT_EQ(calls, 1);
}

}  // namespace

/*
 * Exercises scene loading and unloading, engine reset and frame timing by stepping an engine frame
 * by frame. Before each test the fixture registers four scene names whose builders create one root
 * object with a component that counts its Start calls. A load or unload is only requested by the
 * call and takes effect when a frame runs, so the tests call RunFrames before they look at the
 * result. Object lifetime is checked through Ref, which tests false once its object is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// The counter is static and so shared by all tests of the program; SetUp puts it back to 0.
struct Marker : Component {
  static inline int starts = 0;
  void Start() override { ++starts; }
};

class ScenesTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Marker::starts = 0;
    auto& sm = eng().scenes();
    for (const char* name : {"Title", "Lobby", "Game", "GamePool"}) {
      // The builder runs later, during a load, so it captures name by value. The pointer stays
      // valid because it points at a string literal.
      sm.Register(name, [name](Scene&) { GameObject::Create(std::string(name) + "Root")->Add<Marker>(); });
    }
  }
  std::vector<std::string> Loaded() {
    std::vector<std::string> out;
    for (Scene* s : eng().scenes().loadedScenes()) out.push_back(s->name());
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(ScenesTest, LoadCompletesInTheScenePhaseAndStartsNextFrame) {
  auto op = eng().scenes().LoadSceneAsync("Title");
  // The request alone does nothing yet; the load completes inside the next frame.
  EXPECT_FALSE(op->isDone());
  RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(Loaded(), V{"Title"});
  EXPECT_EQ(Marker::starts, 0) << "objects of a load start in the next frame";
  RunFrames(1);
  EXPECT_EQ(Marker::starts, 1);
  ASSERT_NE(eng().scenes().activeScene(), nullptr);
  EXPECT_EQ(eng().scenes().activeScene()->name(), "Title");
}

TEST_F(ScenesTest, SingleLoadReplacesAllButKeptObjects) {
  eng().scenes().LoadSceneAsync("Title");
  RunFrames(1);
  // Three fates are compared: the loaded scene is replaced, its root object dies with it, and the
  // object marked to be kept moves to the persistent scene.
  GameObject* kept = GameObject::Create("Manager");
  GameObject::DontDestroyOnLoad(kept);
  Ref<GameObject> keptRef(kept);
  Ref<GameObject> titleRoot(eng().scenes().GetSceneByName("Title")->roots()[0].get());
  eng().scenes().LoadSceneAsync("Lobby");
  RunFrames(1);
  EXPECT_EQ(Loaded(), V{"Lobby"});
  EXPECT_FALSE(titleRoot);
  EXPECT_TRUE(keptRef);
  EXPECT_EQ(kept->scene(), eng().scenes().persistentScene());
}

TEST_F(ScenesTest, AdditiveLoadUnloadAndReplaceByName) {
  eng().scenes().LoadSceneAsync("GamePool", LoadSceneMode::Additive);
  eng().scenes().LoadSceneAsync("Game", LoadSceneMode::Additive);
  RunFrames(1);
  EXPECT_EQ(Loaded(), (V{"GamePool", "Game"}));
  // Loading a loaded name replaces it instead of adding a second copy.
  Ref<GameObject> oldGame(eng().scenes().GetSceneByName("Game")->roots()[0].get());
  eng().scenes().LoadSceneAsync("Game", LoadSceneMode::Additive);
  RunFrames(1);
  EXPECT_EQ(Loaded(), (V{"GamePool", "Game"}));
  EXPECT_FALSE(oldGame);
  auto op = eng().scenes().UnloadSceneAsync("Game");
  RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(Loaded(), (V{"GamePool"}));
}

TEST_F(ScenesTest, UnknownSceneLogsAndCompletes) {
  // The operation still finishes when the name is unknown, so code that waits for isDone does not
  // wait forever.
  auto op = eng().scenes().LoadSceneAsync("Nowhere");
  RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(LogContains("no scene named 'Nowhere'"));
}

TEST_F(ScenesTest, ResetDestroysPersistentObjectsAndRunsResetHooks) {
  // The flag keeps the hook from being added twice if the test is repeated in one process. For the
  // same reason resets is compared with its earlier value and not with 1.
  static int resets = 0;
  static bool registered = false;
  if (!registered) {
    registered = true;
    Engine::AddResetHook([] { ++resets; });
  }
  int before = resets;
  GameObject* kept = GameObject::Create("Manager");
  GameObject::DontDestroyOnLoad(kept);
  Ref<GameObject> ref(kept);
  eng().Reset();
  EXPECT_FALSE(ref);
  EXPECT_EQ(resets, before + 1);
  // The engine must be usable again right after a reset.
  EXPECT_NE(GameObject::Create("after-reset"), nullptr);
}

TEST_F(ScenesTest, TimeScaleClampAndUnscaledFrames) {
  RunFrames(1, 2.5);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.5f) << "unscaled delta is not clamped";
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f) << "scaled delta is clamped";
  // The scale applies to the frame time: 0.1 * 0.5 = 0.05.
  Time::SetTimeScale(0.5f);
  RunFrames(1, 0.1);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  double real = Time::realtimeSinceStartup();
  // Real time adds up the unclamped, unscaled frames: 2.5 + 0.1 = 2.6.
  EXPECT_NEAR(real, 2.6, 1e-9);
  // At scale 0 game time stands still over ten frames while real time goes on.
  Time::SetTimeScale(0);
  float t = Time::time();
  RunFrames(10);
  EXPECT_EQ(Time::time(), t);
  EXPECT_GT(Time::realtimeSinceStartup(), real);
}

TEST_F(ScenesTest, FixedUpdateStepsOnUnscaledTimeAtMostFivePerFrame) {
  struct Fixed : Component {
    int n = 0;
    void FixedUpdate() override { ++n; }
  };
  auto* f = GameObject::Create("f")->Add<Fixed>();
  RunFrames(1);  // Start
  // Drops the steps of the starting frame, so that only the frame under test is counted.
  f->n = 0;
  // Steps that still run at scale 0 must come from unscaled time. A frame of 0.1 s gives 5 steps,
  // and one ten times as long gives 5 as well.
  Time::SetTimeScale(0);
  RunFrames(1, 0.1);
  EXPECT_EQ(f->n, 5);
  f->n = 0;
  RunFrames(1, 1.0);
  EXPECT_EQ(f->n, 5) << "a long frame does not run a burst of catch-up steps";
}

}  // namespace

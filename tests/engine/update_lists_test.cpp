// The per-frame hook lists follow object activity: order, changes made during a pass, and
// every way an object's activity in the hierarchy changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tests/engine/alloc_counter.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

std::vector<std::string>* gRun = nullptr;

// Notes its per-frame hooks; `act` runs once from its Update, before the note.
struct Tick : Component {
  std::string tag;
  std::function<void()> act;
  explicit Tick(std::string t = "") : tag(std::move(t)) {}
  Tick(const Tick&) = default;
  ENGINE_CLONEABLE(Tick)
  void FixedUpdate() override {
    if (gRun) gRun->push_back(tag + ".F");
  }
  void Update() override {
    if (auto f = std::exchange(act, nullptr)) f();
    if (gRun) gRun->push_back(tag);
  }
  void LateUpdate() override {
    if (gRun) gRun->push_back(tag + ".L");
  }
};

using V = std::vector<std::string>;

class UpdateListsTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gRun = &run;
  }
  void TearDown() override {
    gRun = nullptr;
    EngineTest::TearDown();
  }
  // Objects a..e, each with a started Tick (so activation alone decides whether it runs).
  void MakeFive() {
    for (const char* t : {"a", "b", "c", "d", "e"}) {
      GameObject* go = GameObject::Create(t);
      go->Add<Tick>(t);
      obj[t] = go;
    }
    RunFrames(1);
  }
  // Update order of one frame.
  V Frame() {
    run.clear();
    RunFrames(1, 0.001);  // no fixed step, no late notes to filter
    V out;
    for (auto& s : run) {
      if (s.find('.') == std::string::npos) out.push_back(s);
    }
    return out;
  }
  Tick* tick(const std::string& t) { return obj[t]->Get<Tick>(); }

  std::vector<std::string> run;
  std::map<std::string, GameObject*> obj;
};

// Changes made by one component's Update to other objects while the pass runs.
struct DuringPassCase {
  const char* name;
  std::vector<std::string> inactive;  // before the frame
  const char* actor;
  std::function<void(std::map<std::string, GameObject*>&)> act;
  V thisFrame, nextFrame;
};

TEST_F(UpdateListsTest, ChangesDuringThePassKeepOrderAndVisitOnce) {
  auto on = [](const char* t) { return [t](auto& o) { o[t]->SetActive(true); }; };
  auto off = [](const char* t) { return [t](auto& o) { o[t]->SetActive(false); }; };
  const std::vector<DuringPassCase> cases = {
      {"deactivate a later one", {}, "a", off("c"), {"a", "b", "d", "e"}, {"a", "b", "d", "e"}},
      {"destroy a later one",
       {},
       "a",
       [](auto& o) { GameObject::Destroy(o["c"]); },
       {"a", "b", "d", "e"},
       {"a", "b", "d", "e"}},
      {"deactivate itself", {}, "b", off("b"), {"a", "b", "c", "d", "e"}, {"a", "c", "d", "e"}},
      {"deactivate an earlier one", {}, "d", off("a"), {"a", "b", "c", "d", "e"}, {"b", "c", "d", "e"}},
      {"activate a later one: runs at its place",
       {"d"},
       "b",
       on("d"),
       {"a", "b", "c", "d", "e"},
       {"a", "b", "c", "d", "e"}},
      {"activate an earlier one: waits for the next frame",
       {"a"},
       "c",
       on("a"),
       {"b", "c", "d", "e"},
       {"a", "b", "c", "d", "e"}},
      {"activate several out of order",
       {"b", "d", "e"},
       "a",
       [](auto& o) {
         o["e"]->SetActive(true);
         o["b"]->SetActive(true);
         o["d"]->SetActive(true);
       },
       {"a", "b", "c", "d", "e"},
       {"a", "b", "c", "d", "e"}},
      {"deactivate and reactivate a later one: once",
       {},
       "a",
       [](auto& o) {
         o["c"]->SetActive(false);
         o["c"]->SetActive(true);
       },
       {"a", "b", "c", "d", "e"},
       {"a", "b", "c", "d", "e"}},
      {"activate and deactivate a later one: never",
       {"d"},
       "b",
       [](auto& o) {
         o["d"]->SetActive(true);
         o["d"]->SetActive(false);
       },
       {"a", "b", "c", "e"},
       {"a", "b", "c", "e"}},
      {"activate, deactivate, activate a later one: once",
       {"d"},
       "b",
       [](auto& o) {
         o["d"]->SetActive(true);
         o["d"]->SetActive(false);
         o["d"]->SetActive(true);
       },
       {"a", "b", "c", "d", "e"},
       {"a", "b", "c", "d", "e"}},
      {"re-parent a later one under an inactive parent",
       {"e"},
       "a",
       [](auto& o) { o["c"]->SetParent(o["e"]); },
       {"a", "b", "d"},
       {"a", "b", "d"}},
      {"re-parent a later one out of an inactive parent",
       {"e"},
       "b",
       [](auto& o) {
         o["d"]->SetParent(o["e"]);  // parked under e, then taken out again
         o["d"]->SetParent(nullptr);
       },
       {"a", "b", "c", "d"},
       {"a", "b", "c", "d"}},
      {"a later one activates one the pass already passed",
       {"a"},
       "c",
       [](auto& o) {
         o["a"]->SetActive(true);
         o["e"]->SetActive(false);
       },
       {"b", "c", "d"},
       {"a", "b", "c", "d"}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    engine_->Reset();
    obj.clear();
    MakeFive();
    for (auto& t : tc.inactive) obj[t]->SetActive(false);
    Frame();
    auto* actor = tick(tc.actor);
    actor->act = [&] { tc.act(obj); };
    EXPECT_EQ(Frame(), tc.thisFrame);
    EXPECT_EQ(Frame(), tc.nextFrame);
  }
}

// Sleeping takes a component out of every per-frame pass like deactivation does, and waking
// brings it back at its place in the creation order.
TEST_F(UpdateListsTest, SleepAndWakeKeepOrderAndVisitOnce) {
  auto sleep = [](const char* t) { return [t](auto& o) { o[t]->template Get<Tick>()->Sleep(); }; };
  auto wake = [](const char* t) { return [t](auto& o) { o[t]->template Get<Tick>()->Wake(); }; };
  const std::vector<DuringPassCase> cases = {
      {"put a later one to sleep", {}, "a", sleep("c"), {"a", "b", "d", "e"}, {"a", "b", "d", "e"}},
      {"sleep itself", {}, "b", sleep("b"), {"a", "b", "c", "d", "e"}, {"a", "c", "d", "e"}},
      {"wake a later one: runs at its place",
       {"d"},
       "b",
       wake("d"),
       {"a", "b", "c", "d", "e"},
       {"a", "b", "c", "d", "e"}},
      {"wake an earlier one: waits for the next frame",
       {"a"},
       "c",
       wake("a"),
       {"b", "c", "d", "e"},
       {"a", "b", "c", "d", "e"}},
      {"sleep and wake a later one: once",
       {},
       "a",
       [](auto& o) {
         o["c"]->template Get<Tick>()->Sleep();
         o["c"]->template Get<Tick>()->Wake();
       },
       {"a", "b", "c", "d", "e"},
       {"a", "b", "c", "d", "e"}},
      {"a sleeping one stays asleep through reactivation",
       {"c"},
       "a",
       [](auto& o) {
         o["c"]->SetActive(false);
         o["c"]->SetActive(true);
       },
       {"a", "b", "d", "e"},
       {"a", "b", "d", "e"}},
      {"an inactive one woken runs once activated",
       {"c"},
       "a",
       [](auto& o) {
         o["c"]->SetActive(false);
         o["c"]->template Get<Tick>()->Wake();
         o["c"]->SetActive(true);
       },
       {"a", "b", "c", "d", "e"},
       {"a", "b", "c", "d", "e"}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    engine_->Reset();
    obj.clear();
    MakeFive();
    for (auto& t : tc.inactive) tick(t)->Sleep();  // here: the ones asleep before the frame
    Frame();
    auto* actor = tick(tc.actor);
    actor->act = [&] { tc.act(obj); };
    EXPECT_EQ(Frame(), tc.thisFrame);
    EXPECT_EQ(Frame(), tc.nextFrame);
  }
}

// Asleep: no FixedUpdate, Update or LateUpdate, but still enabled and its tasks run.
TEST_F(UpdateListsTest, ASleepingComponentKeepsItsTasksAndEnabledFlag) {
  MakeFive();
  int resumed = 0;
  struct Counting {
    static Task<> Run(int* n) {
      for (;;) {
        ++*n;
        co_await NextFrame();
      }
    }
  };
  tick("b")->StartTask(Counting::Run(&resumed));
  tick("b")->Sleep();
  run.clear();
  RunFrames(3);  // fixed steps included
  for (const std::string& s : run) EXPECT_NE(s.substr(0, 1), "b") << s;
  EXPECT_GE(resumed, 3);
  EXPECT_TRUE(tick("b")->enabled());
  EXPECT_TRUE(tick("b")->asleep());
  tick("b")->Wake();
  run.clear();
  RunFrames(1);
  EXPECT_NE(std::find(run.begin(), run.end(), "b.L"), run.end());
}

// A component sleeping until its object moves wakes on every change of place or parent, and
// on nothing else.
TEST_F(UpdateListsTest, SleepUntilMovedWakesOnPlaceAndParentOnly) {
  struct MoveCase {
    const char* name;
    std::function<void(GameObject*, GameObject*)> act;
    bool wakes;
  };
  const MoveCase cases[] = {
      {"local position",
       [](GameObject* o, GameObject*) {
         o->transform()->SetLocalPosition({1, 0, 0});
       },
       true},
      {"local x", [](GameObject* o, GameObject*) { o->transform()->SetLocalPositionX(2); }, true},
      {"local y", [](GameObject* o, GameObject*) { o->transform()->SetLocalPositionY(2); }, true},
      {"local z", [](GameObject* o, GameObject*) { o->transform()->SetLocalPositionZ(2); }, true},
      {"world position",
       [](GameObject* o, GameObject*) {
         o->transform()->SetPosition({0, 3, 0});
       },
       true},
      {"world y", [](GameObject* o, GameObject*) { o->transform()->SetPositionY(4); }, true},
      {"parent, keeping world", [](GameObject* o, GameObject* p) { o->SetParent(p, true); }, true},
      {"parent, keeping local", [](GameObject* o, GameObject* p) { o->SetParent(p, false); }, true},
      {"scale",
       [](GameObject* o, GameObject*) {
         o->transform()->SetLocalScale({2, 2, 1});
       },
       false},
      {"rotation",
       [](GameObject* o, GameObject*) {
         o->transform()->SetLocalEulerAngles({0, 0, 30});
       },
       false},
      {"the parent moves",
       [](GameObject*, GameObject* p) {
         p->transform()->SetPosition({5, 5, 0});
       },
       false},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine_->Reset();
    obj.clear();
    MakeFive();
    GameObject* parent = GameObject::Create("p");
    if (std::string(c.name) == "the parent moves") obj["c"]->SetParent(parent, false);
    tick("c")->SleepUntilMoved();
    EXPECT_EQ(Frame(), (V{"a", "b", "d", "e"}));
    c.act(obj["c"], parent);
    EXPECT_EQ(!tick("c")->asleep(), c.wakes);
    EXPECT_EQ(Frame(), c.wakes ? (V{"a", "b", "c", "d", "e"}) : (V{"a", "b", "d", "e"}));
  }
}

// A component activated during the pass by one that itself came in during the pass.
TEST_F(UpdateListsTest, ActivationChainDuringThePassRunsInOrder) {
  MakeFive();
  obj["c"]->SetActive(false);
  obj["e"]->SetActive(false);
  Frame();
  tick("a")->act = [&] { obj["c"]->SetActive(true); };
  tick("c")->act = [&] { obj["e"]->SetActive(true); };
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e"}));
}

TEST_F(UpdateListsTest, CreationOrderSurvivesDeactivationAndReactivation) {
  MakeFive();
  for (const char* t : {"d", "a", "c"}) obj[t]->SetActive(false);
  EXPECT_EQ(Frame(), (V{"b", "e"}));
  for (const char* t : {"c", "a", "d"}) obj[t]->SetActive(true);
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e"}));
  // Sibling order and re-parenting do not change update order either.
  obj["e"]->transform()->SetAsFirstSibling();
  obj["a"]->SetParent(obj["e"]);
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e"}));
}

TEST_F(UpdateListsTest, EveryHookFollowsActivity) {
  MakeFive();
  // One frame long enough for at least one fixed step; every fixed step visits the same list.
  auto frame = [&](const V& order) {
    run.clear();
    RunFrames(1, 0.03);
    V fixed, update, late;
    for (auto& s : run) {
      if (s.ends_with(".F")) {
        fixed.push_back(s.substr(0, s.size() - 2));
      } else if (s.ends_with(".L")) {
        late.push_back(s.substr(0, s.size() - 2));
      } else {
        update.push_back(s);
      }
    }
    EXPECT_EQ(update, order);
    EXPECT_EQ(late, order);
    ASSERT_FALSE(fixed.empty());
    ASSERT_EQ(fixed.size() % order.size(), 0u);
    for (size_t i = 0; i < fixed.size(); ++i) EXPECT_EQ(fixed[i], order[i % order.size()]);
  };
  obj["b"]->SetActive(false);
  frame({"a", "c", "d", "e"});
  obj["b"]->SetActive(true);
  obj["d"]->SetActive(false);
  frame({"a", "b", "c", "e"});
}

// Each way a component enters or leaves a hierarchy that is active or not.
TEST_F(UpdateListsTest, EveryWayActivityChanges) {
  MakeFive();
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);

  // Add<T> on an inactive object: nothing until activated, then after the older ones.
  GameObject* late = GameObject::Create("late", off);
  late->Add<Tick>("late");
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e"}));
  late->SetParent(nullptr);
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e", "late"}));

  // Re-parenting under an inactive parent and a deactivated grandparent.
  obj["b"]->SetParent(off);
  GameObject* mid = GameObject::Create("mid");
  obj["d"]->SetParent(mid);
  mid->SetActive(false);
  EXPECT_EQ(Frame(), (V{"a", "c", "e", "late"}));
  obj["b"]->SetParent(mid);  // still inactive
  EXPECT_EQ(Frame(), (V{"a", "c", "e", "late"}));
  mid->SetActive(true);
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e", "late"}));

  // ReplaceTransform keeps the object's components in the lists.
  obj["c"]->ReplaceTransform<Transform>();
  struct WideTransform : Transform {};
  obj["c"]->ReplaceTransform<WideTransform>();
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e", "late"}));

  // Instantiate: an inactive original gives an inactive copy, which joins when activated.
  obj["a"]->SetActive(false);
  GameObject* copy = GameObject::Instantiate(obj["a"]);
  copy->Get<Tick>()->tag = "copy";
  EXPECT_EQ(Frame(), (V{"b", "c", "d", "e", "late"}));
  copy->SetActive(true);
  obj["a"]->SetActive(true);
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e", "late", "copy"}));
  GameObject* liveCopy = GameObject::Instantiate(obj["b"], mid);
  liveCopy->Get<Tick>()->tag = "copy2";
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e", "late", "copy", "copy2"}));
}

TEST_F(UpdateListsTest, DestroyWhileInactiveFreesSafely) {
  MakeFive();
  GameObject* pool = GameObject::Create("pool");
  GameObject* pooled = GameObject::Create("pooled", pool);
  pooled->Add<Tick>("pooled");
  Frame();
  pool->SetActive(false);
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e"}));
  // Destroyed while inactive, and the parent activated again before the sweep.
  GameObject::Destroy(pooled);
  pool->SetActive(true);
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e"}));
  // Activated, then destroyed with its parent in the same frame before any pass.
  GameObject* again = GameObject::Create("again", pool);
  again->Add<Tick>("again");
  Frame();
  pool->SetActive(false);
  pool->SetActive(true);
  GameObject::Destroy(pool);
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(eng().componentCount(), 5u);
}

// A component added to an object already destroyed leaves with it instead of lingering in the
// lists after its memory is gone.
TEST_F(UpdateListsTest, ComponentAddedToADestroyedObjectGoesWithIt) {
  MakeFive();
  GameObject* doomed = GameObject::Create("doomed");
  GameObject::Destroy(doomed);
  doomed->Add<Tick>("ghost");
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(Frame(), (V{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(eng().componentCount(), 5u);
}

// Pool churn: objects handed out and taken back every frame cost no allocation once the lists
// have grown.
TEST_F(UpdateListsTest, PoolChurnAllocatesNothingInTheSteadyState) {
  struct Quiet : Component {
    int updates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override {}
    void FixedUpdate() override {}
  };
  gRun = nullptr;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 200; ++i) {
    objects.push_back(GameObject::Create("o"));
    objects.back()->Add<Quiet>();
  }
  struct Spawner : Component {
    std::vector<GameObject*>* objects = nullptr;
    size_t next = 0;
    void Update() override {  // activity changes during the pass as well as between frames
      for (int k = 0; k < 5; ++k, next = (next + 7) % objects->size()) {
        GameObject* o = (*objects)[next];
        o->SetActive(!o->activeSelf());
      }
    }
  };
  GameObject::Create("spawner")->Add<Spawner>()->objects = &objects;
  auto churn = [&](size_t from) {
    for (size_t i = from; i < objects.size(); i += 11) objects[i]->SetActive(!objects[i]->activeSelf());
  };
  for (int f = 0; f < 300; ++f) {
    churn(f % 11);
    eng().Step(Engine::kFixedStep);
  }
  size_t allocations = 0;
  {
    oaktest::AllocationCounter counter;
    for (int f = 0; f < 60; ++f) {
      churn(f % 11);
      eng().Step(Engine::kFixedStep);
    }
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0u);
  int running = 0;
  for (auto* o : objects) running += o->activeInHierarchy() && o->Get<Quiet>()->updates > 0;
  EXPECT_GT(running, 0);
}

}  // namespace

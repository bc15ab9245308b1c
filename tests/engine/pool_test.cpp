/*
 * Checks object pools and the templates they build from. Spawn hands out a spare instance or makes
 * a new one, places it, activates it and runs OnSpawned; Despawn runs OnDespawned, deactivates the
 * object and parks it under the pool's own object. Pools keeps the registry of pools by name, and
 * Templates holds the factories. The tests follow this round trip through the log that the Hooks
 * component writes, and through Ref handles, which show whether an instance was reused, replaced
 * or destroyed.
 */
#include "engine/pool/pool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Points at the running test's log and is null outside a test body, so hooks that run during
// engine teardown record nothing.
std::vector<std::string>* gLog = nullptr;

struct Hooks : Component {
  ENGINE_CLONEABLE(Hooks)
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnSpawned() override {
    Note("OnSpawned");
    ++spawns;
    // The position is noted at the moment of the hook, so a test can tell whether the object was
    // placed before or after OnSpawned.
    spawnedAt = transform()->position();
  }
  void OnDespawned() override {
    Note("OnDespawned");
    // Lets a test run its own code in the middle of a despawn, for instance another Spawn from the
    // same pool.
    if (onDespawned) onDespawned(this);
  }
  void Note(const char* what) {
    if (gLog) gLog->push_back(name() + "." + what);
  }
  int spawns = 0;
  int value = 0;
  Vector3 spawnedAt;
  std::function<void(Hooks*)> onDespawned;
};

class PoolTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gLog = &log;
    Templates::Register("Block", [](GameObject& root) {
      root.transform()->SetLocalScale({0.5f, 0.5f, 1});
      root.Add<Hooks>();
      // The child carries Hooks as well, so the log shows that spawn hooks reach the whole tree,
      // and in which order.
      GameObject::Create("Sprite", &root)->Add<Hooks>();
    });
    Templates::Register("Effect", [](GameObject& root) { root.Add<Hooks>(); });
    pool = Pools::Create("Blocks");
  }
  void TearDown() override {
    gLog = nullptr;
    EngineTest::TearDown();
  }
  std::vector<std::string> log;
  Pool* pool = nullptr;
};

TEST_F(PoolTest, SpawnBuildsOnceThenReusesWithHooks) {
  GameObject* parent = GameObject::Create("Board");
  Ref<GameObject> a = pool->Spawn("Block", parent);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name(), "Block");
  EXPECT_EQ(a->parent(), parent);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_TRUE(pool->IsSpawned(a.Get()));
  // Awake/OnEnable run once the whole tree exists; OnSpawned after activation, on every component.
  EXPECT_EQ(log, (std::vector<std::string>{"Block.Awake", "Block.OnEnable", "Sprite.Awake", "Sprite.OnEnable",
                                           "Block.OnSpawned", "Sprite.OnSpawned"}));
  log.clear();

  a->transform()->SetLocalScale({0, 0, 0});  // shrunk by an effect before going back
  pool->Despawn(a.Get());
  EXPECT_EQ(log, (std::vector<std::string>{"Block.OnDespawned", "Sprite.OnDespawned", "Block.OnDisable",
                                           "Sprite.OnDisable"}));
  EXPECT_FALSE(pool->IsSpawned(a.Get()));
  EXPECT_FALSE(a->activeSelf());
  // A spare instance waits inactive under the pool's own object, not under the parent it was last
  // used with.
  EXPECT_EQ(a->parent(), pool->gameObject());
  log.clear();

  // No Awake this time: a reused instance was awoken on its first spawn, so the log holds just
  // OnEnable and OnSpawned.
  Ref<GameObject> b = pool->Spawn("Block", Vector3{3, 4, 0});
  EXPECT_EQ(b, a) << "the despawned instance is reused";
  EXPECT_EQ(log,
            (std::vector<std::string>{"Block.OnEnable", "Sprite.OnEnable", "Block.OnSpawned", "Sprite.OnSpawned"}));
  EXPECT_EQ(b->transform()->localScale(), (Vector3{0.5f, 0.5f, 1})) << "first placement restored";
  EXPECT_EQ(b->transform()->position(), (Vector3{3, 4, 0}));
  EXPECT_EQ(b->Get<Hooks>()->spawnedAt, (Vector3{3, 4, 0})) << "placed before the spawn hooks run";
  EXPECT_EQ(pool->SpawnedCount(), 1);

  Ref<GameObject> c = pool->Spawn("Block");
  EXPECT_NE(c, b) << "a second concurrent spawn grows the pool";
  EXPECT_EQ(pool->SpawnedCount(), 2);
}

TEST_F(PoolTest, OnDespawnedRunsBeforeTheObjectCanBeReused) {
  Ref<GameObject> a = pool->Spawn("Block");
  std::vector<Ref<GameObject>> holderList{a};
  Ref<GameObject> spawnedInHook;
  a->Get<Hooks>()->onDespawned = [&](Hooks* h) {
    // Still active and under its user while it unlinks itself.
    EXPECT_TRUE(h->gameObject()->activeInHierarchy());
    std::erase(holderList, Ref<GameObject>(h->gameObject()));
    // At this point a is still on its way back, so the pool has no spare and must make another
    // instance.
    spawnedInHook = pool->Spawn("Block");
  };
  pool->Despawn(a.Get());
  EXPECT_TRUE(holderList.empty());
  ASSERT_TRUE(spawnedInHook);
  EXPECT_NE(spawnedInHook, a) << "an object in its despawn hook is not handed out";
  EXPECT_EQ(pool->Spawn("Block"), a) << "after the hook it is";
}

TEST_F(PoolTest, DespawnStopsTasksRoutinesAndTweens) {
  Ref<GameObject> a = pool->Spawn("Block");
  int ticks = 0, routineTicks = 0;
  // Counts one tick per frame without end. The counter is passed by reference and lives in the
  // test body, which outlasts the loop.
  auto counter = [](int& n) -> Task<> {
    for (;;) {
      ++n;
      co_await NextFrame();
    }
  };
  // Three kinds of running work: a task owned by the component, a routine tied to the child object
  // and a tween on the child's transform. Despawning the root has to stop them all.
  a->Get<Hooks>()->StartTask(counter(ticks));
  eng().routines().Start(counter(routineTicks), a->Find("Sprite"));
  bool tweenDone = false;
  Tween tw = Tweens::LocalMoveX(a->Find("Sprite")->transform(), 5, 1).OnComplete([&] { tweenDone = true; });
  RunFrames(3);
  pool->Despawn(a.Get());
  EXPECT_FALSE(tw.IsActive());
  int t0 = ticks, r0 = routineTicks;
  // Spawning makes the same kind of object active again. Work that had merely been paused by
  // deactivation would go on ticking here.
  pool->Spawn("Block");
  RunFrames(5);
  EXPECT_EQ(ticks, t0);
  EXPECT_EQ(routineTicks, r0);
  // A tween ended by a despawn does not call OnComplete.
  EXPECT_FALSE(tweenDone);
}

TEST_F(PoolTest, DelayedDespawnTimingAndItsCancellation) {
  // Plain: back after 0.5 s of scaled time, held at time scale 0.
  Ref<GameObject> a = pool->Spawn("Block");
  pool->Despawn(a.Get(), 0.5f);
  // At 1/60 s a frame, 0.5 s is 30 frames: still out after 29, back after one more.
  RunFrames(29);
  EXPECT_TRUE(pool->IsSpawned(a.Get()));
  RunFrames(1);
  EXPECT_FALSE(pool->IsSpawned(a.Get()));

  Ref<GameObject> b = pool->Spawn("Block");
  Time::SetTimeScale(0);
  pool->Despawn(b.Get(), 0.1f);
  RunFrames(60);
  EXPECT_TRUE(pool->IsSpawned(b.Get()));
  Time::SetTimeScale(1);
  RunFrames(6);
  EXPECT_FALSE(pool->IsSpawned(b.Get()));

  // Despawned and spawned again in between: the old request must not take the new user's object.
  Ref<GameObject> c = pool->Spawn("Block");
  pool->Despawn(c.Get(), 0.5f);
  RunFrames(10);
  pool->Despawn(c.Get());
  Ref<GameObject> again = pool->Spawn("Block");
  ASSERT_EQ(again, c);
  // The old request, made 10 frames before the early despawn, falls due 20 frames into this wait.
  // It belongs to the earlier spawn and leaves the new one alone.
  RunFrames(60);
  EXPECT_TRUE(pool->IsSpawned(again.Get()));

  // Two delayed requests for one spawn: the first wins, the second finds it gone.
  pool->Despawn(again.Get(), 0.1f);
  pool->Despawn(again.Get(), 0.2f);
  RunFrames(6);
  EXPECT_FALSE(pool->IsSpawned(again.Get()));
  Ref<GameObject> next = pool->Spawn("Block");
  // The second request was due at frame 12, and 6 frames have passed, so these 12 run well beyond
  // it. It must not take back the object that was spawned in between.
  RunFrames(12);
  EXPECT_TRUE(pool->IsSpawned(next.Get()));
}

TEST_F(PoolTest, UnknownOrEmptyNameLogsTheExactMessage) {
  // Spawned so that the pool knows the name. The list in the message holds the names this pool has
  // used or been given: the registered template Effect is missing from it.
  pool->Spawn("Block");
  GameObject* fx = GameObject::Create("Smoke");
  pool->Add("Smoke", fx);
  EXPECT_FALSE(pool->Spawn("Nope"));
  EXPECT_TRUE(LogContains("A Prefab with the name 'Nope' not found. \nPrefabs=[Block, Smoke]"));
  EXPECT_FALSE(pool->Spawn(""));
  EXPECT_TRUE(LogContains("A Prefab with the name '' not found. \nPrefabs=[Block, Smoke]"));
  const auto lines = LogLines();
  // Compares the whole line, where LogContains would also accept extra text around the message.
  EXPECT_EQ(lines.back(), "A Prefab with the name '' not found. \nPrefabs=[Block, Smoke]");
}

TEST_F(PoolTest, ForeignObjectsAreDestroyedOrSentToTheirOwnPool) {
  Pool* effects = Pools::Create("GameEffect");
  Ref<GameObject> fx = effects->Spawn("Effect");
  // Despawned through the wrong pool, the object still returns to the pool that made it.
  pool->Despawn(fx.Get());
  EXPECT_FALSE(effects->IsSpawned(fx.Get()));
  EXPECT_EQ(fx->parent(), effects->gameObject());

  Ref<GameObject> loose(GameObject::Create("loose"));
  // An object that belongs to no pool is destroyed instead, with a log line, and goes at the next
  // sweep.
  pool->Despawn(loose.Get());
  EXPECT_TRUE(LogContains("does not come from pool 'Blocks'"));
  RunFrames(1);
  EXPECT_FALSE(loose);

  Ref<GameObject> late(GameObject::Create("late"));
  Pools::Despawn(late.Get(), 0.25f);
  // 0.25 s is 15 frames, so the object is there after 14 and gone after 16.
  RunFrames(14);
  EXPECT_TRUE(late);
  RunFrames(2);
  EXPECT_FALSE(late);
}

TEST_F(PoolTest, AddedObjectIsSpawnedFirstThenCopied) {
  GameObject* crush = GameObject::Create("CrushFx");
  crush->Add<Hooks>()->value = 42;
  // Add takes the object over: it is deactivated, moved under the pool and counted as a spare. A
  // copy is kept at this moment, with value still 42.
  EXPECT_TRUE(pool->Add("CrushFx", crush));
  EXPECT_FALSE(crush->activeSelf());
  EXPECT_EQ(crush->parent(), pool->gameObject());
  EXPECT_FALSE(pool->IsSpawned(crush));
  EXPECT_FALSE(pool->Add("CrushFx", crush)) << "already pooled";

  Ref<GameObject> first = pool->Spawn("CrushFx");
  EXPECT_EQ(first.Get(), crush);
  first->Get<Hooks>()->value = 7;  // state of the user
  // The added object is out, so the pool has to grow. It uses the stored copy, which the change to
  // 7 did not touch.
  Ref<GameObject> second = pool->Spawn("CrushFx");
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->Get<Hooks>()->value, 42) << "grown from the copy taken when it was added";
  EXPECT_TRUE(second->activeInHierarchy());
  EXPECT_EQ(pool->SpawnedCount(), 2);
}

TEST_F(PoolTest, DestroyedInstancesAreForgottenAndDespawnAllReturnsTheRest) {
  Ref<GameObject> a = pool->Spawn("Block");
  Ref<GameObject> b = pool->Spawn("Block");
  Ref<GameObject> c = pool->Spawn("Effect");
  pool->Despawn(a.Get());
  GameObject::Destroy(a.Get());  // destroyed while in the pool
  GameObject::Destroy(b.Get());  // destroyed while out
  RunFrames(1);
  // The spare was destroyed while waiting, so the pool must drop it; otherwise the next Spawn
  // could hand out a dead object.
  EXPECT_EQ(pool->DespawnedCount("Block"), 0);
  Ref<GameObject> d = pool->Spawn("Block");
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->activeInHierarchy());
  // What is still out now is d and c, one Block and one Effect, which gives the counts of 1 below.
  pool->DespawnAll();
  EXPECT_EQ(pool->SpawnedCount(), 0);
  EXPECT_FALSE(pool->IsSpawned(c.Get()));
  EXPECT_EQ(pool->DespawnedCount("Block"), 1);
  EXPECT_EQ(pool->DespawnedCount("Effect"), 1);
}

TEST_F(PoolTest, RegistryFollowsThePoolObjects) {
  EXPECT_TRUE(Pools::Exists("Blocks"));
  EXPECT_EQ(Pools::Get("Blocks"), pool);
  EXPECT_FALSE(Pools::Exists("CharPool"));
  Pool* chars = Pools::Create("CharPool");
  EXPECT_EQ(Pools::Count(), 2);
  // A second pool under a used name takes over the entry, so the count stays at 2 although both
  // pool objects exist.
  Pool* again = Pools::Create("CharPool");
  EXPECT_EQ(Pools::Get("CharPool"), again) << "the later pool wins";
  EXPECT_EQ(Pools::Count(), 2);
  // Spawned under an outside parent, so that destroying the pool's object does not take it along.
  Ref<GameObject> spawned = again->Spawn("Effect", GameObject::Create("elsewhere"));
  GameObject::Destroy(again->gameObject());
  GameObject::Destroy(chars->gameObject());
  RunFrames(1);
  EXPECT_FALSE(Pools::Exists("CharPool"));
  EXPECT_EQ(Pools::Count(), 1);
  // Its spawned objects outlive it as plain objects.
  ASSERT_TRUE(spawned);
  // With its pool gone there is nowhere to return it to, so the despawn destroys it.
  Pools::Despawn(spawned.Get());
  RunFrames(1);
  EXPECT_FALSE(spawned);
}

TEST_F(PoolTest, TemplatesInstantiateFreshObjects) {
  EXPECT_FALSE(Templates::Register("Block", [](GameObject&) {}));
  EXPECT_TRUE(LogContains("duplicate template 'Block'"));
  Ref<GameObject> one = Templates::Instantiate("Block");
  Ref<GameObject> two = Templates::Instantiate("Block");
  ASSERT_TRUE(one && two);
  EXPECT_NE(one, two);
  EXPECT_EQ(one->transform()->localScale(), (Vector3{0.5f, 0.5f, 1})) << "the first factory was kept";

  log.clear();
  GameObject* parent = GameObject::Create("Popups");
  // The false asks for an inactive object. Its hooks then wait for SetActive, which leaves time to
  // fill in fields before Awake. The typed form returns the component instead of the object.
  Ref<Hooks> hidden = Templates::Instantiate<Hooks>("Effect", parent, false);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->gameObject()->parent(), parent);
  EXPECT_TRUE(log.empty()) << "an inactive copy is not awoken";
  hidden->gameObject()->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"Effect.Awake", "Effect.OnEnable"}));

  Ref<GameObject> placed = Templates::Instantiate("Effect", parent, Vector3{1, 2, 0});
  EXPECT_EQ(placed->transform()->position(), (Vector3{1, 2, 0}));

  EXPECT_FALSE(Templates::Instantiate("Missing"));
  EXPECT_TRUE(LogContains("no template named 'Missing'"));

  // Throws after the root already has a component, so there is something half built to clean up.
  // The exception is logged with the template's name and the caller gets an empty handle.
  Templates::Register("Broken", [](GameObject& root) {
    root.Add<Hooks>();
    throw std::runtime_error("bad field");
  });
  // Counted beforehand, because a leftover root in the scene would be the sign of a missed
  // clean-up.
  size_t before = eng().scenes().activeScene()->roots().size();
  EXPECT_FALSE(Templates::Instantiate("Broken"));
  EXPECT_TRUE(LogContains("[Templates] 'Broken': bad field"));
  EXPECT_EQ(eng().scenes().activeScene()->roots().size(), before) << "the half-built object is removed";
  EXPECT_FALSE(pool->Spawn("Broken"));
}

}  // namespace

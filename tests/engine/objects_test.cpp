/*
 * Checks the life of game objects and their components: when hooks run, how handles and queries
 * treat destroyed or inactive objects, and how transforms, cloning, messages and events behave.
 * Most tests attach a Journaled component, whose hooks write to the global journal through Note;
 * the test runs some frames, then empties the journal with Take and compares it with the exact
 * order expected. Creating, enabling and activating call their hooks at once, while Start, the
 * updates and the sweep of destroyed objects need a frame to run. A check therefore depends on
 * which Take and RunFrames calls came before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Hooks are plain member functions of components and cannot reach the fixture, so they find the
// running test's journal through this pointer. It is null outside a test body, and Note then drops
// the entry.
std::vector<std::string>* gJournal = nullptr;
void Note(const std::string& s) {
  if (gJournal) gJournal->push_back(s);
}

// Writes every hook into the journal with its tag.
struct Journaled : Component {
  std::string tag;
  explicit Journaled(std::string t = "") : tag(std::move(t)) {}
  Journaled(const Journaled&) = default;
  ENGINE_CLONEABLE(Journaled)
  void Awake() override { Note(tag + ".Awake"); }
  void OnEnable() override { Note(tag + ".OnEnable"); }
  void Start() override { Note(tag + ".Start"); }
  void Update() override { Note(tag + ".Update"); }
  void LateUpdate() override { Note(tag + ".LateUpdate"); }
  void OnDisable() override { Note(tag + ".OnDisable"); }
  void OnDestroy() override { Note(tag + ".OnDestroy"); }
};

class ObjectsTest : public oaktest::EngineTest {
 protected:
  // The pointer is set after the base set-up, so the journal holds nothing from the engine's own
  // start.
  void SetUp() override {
    EngineTest::SetUp();
    gJournal = &journal;
  }
  // The pointer is cleared before the engine goes down, so a hook run during teardown is dropped
  // by Note instead of being journaled.
  void TearDown() override {
    gJournal = nullptr;
    EngineTest::TearDown();
  }
  std::vector<std::string> journal;
  // Hands over the entries and leaves the journal empty, so each check sees just the hooks since
  // the previous Take. A bare Take() throws away what the set-up steps caused.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using V = std::vector<std::string>;

// Awake and OnEnable run inside Add because the object is already active; Start waits for the next
// frame and comes before that frame's Update.
TEST_F(ObjectsTest, HookOrderOverALifetime) {
  GameObject* go = GameObject::Create("a");
  go->Add<Journaled>("a");
  EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
  RunFrames(1);
  EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate"}));
  go->SetActive(false);
  EXPECT_EQ(Take(), (V{"a.OnDisable"}));
  RunFrames(1);
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  // Neither Awake nor Start comes back with a second activation: Awake is once per component, and
  // Start already ran in the first frame.
  EXPECT_EQ(Take(), (V{"a.OnEnable"}));
  GameObject::Destroy(go);
  EXPECT_TRUE(Take().empty()) << "hooks of a destroyed object wait for the sweep";
  RunFrames(1);
  // The frame that sweeps the object gives it no Update or LateUpdate, although it was active when
  // it was destroyed.
  EXPECT_EQ(Take(), (V{"a.OnDisable", "a.OnDestroy"}));
}

// Two conditions are held back separately here. The inactive parent delays Awake, and the disabled
// flag delays OnEnable and Start, so activating the parent yields Awake alone.
TEST_F(ObjectsTest, AwakeWaitsForFirstActivationAndStartForEnable) {
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("c", parent);
  auto* j = child->Add<Journaled>("c");
  j->SetEnabled(false);
  RunFrames(2);
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (V{"c.Awake"}));
  RunFrames(1);
  EXPECT_TRUE(Take().empty()) << "a disabled component neither starts nor updates";
  j->SetEnabled(true);
  EXPECT_EQ(Take(), (V{"c.OnEnable"}));
  RunFrames(1);
  EXPECT_EQ(Take(), (V{"c.Start", "c.Update", "c.LateUpdate"}));
}

// Start runs for the waiting components before the first Update, and the Updates finish before the
// first LateUpdate. An object made in the middle of the Update pass is awoken on the spot but
// joins neither of the remaining passes of that frame.
TEST_F(ObjectsTest, UpdatesRunInCreationOrderAndNewComponentsStartNextFrame) {
  struct Spawner : Component {
    bool spawned = false;
    void Update() override {
      Note("s.Update");
      if (!spawned) {
        spawned = true;
        GameObject::Create("late")->Add<Journaled>("late");
      }
    }
  };
  GameObject::Create("b")->Add<Journaled>("b");
  GameObject::Create("s")->Add<Spawner>();
  GameObject* a = GameObject::Create("a");
  a->Add<Journaled>("a");
  a->transform()->SetAsFirstSibling();  // sibling order does not change update order
  Take();
  RunFrames(1);
  EXPECT_EQ(Take(), (V{"b.Start", "a.Start", "b.Update", "s.Update", "late.Awake", "late.OnEnable", "a.Update",
                       "b.LateUpdate", "a.LateUpdate"}));
  RunFrames(1);
  // The late object now starts ahead of all the Updates, yet updates last, since it was created
  // after the other three.
  EXPECT_EQ(Take(), (V{"late.Start", "b.Update", "s.Update", "a.Update", "late.Update", "b.LateUpdate", "a.LateUpdate",
                       "late.LateUpdate"}));
}

// Components waiting for their object keep their place in the start queue however long they
// wait: they start in queue order, where one made during a Start comes right after the starting
// one, before the waiting ones queued behind it.
TEST_F(ObjectsTest, WaitingComponentsStartInQueueOrderWhenReady) {
  // Makes an inactive object during its own Start, so the new component enters the queue in the
  // middle of a start pass and has to wait there.
  struct Maker : Component {
    Ref<GameObject> made;
    void Start() override {
      Note("m.Start");
      GameObject* go = GameObject::Create("late");
      go->SetActive(false);
      go->Add<Journaled>("late");
      made = go;
    }
  };
  GameObject* first = GameObject::Create("first");
  first->SetActive(false);
  first->Add<Journaled>("first");
  GameObject::Create("m")->Add<Maker>();
  GameObject* waiting = GameObject::Create("waiting");
  waiting->SetActive(false);
  waiting->Add<Journaled>("waiting");
  GameObject* off = GameObject::Create("off");
  Journaled* disabled = off->Add<Journaled>("off");
  disabled->SetEnabled(false);
  // This frame runs Maker's Start, which fills in `made`; without it the pointer used further down
  // would be empty.
  RunFrames(1);
  Maker* m = GameObject::FindFirstActive<Maker>();
  ASSERT_TRUE(m && m->made);
  RunFrames(30);  // nothing becomes ready for a while
  Take();
  // Made ready in the reverse of queue order, all in one frame.
  disabled->SetEnabled(true);
  m->made->SetActive(true);
  waiting->SetActive(true);
  first->SetActive(true);
  Take();
  RunFrames(1);
  V starts;
  for (auto& s : Take()) {
    if (s.ends_with(".Start")) starts.push_back(s);
  }
  // The queue was first, m, waiting, off. The component made during m's Start went in right behind
  // m, which gives first, late, waiting, off once m itself is done.
  EXPECT_EQ(starts, (V{"first.Start", "late.Start", "waiting.Start", "off.Start"}));
  // Each way of becoming ready, alone, after many idle frames: Start comes before the first Update.
  struct ReadyCase {
    const char* name;
    // `wait` puts the component into a state where it cannot start and `ready` lifts that state
    // again. Both take the same three pointers, and each case uses just the one it needs.
    std::function<void(GameObject*parent, GameObject*obj, Component*c)> wait, ready;
  };
  // The last case deactivates the parent and then makes the object a root, so it becomes active by
  // leaving the inactive parent, which itself stays inactive.
  const ReadyCase cases[] = {
      {"object activated", [](GameObject*, GameObject* o, Component*) { o->SetActive(false); },
       [](GameObject*, GameObject* o, Component*) { o->SetActive(true); }},
      {"parent activated", [](GameObject* p, GameObject*, Component*) { p->SetActive(false); },
       [](GameObject* p, GameObject*, Component*) { p->SetActive(true); }},
      {"component enabled", [](GameObject*, GameObject*, Component* c) { c->SetEnabled(false); },
       [](GameObject*, GameObject*, Component* c) { c->SetEnabled(true); }},
      {"moved under an active parent", [](GameObject* p, GameObject*, Component*) { p->SetActive(false); },
       [](GameObject*, GameObject* o, Component*) { o->SetParent(nullptr); }},
  };
  for (const ReadyCase& c : cases) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* obj = GameObject::Create("slow", parent);
    Component* comp = obj->Add<Journaled>("slow");
    // No frame has run since Add, so the component is awake and enabled but has not started when
    // it is put on hold.
    c.wait(parent, obj, comp);
    RunFrames(20);
    Take();
    c.ready(parent, obj, comp);
    RunFrames(1);
    V got;
    for (auto& s : Take()) {
      if (s == "slow.Start" || s == "slow.Update") got.push_back(s);
    }
    EXPECT_EQ(got, (V{"slow.Start", "slow.Update"})) << c.name;
    GameObject::Destroy(parent);
    // In the last case the object is a root by now and would not go with its former parent, so it
    // is destroyed by its own call. The frame after that sweeps both before the next case begins.
    GameObject::Destroy(obj);
    RunFrames(1);
  }
}
// A handle has two stages after Destroy. IsLive turns false at once, while the handle itself still
// converts to true and can be dereferenced until the sweep, after which it reads as null.
TEST_F(ObjectsTest, RefReadsNoneOnlyAfterTheSweep) {
  GameObject* go = GameObject::Create("x");
  auto* j = go->Add<Journaled>("x");
  Ref<GameObject> ref(go);
  Ref<Journaled> cref(j);
  // A handle converted to the base type has to go empty together with the one it was made from.
  Ref<Component> base = cref;
  GameObject::Destroy(go);
  GameObject::Destroy(go);  // repeated calls are harmless
  ASSERT_TRUE(ref);
  EXPECT_TRUE(ref->IsPendingDestroy());
  EXPECT_FALSE(ref.IsLive());
  EXPECT_EQ(ref->name(), "x") << "fields stay readable until the sweep";
  RunFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_FALSE(base);
  EXPECT_EQ(ref.Get(), nullptr);
  // A new object reusing the slot does not revive old handles.
  GameObject* other = GameObject::Create("y");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<GameObject>(other));
}

// Destroy called from inside an Update takes the victim out of its parent's child list
// immediately, while the memory and the last hooks wait for the sweep.
TEST_F(ObjectsTest, DestroyDuringUpdateIsSafeAndLeavesQueriesAtOnce) {
  struct Killer : Component {
    Ref<GameObject> victim;
    Ref<GameObject> self;
    void Update() override {
      if (auto* v = victim.Get()) {
        // The parent is read before Destroy, because the victim is unlinked from it during that
        // call.
        GameObject* parent = v->parent();
        GameObject::Destroy(v);
        Note(parent->childCount() == 0 ? "gone-from-parent" : "still-child");
      }
      // The component destroys its own object while its Update is still on the stack. That works
      // because the object stays in memory until the sweep.
      GameObject::Destroy(self.Get());
    }
  };
  GameObject* parent = GameObject::Create("parent");
  GameObject* victim = GameObject::Create("victim", parent);
  victim->Add<Journaled>("v");
  GameObject* k = GameObject::Create("k");
  auto* killer = k->Add<Killer>();
  killer->victim = victim;
  killer->self = k;
  Take();
  RunFrames(1);  // starts and updates: the victim goes, then the killer itself
  auto j = Take();
  EXPECT_NE(std::find(j.begin(), j.end(), "gone-from-parent"), j.end());
  EXPECT_EQ(parent->Find("victim"), nullptr);
  // One frame is enough for both the Update that destroys the victim and the sweep that calls
  // OnDestroy, and the hook comes exactly once.
  EXPECT_EQ(std::count(j.begin(), j.end(), "v.OnDestroy"), 1);
  RunFrames(3);
  EXPECT_EQ(eng().componentCount(), 0u);  // only transforms remain, which are not counted
}

// The frame counts here fit a step of 1/60 s: 0.5 s is 30 frames, so 29 leave the object alive.
// The 60 frames at time scale 0 add nothing, and two more at normal scale go past the mark.
TEST_F(ObjectsTest, DelayedDestroyCountsScaledTime) {
  GameObject* go = GameObject::Create("x");
  Ref<GameObject> ref(go);
  GameObject::Destroy(go, 0.5f);
  RunFrames(29);
  EXPECT_TRUE(ref.IsLive());
  Time::SetTimeScale(0);
  RunFrames(60);
  EXPECT_TRUE(ref.IsLive()) << "paused game time holds a delayed destroy";
  Time::SetTimeScale(1);
  RunFrames(2);
  EXPECT_FALSE(ref);
}

TEST_F(ObjectsTest, TransformParentingKeepsWorldOrLocal) {
  GameObject* a = GameObject::Create("a");
  a->transform()->SetPosition({100, 50});
  a->transform()->SetLocalScale({2, 2, 1});
  a->transform()->SetLocalEulerAngles({0, 0, 90});
  GameObject* b = GameObject::Create("b");
  b->transform()->SetPosition({100, 60});

  // With true the world placement is kept and the local one recomputed. The offset from a is (0,
  // 10); undoing the 90 degree turn gives (10, 0), and undoing the scale of 2 gives (5, 0).
  b->SetParent(a, true);
  Vector3 p = b->transform()->position();
  EXPECT_NEAR(p.x, 100, 1e-3);
  EXPECT_NEAR(p.y, 60, 1e-3);
  Vector3 lp = b->transform()->localPosition();
  EXPECT_NEAR(lp.x, 5, 1e-3);  // 10 up in the world is 5 along the rotated, doubled x axis
  EXPECT_NEAR(lp.y, 0, 1e-3);
  // World scale stays 1 under a parent scaled by 2, so the local scale has to become 0.5.
  EXPECT_NEAR(b->transform()->lossyScale().x, 1, 1e-4);

  GameObject* c = GameObject::Create("c");
  c->transform()->SetLocalPosition({1, 0});
  // With false the local values are kept and the world ones change: (1, 0) doubled is (2, 0),
  // turned by 90 degrees is (0, 2), and added to (100, 50) is (100, 52).
  c->SetParent(a, false);
  EXPECT_EQ(c->transform()->localPosition(), Vector3(1, 0));
  Vector3 cw = c->transform()->position();
  EXPECT_NEAR(cw.x, 100, 1e-3);
  EXPECT_NEAR(cw.y, 52, 1e-3);
  Vector3 back = a->transform()->InverseTransformPoint(cw);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);

  // Refuses a cycle.
  a->SetParent(c, true);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_TRUE(LogContains("own ancestor"));
}

// Find takes a path relative to the object it is called on, so root's own name is not part of it.
// An empty path gives null, not the object itself.
TEST_F(ObjectsTest, SiblingOrderAndFindByPath) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", root);
  GameObject* b = GameObject::Create("b", root);
  GameObject* c = GameObject::Create("c", root);
  GameObject* text = GameObject::Create("Text", GameObject::Create("Button_number", b));
  EXPECT_EQ(root->Find("b/Button_number/Text"), text);
  EXPECT_EQ(root->Find("b/missing"), nullptr);
  EXPECT_EQ(root->Find(""), nullptr);
  // The children go from a, b, c to c, a, b, and moving a to the end below makes them c, b, a.
  c->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), c);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(root->GetChild(2), a);
  EXPECT_EQ(b->GetSiblingIndex(), 1);
}

// The inactive child comes first among the siblings, so a query that ignored activity would return
// its component and not d2.
TEST_F(ObjectsTest, ComponentQueriesIncludeSubclassesAndRespectActivity) {
  struct Base : Component {};
  struct Derived : Base {};
  GameObject* root = GameObject::Create("root");
  GameObject* off = GameObject::Create("off", root);
  off->Add<Derived>();
  off->SetActive(false);
  GameObject* on = GameObject::Create("on", root);
  auto* d2 = on->Add<Derived>();
  EXPECT_EQ(root->GetInChildren<Base>(), d2);
  std::vector<Base*> all;
  // The true asks for inactive objects as well, which is why both components are found here.
  root->GetAllInChildren<Base>(all, true);
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(GameObject::FindFirstActive<Base>(), d2);
  on->SetActive(false);
  EXPECT_EQ(GameObject::FindFirstActive<Base>(), nullptr);
  // Has looks at the object itself and answers the same whether or not it is active.
  EXPECT_TRUE(on->Has<Derived>());
}

// Queries by type answer as dynamic_cast does, the first time a type is seen and every time
// after: subclasses, a second base of a component (the pointer moves), unrelated types, a clone
// that is of its base type, and objects told apart from components.
TEST_F(ObjectsTest, TypeQueriesAnswerAsDynamicCastEveryTime) {
  struct Tag {
    virtual ~Tag() = default;
    int tag = 7;
  };
  struct Base : Component {
    ENGINE_CLONEABLE(Base)
  };
  struct Derived : Base {};                // its clone is a Base
  struct Tagged : Component, Tag {};       // Tag sits after Component
  struct TaggedFirst : Tag, Component {};  // Component sits after Tag
  GameObject* go = GameObject::Create("go");
  // Storing a TaggedFirst as a Component pointer shifts the address, because Component is not its
  // first base. The queries below have to undo that shift.
  Component* parts[] = {go->Add<Base>(), go->Add<Derived>(), go->Add<Tagged>(), go->Add<TaggedFirst>(),
                        go->transform()};
  // The first round meets each pairing of type and component for the first time and the second
  // repeats it, so an answer remembered wrongly would show up in round 1.
  for (int round = 0; round < 2; ++round) {
    for (Component* c : parts) {
      EXPECT_EQ(ComponentAs<Base>(c), dynamic_cast<Base*>(c)) << round;
      EXPECT_EQ(ComponentAs<Derived>(c), dynamic_cast<Derived*>(c)) << round;
      EXPECT_EQ(ComponentAs<Tag>(c), dynamic_cast<Tag*>(c)) << round;
      EXPECT_EQ(ComponentAs<const Tagged>(static_cast<const Component*>(c)), dynamic_cast<const Tagged*>(c)) << round;
      EXPECT_EQ(ComponentAs<Transform>(c), dynamic_cast<Transform*>(c)) << round;
    }
  }
  // Reading the field shows that the pointer really lands on the Tag part; a pointer left at the
  // Component part would not be expected to give 7 here.
  EXPECT_EQ(ComponentAs<Tag>(parts[3])->tag, 7);
  // The id belongs to the concrete type: a Base and a Derived differ, while two Base components on
  // different objects share one.
  EXPECT_NE(parts[0]->typeId(), parts[1]->typeId());
  EXPECT_EQ(parts[0]->typeId(), GameObject::Create("other")->Add<Base>()->typeId());
  std::vector<Tag*> tags;
  go->GetAll<Tag>(tags);
  EXPECT_EQ(tags, (std::vector<Tag*>{dynamic_cast<Tag*>(parts[2]), dynamic_cast<Tag*>(parts[3])}));
  GameObject* copy = GameObject::Instantiate(go);
  ASSERT_NE(copy, nullptr);
  std::vector<Base*> bases;
  // The original holds one Base and one Derived. Derived inherits the clone function of Base, so
  // both copies come out as plain Base objects, in the order they were added.
  copy->GetAll<Base>(bases);
  ASSERT_EQ(bases.size(), 2u);
  EXPECT_EQ(ComponentAs<Derived>(bases[1]), nullptr) << "the clone of a Derived is a Base";
  // Of sorts a pointer into object or component and gives null for the wrong kind, with no need
  // for the caller to know which it holds.
  EXPECT_EQ(GameObject::Of(go), go);
  EXPECT_EQ(GameObject::Of(parts[0]), nullptr);
  EXPECT_EQ(Component::Of(parts[0]), parts[0]);
  EXPECT_EQ(Component::Of(go), nullptr);
  EXPECT_EQ(Component::Of(copy->transform()), copy->transform());
}

// The object's own active flag is left alone by the move; just its state in the hierarchy changes.
// Coming back under an active parent brings OnEnable without another Awake.
TEST_F(ObjectsTest, DeactivationPropagatesAndReparentingUnderInactiveDisables) {
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c", p);
  c->Add<Journaled>("c");
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  Take();
  c->SetParent(hidden, true);
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_TRUE(c->activeSelf());
  EXPECT_EQ(Take(), (V{"c.OnDisable"}));
  c->SetParent(p, true);
  EXPECT_EQ(Take(), (V{"c.OnEnable"}));
}

// The copied tags show that component fields travel with the clone, since the journal names come
// from the copy's own fields. Hooks go parent first, with Awake and OnEnable paired for each
// component.
TEST_F(ObjectsTest, InstantiateCopiesTreeAndComponentState) {
  GameObject* orig = GameObject::Create("tmpl");
  orig->Add<Journaled>("copy");
  GameObject* child = GameObject::Create("child", orig);
  child->transform()->SetLocalPosition({3, 4});
  child->Add<Journaled>("copychild");
  Take();
  GameObject* copy = GameObject::Instantiate(orig);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, orig);
  EXPECT_EQ(copy->name(), "tmpl");
  ASSERT_NE(copy->Find("child"), nullptr);
  EXPECT_EQ(copy->Find("child")->transform()->localPosition(), Vector3(3, 4));
  // Awake runs only once the whole copy exists.
  EXPECT_EQ(Take(), (V{"copy.Awake", "copy.OnEnable", "copychild.Awake", "copychild.OnEnable"}));
  EXPECT_NE(copy->Get<Journaled>(), orig->Get<Journaled>());
}

TEST_F(ObjectsTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  // The throwing component is created first, so its Update runs before a's. Finding a.Update in
  // the journal then proves that the pass went on after the exception.
  GameObject::Create("t")->Add<Thrower>();
  GameObject::Create("a")->Add<Journaled>("a");
  RunFrames(1);
  auto lines = LogLines(LogType::Exception);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("boom"), std::string::npos);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "a.Update"), journal.end());
}

// SendMessage returns whether a handler was found, so a message nobody listens to is an ordinary
// false and not an error.
TEST_F(ObjectsTest, MessagesReachTheirHandlerAndMissingOnesAreFine) {
  GameObject* go = GameObject::Create("b");
  int calls = 0;
  go->SetMessageHandler("Message", [&] { ++calls; });
  EXPECT_TRUE(go->SendMessage("Message"));
  EXPECT_FALSE(go->SendMessage("Other"));
  EXPECT_EQ(calls, 1);
}

TEST(EventTest, RemovalDuringDispatchAndAdditionWaitForNext) {
  Event<int> ev;
  std::vector<std::string> calls;
  // Declared before the first handler, which captures it by reference; the real token is stored
  // only once the second handler has been added.
  Event<int>::Token second = 0;
  ev.Add([&](int v) {
    calls.push_back("first" + std::to_string(v));
    ev.Remove(second);
    ev.Add([&](int w) { calls.push_back("added" + std::to_string(w)); });
  });
  second = ev.Add([&](int v) { calls.push_back("second" + std::to_string(v)); });
  ev.Invoke(1);
  // The second handler is removed before its turn comes, so it is skipped in the very dispatch
  // that removed it. The one added meanwhile stays silent until the next Invoke.
  EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
  calls.clear();
  ev.Invoke(2);
  // The first handler adds yet another one during this call, but that one waits too, so "added2"
  // appears once. Removing the second handler again has no effect.
  EXPECT_EQ(calls, (std::vector<std::string>{"first2", "added2"}));
}

}  // namespace

#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/invariant.h"
#include "engine/core/log.h"
#include "engine/platform/http.h"
#include "engine/platform/prefs.h"
#include "engine/tween/tween_manager.h"

namespace engine {

namespace {
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

void Engine::SetCurrent(Engine* e) {
  current_ = e;
  ObjectRegistry::current_ = e ? e->objects_.table : nullptr;
  Time::s_ = e ? &e->time_ : &Time::idle_;
}

Engine::Engine() : tweens_(std::make_unique<tween_detail::TweenManager>()) {
  if (current_) Log::Error("[Engine] a second engine replaces the running one");
  SetCurrent(this);
  tweens_->Attach(this);
  // Values changed this frame reach the disk before anything else can happen.
  AddPhaseHook(EnginePhase::EndOfFrame, [] { FlushDirtyPrefs(); });
}

Engine::~Engine() {
  http_.reset();  // requests still under way end without their callbacks
  Engine* previous = current_;
  SetCurrent(this);  // what goes now unregisters from this engine
  scenes_.DestroyAll(true);
  Sweep();
  componentTasks_.KillAll();
  routines_.KillAll();
  tweens_->ResetAll();
  SetCurrent(previous == this ? nullptr : previous);
}

HttpClient& Engine::http() {
  if (!http_) http_ = std::make_unique<HttpClient>();
  return *http_;
}

void Engine::AddResetHook(std::function<void()> fn) { ResetHooks().push_back(std::move(fn)); }

void Engine::Reset() {
  if (http_) http_->AbortAll();
  scenes_.DestroyAll(true);
  Sweep();
  scenes_.FreeUnloaded();
  componentTasks_.KillAll();
  routines_.KillAll();
  delayed_.clear();
  delayedScratch_.clear();
  startQueue_.clear();
  startPending_ = false;
  quitRequested_ = false;
  tweens_->ResetAll();
  for (auto& h : ResetHooks()) SafeCall("Reset", h);
  time_ = TimeState{};
}

int Engine::AddPhaseHook(EnginePhase phase, std::function<void()> fn) {
  int t = nextToken_++;
  hooks_.push_back({t, phase, std::make_shared<std::function<void()>>(std::move(fn))});
  return t;
}

void Engine::RemovePhaseHook(int token) {
  std::erase_if(hooks_, [&](const Hook& h) { return h.token == token; });
}

int Engine::AddDestroyListener(std::function<void(Object*)> fn) {
  int t = nextToken_++;
  destroyListeners_.emplace_back(t, std::move(fn));
  return t;
}

void Engine::RemoveDestroyListener(int token) {
  std::erase_if(destroyListeners_, [&](auto& p) { return p.first == token; });
}

int Engine::AddDestroyRequestListener(std::function<void(Object*)> fn) {
  int t = nextToken_++;
  destroyRequestListeners_.emplace_back(t, std::move(fn));
  return t;
}

void Engine::RemoveDestroyRequestListener(int token) {
  std::erase_if(destroyRequestListeners_, [&](auto& p) { return p.first == token; });
}

void Engine::NotifyDestroyRequested(Object* o) {
  for (size_t i = 0; i < destroyRequestListeners_.size(); ++i) destroyRequestListeners_[i].second(o);
}

void Engine::RunHooks(EnginePhase phase) {
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase != phase) continue;
    // A hook may add or remove hooks: the list can move, the running one must not.
    std::shared_ptr<std::function<void()>> fn = hooks_[i].fn;
    SafeCall("Engine", *fn);
  }
}

void Engine::RegisterComponent(Component* c) {
  components_.push_back(c);
  c->seq_ = nextSeq_++;
  SyncListed(c);
  if (!c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
    startPending_ = true;
  }
}

bool Engine::SeqBefore(uint64_t seq, const Component* c) { return seq < c->seq_; }
bool Engine::SeqLess(const Component* a, const Component* b) { return a->seq_ < b->seq_; }

void Engine::SyncListed(Component* c) {
  NoteStartReady(c);
  const uint8_t mask = c->hookMask_ & Component::kAllHooks;
  if (!mask || c->isTransform_ || c->seq_ == 0) return;
  const bool want = c->gameObject_ && c->gameObject_->activeInHierarchy_ && !c->asleep_;
  if (want == c->listed_) return;
  c->listed_ = want;
  listsDirty_ = true;
  // A dropped entry stays where it is until the next flush; one dropped and listed again before
  // that keeps its place.
  if (!want || c->inLive_ || c->inAdded_) return;
  c->inAdded_ = true;
  auto add = [&](HookList& l) {
    if (passDepth_ > 0) {
      // A running pass walks `added` by creation order, so it stays sorted.
      if (!l.addedSorted) {
        std::sort(l.added.begin(), l.added.end(), SeqLess);
        l.addedSorted = true;
      }
      l.added.insert(std::upper_bound(l.added.begin(), l.added.end(), c->seq_, SeqBefore), c);
    } else {
      if (!l.added.empty() && l.added.back()->seq_ > c->seq_) l.addedSorted = false;
      l.added.push_back(c);
    }
  };
  if (mask & Component::kUpdateHook) add(updateList_);
  if (mask & Component::kLateUpdateHook) add(lateList_);
  if (mask & Component::kFixedUpdateHook) add(fixedList_);
}

void Engine::MergeAdded(HookList& l) {
  auto& a = l.added;
  if (a.empty()) return;
  std::erase_if(a, [](Component* c) {
    c->inAdded_ = false;
    if (!c->listed_) return true;
    c->inLive_ = true;
    return false;
  });
  if (!l.addedSorted) std::sort(a.begin(), a.end(), SeqLess);
  l.addedSorted = true;
  // Merge from the back in place: the common case, newer components, is an append.
  auto& v = l.live;
  size_t i = v.size(), j = a.size(), w = i + j;
  v.resize(w);
  while (j > 0) {
    if (i > 0 && v[i - 1]->seq_ > a[j - 1]->seq_) {
      v[--w] = v[--i];
    } else {
      v[--w] = a[--j];
    }
  }
  a.clear();
}

void Engine::FlushLists() {
  if (!listsDirty_ || passDepth_ > 0) return;
  listsDirty_ = false;
  // Drop from all three lists before merging, so inLive_ is the same for each of them.
  auto dropped = [](Component* c) {
    if (c->listed_) return false;
    c->inLive_ = false;
    return true;
  };
  for (HookList* l : {&fixedList_, &updateList_, &lateList_}) std::erase_if(l->live, dropped);
  for (HookList* l : {&fixedList_, &updateList_, &lateList_}) MergeAdded(*l);
}

// Visits every listed entry of `before`'s predecessors in `added` not yet passed, in creation
// order; hooks may add more while it runs. Returns the last creation number passed.
template <class F>
uint64_t Engine::RunAdded(HookList& l, uint64_t before, uint64_t passed, F& call) {
  for (;;) {
    if (!l.addedSorted) {
      std::sort(l.added.begin(), l.added.end(), SeqLess);
      l.addedSorted = true;
    }
    auto it = std::upper_bound(l.added.begin(), l.added.end(), passed, SeqBefore);
    if (it == l.added.end() || (*it)->seq_ >= before) return passed;
    Component* c = *it;
    passed = c->seq_;
    if (c->listed_ && c->started_ && c->enabled_ && !c->IsPendingDestroy()) call(c);
  }
}

// One pass over a hook list in creation order. Entries whose object went inactive meanwhile are
// skipped; those activated during the pass are visited once, at their place in the order, if the
// pass has not gone by it yet.
template <class F>
void Engine::RunPass(HookList& l, F&& call) {
  FlushLists();
  ++passDepth_;
  uint64_t passedAdded = 0;  // last entry of `added` visited
  const size_t n = l.live.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = l.live[i];
    if (!l.added.empty()) [[unlikely]] {
      uint64_t passed = std::max(passedAdded, i > 0 ? l.live[i - 1]->seq_ : 0);
      passedAdded = RunAdded(l, c->seq_, passed, call);
    }
    if (c->listed_ && c->started_ && c->enabled_ && !c->IsPendingDestroy()) call(c);
  }
  if (!l.added.empty()) RunAdded(l, UINT64_MAX, std::max(passedAdded, n > 0 ? l.live[n - 1]->seq_ : 0), call);
  --passDepth_;
}

void Engine::Graveyard(std::unique_ptr<GameObject> obj) { deadObjects_.push_back(std::move(obj)); }
void Engine::Graveyard(std::unique_ptr<Component> c) { deadComponents_.push_back(std::move(c)); }

void Engine::ScheduleDestroy(Object* o, float delay) {
  delayed_.push_back({o->handleIndex(), o->handleGeneration(), delay});
}

void Engine::NotifyDestroyed(Object* o) {
  for (size_t i = 0; i < destroyListeners_.size(); ++i) destroyListeners_[i].second(o);
}

void Engine::FreeObjectTree(GameObject* o) {
  // Hooks run while every object of this pass is still in memory.
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    c->StopAllTasks();
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      SafeCall("OnDisable", [&] { c->OnDisable(); });
    }
    if (c->awoken_ && !c->isTransform_) SafeCall("OnDestroy", [&] { c->OnDestroy(); });
    NotifyDestroyed(c);
  }
  componentTasks_.StopOwnedBy(o);
  routines_.StopOwnedBy(o);
  NotifyDestroyed(o);
  for (size_t i = 0; i < o->children_.size(); ++i) FreeObjectTree(o->children_[i].get());
}

void Engine::Sweep() {
  // Never under a running pass: it holds list entries whose memory the sweep would free.
  if (sweeping_ || passDepth_ > 0) return;
  sweeping_ = true;
  while (!deadObjects_.empty() || !deadComponents_.empty()) {
    auto objects = std::move(deadObjects_);
    auto comps = std::move(deadComponents_);
    deadObjects_.clear();
    deadComponents_.clear();
    for (auto& c : comps) {
      c->StopAllTasks();
      componentTasks_.StopOwnedBy(c.get());
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        SafeCall("OnDisable", [&] { c->OnDisable(); });
      }
      if (c->awoken_ && !c->isTransform_) SafeCall("OnDestroy", [&] { c->OnDestroy(); });
      NotifyDestroyed(c.get());
    }
    for (auto& o : objects) FreeObjectTree(o.get());
    auto dead = [](Component* c) { return c->IsPendingDestroy(); };
    std::erase_if(components_, dead);
    for (HookList* l : {&fixedList_, &updateList_, &lateList_}) {
      std::erase_if(l->live, dead);
      std::erase_if(l->added, dead);
    }
    comps.clear();
    objects.clear();  // memory freed; handles now read none
  }
  sweeping_ = false;
}

void Engine::SendApplicationPause(bool paused) {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->IsPendingDestroy() || !c->gameObject_ || !c->gameObject_->activeInHierarchy_) continue;
    SafeCall("OnApplicationPause", [&] { c->OnApplicationPause(paused); });
  }
}

void Engine::SendApplicationFocus(bool focused) {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->IsPendingDestroy() || !c->gameObject_ || !c->gameObject_->activeInHierarchy_) continue;
    SafeCall("OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
  }
}

void Engine::SendApplicationQuit() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->IsPendingDestroy()) continue;
    SafeCall("OnApplicationQuit", [&] { c->OnApplicationQuit(); });
  }
}

void Engine::Step(double dt) {
  OAK_INVARIANT(!stepping_, "a frame is never stepped from inside a frame");
  stepping_ = true;
  Engine* previous = current_;
  SetCurrent(this);
  Time::Advance(time_, dt);

  RunHooks(EnginePhase::PlatformEvents);
  if (http_) http_->Poll();

  // Start: components made before this frame; those made now wait for the next one. Unless a
  // queued component was made, activated or enabled since the last walk, every entry is still
  // waiting for its object and the walk would leave the queue as it is.
  if (startPending_) {
    startPending_ = false;
    startBatch_.swap(startQueue_);
    startQueue_.clear();
    for (size_t i = 0; i < startBatch_.size(); ++i) {
      Component* c = startBatch_[i].Get();
      if (!c || c->IsPendingDestroy() || c->started_) continue;
      if (!c->isActiveAndEnabled()) {
        startQueue_.push_back(startBatch_[i]);  // starts when first enabled
        continue;
      }
      c->started_ = true;
      SafeCall("Start", [&] { c->Start(); });
    }
    startBatch_.clear();
  }

  // Fixed steps on unscaled time, at most five a frame.
  time_.fixedAccumulator += dt;
  int fixedSteps = 0;
  while (time_.fixedAccumulator >= Time::fixedDeltaTime() && fixedSteps < 5) {
    time_.fixedAccumulator -= Time::fixedDeltaTime();
    ++fixedSteps;
    RunPass(fixedList_, [](Component* c) { SafeCall("FixedUpdate", [&] { c->FixedUpdate(); }); });
  }
  if (fixedSteps == 5) time_.fixedAccumulator = 0;

  RunPass(
      updateList_, [](Component * c) __attribute__((always_inline)) {
        try {
          c->Update();
        } catch (const std::exception& ex) { Log::Exception(std::string("[Update] ") + ex.what()); } catch (...) {
          Log::Exception("[Update] unknown exception");
        }
      });

  componentTasks_.RunPhase();
  routines_.RunPhase();
  RunHooks(EnginePhase::Tweens);

  RunPass(lateList_, [](Component* c) { SafeCall("LateUpdate", [&] { c->LateUpdate(); }); });

  // Delayed destroys count scaled time.
  if (!delayed_.empty()) {
    float d = Time::deltaTime();
    // Two buffers swapped each frame, so waiting destroys cost no allocation.
    delayedScratch_.swap(delayed_);
    delayed_.clear();
    for (auto& item : delayedScratch_) {
      item.remaining -= d;
      Object* o = ObjectRegistry::Lookup(item.index, item.generation);
      if (!o || o->IsPendingDestroy()) continue;
      if (item.remaining > 0) {
        delayed_.push_back(item);
      } else if (GameObject* go = GameObject::Of(o)) {
        GameObject::Destroy(go);
      } else if (Component* comp = Component::Of(o)) {
        GameObject::Destroy(comp);
      }
    }
    delayedScratch_.clear();
  }
  Sweep();

  if (scenes_.HasPending()) scenes_.ProcessPending();

  RunHooks(EnginePhase::EndOfFrame);
  RunHooks(EnginePhase::Render);
  SetCurrent(previous ? previous : this);
  stepping_ = false;
}

}  // namespace engine

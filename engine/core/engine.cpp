#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"

namespace engine {

namespace {
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

Engine::Engine() {
  if (current_) Log::Error("[Engine] a second engine replaces the running one");
  current_ = this;
  Time::Reset();
}

Engine::~Engine() {
  scenes_.DestroyAll(true);
  Sweep();
  componentTasks_.KillAll();
  routines_.KillAll();
  if (current_ == this) current_ = nullptr;
}

void Engine::AddResetHook(std::function<void()> fn) { ResetHooks().push_back(std::move(fn)); }

void Engine::Reset() {
  scenes_.DestroyAll(true);
  Sweep();
  scenes_.FreeUnloaded();
  componentTasks_.KillAll();
  routines_.KillAll();
  delayed_.clear();
  delayedScratch_.clear();
  startQueue_.clear();
  quitRequested_ = false;
  for (auto& h : ResetHooks()) SafeCall("Reset", h);
  Time::Reset();
}

int Engine::AddPhaseHook(EnginePhase phase, std::function<void()> fn) {
  int t = nextToken_++;
  hooks_.push_back({t, phase, std::move(fn)});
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

void Engine::RunHooks(EnginePhase phase) {
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase != phase) continue;
    auto& fn = hooks_[i].fn;
    SafeCall("Engine", fn);
  }
}

void Engine::RegisterComponent(Component* c) {
  components_.push_back(c);
  if (c->hookMask_ & Component::kUpdateHook) updateList_.push_back(c);
  if (c->hookMask_ & Component::kLateUpdateHook) lateList_.push_back(c);
  if (c->hookMask_ & Component::kFixedUpdateHook) fixedList_.push_back(c);
  if (!c->startQueued_) {
    c->startQueued_ = true;
    startQueue_.emplace_back(c);
  }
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
  if (sweeping_) return;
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
    std::erase_if(updateList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(fixedList_, dead);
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
  Engine* previous = current_;
  current_ = this;
  Time::Advance(dt);

  RunHooks(EnginePhase::PlatformEvents);

  // Start: components made before this frame; those made now wait for the next one.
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

  // Fixed steps on unscaled time, at most five a frame.
  Time::s_.fixedAccumulator += dt;
  int fixedSteps = 0;
  while (Time::s_.fixedAccumulator >= Time::fixedDeltaTime() && fixedSteps < 5) {
    Time::s_.fixedAccumulator -= Time::fixedDeltaTime();
    ++fixedSteps;
    for (size_t i = 0, n = fixedList_.size(); i < n; ++i) {
      Component* c = fixedList_[i];
      if (c->started_ && c->enabled_ && !c->IsPendingDestroy() && c->gameObject_->activeInHierarchy_)
        SafeCall("FixedUpdate", [&] { c->FixedUpdate(); });
    }
  }
  if (fixedSteps == 5) Time::s_.fixedAccumulator = 0;

  for (size_t i = 0, n = updateList_.size(); i < n; ++i) {
    Component* c = updateList_[i];
    if (c->started_ && c->enabled_ && !c->IsPendingDestroy() && c->gameObject_->activeInHierarchy_) {
      try {
        c->Update();
      } catch (const std::exception& ex) {
        Log::Exception(std::string("[Update] ") + ex.what());
      } catch (...) {
        Log::Exception("[Update] unknown exception");
      }
    }
  }

  componentTasks_.RunPhase();
  routines_.RunPhase();
  RunHooks(EnginePhase::Tweens);

  for (size_t i = 0, n = lateList_.size(); i < n; ++i) {
    Component* c = lateList_[i];
    if (c->started_ && c->enabled_ && !c->IsPendingDestroy() && c->gameObject_->activeInHierarchy_)
      SafeCall("LateUpdate", [&] { c->LateUpdate(); });
  }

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
      } else if (auto* go = dynamic_cast<GameObject*>(o)) {
        GameObject::Destroy(go);
      } else if (auto* comp = dynamic_cast<Component*>(o)) {
        GameObject::Destroy(comp);
      }
    }
    delayedScratch_.clear();
  }
  Sweep();

  if (scenes_.HasPending()) scenes_.ProcessPending();

  RunHooks(EnginePhase::EndOfFrame);
  FlushDirtyPrefs();  // values changed this frame reach the disk before anything else can happen
  RunHooks(EnginePhase::Render);
  current_ = previous ? previous : this;
}

}  // namespace engine

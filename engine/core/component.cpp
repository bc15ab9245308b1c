/*
 * Keeps a component's enabled, sleep and task state in step with the current engine. Enabling and
 * sleeping set a flag first and then tell the engine, which decides from those flags what its
 * frame passes visit. Tasks run in the engine's component task list with this component as owner,
 * so with no current engine none start.
 */
#include "engine/core/component.h"

#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

// A copy belongs to no object until it is attached; identity, hooks and tasks start afresh.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_), hookMask_(other.hookMask_) {}

Component::~Component() = default;

uint16_t Component::AssignTypeId() const {
  // Main thread only, like the rest of the engine. Type ids are never reused.
  static std::unordered_map<std::type_index, uint16_t> ids;
  // The size is read before the insertion, so the first type gets 1 and 0 stays free to mean "not
  // assigned yet" in typeId().
  auto [it, added] = ids.try_emplace(std::type_index(typeid(*this)), static_cast<uint16_t>(ids.size() + 1));
  typeId_ = it->second;
  return typeId_;
}

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !IsPendingDestroy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (Engine* e = Engine::Current()) e->NoteStartReady(this);
  if (!gameObject_ || !gameObject_->activeInHierarchy() || IsPendingDestroy()) return;
  if (enabled && !enableCalled_) {
    // Set before the hook runs, so an OnEnable that disables its own component still gets the
    // matching OnDisable.
    enableCalled_ = true;
    SafeCall("OnEnable", [&] { OnEnable(); });
  } else if (!enabled && enableCalled_) {
    enableCalled_ = false;
    SafeCall("OnDisable", [&] { OnDisable(); });
  }
}

void Component::SetAsleep(bool asleep) {
  // Cleared even when already awake, so no stale mark outlives a wake.
  if (!asleep) wakesOnMove_ = false;
  if (asleep_ == asleep) return;
  asleep_ = asleep;
  if (Engine* e = Engine::Current()) e->SyncListed(this);
}

void Component::SleepUntilMoved() {
  Transform* t = transform();
  if (!t) return;
  SetAsleep(true);
  wakesOnMove_ = true;
  t->wakeOnMove_ = true;
}

TaskHandle Component::StartTask(Task<> task) {
  Engine* e = Engine::Current();
  if (!e || IsPendingDestroy()) return {};
  // A component attached to no object passes this check.
  if (gameObject_ && !gameObject_->activeInHierarchy()) {
    Log::Warning("[Task] cannot start a task on inactive object '" + name() + "'");
    return {};
  }
  ++taskCount_;
  return e->componentTasks().Start(std::move(task), this);
}

void Component::StopAllTasks() {
  if (taskCount_ == 0) return;
  if (Engine* e = Engine::Current()) e->componentTasks().StopOwnedBy(this);
  taskCount_ = 0;
}

namespace {
// `fn` is taken by value so that it lives in the coroutine frame across the wait; a reference
// could dangle.
Task<> DelayedCall(double seconds, std::function<void()> fn) {
  co_await Seconds(seconds);
  if (fn) fn();
}
}  // namespace

TaskHandle Component::Invoke(double seconds, std::function<void()> fn) {
  return StartTask(DelayedCall(seconds, std::move(fn)));
}

}  // namespace engine

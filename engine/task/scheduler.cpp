/*
 * Keeps one entry per started task, holding the root coroutine it owns and the innermost suspended
 * one to resume. Starting runs the task to its first wait; from then on the awaiters write the
 * wait into the entry, and each phase tests it and resumes the task when it is over. Ended tasks
 * are only marked and leave the list when the outermost phase closes, so indexes stay valid while
 * tasks start or stop others.
 */
#include "engine/task/scheduler.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

namespace detail {
void PromiseBase::unhandled_exception() {
  // A child has a parent to receive the error, while a root task has none, so its exception is
  // logged and the task simply ends.
  if (continuation) {
    exception = std::current_exception();  // rethrown in the awaiting parent
    return;
  }
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& ex) { Log::Exception(std::string("[Task] ") + ex.what()); } catch (...) {
    Log::Exception("[Task] unknown exception");
  }
}
int CurrentFrame() { return Time::frameCount(); }
}  // namespace detail

bool TaskHandle::IsRunning() const {
  auto e = entry_.lock();
  return e && !e->finished && !e->stopRequested;
}

void TaskHandle::Stop() {
  auto e = entry_.lock();
  if (e && e->scheduler && !e->finished) e->scheduler->Stop(e.get());
}

TaskScheduler::~TaskScheduler() {
  for (auto& e : entries_) {
    if (e->root) e->root.destroy();
    e->root = {};
    e->finished = true;
  }
}

TaskHandle TaskScheduler::Start(Task<> task, const Object* owner) {
  auto handle = task.Release();
  if (!handle) return {};
  auto e = std::make_shared<TaskEntry>();
  e->root = handle;
  e->leaf = handle;
  e->scheduler = this;
  if (owner) {
    e->ownerIndex = owner->handleIndex();
    e->ownerGeneration = owner->handleGeneration();
  }
  handle.promise().entry = e.get();
  entries_.push_back(e);
  TaskHandle h{std::weak_ptr<TaskEntry>(e)};
  // The entry is listed and the handle made before the first run, because the task may end or
  // start others during it.
  Resume(e.get());
  return h;
}

bool TaskScheduler::OwnerGone(const TaskEntry* e) const {
  if (e->ownerIndex == 0) return false;
  Object* o = ObjectRegistry::Lookup(e->ownerIndex, e->ownerGeneration);
  return !o || o->IsPendingDestroy();
}

void TaskScheduler::Resume(TaskEntry* e) {
  // The old wait is cleared before resuming, since the next co_await writes its own into the same
  // fields during resume().
  e->wait = WaitKind::None;
  e->predicate = nullptr;
  e->running = true;
  std::coroutine_handle<> leaf = e->leaf;
  leaf.resume();  // exceptions are caught by the promises
  e->running = false;
  if (e->root.done() || e->stopRequested) Finish(e);
}

void TaskScheduler::Finish(TaskEntry* e) {
  if (e->finished) return;
  // Set before the frame is destroyed, so that a destructor in it that stops this same task
  // returns at the check above.
  e->finished = true;
  if (e->root) e->root.destroy();
  e->root = {};
  e->leaf = {};
  e->predicate = nullptr;
  needsCompact_ = true;
}

void TaskScheduler::Stop(TaskEntry* e) {
  if (!e || e->finished) return;
  e->stopRequested = true;
  // Destroying a coroutine that is not suspended is undefined behaviour, so a task stopping itself
  // is only flagged and Resume frees it.
  if (!e->running) Finish(e);  // a running task is freed when it reaches its next wait
}

void TaskScheduler::StopOwnedBy(const Object* owner) {
  if (!owner) return;
  uint32_t idx = owner->handleIndex(), gen = owner->handleGeneration();
  // Index loop: a stopped task's cleanup may start others.
  for (size_t i = 0, n = entries_.size(); i < n; ++i) {
    TaskEntry* e = entries_[i].get();
    if (e->ownerIndex == idx && e->ownerGeneration == gen) Stop(e);
  }
}

void TaskScheduler::KillAll() {
  for (size_t i = 0, n = entries_.size(); i < n; ++i) Stop(entries_[i].get());
}

size_t TaskScheduler::RunningCount() const {
  size_t n = 0;
  for (auto& e : entries_) n += (!e->finished && !e->stopRequested) ? 1 : 0;
  return n;
}

void TaskScheduler::RunPhase() {
  ++phaseDepth_;
  const int frame = Time::frameCount();
  const double dt = Time::deltaTime();
  const double udt = Time::unscaledDeltaTime();
  // Tasks started during this phase have already run their first part.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    // The pointer survives growth of the vector when a resumed task starts another, as the entry
    // itself is held by a shared_ptr.
    TaskEntry* e = entries_[i].get();
    if (e->finished || e->running) continue;
    if (OwnerGone(e)) {
      Stop(e);
      continue;
    }
    // A wait begun in frame 10 is first tested in frame 11, so frame 10's delta time is not
    // counted towards it.
    if (e->waitFrame >= frame) continue;
    bool ready = false;
    switch (e->wait) {
      case WaitKind::None:
      case WaitKind::NextFrame: ready = true; break;
      case WaitKind::Seconds:
        e->waited += dt;
        // The tolerance absorbs rounding: ten steps of 0.1 add up to just under 1 in doubles, yet
        // must end a one-second wait.
        ready = e->waited >= e->waitFor - 1e-6;
        break;
      case WaitKind::RealSeconds:
        e->waited += udt;
        ready = e->waited >= e->waitFor - 1e-6;
        break;
      case WaitKind::Until: ready = !e->predicate || e->predicate(); break;
      case WaitKind::While: ready = !e->predicate || !e->predicate(); break;
    }
    if (ready && !e->finished) Resume(e);
  }
  --phaseDepth_;
  // A nested phase must not erase entries, as that would shift the ones the outer loop is still
  // indexing.
  if (phaseDepth_ == 0 && needsCompact_) {
    std::erase_if(entries_, [](const std::shared_ptr<TaskEntry>& e) { return e->finished; });
    needsCompact_ = false;
  }
}

}  // namespace engine

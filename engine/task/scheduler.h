#pragma once
// Runs started tasks once a frame, in start order. Used twice by the engine: for the tasks of
// components (bound to an owner, stopped when it dies or is deactivated) and for the global frame
// routines (KillAll).
#include <memory>
#include <vector>

#include "engine/task/task.h"

namespace engine {

class Object;

class TaskScheduler {
 public:
  TaskScheduler() = default;
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Starts the task now (it runs to its first wait before this returns). With an owner, the task
  // stops when the owner is destroyed (or asked to be).
  TaskHandle Start(Task<> task, const Object* owner = nullptr);

  // One task phase: every task started before the phase whose wait is over resumes once.
  void RunPhase();

  void Stop(TaskEntry* entry);
  // Stops every task bound to the owner; tasks started afterwards are unaffected.
  void StopOwnedBy(const Object* owner);
  // Stops everything; safe from inside a task (that task ends at its next wait).
  void KillAll();

  size_t RunningCount() const;

 private:
  void Resume(TaskEntry* e);
  void Finish(TaskEntry* e);
  bool OwnerGone(const TaskEntry* e) const;

  std::vector<std::shared_ptr<TaskEntry>> entries_;
  int phaseDepth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace engine

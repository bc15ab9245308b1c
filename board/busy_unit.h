#pragma once
// The guards of the level controller's busy counters. Busy work is counted, not flagged: each
// raise has exactly one lower on every path, also when the task or piece holding the guard is
// stopped early, and a unit goes back only to the controller that gave it.
#include <cstdint>

#include "engine/core/object.h"

namespace oak {

class PlayController;

// Holds one unit of a busy counter of the controller that was live when it was raised, and
// gives it back exactly once: to that same controller, and only while it is still alive (a
// new level's controller never loses a unit it did not get).
class BusyUnit {
 public:
  enum class Counter : uint8_t { Gravity, Matching };
  explicit BusyUnit(Counter c) : counter_(c) {}
  bool held() const { return held_; }
  // Raises the counter of PlayController::main; false (and nothing held) without a controller.
  bool Raise();
  void Lower();

 private:
  engine::Ref<PlayController> owner_;
  Counter counter_;
  bool held_ = false;
};

// Keeps falling locked while alive (a hint or effect task holds one in its frame, so a task
// stopped early, for example because its piece went back to its pool, still unlocks).
class DropLockGuard {
 public:
  DropLockGuard();
  ~DropLockGuard();
  DropLockGuard(const DropLockGuard&) = delete;
  DropLockGuard& operator=(const DropLockGuard&) = delete;

 private:
  engine::Ref<PlayController> owner_;
};

// Holds one unit of `animate` of the given controller for as long as it lives, so a task
// stopped half-way still gives its unit back.
class AnimateUnit {
 public:
  explicit AnimateUnit(PlayController* gm);
  ~AnimateUnit();
  AnimateUnit(const AnimateUnit&) = delete;
  AnimateUnit& operator=(const AnimateUnit&) = delete;

 private:
  engine::Ref<PlayController> gm_;
};

}  // namespace oak

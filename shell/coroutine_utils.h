#pragma once
// Runs frame-stepped tasks on a hidden host object that outlives scene changes.
#include <functional>

#include "engine/core/game_object.h"
#include "engine/task/task.h"

namespace oak::FernWick::Coroutine {

// The host: an empty component whose only use is to run tasks.
class CoroutineBehaviour : public engine::Component {};

class CoroutineUtils {
 public:
  static bool IsValid();
  static void Init();
  static engine::TaskHandle StartCoroutine(engine::Task<> task);
  // Already true: runs the callback now and starts nothing. Else tests once a frame.
  static void CallWaitForCondition(std::function<bool()> condition, std::function<void()> callback);
  // seconds <= 0: runs the callback now. Else waits scaled game time.
  static void CallWaitForSeconds(float seconds, std::function<void()> callback);
  // Forgets the host; the next start makes a new one.
  static void ReloadDomain();

  static engine::Ref<CoroutineBehaviour> monoBehaviour;
};

}  // namespace oak::FernWick::Coroutine

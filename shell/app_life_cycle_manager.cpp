/*
 * Passes quit, pause and resume callbacks on to subscribers and adds a tick counted from unscaled
 * frame time. The four events live in one function-local static, so code can subscribe before a
 * manager exists; the manager's callbacks only invoke them.
 */
#include "shell/app_life_cycle_manager.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace oak {
namespace {
struct Events {
  engine::Event<> quit, pause, resume, tick;
};
Events& Ev() {
  static Events events;
  static bool hooked = false;
  // The flag keeps the hook to one registration, although each access comes through here.
  if (!hooked) {
    hooked = true;
    // Handlers belong to objects a test reset destroys.
    engine::Engine::AddResetHook([] {
      Ev().quit.Clear();
      Ev().pause.Clear();
      Ev().resume.Clear();
      Ev().tick.Clear();
    });
  }
  return events;
}
}  // namespace

engine::Event<>& AppLifeCycleManager::onApplicationQuit() { return Ev().quit; }
engine::Event<>& AppLifeCycleManager::onApplicationPause() { return Ev().pause; }
engine::Event<>& AppLifeCycleManager::onApplicationResume() { return Ev().resume; }
engine::Event<>& AppLifeCycleManager::onTimeTick() { return Ev().tick; }

void AppLifeCycleManager::Awake() {
  gameObject()->SetName("AppLifeCycleManager");
  engine::GameObject::DontDestroyOnLoad(gameObject());
  MonoSingleton::Awake();
}

void AppLifeCycleManager::Update() {
  elapsedTime += engine::Time::unscaledDeltaTime();
  // Frames of 0.4 s tick on the third, at 1.2, and counting restarts from 0.
  if (elapsedTime >= 1.0) {
    elapsedTime = 0;  // the part above a second is dropped
    if (!Ev().tick.Empty()) Ev().tick.Invoke();
  }
}

void AppLifeCycleManager::OnApplicationQuit() { Ev().quit.Invoke(); }

void AppLifeCycleManager::OnApplicationPause(bool paused) {
  if (paused)
    Ev().pause.Invoke();
  else
    Ev().resume.Invoke();
}

}  // namespace oak

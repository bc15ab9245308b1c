#pragma once
// Turns the engine's application callbacks into static events plain code can subscribe to, and
// adds a tick once per second of real time (time scale 0 does not stop it; a long frame gives
// one tick only).
#include "engine/core/event.h"
#include "shell/mono_singleton.h"

namespace oak {

class AppLifeCycleManager : public MonoSingleton<AppLifeCycleManager> {
 public:
  // Does nothing: calling it through Instance() makes sure the manager exists.
  void Initialize() {}

  static engine::Event<>& onApplicationQuit();
  static engine::Event<>& onApplicationPause();
  static engine::Event<>& onApplicationResume();
  static engine::Event<>& onTimeTick();

  double elapsedTime = 0;  // double: sixty 1/60 s steps must make a full second

  void Awake() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
};

}  // namespace oak

#pragma once
// Frame time of the running engine. deltaTime is the real step clamped by maximumDeltaTime and
// multiplied by timeScale; unscaledDeltaTime is the real step, unclamped (a 2.5 s frame must
// count as 2.5 s for once-a-second ticks). realtimeSinceStartup sums the unscaled steps, so a
// headless run is deterministic. Each engine keeps its own clock; with none running, these read
// (and set) a clock that never advances.
#include <cstdint>

namespace engine {

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  double time = 0;
  double unscaledTime = 0;
  double realtime = 0;
  int frameCount = 0;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;
  int targetFrameRate = 60;
  double fixedAccumulator = 0;
};

class Time {
 public:
  static float deltaTime() { return s_->deltaTime; }
  static float unscaledDeltaTime() { return s_->unscaledDeltaTime; }
  static float time() { return static_cast<float>(s_->time); }
  static double timeAsDouble() { return s_->time; }
  static float unscaledTime() { return static_cast<float>(s_->unscaledTime); }
  static double realtimeSinceStartup() { return s_->realtime; }
  static int frameCount() { return s_->frameCount; }
  static float timeScale() { return s_->timeScale; }
  static void SetTimeScale(float scale) { s_->timeScale = scale < 0 ? 0 : scale; }
  static float maximumDeltaTime() { return s_->maximumDeltaTime; }
  static void SetMaximumDeltaTime(float v) { s_->maximumDeltaTime = v; }
  static float fixedDeltaTime() { return 0.02f; }
  // Target frame rate of window mode; headless ignores it. 60 unless a caller sets it.
  static int targetFrameRate() { return s_->targetFrameRate; }
  static void SetTargetFrameRate(int fps) { s_->targetFrameRate = fps; }

 private:
  friend class Engine;
  static void Advance(TimeState& s, double realDt);
  static inline TimeState idle_;
  static inline TimeState* s_ = &idle_;  // the running engine's
};

}  // namespace engine

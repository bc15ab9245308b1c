/*
 * Steps the engine until a limit, a callback or the engine itself ends the run, and paces frames
 * against deadlines on the supplied clock. RunFrameLoop picks each time step and decides whether
 * to wait; FramePacer carries the next deadline from one call to the next.
 */
#include "shell/frame_loop.h"

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace oak {

double SystemLoopClock::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemLoopClock::SleepFor(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void FramePacer::Start() {
  next_ = clock_.Now();
  started_ = true;
}

void FramePacer::Wait(int fps) {
  const double now = clock_.Now();
  if (fps <= 0) {
    // Without a cap the deadline follows the clock, so a cap set later does not start from a stale
    // one.
    next_ = now;
    started_ = true;
    return;
  }
  if (!started_) Start();
  const double period = 1.0 / fps;
  next_ += period;
  if (now >= next_) {
    // At 50 fps a frame 5 ms late keeps the schedule and shortens the next wait; one 30 ms late
    // moves the deadline to now.
    if (now - next_ > period) next_ = now;
    return;
  }
  clock_.SleepFor(next_ - now);
}

int RunFrameLoop(engine::Engine& eng, LoopClock& clock, const FrameLoop& loop) {
  const bool window = loop.mode == LoopMode::Window;
  const double fixed = engine::Engine::kFixedStep;
  // An open-ended headless run (a bot, a soak) keeps real time instead of spinning.
  const bool pacedHeadless = !window && !loop.limits.Any();
  FramePacer pacer(clock);
  pacer.Start();
  double last = clock.Now();
  int frame = 0;
  double elapsed = 0;
  while (!eng.quitRequested() && !loop.limits.Reached(frame, elapsed)) {
    if (loop.stopRequested && loop.stopRequested()) break;
    if (loop.pollEvents && !loop.pollEvents()) break;
    double dt = fixed;
    if (window) {
      const double now = clock.Now();
      // The first frame has no earlier one to measure, so it takes the fixed step.
      dt = frame == 0 ? fixed : now - last;
      last = now;
    }
    eng.Step(dt);
    ++frame;
    // This sums the steps, not clock time, so a headless limit in seconds counts simulated time.
    elapsed += dt;
    if (window)
      pacer.Wait(engine::Time::targetFrameRate());
    else if (pacedHeadless)
      pacer.Wait(60);
  }
  return frame;
}

}  // namespace oak

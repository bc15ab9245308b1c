#pragma once
// The program's frame loop, for the window and for headless runs, on an injectable clock so that
// its pacing can be tested without waiting.
//
// A window run steps by the clock and keeps to Time::targetFrameRate by sleeping until each
// frame's deadline. It never relies on vsync: a virtual display gives none, and the loop would
// then spin a core. A headless run with a frame or time limit steps a fixed 1/60 s as fast as it
// can; an open-ended headless run keeps to real time instead of spinning.
#include <functional>
#include <optional>

namespace engine {
class Engine;
}

namespace oak {

class LoopClock {
 public:
  virtual ~LoopClock() = default;
  // Monotonic seconds.
  virtual double Now() = 0;
  virtual void SleepFor(double seconds) = 0;
};

// The machine's steady clock.
class SystemLoopClock final : public LoopClock {
 public:
  double Now() override;
  void SleepFor(double seconds) override;
};

// Deadline pacing: each frame is due one period after the previous deadline, so the rounding of
// single sleeps does not add up. A frame that overran by more than a period restarts the
// schedule from now rather than stepping frames back to back to catch up.
class FramePacer {
 public:
  explicit FramePacer(LoopClock& clock) : clock_(clock) {}
  // The first frame starts now.
  void Start();
  // At the end of a frame: sleeps until the next one is due at `fps` (fps <= 0: no cap).
  void Wait(int fps);

 private:
  LoopClock& clock_;
  double next_ = 0;
  bool started_ = false;
};

struct LoopLimits {
  std::optional<int> frames;
  std::optional<double> seconds;
  bool Any() const { return frames.has_value() || seconds.has_value(); }
  bool Reached(int frame, double elapsed) const {
    return (frames && frame >= *frames) || (seconds && elapsed >= *seconds);
  }
};

enum class LoopMode { Window = 0, Headless = 1 };

struct FrameLoop {
  LoopMode mode = LoopMode::Headless;
  LoopLimits limits;
  // Called at the start of every frame (window events); false ends the loop.
  std::function<bool()> pollEvents;
  // Asked before every frame; true ends the loop (a signal).
  std::function<bool()> stopRequested;
};

// Runs frames until a limit, a stop, a false poll or the engine's quit request. Returns the
// number of frames stepped.
int RunFrameLoop(engine::Engine& eng, LoopClock& clock, const FrameLoop& loop);

}  // namespace oak

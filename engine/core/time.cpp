/*
 * Advances a clock by one real step: a 2.5 s step adds 2.5 to unscaledTime but only 1/3 to time at
 * the default settings.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void Time::Advance(TimeState& s, double realDt) {
  if (realDt < 0) realDt = 0;
  s.unscaledDeltaTime = static_cast<float>(realDt);
  double clamped = std::min(realDt, static_cast<double>(s.maximumDeltaTime));
  s.deltaTime = static_cast<float>(clamped * s.timeScale);
  s.time += s.deltaTime;
  s.unscaledTime += realDt;
  s.realtime += realDt;
  ++s.frameCount;
}

}  // namespace engine

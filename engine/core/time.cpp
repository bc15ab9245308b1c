#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void Time::Advance(double realDt) {
  if (realDt < 0) realDt = 0;
  s_.unscaledDeltaTime = static_cast<float>(realDt);
  double clamped = std::min(realDt, static_cast<double>(s_.maximumDeltaTime));
  s_.deltaTime = static_cast<float>(clamped * s_.timeScale);
  s_.time += s_.deltaTime;
  s_.unscaledTime += realDt;
  s_.realtime += realDt;
  ++s_.frameCount;
}

}  // namespace engine

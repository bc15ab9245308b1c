/*
 * Stores keys sorted by time and blends the two around t with a cubic Hermite polynomial.
 * Evaluation relies on that order, which both the constructor and AddKey keep; keys with equal
 * times stay in the order given.
 */
#include "engine/tween/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 == t0 ? 0 : (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(CurveKey key) {
  auto it =
      std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const CurveKey& k) { return t < k.time; });
  keys_.insert(it, key);
}

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return t;
  // NaN fails both range checks below, and the search would then return end().
  if (std::isnan(t)) return keys_.front().value;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
  const CurveKey& b = *it;
  const CurveKey& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  float u = (t - a.time) / dt;
  float u2 = u * u, u3 = u2 * u;
  // Tangents are slopes per unit of time, hence the factor dt. EaseInOut(0, 0, 1, 1) at 0.25 has
  // zero tangents, leaving h01 = 0.15625.
  float h00 = 2 * u3 - 3 * u2 + 1;
  float h10 = u3 - 2 * u2 + u;
  float h01 = -2 * u3 + 3 * u2;
  float h11 = u3 - u2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine

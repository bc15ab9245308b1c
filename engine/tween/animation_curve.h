#pragma once
// A designer's curve: keys with value and in/out tangents, evaluated as cubic Hermite segments.
// Used as a custom ease (time and value both in [0, 1] by convention, though any range works).
// Before the first key and after the last the curve holds the end values.
#include <vector>

namespace engine {

struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys);

  // Straight line between two points (tangents = the slope).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Smooth start and stop (flat tangents at both ends).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  void AddKey(CurveKey key);  // kept sorted by time
  const std::vector<CurveKey>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

  // An empty curve evaluates to t (linear).
  float Evaluate(float t) const;

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace engine

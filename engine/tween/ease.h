#pragma once
// Easing functions: map the normalised time t in [0, 1] to the progress of a tween.
// Every ease gives 0 at t = 0 and 1 at t = 1; Back and Elastic overshoot in between.
//
// The numbers are fixed so that an ease can be stored or passed around as a plain value.
#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : uint8_t {
  Unset = 0,  // the default ease (OutQuad) is used
  Linear = 1,
  InSine = 2,
  OutSine = 3,
  InOutSine = 4,
  InQuad = 5,
  OutQuad = 6,
  InOutQuad = 7,
  InCubic = 8,
  OutCubic = 9,
  InOutCubic = 10,
  InQuart = 11,
  OutQuart = 12,
  InOutQuart = 13,
  InQuint = 14,
  OutQuint = 15,
  InOutQuint = 16,
  InExpo = 17,
  OutExpo = 18,
  InOutExpo = 19,
  InCirc = 20,
  OutCirc = 21,
  InOutCirc = 22,
  InElastic = 23,
  OutElastic = 24,
  InOutElastic = 25,
  InBack = 26,
  OutBack = 27,
  InOutBack = 28,
  InBounce = 29,
  OutBounce = 30,
  InOutBounce = 31,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
// Overshoot of the Back eases.
inline constexpr float kBackOvershoot = 1.70158f;

// Progress for t (clamped to [0, 1]). Unset and unknown values evaluate as the default ease.
float EvaluateEase(Ease ease, float t);

// "OutQuad" -> Ease::OutQuad; false for an unknown name (out is left alone).
bool ParseEase(std::string_view name, Ease& out);
std::string_view EaseName(Ease ease);

}  // namespace engine

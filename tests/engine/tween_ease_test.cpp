/*
 * Pins the easing functions and the animation curve to known numbers, without an engine fixture.
 * The rows of kCases feed three tests: values inside the unit range, behaviour outside it, and the
 * way from an ease to its name and back, so a new row is covered by all of them. The curve test
 * builds its own keys and does not use the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

using namespace engine;

namespace {

struct EaseCase {
  Ease ease;
  // Separates curves that agree at the half: the InOut rows all give 0.5 there, but at a quarter
  // InOutQuad gives 0.125 and InOutCubic 0.0625.
  float at25;
  float at50;
};

// Reference values of the standard easing curves (Back overshoot 1.70158).
const EaseCase kCases[] = {
    {Ease::Linear, 0.25f, 0.5f},
    {Ease::InSine, 0.0761205f, 0.2928932f},
    {Ease::OutSine, 0.3826834f, 0.7071068f},
    {Ease::InOutSine, 0.1464466f, 0.5f},
    {Ease::InQuad, 0.0625f, 0.25f},
    {Ease::OutQuad, 0.4375f, 0.75f},
    {Ease::InOutQuad, 0.125f, 0.5f},
    {Ease::InCubic, 0.015625f, 0.125f},
    {Ease::OutCubic, 0.578125f, 0.875f},
    {Ease::InOutCubic, 0.0625f, 0.5f},
    {Ease::InQuart, 0.00390625f, 0.0625f},
    {Ease::OutQuart, 0.68359375f, 0.9375f},
    {Ease::InOutQuart, 0.03125f, 0.5f},
    {Ease::InQuint, 0.0009765625f, 0.03125f},
    {Ease::OutQuint, 0.7626953f, 0.96875f},
    {Ease::InOutQuint, 0.015625f, 0.5f},
    {Ease::InExpo, 0.0055243f, 0.03125f},
    {Ease::OutExpo, 0.8232233f, 0.96875f},
    {Ease::InOutExpo, 0.015625f, 0.5f},
    {Ease::InCirc, 0.0317542f, 0.1339746f},
    {Ease::OutCirc, 0.6614378f, 0.8660254f},
    {Ease::InOutCirc, 0.0669873f, 0.5f},
    {Ease::InElastic, -0.0055243f, -0.015625f},
    {Ease::OutElastic, 0.9116117f, 1.015625f},
    {Ease::InOutElastic, 0.0119694f, 0.5f},
    {Ease::InBack, -0.0641365f, -0.0876975f},
    {Ease::OutBack, 0.8174097f, 1.0876975f},
    {Ease::InOutBack, -0.0996818f, 0.5f},
    {Ease::InBounce, 0.0273438f, 0.234375f},
    {Ease::OutBounce, 0.4726563f, 0.765625f},
    {Ease::InOutBounce, 0.1171875f, 0.5f},
};

TEST(TweenEase, ValuesAtStartQuarterHalfAndEnd) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)));
    EXPECT_NEAR(EvaluateEase(c.ease, 0.0f), 0.0f, 1e-6f);
    // The tolerance is wider than at the ends because many table values are rounded decimals.
    // OutQuad, for example, is exact: 1 - 0.75 * 0.75 = 0.4375.
    EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.at25, 2e-5f);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.at50, 2e-5f);
    EXPECT_NEAR(EvaluateEase(c.ease, 1.0f), 1.0f, 1e-6f);
  }
}

TEST(TweenEase, OutsideTheUnitRangeAndUnsetAreSafe) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)));
    // Compared exactly: input below 0 gives the start value and input above 1 the end value, also
    // for Back and Elastic, which overshoot inside the range. NaN counts as the start.
    EXPECT_EQ(EvaluateEase(c.ease, -3.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(c.ease, 7.0f), 1.0f);
    EXPECT_EQ(EvaluateEase(c.ease, std::nanf("")), 0.0f);
  }
  // No ease given means OutQuad; an out-of-range stored value too.
  EXPECT_FLOAT_EQ(EvaluateEase(Ease::Unset, 0.5f), 0.75f);
  // OutQuad at the half is 1 - 0.5 * 0.5 = 0.75.
  EXPECT_FLOAT_EQ(EvaluateEase(static_cast<Ease>(200), 0.5f), 0.75f);
}

TEST(TweenEase, NamesRoundTrip) {
  for (const auto& c : kCases) {
    Ease parsed = Ease::Unset;
    ASSERT_TRUE(ParseEase(EaseName(c.ease), parsed)) << EaseName(c.ease);
    EXPECT_EQ(parsed, c.ease);
  }
  // Starts as neither Unset nor OutQuad, so that a failed parse writing a default would show.
  Ease untouched = Ease::InBack;
  EXPECT_FALSE(ParseEase("outquad", untouched));
  EXPECT_FALSE(ParseEase("", untouched));
  EXPECT_EQ(untouched, Ease::InBack);
}

TEST(TweenCurve, HermiteKeysAndHeldEnds) {
  // Runs from value 0 at time 0 to value 2 at time 1, so a quarter of the time gives 0.5.
  AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 2);
  EXPECT_NEAR(line.Evaluate(0.25f), 0.5f, 1e-6f);
  EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, 1e-6f);

  AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
  // At 0.25 this is 0.1875 - 0.03125.
  EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3t^2 - 2t^3
  EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6f);
  // Outside the keys the curve holds the value of the nearest one.
  EXPECT_EQ(smooth.Evaluate(-1.0f), 0.0f);
  EXPECT_EQ(smooth.Evaluate(2.0f), 1.0f);

  // Keys added out of order are sorted; a pulse 0 -> 1 -> 0.
  AnimationCurve pulse;
  // The first two numbers of a key are its time and its value.
  pulse.AddKey({1, 0, 0, 0});
  pulse.AddKey({0, 0, 0, 0});
  pulse.AddKey({0.5f, 1, 0, 0});
  EXPECT_NEAR(pulse.Evaluate(0.5f), 1.0f, 1e-6f);
  EXPECT_NEAR(pulse.Evaluate(0.25f), 0.5f, 1e-6f);
  EXPECT_NEAR(pulse.Evaluate(1.0f), 0.0f, 1e-6f);

  // A curve without keys hands its input back.
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.3f);
}

}  // namespace

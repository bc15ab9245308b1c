// The city pictures' layers are put together in whole numbers: the result is the rounded
// source-over blend, within a rounding step of the same blend worked in floating point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "buildup/city_art.h"

namespace {

// Works the source-over blend in floating point as a reference, then sweeps alphas and colours to
// hold CityArt::BlendOver against it. The early returns keep the combined alpha above zero, so the
// division by it is defined. That division is needed because colours are stored without their
// alpha multiplied in: source 255 at alpha 51 over an opaque 0 gives 51.
engine::Color32 FloatBlend(engine::Color32 dst, engine::Color32 src) {
  if (src.a == 0) return dst;
  if (src.a == 255 || dst.a == 0) return src;
  const float sa = src.a / 255.0f, da = dst.a / 255.0f, oa = sa + da * (1 - sa);
  auto mix = [&](uint8_t s, uint8_t d) { return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa)); };
  return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), static_cast<uint8_t>(std::lround(oa * 255))};
}

// The alpha steps 3 and 5 both divide 255, so the sweep reaches fully clear and fully opaque.
// Colours may differ by 1, but alpha must match exactly, and over 99 in 100 results must be
// identical.
TEST(CityArtBlend, WholeNumberBlendIsTheRoundedSourceOver) {
  long exact = 0, total = 0;
  for (int sa = 0; sa < 256; sa += 3)
    for (int da = 0; da < 256; da += 5)
      for (int sc = 0; sc < 256; sc += 17)
        for (int dc = 0; dc < 256; dc += 23) {
          const engine::Color32 src{static_cast<uint8_t>(sc), static_cast<uint8_t>(255 - sc), 128,
                                    static_cast<uint8_t>(sa)};
          const engine::Color32 dst{static_cast<uint8_t>(dc), 7, static_cast<uint8_t>(255 - dc),
                                    static_cast<uint8_t>(da)};
          engine::Color32 mine = dst;
          oak::CityArt::BlendOver(mine, src);
          const engine::Color32 ref = FloatBlend(dst, src);
          ASSERT_LE(std::abs(mine.r - ref.r), 1) << sa << " " << da << " " << sc << " " << dc;
          ASSERT_LE(std::abs(mine.g - ref.g), 1);
          ASSERT_LE(std::abs(mine.b - ref.b), 1);
          ASSERT_EQ(mine.a, ref.a);
          exact += mine == ref ? 1 : 0;
          ++total;
        }
  EXPECT_GT(exact, total * 99 / 100) << "off by one only where the float form rounds a half the other way";
  // The quick cases are exact.
  engine::Color32 d{10, 20, 30, 40};
  oak::CityArt::BlendOver(d, {1, 2, 3, 0});
  EXPECT_EQ(d, (engine::Color32{10, 20, 30, 40}));
  oak::CityArt::BlendOver(d, {1, 2, 3, 255});
  EXPECT_EQ(d, (engine::Color32{1, 2, 3, 255}));
}

}  // namespace

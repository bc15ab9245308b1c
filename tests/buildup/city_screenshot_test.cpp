// The city drawn headless: the site to clear and the plots before any build, and the built
// objects after; a build changes the pixels where its object stands.
#include <gtest/gtest.h>

#include "tests/buildup/buildup_fixture.h"
#include "tests/support/png_image.h"

namespace {

class CityScreenshot : public oaktest::BuildUpTest {};

TEST_F(CityScreenshot, BuildingObjectsChangesTheCityPicture) {
  engine::RenderSystem render;
  ToCity();
  Player().SetSoftCoin(20000);
  RunFrames(60);
  const std::string before = Shoot("city_before.png");
  ASSERT_TRUE(Build(0));
  SkipDialogs();
  ASSERT_TRUE(Build(1, 2));
  SkipDialogs();
  ASSERT_TRUE(Build(3, 3));
  SkipDialogs();
  ASSERT_TRUE(Build(4, 1));
  SkipDialogs();
  RunFrames(120);
  const std::string after = Shoot("city_after.png");
  oaktest::Png a(before), b(after);
  ASSERT_TRUE(a.ok() && b.ok());
  int changed = 0;
  for (int y = 300; y < 980; ++y)
    for (int x = 0; x < 720; ++x) changed += oaktest::Near(a.At(x, y), b.At(x, y), 30) ? 0 : 1;
  EXPECT_GT(changed, 5000) << "the bakery, the oak and the fountain stand where plots were";
}

}  // namespace

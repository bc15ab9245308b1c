// Camera conversions between world, viewport, screen and draw pixels, and camera ordering.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Rect;
using engine::Vector3;

::testing::AssertionResult Close(Vector3 a, Vector3 b, float tol = 1e-3f) {
  // The axes are compared separately and a difference equal to tol passes. A NaN fails, because
  // comparisons with it are false.
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

class RenderCameraTest : public oaktest::EngineTest {
 protected:
  // The screen size is static state shared between tests, so it is put back before the engine goes
  // down; otherwise a size set here would reach the next test.
  void TearDown() override {
    engine::Screen::Reset();
    EngineTest::TearDown();
  }
  // The orthographic size is half the visible height in world units: 6.4 on a 1280 pixel screen
  // gives 640 / 6.4 = 100 pixels per unit. The rect is in fractions of the screen, measured from
  // the bottom left.
  Camera* Make(Vector3 pos, float size, Rect rect = {0, 0, 1, 1}, float rotation = 0) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalEulerAngles({0, 0, rotation});
    auto* c = go->Add<Camera>();
    c->SetOrthographicSize(size);
    c->SetRect(rect);
    return c;
  }
};

struct ConversionCase {
  const char* what;
  int screenW, screenH;
  Vector3 camPos;
  float size;
  Rect rect;
  float rotation;
  Vector3 world;
  Vector3 screen;  // expected, bottom-left origin; z = distance from the camera
};

TEST_F(RenderCameraTest, WorldScreenViewportAndDrawPixelsAgree) {
  // Pixels per unit at size 5.7 on a 2340 pixel screen: 2340 / (2 * 5.7), about 205.3.
  const float ppuTall = 2340.0f / 11.4f;
  // In the quarter viewport 640 pixels show 12.8 units, so one unit is 50 pixels and x = 540 + 50
  // = 590. With the camera turned by 90 degrees, world +x points down the screen, so y = 640 - 100
  // = 540. In the landscape case the depth is 5 - (-10) = 15.
  const ConversionCase cases[] = {
      {"centre of the reference screen", 720, 1280, {0, 0, -10}, 6.4f, {0, 0, 1, 1}, 0, {0, 0, 0}, {360, 640, 10}},
      {"top-right corner", 720, 1280, {0, 0, -10}, 6.4f, {0, 0, 1, 1}, 0, {3.6f, 6.4f, 0}, {720, 1280, 10}},
      {"bottom-left corner", 720, 1280, {0, 0, -10}, 6.4f, {0, 0, 1, 1}, 0, {-3.6f, -6.4f, 0}, {0, 0, 10}},
      {"moved camera", 720, 1280, {2, -1, -10}, 6.4f, {0, 0, 1, 1}, 0, {2, -1, 0}, {360, 640, 10}},
      {"zoomed in", 720, 1280, {0, 0, -10}, 3.2f, {0, 0, 1, 1}, 0, {1, 1, 0}, {560, 840, 10}},
      {"viewport lower-right quarter",
       720,
       1280,
       {0, 0, -10},
       6.4f,
       {0.5f, 0, 0.5f, 0.5f},
       0,
       {1, 0, 0},
       {590, 320, 10}},
      {"rotated a quarter turn", 720, 1280, {0, 0, -10}, 6.4f, {0, 0, 1, 1}, 90, {1, 0, 0}, {360, 540, 10}},
      {"tall phone, portrait size",
       1080,
       2340,
       {0, 0, -10},
       5.7f,
       {0, 0, 1, 1},
       0,
       {1, 2, 0},
       {540 + ppuTall, 1170 + 2 * ppuTall, 10}},
      {"landscape size", 1280, 720, {0, 0, -10}, 3.4f, {0, 0, 1, 1}, 0, {0, 3.4f, 5}, {640, 720, 15}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Screen points are measured against this size, so it is set before the camera converts
    // anything.
    engine::Screen::SetSize(c.screenW, c.screenH);
    Camera* cam = Make(c.camPos, c.size, c.rect, c.rotation);
    EXPECT_TRUE(Close(cam->WorldToScreenPoint(c.world), c.screen, 0.01f));
    EXPECT_TRUE(Close(cam->ScreenToWorldPoint(c.screen), c.world));
    EXPECT_TRUE(Close(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(c.world)), c.world));
    EXPECT_TRUE(Close(cam->ViewportToScreenPoint(cam->WorldToViewportPoint(c.world)), c.screen, 0.01f));
    // Draw commands use the same mapping with the origin at the top left.
    engine::CameraView view(*cam, c.screenW, c.screenH, nullptr);
    engine::Vector2 d = view.ToDraw(c.world);
    EXPECT_NEAR(d.x, c.screen.x, 0.01f);
    // Only y flips between the two origins: the zoomed case has screen y 840, so its draw y is
    // 1280 - 840 = 440.
    EXPECT_NEAR(d.y, c.screenH - c.screen.y, 0.01f);
    engine::Ray ray = cam->ScreenPointToRay(c.screen);
    EXPECT_NEAR(ray.origin.x, c.world.x, 1e-3f);
    EXPECT_NEAR(ray.origin.y, c.world.y, 1e-3f);
    // The ray starts at the camera's own depth, not at that of the point, although the screen
    // point carries a z of its own.
    EXPECT_NEAR(ray.origin.z, c.camPos.z, 1e-3f);
    EXPECT_EQ(ray.direction, (Vector3{0, 0, 1}));
    // Destroy takes full effect with the next frame, so one is run to keep this camera out of the
    // following case.
    GameObject::Destroy(cam->gameObject());
    RunFrames(1);
  }
}

TEST_F(RenderCameraTest, PointOfOneCameraLandsOnTheSameViewportPlaceOfAnother) {
  Camera* hud = Make({0, 0, -10}, 6.4f);
  Camera* effect = Make({10, 10, -5}, 3.2f);
  // The HUD's top-right corner, 10 units in front of it.
  Vector3 p = Camera::ConvertPoint(*hud, *effect, {3.6f, 6.4f, 0});
  // The effect camera shows half as much, so offsets from the centre halve: 3.6 becomes 1.8 and
  // 6.4 becomes 3.2. The distance in front of the camera is kept: -5 + 10 = 5.
  EXPECT_TRUE(Close(p, {10 + 1.8f, 10 + 3.2f, 5}));
  EXPECT_TRUE(Close(Camera::ConvertPoint(*effect, *hud, p), {3.6f, 6.4f, 0}));
  EXPECT_TRUE(Close(effect->WorldToViewportPoint(p), hud->WorldToViewportPoint({3.6f, 6.4f, 0})));
}

TEST_F(RenderCameraTest, DegenerateSettingsGiveFiniteResults) {
  Camera* cam = Make({0, 0, -10}, 0);
  // A size of 0 would mean dividing by zero when converting, so a positive one must be held
  // instead.
  EXPECT_GT(cam->orthographicSize(), 0);
  cam->SetRect({0.8f, -1, 5, 0});  // clamped into the unit square; zero height
  EXPECT_NEAR(cam->rect().x, 0.8f, 1e-6f);
  // Starting at 0.8, only 0.2 of the requested width of 5 fits.
  EXPECT_NEAR(cam->rect().width, 0.2f, 1e-6f);
  EXPECT_EQ(cam->rect().y, 0);
  EXPECT_EQ(cam->rect().height, 0);
  Vector3 v = cam->ScreenToViewportPoint({100, 100, 0});
  Vector3 w = cam->ScreenToWorldPoint({100, 100, 0});
  // A viewport without height has no meaningful y, so the test asks for finite numbers and not for
  // particular ones.
  EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
  EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
}

TEST_F(RenderCameraTest, MainAndAllCamerasFollowFlagsActivityAndDepth) {
  Camera* a = Make({0, 0, -10}, 5);
  Camera* b = Make({0, 0, -10}, 5);
  Camera* c = Make({0, 0, -10}, 5);
  a->SetDepth(3);
  b->SetDepth(-1);
  c->SetDepth(3);
  EXPECT_EQ(Camera::main(), nullptr);
  a->SetMain(true);
  c->SetMain(true);
  // Both flagged cameras have depth 3, and the one created first is returned.
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), c);
  a->SetEnabled(true);

  std::vector<Camera*> all;
  Camera::GetAllCameras(all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], b);
  EXPECT_EQ(all[1], a);  // equal depth: creation order
  EXPECT_EQ(all[2], c);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::allCamerasCount(), 2);
  GameObject::Destroy(c->gameObject());
  EXPECT_EQ(Camera::allCamerasCount(), 1);  // pending destroy counts as gone at once
  RunFrames(1);
  // The registry still holds a and the inactive b, while the count above takes in only a.
  EXPECT_EQ(Camera::Registered().size(), 2u);
}

}  // namespace

// Safe area and screen adaptation on screens with and without cut-outs: SafeArea's anchors, the
// edge margins in canvas units, the tall-screen canvas scaler and the camera's zoom by
// orientation.
#include "shell/safe_area.h"

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "shell/rotation_check_game_camera.h"
#include "shell/safe_area_margin.h"
#include "shell/support_notch_screen.h"
#include "tests/support/engine_fixture.h"

namespace {

// Sets screen sizes, safe areas and orientations through the static engine::Screen and checks the
// anchors, offsets, canvas balance and camera zoom that the shell's components derive from them.
// The screen state has to be in place before a component acts on it. SafeArea is read straight
// after it is added, while the margins, the canvas scaler and the camera need frames to run first.
class SafeAreaTest : public oaktest::EngineTest {
 protected:
  void TearDown() override {
    // Screen is static state, so a size, safe area or orientation set by one test would otherwise
    // carry over into the next.
    engine::Screen::Reset();
    EngineTest::TearDown();
  }
  // A root canvas with a scaler of `reference`, and a child rectangle.
  engine::GameObject* Canvas(engine::Vector2 reference) {
    engine::GameObject* go = engine::CreateUIObject("Canvas");
    go->Add<engine::Canvas>();
    go->Add<engine::CanvasScaler>()->SetReferenceResolution(reference);
    return go;
  }
  static engine::RectTransform* Rect(engine::GameObject* parent) {
    engine::GameObject* go = engine::CreateUIObject("Rect", parent);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
    rt->SetPivot({0.25f, 0.75f});
    rt->SetAnchoredPosition({10, 20});
    rt->SetSizeDelta({100, 50});
    return rt;
  }
};

TEST_F(SafeAreaTest, SafeAreaAnchorsUseHalfTheSideInsetsAndNoneOfTopAndBottom) {
  struct Case {
    const char* what;
    int w, h;
    engine::Rect safe;
    engine::Vector2 min, max;
  };
  // Each side anchor moves in by half its inset's share of the width. With cut-outs at both sides
  // the right inset is 2000 - (100 + 1700) = 200, so the right anchor is 1 - 200 / 2000 / 2 =
  // 0.95.
  const Case cases[] = {
      {"no cut-out", 1080, 1920, {0, 0, 1080, 1920}, {0, 0}, {1, 1}},
      {"a notch on top", 1080, 2340, {0, 0, 1080, 2240}, {0, 0}, {1, 1}},
      {"a landscape cut-out on the left", 2000, 1000, {100, 0, 1900, 1000}, {0.025f, 0}, {1, 1}},
      {"cut-outs at both sides", 2000, 1000, {100, 0, 1700, 1000}, {0.025f, 0}, {0.95f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Screen::SetSize(c.w, c.h);
    engine::Screen::SetSafeArea(c.safe);
    engine::GameObject* go = engine::CreateUIObject("Safe");
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    // These anchors match no case, so the 0 and 1 expected below must have been written by
    // SafeArea.
    rt->SetAnchors({0.3f, 0.3f}, {0.6f, 0.6f});
    go->Add<oak::SafeArea>();
    EXPECT_NEAR(rt->anchorMin().x, c.min.x, 1e-4);
    EXPECT_NEAR(rt->anchorMin().y, c.min.y, 1e-4);
    EXPECT_NEAR(rt->anchorMax().x, c.max.x, 1e-4);
    EXPECT_NEAR(rt->anchorMax().y, c.max.y, 1e-4);
  }
}

TEST_F(SafeAreaTest, EdgeMarginsMoveOrStretchByTheInsetInCanvasUnits) {
  // Landscape, 2000 px wide, a 100 px cut-out at the left; the canvas's height differs from its
  // scaler's reference height, whose width is 1000: 100 x (1000 / 2000) x 0.5 = 25 units.
  engine::Screen::SetSize(2000, 1000);
  engine::Screen::SetSafeArea({100, 0, 1900, 1000});
  engine::GameObject* canvas = Canvas({1000, 600});
  engine::RectTransform* moved = Rect(canvas);
  auto* left = moved->gameObject()->Add<oak::SafeAreaLeftMargin>();
  engine::RectTransform* stretched = Rect(canvas);
  auto* leftExtend = stretched->gameObject()->Add<oak::SafeAreaLeftMargin>();
  // Setting this after the add is in time, because the margin is applied only once frames run.
  leftExtend->extend = true;
  engine::RectTransform* top = Rect(canvas);
  auto* topMargin = top->gameObject()->Add<oak::SafeAreaTopMargin>();
  RunFrames(3);  // left and right work one frame after they start
  EXPECT_FLOAT_EQ(left->MarginLeft(), 25);
  EXPECT_FLOAT_EQ(moved->anchoredPosition().x, 35);
  EXPECT_FLOAT_EQ(moved->sizeDelta().x, 100);
  EXPECT_FLOAT_EQ(stretched->sizeDelta().x, 125);
  // Growing by 25 about a pivot at 0.25 pushes the left edge out by 6.25. Shifting x by the same
  // 6.25 brings it back, so the left edge holds and the right one moves by 25.
  EXPECT_FLOAT_EQ(stretched->anchoredPosition().x, 10 + 25 * 0.25f) << "the far edge stays put";
  EXPECT_FLOAT_EQ(topMargin->MarginTop(), 0) << "the top ratio is 0";
  EXPECT_FLOAT_EQ(top->anchoredPosition().y, 20);
}

TEST_F(SafeAreaTest, TallScreensChangeTheCanvasBalanceFromARatioOfTwo) {
  struct Case {
    int w, h;
    bool changed;
  };
  // The limit is inclusive: 2160 / 1080 is exactly 2 and switches, while 2159 / 1080 is just under
  // it and does not.
  for (Case c : {Case{1080, 2160, true}, Case{1080, 2159, false}, Case{1080, 2400, true}}) {
    engine::Screen::SetSize(c.w, c.h);
    engine::GameObject* canvas = Canvas({720, 1280});
    auto* scaler = canvas->Get<engine::CanvasScaler>();
    scaler->SetMatchWidthOrHeight(0);
    auto* support = canvas->Add<oak::SupportNotchScreenCanvasScaler>();
    support->matchWidthOrHeight = 1;
    RunFrames(1);
    EXPECT_EQ(scaler->matchWidthOrHeight(), c.changed ? 1.0f : 0.0f) << c.h;
    EXPECT_EQ(support->orgMathWidthOrHeight, 0);
  }
}

TEST_F(SafeAreaTest, TheGameCameraZoomFollowsTheDeviceButNotFaceDown) {
  engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
  auto* cam = camGo->Add<engine::Camera>();
  cam->SetMain(true);
  // 5 is neither of the expected sizes, so the first step already shows the component at work.
  cam->SetOrthographicSize(5);
  camGo->Add<oak::RotationCheckGameCamera>();
  using O = engine::ScreenOrientation;
  struct Step {
    O orientation;
    float size;
  };
  // The order matters: FaceDown comes right after a landscape step and must leave 3.4 standing,
  // whereas FaceUp, coming next, must bring the portrait size of 5.7.
  for (Step s : {Step{O::Portrait, 5.7f}, Step{O::LandscapeLeft, 3.4f}, Step{O::FaceDown, 3.4f}, Step{O::FaceUp, 5.7f},
                 Step{O::LandscapeRight, 3.4f}, Step{O::Unknown, 3.4f}, Step{O::PortraitUpsideDown, 5.7f}}) {
    engine::Screen::SetOrientation(s.orientation);
    RunFrames(1);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), s.size) << static_cast<int>(s.orientation);
  }
}

}  // namespace

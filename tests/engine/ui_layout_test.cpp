// Rect transforms under the canvas scaler: anchors, pivots, sizes, outside writes, safe area.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/safe_area_rect.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Screen;
using engine::Vector2;
using engine::Vector3;

RectTransform* RT(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

#define EXPECT_VEC_NEAR(a, b)         \
  do {                                \
    EXPECT_NEAR((a).x, (b).x, 0.01f); \
    EXPECT_NEAR((a).y, (b).y, 0.01f); \
  } while (0)

class UiLayoutTest : public oaktest::UiTest {};

// Two screen sizes (and a landscape one), three match values: the scale, a stretched panel with
// a 20-unit margin, and a 100 x 50 badge anchored 20 units in from the top right corner.
TEST_F(UiLayoutTest, AnchorsAndSizesUnderTheScaler) {
  struct Case {
    int w, h;
    float match;
    float scale;  // worked out by hand: 2 ^ lerp(log2(w / 720), log2(h / 1280), match)
  };
  const Case cases[] = {
      {720, 1280, 0, 1},         {720, 1280, 0.5f, 1},          {720, 1280, 1, 1},
      {1080, 2400, 0, 1.5f},     {1080, 2400, 0.5f, 1.677051f}, {1080, 2400, 1, 1.875f},
      {1280, 720, 0, 1.777778f}, {1280, 720, 0.5f, 1},          {1280, 720, 1, 0.5625f},
  };
  engine::Canvas* canvas = MakeCanvas("UI");
  auto* scaler = canvas->gameObject()->Get<engine::CanvasScaler>();
  GameObject* panel = engine::CreateUIObject("panel", canvas->gameObject());
  RT(panel)->SetAnchors({0, 0}, {1, 1});
  RT(panel)->SetSizeDelta({-40, -40});
  GameObject* badge = engine::CreateUIObject("badge", panel);
  RT(badge)->SetAnchors({1, 1}, {1, 1});
  RT(badge)->SetPivot({1, 1});
  RT(badge)->SetSizeDelta({100, 50});
  RT(badge)->SetAnchoredPosition({0, 0});

  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    Screen::SetSize(c.w, c.h);
    scaler->SetMatchWidthOrHeight(c.match);
    const float s = c.scale, W = static_cast<float>(c.w), H = static_cast<float>(c.h);
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
    EXPECT_VEC_NEAR(canvas->rectTransform()->size(), (Vector2{W / s, H / s}));
    EXPECT_VEC_NEAR(RT(panel)->size(), (Vector2{W / s - 40, H / s - 40}));
    Vector3 corners[4];
    RT(panel)->GetWorldCorners(corners);
    EXPECT_VEC_NEAR(corners[0], (Vector2{20 * s, 20 * s}));
    EXPECT_VEC_NEAR(corners[2], (Vector2{W - 20 * s, H - 20 * s}));
    RT(badge)->GetWorldCorners(corners);
    EXPECT_VEC_NEAR(corners[2], (Vector2{W - 20 * s, H - 20 * s}));
    EXPECT_VEC_NEAR(corners[0], (Vector2{W - 120 * s, H - 70 * s}));
    EXPECT_TRUE(RT(badge)->ContainsScreenPoint({W - 30 * s, H - 30 * s}));
    EXPECT_FALSE(RT(badge)->ContainsScreenPoint({W - 10 * s, H - 30 * s}));
  }
}

TEST_F(UiLayoutTest, TurningTheScalerOffAndOnLaysTheCanvasOutAgain) {
  Screen::SetSize(1080, 1920);
  engine::Canvas* canvas = MakeCanvas("UI");
  auto* scaler = canvas->gameObject()->Get<engine::CanvasScaler>();
  GameObject* panel = MakeRect(canvas->gameObject(), "panel", {0, 0, 100, 100});
  EXPECT_NEAR(panel->transform()->position().x, 0, 1e-3f);
  EXPECT_VEC_NEAR(panel->transform()->lossyScale(), (Vector2{1.5f, 1.5f}));
  scaler->SetEnabled(false);
  EXPECT_NEAR(canvas->scaleFactor(), 1, 1e-6f);
  // Read straight from the transform, with no frame in between.
  EXPECT_VEC_NEAR(panel->transform()->lossyScale(), (Vector2{1, 1}));
  EXPECT_VEC_NEAR(canvas->rectTransform()->size(), (Vector2{1080, 1920}));
  scaler->SetEnabled(true);
  EXPECT_VEC_NEAR(panel->transform()->lossyScale(), (Vector2{1.5f, 1.5f}));
  EXPECT_VEC_NEAR(canvas->rectTransform()->size(), (Vector2{720, 1280}));
}

TEST_F(UiLayoutTest, PlacementCases) {
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Vector2 wantSize, wantMin;  // rect size and lower-left corner on screen
  };
  // Parent: 400 x 300 at (100, 200) on the screen.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {100, 50}, {260, 345}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {380, 290}, {110, 205}},
      {"top left corner", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 50}, {50, 50}, {105, 445}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 40}, {400, 40}, {100, 210}},
      {"right half, pivot right", {0.5f, 0}, {1, 1}, {1, 0.5f}, {-10, 0}, {0, 0}, {200, 300}, {290, 200}},
  };
  GameObject* root = MakeCanvas("UI")->gameObject();
  GameObject* parent = MakeRect(root, "parent", {100, 200, 400, 300});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = engine::CreateUIObject(c.what, parent);
    RectTransform* rt = RT(go);
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchored);
    EXPECT_VEC_NEAR(rt->size(), c.wantSize);
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    EXPECT_VEC_NEAR(corners[0], c.wantMin);
    EXPECT_VEC_NEAR(rt->anchoredPosition(), c.anchored);
  }
  // Offsets: the bottom strip's edges 10 in from the left and 30 from the right.
  RectTransform* strip = RT(parent->Find("bottom strip"));
  strip->SetOffsetMin({10, strip->offsetMin().y});
  strip->SetOffsetMax({-30, strip->offsetMax().y});
  Vector3 corners[4];
  strip->GetWorldCorners(corners);
  EXPECT_VEC_NEAR(corners[0], (Vector2{110, 210}));
  EXPECT_VEC_NEAR(corners[2], (Vector2{470, 250}));
  // Growing the parent moves anchored children at once.
  RT(parent)->SetSizeDelta({600, 300});
  RT(parent)->SetAnchoredPosition({0, 200});
  strip->GetWorldCorners(corners);
  EXPECT_VEC_NEAR(corners[2], (Vector2{570, 250}));
  // Rotation and scale come from the transform.
  GameObject* turned = MakeRect(parent, "turned", {0, 0, 100, 50});
  turned->transform()->SetLocalEulerAngles({0, 0, 90});
  turned->transform()->SetLocalScale({2, 2, 1});
  RT(turned)->GetWorldCorners(corners);
  EXPECT_VEC_NEAR(corners[0], (Vector2{0, 200}));     // the pivot (lower left) stays
  EXPECT_VEC_NEAR(corners[2], (Vector2{-100, 400}));  // 100 x 50 doubled, turned a quarter
}

// Position writes from outside (tweens, SetParent keeping the world place) become the anchored
// position; reparenting keeping the local placement keeps the anchors.
TEST_F(UiLayoutTest, OutsideWritesAndReparenting) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  GameObject* a = MakeRect(root, "a", {100, 100, 200, 200});
  GameObject* b = MakeRect(root, "b", {400, 600, 300, 300});
  GameObject* child = MakeRect(a, "child", {10, 10, 50, 50});

  child->transform()->SetPosition({150, 160, 0});
  EXPECT_VEC_NEAR(RT(child)->anchoredPosition(), (Vector2{50, 60}));
  child->transform()->SetLocalPositionX(child->transform()->localPosition().x + 5);
  EXPECT_VEC_NEAR(RT(child)->anchoredPosition(), (Vector2{55, 60}));
  RT(a)->SetAnchoredPosition({0, 0});  // moving the parent carries the child
  EXPECT_VEC_NEAR(child->transform()->position(), (Vector2{55, 60}));

  child->SetParent(b, true);
  EXPECT_VEC_NEAR(child->transform()->position(), (Vector2{55, 60}));
  EXPECT_VEC_NEAR(RT(child)->anchoredPosition(), (Vector2{-345, -540}));

  // A full-screen popup parented keeping its local placement fills its new parent.
  GameObject* popup = engine::CreateUIObject("popup");
  RT(popup)->SetAnchors({0, 0}, {1, 1});
  RT(popup)->SetSizeDelta({0, 0});
  popup->SetParent(b, false);
  Vector3 corners[4];
  RT(popup)->GetWorldCorners(corners);
  EXPECT_VEC_NEAR(corners[0], (Vector2{400, 600}));
  EXPECT_VEC_NEAR(corners[2], (Vector2{700, 900}));

  GameObject* copy = GameObject::Instantiate(b, root);
  auto* copyRt = dynamic_cast<RectTransform*>(copy->transform());
  ASSERT_NE(copyRt, nullptr);
  EXPECT_VEC_NEAR(copyRt->size(), (Vector2{300, 300}));
  EXPECT_VEC_NEAR(copyRt->anchoredPosition(), (Vector2{400, 600}));
}

TEST_F(UiLayoutTest, SafeAreaInsetsAndAnchors) {
  Screen::SetSize(1080, 2400);
  Screen::SetSafeArea({0, 60, 1080, 2220});  // 60 px at the bottom, 120 px notch at the top
  engine::SafeAreaInsets in = engine::SafeAreaRect::Insets();
  EXPECT_FLOAT_EQ(in.bottom, 60);
  EXPECT_FLOAT_EQ(in.top, 120);
  EXPECT_FLOAT_EQ(in.left, 0);
  GameObject* root = MakeCanvas("UI")->gameObject();
  GameObject* safe = engine::CreateUIObject("safe", root);
  engine::SafeAreaRect::Fit(RT(safe));
  Vector3 corners[4];
  RT(safe)->GetWorldCorners(corners);
  EXPECT_VEC_NEAR(corners[0], (Vector2{0, 60}));
  EXPECT_VEC_NEAR(corners[2], (Vector2{1080, 2280}));
  // A safe area reaching past the screen is cut to it.
  Screen::SetSafeArea({-50, 0, 2000, 2400});
  EXPECT_EQ(engine::SafeAreaRect::Current(), (engine::Rect{0, 0, 1080, 2400}));
}

}  // namespace

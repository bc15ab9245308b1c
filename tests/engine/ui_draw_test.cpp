// What canvases hand to the renderer: commands in hierarchy order, in screen pixels (top-left
// origin), with group alpha, masks and nested sorting canvases; and no allocation once warm.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/draw_list.h"
#include "engine/ui/raw_image.h"
#include "tests/engine/alloc_counter.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::DrawCommand;
using engine::DrawList;
using engine::GameObject;
using engine::Vector2;

// The do/while body makes both checks one statement, so the macro also fits an unbraced if. Each
// argument is expanded twice, and a braced Vector2 must be wrapped in parentheses or the
// preprocessor splits it at its comma.
#define EXPECT_VEC_NEAR(a, b)         \
  do {                                \
    EXPECT_NEAR((a).x, (b).x, 0.01f); \
    EXPECT_NEAR((a).y, (b).y, 0.01f); \
  } while (0)

// The helpers are protected because every TEST_F body becomes a subclass of this fixture.
class UiDrawTest : public oaktest::UiTest {
 protected:
  // Starts from an empty list on each call, so sizes and indices describe this one canvas and
  // nothing collected earlier.
  static DrawList Collect(engine::Canvas* c) {
    DrawList list;
    c->CollectDraws(list);
    return list;
  }
  // Looks for the canvas by address among the global draw sources, which are held as base-class
  // pointers.
  static bool Registered(engine::Canvas* c) {
    auto& all = engine::DrawSource::All();
    return std::find(all.begin(), all.end(), static_cast<engine::DrawSource*>(c)) != all.end();
  }
};

TEST_F(UiDrawTest, CommandsInHierarchyOrderAndScreenPixels) {
  engine::Canvas* canvas = MakeCanvas("UI");
  GameObject* root = canvas->gameObject();
  MakeImage(root, "bg", {0, 0, 720, 1280})->SetColor({0, 0, 1, 1});
  auto* button = MakeButton(root, "button", {100, 100, 200, 80});
  button->gameObject()->Get<engine::Image>()->SetSprite("button");
  GameObject* label = engine::CreateUIObject("label", button->gameObject());
  // Anchors stretched from corner to corner with a zero size delta give the label exactly its
  // parent's rectangle; the corner comparison between text and button below relies on that.
  static_cast<engine::RectTransform*>(label->transform())->SetAnchors({0, 0}, {1, 1});
  static_cast<engine::RectTransform*>(label->transform())->SetSizeDelta({0, 0});
  auto* text = label->Add<engine::Text>();
  text->SetText("<color=#ff0000ff>Play</color>");
  text->SetAlignment(engine::TextAlign::MiddleCenter);
  text->SetGradient({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1});
  auto* raw = MakeRect(root, "raw", {400, 1000, 100, 100})->Add<engine::RawImage>();
  raw->SetTexture(7);

  EXPECT_TRUE(Registered(canvas));
  EXPECT_EQ(canvas->DrawDepth(), engine::Canvas::kOverlayDepth);
  DrawList list = Collect(canvas);
  // One command per graphic, a parent before its children and a child before the parent's next
  // sibling: bg, button, label, raw. An image without a sprite comes out as Solid, one with a
  // sprite as Sprite.
  ASSERT_EQ(list.size(), 4u);
  const auto& c = list.commands();
  EXPECT_EQ(c[0].kind, DrawCommand::Kind::Solid);
  EXPECT_EQ(c[0].color, (engine::Color{0, 0, 1, 1}));
  EXPECT_EQ(c[1].kind, DrawCommand::Kind::Sprite);
  EXPECT_EQ(c[1].sprite, "button");
  EXPECT_EQ(c[2].kind, DrawCommand::Kind::Text);
  EXPECT_EQ(c[2].text, "<color=#ff0000ff>Play</color>");
  EXPECT_TRUE(c[2].richText && c[2].gradient);
  EXPECT_EQ(c[2].gradientBottom, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(c[3].kind, DrawCommand::Kind::Texture);
  EXPECT_EQ(c[3].texture, 7u);
  // The button's rectangle (100, 100)-(300, 180) from the bottom is rows 1100-1180 from the top.
  EXPECT_VEC_NEAR(c[1].corners[0], (Vector2{100, 1100}));
  // Corners run top left, top right, bottom right, bottom left. The upper edge is 1280 - (100 +
  // 80) = 1100.
  EXPECT_VEC_NEAR(c[1].corners[1], (Vector2{300, 1100}));
  EXPECT_VEC_NEAR(c[1].corners[2], (Vector2{300, 1180}));
  EXPECT_VEC_NEAR(c[1].corners[3], (Vector2{100, 1180}));
  EXPECT_VEC_NEAR(c[2].corners[0], c[1].corners[0]);

  // Group alpha reaches the subtree only; an invisible subtree emits nothing.
  auto* group = button->gameObject()->Add<engine::CanvasGroup>();
  group->SetAlpha(0.5f);
  list = Collect(canvas);
  EXPECT_FLOAT_EQ(list.commands()[0].color.a, 1);
  EXPECT_FLOAT_EQ(list.commands()[1].color.a, 0.5f);
  EXPECT_FLOAT_EQ(list.commands()[2].color.a, 0.5f);
  group->SetAlpha(0);
  // Only bg and raw remain: button and label are left out of the list, not emitted with zero
  // alpha.
  EXPECT_EQ(Collect(canvas).size(), 2u);
  // Restores the button's commands, so that index 1 is the button again in the scaling check.
  group->SetAlpha(1);

  // Twice the reference size: everything scales by 1.5 about the lower left.
  engine::Screen::SetSize(1080, 1920);
  list = Collect(canvas);
  // The button's top is 180 * 1.5 = 270 above the bottom edge and its left side 100 * 1.5 = 150.
  EXPECT_VEC_NEAR(list.commands()[1].corners[0], (Vector2{150, 1920 - 270}));
  EXPECT_VEC_NEAR(list.commands()[1].corners[2], (Vector2{450, 1920 - 150}));
}

TEST_F(UiDrawTest, MasksClipAndFillsShrinkTheQuad) {
  GameObject* root = MakeCanvas("UI")->gameObject();
  GameObject* view = MakeRect(root, "view", {0, 0, 300, 300});
  view->Add<engine::Image>();
  view->Add<engine::Mask>()->SetShowMaskGraphic(false);
  // Spans x 100-500 and so sticks out of the view, which ends at 300. It has a mask but no
  // graphic: it clips and emits nothing itself.
  GameObject* inner = MakeRect(view, "inner", {100, 100, 400, 100});
  inner->Add<engine::Mask>();
  auto* bar = MakeImage(inner, "bar", {0, 0, 200, 100});
  bar->SetType(engine::ImageType::Filled);
  bar->SetFillMethod(engine::FillMethod::Horizontal);
  bar->SetFillAmount(0.25f);
  DrawList list = Collect(root->Get<engine::Canvas>());
  ASSERT_EQ(list.size(), 1u);  // the hidden mask graphic is not drawn
  const DrawCommand& c = list.commands()[0];
  EXPECT_TRUE(c.clip);
  // The two masks intersect: x 100-300, y 100-200 from the bottom.
  EXPECT_EQ(c.clipRect, (engine::Rect{100, 1280 - 200, 200, 100}));
  // A quarter of the bar's 200 pixels is 50, so the quad covers x 100-150. The uv width shrinks by
  // the same share, which crops the picture instead of squeezing it.
  EXPECT_VEC_NEAR(c.corners[0], (Vector2{100, 1080}));
  EXPECT_VEC_NEAR(c.corners[1], (Vector2{150, 1080}));
  EXPECT_FLOAT_EQ(c.uv.width, 0.25f);
  // Origin 1 fills from the right: the bar ends at x 300, so the quad starts at 300 - 50 = 250 and
  // the uv at 1 - 0.25 = 0.75.
  bar->SetFillOrigin(1);
  list = Collect(root->Get<engine::Canvas>());
  EXPECT_VEC_NEAR(list.commands()[0].corners[0], (Vector2{250, 1080}));
  EXPECT_FLOAT_EQ(list.commands()[0].uv.x, 0.75f);
}

TEST_F(UiDrawTest, NestedSortingCanvasDrawsInItsOwnPlace) {
  engine::Canvas* canvas = MakeCanvas("UI", 2);
  GameObject* root = canvas->gameObject();
  MakeImage(root, "base", {0, 0, 100, 100});
  GameObject* popup = MakeRect(root, "popup", {0, 0, 720, 1280});
  MakeImage(popup, "dim", {0, 0, 720, 1280});
  MakeImage(root, "after", {0, 0, 50, 50});
  // base, dim and after; popup has no graphic of its own and adds nothing.
  EXPECT_EQ(Collect(canvas).size(), 3u);

  auto* nested = popup->Add<engine::Canvas>();
  nested->SetOverrideSorting(true);
  nested->SetSortingOrder(7);
  EXPECT_TRUE(Registered(nested));
  EXPECT_EQ(nested->DrawOrder(), 7);
  // dim has moved from the parent's list to the nested canvas's, so it is drawn once and not
  // twice.
  EXPECT_EQ(Collect(canvas).size(), 2u);
  EXPECT_EQ(Collect(nested).size(), 1u);

  nested->SetEnabled(false);
  EXPECT_FALSE(Registered(nested));
  // With the nested canvas disabled, dim falls back into the parent's list instead of vanishing.
  EXPECT_EQ(Collect(canvas).size(), 3u);
  canvas->gameObject()->SetActive(false);
  EXPECT_FALSE(Registered(canvas));
}

// Drawing and hit-testing a warm UI allocate nothing per frame.
TEST_F(UiDrawTest, SteadyStateEmissionAndRaycastDoNotAllocate) {
  engine::Canvas* canvas = MakeCanvas("UI");
  GameObject* root = canvas->gameObject();
  for (int i = 0; i < 20; ++i) {
    auto* b = MakeButton(root, "b" + std::to_string(i), {10.0f * i, 20.0f * i, 200, 80});
    b->gameObject()->Get<engine::Image>()->SetSprite("button");
    GameObject* label = engine::CreateUIObject("label", b->gameObject());
    label->Add<engine::Text>()->SetText("Button " + std::to_string(i));
  }
  GameObject* view = MakeRect(root, "view", {0, 600, 720, 400});
  view->Add<engine::Image>();
  view->Add<engine::Mask>();
  view->Add<engine::CanvasGroup>()->SetAlpha(0.8f);
  for (int i = 0; i < 10; ++i) MakeImage(view, "row" + std::to_string(i), {0, 40.0f * i, 720, 40});
  // A second sorting canvas with its own raycaster takes drawing and hit-testing through more than
  // one canvas.
  GameObject* popup = MakeRect(root, "popup", {0, 0, 720, 1280});
  auto* nested = popup->Add<engine::Canvas>();
  nested->SetOverrideSorting(true);
  popup->Add<engine::GraphicRaycaster>();
  MakeImage(popup, "dim", {0, 0, 720, 1280});

  DrawList list;
  auto frame = [&] {
    // The list lives outside the lambda and is cleared, not rebuilt, so its storage is reused; a
    // fresh list per frame, as in Collect, would have to allocate.
    list.Clear();
    for (engine::DrawSource* s : engine::DrawSource::All()) s->CollectDraws(list);
    // The point lies on row0 (y 600-640), the view behind it and the popup's dim image, so the
    // raycast has several hits to gather.
    es->RaycastAll({150, 630});
  };
  // Warm-up: buffers may grow here, before counting begins.
  frame();
  frame();
  // Guards against passing on an empty scene. Twenty buttons with labels give 40 commands, so more
  // than 40 needs the view or the popup to draw too.
  ASSERT_GT(list.size(), 40u);
  // Created after the warm-up and the size check, so that only the ten frames below count.
  oaktest::AllocationCounter allocations;
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace

// Text measuring and font hooks, native sizes from the renderer's providers.
#include <gtest/gtest.h>

#include "engine/ui/raw_image.h"
#include "tests/engine/ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Text;
using engine::Vector2;

// Checks how texts and images arrive at their natural sizes. Each test drives the static entry
// points of Text, Image and RawImage, installing lambdas that stand in for the renderer where
// sizes come from outside, then reads the resulting rectangle or measurement. The estimate test
// installs no hook and so exercises the built-in fallback. The hooks are shared by the whole
// process rather than held by a component, so they are reset after each test, before the base
// fixture tears down.
class UiGraphicsTest : public oaktest::UiTest {
 protected:
  void TearDown() override {
    Text::SetMeasureHook(nullptr);
    Text::SetFontHook(nullptr);
    engine::Image::SetSpriteSizeProvider(nullptr);
    engine::RawImage::SetTextureSizeProvider(nullptr);
    UiTest::TearDown();
  }
};

// Without font metrics: 0.55 em per glyph, 1 em for wide (CJK) glyphs, 1.2 em a line; tags
// take no room; wrapping at a width breaks lines.
TEST_F(UiGraphicsTest, SizeEstimateWithoutFonts) {
  struct Case {
    const char* text;
    // 0 means no wrapping.
    float maxWidth;
    Vector2 want;
  };
  const Case cases[] = {
      {"ab", 0, {22, 24}},     {"<color=#ff0000ff>ab</color>", 0, {22, 24}}, {"<b>a</b><size=40>b</size>", 0, {22, 24}},
      {"a<x>b", 0, {55, 24}},  // not a tag: counted
      {"a\nbcd", 0, {33, 48}}, {"\xE6\x97\xA5\xE6\x9C\xAC", 0, {40, 24}},    {"abcd", 25, {22, 48}},
      {"", 0, {0, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Vector2 s = Text::EstimateSize(c.text, 20, true, c.maxWidth);
    EXPECT_NEAR(s.x, c.want.x, 1e-3f);
    EXPECT_NEAR(s.y, c.want.y, 1e-3f);
  }
  EXPECT_EQ(Text::StripRichText("<color=#ff0000>Hi</color> <i>there</i>"), "Hi there");
}

TEST_F(UiGraphicsTest, PreferredSizeUsesTheMeasureHookAndFontHookRunsOnNewTexts) {
  // Set before the label is added, because the font is expected to be in place straight after Add.
  Text::SetFontHook([](Text& t) { t.SetFont("NotoSansCJK"); });
  std::string seenFont;
  float seenWidth = -1;
  // Captures locals by reference, so it must not outlive this test. The fake metrics are 10 units
  // a byte and the font size as height: "hello" at 30 gives 50 x 30.
  Text::SetMeasureHook([&](std::string_view text, int size, std::string_view font, bool, float maxWidth) {
    seenFont = std::string(font);
    seenWidth = maxWidth;
    return Vector2{static_cast<float>(text.size() * 10), static_cast<float>(size)};
  });
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* t = MakeRect(root, "label", {0, 0, 300, 50})->Add<Text>();
  EXPECT_EQ(t->font(), "NotoSansCJK");
  t->SetText("hello");
  t->SetFontSize(30);
  EXPECT_FLOAT_EQ(t->preferredWidth(), 50);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 30);
  EXPECT_FLOAT_EQ(seenWidth, 300);  // wrapping texts are measured at their width
  EXPECT_EQ(seenFont, "NotoSansCJK");
  t->SetNativeSize();
  EXPECT_EQ(t->rectTransform()->size(), (Vector2{50, 30}));
}

TEST_F(UiGraphicsTest, NativeSizeComesFromTheAtlas) {
  engine::Image::SetSpriteSizeProvider([](std::string_view name) -> std::optional<Vector2> {
    if (name == "coin") return Vector2{64, 48};
    return std::nullopt;
  });
  GameObject* root = MakeCanvas("UI")->gameObject();
  auto* img = MakeImage(root, "icon", {0, 0, 10, 10});
  // The provider returns nullopt for this name, so the rectangle keeps its 10 x 10.
  img->SetSprite("missing");
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->size(), (Vector2{10, 10}));
  img->SetSprite("coin");
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->size(), (Vector2{64, 48}));
  // A stretched image keeps its anchors; only the size follows.
  GameObject* bar = engine::CreateUIObject("bar", root);
  auto* brt = static_cast<engine::RectTransform*>(bar->transform());
  // The width is now the parent's 720 plus the size delta, so reaching 64 takes a delta of -656,
  // not 64.
  brt->SetAnchors({0, 0}, {1, 0});
  auto* bimg = bar->Add<engine::Image>();
  bimg->SetSprite("coin");
  bimg->SetNativeSize();
  EXPECT_EQ(brt->anchorMax(), (Vector2{1, 0}));
  EXPECT_EQ(brt->size(), (Vector2{64, 48}));

  engine::RawImage::SetTextureSizeProvider([](uint32_t id) -> std::optional<Vector2> {
    return id == 3 ? std::optional<Vector2>(Vector2{256, 128}) : std::nullopt;
  });
  auto* raw = MakeRect(root, "raw", {0, 0, 1, 1})->Add<engine::RawImage>();
  raw->SetTexture(3);
  // Only the shown part of the texture counts: half of 256 is 128, and the full height stays 128.
  raw->SetUvRect({0, 0, 0.5f, 1});
  raw->SetNativeSize();
  EXPECT_EQ(raw->rectTransform()->size(), (Vector2{128, 128}));
}

}  // namespace

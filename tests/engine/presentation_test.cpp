/*
 * Checks that a physics point query picks the collider drawn on top, and that text and image sizes
 * come from real font and sprite data. The fixture installs the presentation layer after the
 * engine's own set-up, and its helper builds overlapping sprites with colliders at one position,
 * so a query there has to choose by sorting.
 */
#include "engine/presentation.h"

#include <gtest/gtest.h>

#include "engine/input/box_collider_2d.h"
#include "engine/input/physics_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class PresentationTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Presentation::Install();
  }
  Collider2D* Piece(const char* name, const char* layer, int order) {
    GameObject* go = GameObject::Create(name);
    auto* sr = go->Add<SpriteRenderer>();
    sr->SetSprite("chip_0");
    sr->SetSortingLayerName(layer);
    sr->SetSortingOrder(order);
    auto* box = go->Add<BoxCollider2D>();
    box->SetSize({68, 68});
    return box;
  }
};

TEST_F(PresentationTest, PointQueryFollowsTheSpritesDrawOrder) {
  // A falling piece overlaps the next cell: the piece (drawn above) must win.
  Collider2D* cellAbove = Piece("cell", "Default", 5);
  Collider2D* piece = Piece("piece", "Default", 10);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), piece);
  // A higher sorting layer beats any order in a lower one.
  Collider2D* effect = Piece("effect", "GameEffect", -100);
  // An order of -100 is below both 5 and 10, so comparing orders alone would still return the
  // piece.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), effect);
  (void)cellAbove;
}

TEST_F(PresentationTest, TextAndImageSizesComeFromTheFontsAndAtlas) {
  GameObject* go = GameObject::Create("label");
  auto* text = go->Add<Text>();
  text->SetFontSize(40);
  text->SetText("Wide text here");
  float wide = text->preferredWidth();
  text->SetText("ii");
  // Fourteen characters against two narrow ones; the second SetText must also refresh the measured
  // width.
  EXPECT_GT(wide, text->preferredWidth() * 3);
  GameObject* img = GameObject::Create("img");
  auto* image = img->Add<Image>();
  image->SetSprite("chip_0");
  image->SetNativeSize();
  EXPECT_GT(image->rectTransform()->sizeDelta().x, 1.0f);
}

}  // namespace

// 2D colliders and the point query's hit order.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/box_collider_2d.h"
#include "engine/input/circle_collider_2d.h"
#include "engine/input/physics_2d.h"
#include "engine/input/polygon_collider_2d.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::GameObject;
using engine::Physics2D;
using engine::PolygonCollider2D;
using engine::Vector2;

class PhysicsTest : public oaktest::EngineTest {
 protected:
  void TearDown() override {
    Physics2D::SetSortingOrderProvider(nullptr);
    PolygonCollider2D::SetSpriteShapeProvider(nullptr);
    EngineTest::TearDown();
  }
  static BoxCollider2D* Box(const char* name, Vector2 at, int order, Vector2 size = {1, 1}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({at.x, at.y, 0});
    auto* b = go->Add<BoxCollider2D>();
    b->SetSize(size);
    b->SetSortingOrder(order);
    return b;
  }
  static std::string HitName(Vector2 p, int mask = Physics2D::kAllLayers) {
    auto* c = Physics2D::OverlapPoint(p, mask);
    return c ? c->gameObject()->name() : "";
  }
};

// Overlapping colliders: the highest sorting order wins, then the latest created; colliders
// that are off, inactive or destroyed do not count.
TEST_F(PhysicsTest, OverlapPointOrderIsSortingOrderThenLatestCreated) {
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* want;
  };
  BoxCollider2D* cell = Box("cell", {0, 0}, 0);
  BoxCollider2D* piece = Box("piece", {0, 0.4f}, 5);  // a falling piece over the cell below
  BoxCollider2D* later = Box("later", {0, 0}, 0);
  BoxCollider2D* top = Box("top", {0.2f, 0}, 7);
  const std::vector<Step> steps = {
      {"highest order", [] {}, "top"},
      {"top disabled", [&] { top->SetEnabled(false); }, "piece"},
      {"piece inactive", [&] { piece->gameObject()->SetActive(false); }, "later"},
      {"later destroyed (pending)", [&] { GameObject::Destroy(later->gameObject()); }, "cell"},
      {"cell off", [&] { cell->SetEnabled(false); }, ""},
      {"piece back", [&] { piece->gameObject()->SetActive(true); }, "piece"},
  };
  for (auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(HitName({0, 0.1f}), s.want);
  }
  std::vector<engine::Collider2D*> all;
  top->SetEnabled(true);
  cell->SetEnabled(true);
  EXPECT_EQ(Physics2D::OverlapPointAll({0.1f, 0.1f}, all), 3);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->gameObject()->name(), "top");
  EXPECT_EQ(all[1]->gameObject()->name(), "piece");
  EXPECT_EQ(all[2]->gameObject()->name(), "cell");
}

TEST_F(PhysicsTest, SortingOrderProviderReplacesTheColliderField) {
  Box("a", {0, 0}, 10);
  Box("b", {0, 0}, 0)->gameObject()->SetLayer(3);
  EXPECT_EQ(HitName({0, 0}), "a");
  // As a renderer would: the order of the object's sprite.
  Physics2D::SetSortingOrderProvider([](const GameObject* go) { return go->layer() * 100; });
  EXPECT_EQ(HitName({0, 0}), "b");
  EXPECT_EQ(HitName({0, 0}, 1 << 0), "a");  // layer mask leaves b out
  EXPECT_EQ(HitName({0, 0}, 0), "");
}

TEST_F(PhysicsTest, ShapesFollowTheirTransforms) {
  struct Case {
    Vector2 point;
    const char* want;
  };
  // A 2 x 1 box scaled (2, 1) and rotated 90 degrees: covers |x - 10| <= 0.5, |y| <= 2.
  GameObject* boxGo = GameObject::Create("box");
  boxGo->transform()->SetPosition({10, 0, 0});
  boxGo->transform()->SetLocalEulerAngles({0, 0, 90});
  boxGo->transform()->SetLocalScale({2, 1, 1});
  boxGo->Add<BoxCollider2D>()->SetSize({2, 1});
  // Radius 0.5 scaled by the larger axis (3) = 1.5, centred at (-10, 0) + offset (1, 0) x 3.
  GameObject* circleGo = GameObject::Create("circle");
  circleGo->transform()->SetPosition({-10, 0, 0});
  circleGo->transform()->SetLocalScale({3, 1, 1});
  auto* circle = circleGo->Add<CircleCollider2D>();
  circle->SetOffset({1, 0});
  // A concave L at (0, 10): the notch at the top right is outside.
  GameObject* polyGo = GameObject::Create("poly");
  polyGo->transform()->SetPosition({0, 10, 0});
  polyGo->Add<PolygonCollider2D>()->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  const Case cases[] = {
      {{10.4f, 1.9f}, "box"}, {{10.4f, 2.1f}, ""},       {{10.6f, 0}, ""},       {{10, -1.9f}, "box"},
      {{-7, 0}, "circle"},    {{-7.1f, 1.4f}, "circle"}, {{-8.5f, 0}, "circle"}, {{-5.4f, 0}, ""},
      {{-10, 0}, ""},         {{0.5f, 11.5f}, "poly"},   {{1.5f, 11.5f}, ""},    {{1.5f, 10.5f}, "poly"},
      {{2.5f, 10.5f}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(HitName(c.point), c.want);
  }
}

TEST_F(PhysicsTest, PolygonFromSpriteRectAndPathEditing) {
  // The renderer's outline provider (here: a 2 x 4 sprite pivoted at the bottom centre).
  PolygonCollider2D::SetSpriteShapeProvider([](const GameObject* go, std::vector<Vector2>& out) {
    if (go->name() != "sprite") return false;
    out = {{-1, 0}, {1, 0}, {1, 4}, {-1, 4}};
    return true;
  });
  GameObject* go = GameObject::Create("sprite");
  auto* poly = go->Add<PolygonCollider2D>();
  ASSERT_EQ(poly->pathCount(), 1);
  EXPECT_EQ(HitName({0, 3.9f}), "sprite");
  EXPECT_EQ(HitName({0, -0.1f}), "");

  // Widen path 0 by hand, as the touch-area scaler does.
  std::vector<Vector2> wider = poly->GetPath(0);
  for (auto& p : wider) p = p * 2;
  poly->SetPath(0, wider);
  EXPECT_EQ(HitName({1.9f, 7.9f}), "sprite");

  // Without a provider: shape from a size and pivot.
  GameObject* plain = GameObject::Create("plain");
  plain->transform()->SetPosition({20, 0, 0});
  auto* p2 = plain->Add<PolygonCollider2D>();
  EXPECT_EQ(p2->pathCount(), 0);
  EXPECT_TRUE(LogContains("no sprite outline"));
  p2->SetFromRect({2, 2}, {0, 0});
  EXPECT_EQ(HitName({21.9f, 1.9f}), "plain");
  EXPECT_EQ(HitName({19.9f, 1}), "");
  EXPECT_TRUE(p2->GetPath(5).empty());
}

TEST_F(PhysicsTest, ACopyIsANewerColliderWithTheSameShape) {
  BoxCollider2D* a = Box("orig", {0, 0}, 1, {2, 2});
  GameObject* copy = GameObject::Instantiate(a->gameObject());
  copy->SetName("copy");
  EXPECT_EQ(HitName({0.9f, 0.9f}), "copy");
  auto* cb = copy->Get<BoxCollider2D>();
  ASSERT_NE(cb, nullptr);
  EXPECT_GT(cb->creationSerial(), a->creationSerial());
  EXPECT_EQ(cb->size(), (Vector2{2, 2}));
}

}  // namespace

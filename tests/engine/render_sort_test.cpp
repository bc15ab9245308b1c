// World draw order (sorting layer, order, creation), culling, and where canvases fall between
// cameras.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::DrawCommand;
using engine::GameObject;
using engine::SpriteRenderer;

// A draw source that emits one solid command with its tag encoded in the colour, so a test can
// read back from the draw list which source was drawn where. It registers itself on construction,
// so sources equal in depth and order are told apart by the order they are declared in.
class TagSource : public engine::DrawSource {
 public:
  TagSource(float depth, int order, int tag) : depth_(depth), order_(order), tag_(tag) { Register(this); }
  float DrawDepth() const override { return depth_; }
  int DrawOrder() const override { return order_; }
  void CollectDraws(engine::DrawList& out) override {
    DrawCommand& c = out.Add();
    c.kind = DrawCommand::Kind::Solid;
    // The tag travels in the red channel as hundredths: tag 7 becomes 0.07. The corners are left
    // alone because these tests read the list and draw no pixels.
    c.color = {tag_ / 100.0f, 0, 0, 1};
  }

 private:
  float depth_;
  int order_, tag_;
};

class RenderSortTest : public oaktest::EngineTest {
 protected:
  engine::Camera* Cam(float depth, uint32_t mask = engine::LayerMask::kEverything) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition({0, 0, -10});
    auto* c = go->Add<engine::Camera>();
    c->SetDepth(depth);
    c->SetCullingMask(mask);
    return c;
  }
  // The object's name plays no part in the draw list. Every sprite starts as chip_0, so a test
  // that needs to recognise one must give it a sprite name of its own with SetSprite.
  SpriteRenderer* Sprite(const std::string& name, const std::string& layer, int order, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    auto* sr = go->Add<SpriteRenderer>("chip_0");
    sr->SetSortingLayerName(layer);
    sr->SetSortingOrder(order);
    return sr;
  }
  // Filled by each direct call to BuildScreenFrame, so no back end or running frame is needed. A
  // second build replaces the first one's commands.
  engine::RenderFrame frame_;
};

TEST_F(RenderSortTest, LayerThenOrderThenCreation) {
  // The layer must exist before a sprite names it, since an unknown name falls back to Default.
  engine::SortingLayer::Add("SortTestTop");
  Cam(0);
  // Each renderer shows a sprite named after itself, so the draw list tells the order.
  struct Spec {
    const char* name;
    const char* layer;
    int order;
  };
  const Spec specs[] = {
      {"A", "Default", 5},  {"B", "GameEffect", -10},   {"C", "Default", 5},
      {"D", "Default", -3}, {"E", "SortTestTop", -100},
  };
  for (auto& s : specs) Sprite(s.name, s.layer, s.order)->SetSprite(std::string("sort_") + s.name);
  engine::RenderSystem::BuildScreenFrame(frame_);
  std::vector<std::string> order;
  for (auto& c : frame_.list().commands()) order.emplace_back(c.sprite);
  // The layer decides first: B at order -10 and E at -100 still come after all of Default. Within
  // Default, D at -3 precedes A and C, which tie at 5 and keep their creation order.
  EXPECT_EQ(order, (std::vector<std::string>{"sort_D", "sort_A", "sort_C", "sort_B", "sort_E"}));
  EXPECT_GT(engine::SortingLayer::GetLayerValueFromID(engine::SortingLayer::NameToID("GameEffect")),
            engine::SortingLayer::GetLayerValueFromID(engine::SortingLayer::NameToID("Default")));
}

TEST_F(RenderSortTest, UnknownSortingLayerFallsBackToDefaultAndLogsOnce) {
  SpriteRenderer* a = Sprite("a", "GameEffect", 0);
  EXPECT_EQ(a->sortingLayerName(), "GameEffect");
  EXPECT_EQ(a->sortingLayerID(), engine::SortingLayer::NameToID("GameEffect"));
  a->SetSortingLayerName("NoSuchSortLayer");
  // Set twice on purpose: the second failure must not add another log line.
  a->SetSortingLayerName("NoSuchSortLayer");
  EXPECT_EQ(a->sortingLayerName(), "Default");
  int lines = 0;
  for (auto& l : LogLines()) lines += l.find("NoSuchSortLayer") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
  // An unknown numeric ID falls back to Default just as an unknown name does.
  a->SetSortingLayerID(98765);
  EXPECT_EQ(a->sortingLayerID(), engine::SortingLayer::kDefaultID);
}

TEST_F(RenderSortTest, CullingMaskActivityAndDestroyDecideWhatIsDrawn) {
  const int fx = engine::LayerMask::Define("SortTestFx");
  ASSERT_GE(fx, 0);
  // The two masks are complements, so each object layer belongs to exactly one camera. This is the
  // GameObject's layer, unrelated to the sorting layer, which is Default for every sprite here.
  Cam(0, ~(1u << fx));
  Cam(1, 1u << fx);
  SpriteRenderer* world = Sprite("world", "Default", 0);
  world->SetSprite("sort_world");
  SpriteRenderer* effect = Sprite("effect", "Default", 0);
  effect->SetSprite("sort_effect");
  effect->gameObject()->SetLayer(fx);
  GameObject* parent = GameObject::Create("parent");
  Sprite("child", "Default", 0, parent)->SetSprite("sort_child");
  SpriteRenderer* gone = Sprite("gone", "Default", 0);
  gone->SetSprite("sort_gone");
  SpriteRenderer* transparent = Sprite("transparent", "Default", 0);
  transparent->SetSprite("sort_transparent");
  transparent->SetAlpha(0);
  // An empty sprite name, like zero alpha, must produce no command at all.
  Sprite("empty", "Default", 0)->SetSprite("");

  parent->SetActive(false);
  GameObject::Destroy(gone->gameObject());
  engine::RenderSystem::BuildScreenFrame(frame_);
  std::vector<std::string> drawn;
  for (auto& c : frame_.list().commands()) drawn.emplace_back(c.sprite);
  // The world camera first, then the effect camera with only its layer.
  EXPECT_EQ(drawn, (std::vector<std::string>{"sort_world", "sort_effect"}));
  ASSERT_GE(frame_.passes().size(), 2u);
  // One command in the first pass shows that the effect sprite was kept out of the world camera's
  // range, not merely sorted after it.
  EXPECT_EQ(frame_.passes()[0].end - frame_.passes()[0].begin, 1u);

  // Only the child returns. It was created after the effect sprite yet is drawn before it, because
  // the camera pass outranks creation order.
  parent->SetActive(true);
  engine::RenderSystem::BuildScreenFrame(frame_);
  drawn.clear();
  for (auto& c : frame_.list().commands()) drawn.emplace_back(c.sprite);
  EXPECT_EQ(drawn, (std::vector<std::string>{"sort_world", "sort_child", "sort_effect"}));
}

TEST_F(RenderSortTest, SourcesDrawAfterTheLastCameraAtOrBelowTheirDepth) {
  Cam(0);
  Cam(2);
  // Declared ahead of atZeroEarly with a higher order, so the expected 2 before 3 proves that
  // order beats registration.
  TagSource below(-5, 0, 1);
  TagSource atZeroLate(0, 2, 3);
  TagSource atZeroEarly(0, 1, 2);
  TagSource between(1, 0, 4);
  TagSource atTwo(2, 0, 5);
  TagSource overlay(50, 0, 7);
  TagSource overlaySameOrder(50, 0, 8);  // registered later: drawn later
  engine::RenderSystem::BuildScreenFrame(frame_);
  // Passes: camera 0, its sources, camera 2, its sources.
  ASSERT_EQ(frame_.passes().size(), 4u);
  auto tags = [&](size_t pass) {
    std::vector<int> t;
    const auto& p = frame_.passes()[pass];
    // A pass is a half-open range of command indices. Adding 0.5 before the cast rounds the tag,
    // so a product such as 6.9999 still reads as 7.
    for (size_t i = p.begin; i < p.end; ++i)
      t.push_back(static_cast<int>(frame_.list().commands()[i].color.r * 100 + 0.5f));
    return t;
  };
  EXPECT_TRUE(frame_.passes()[0].clear);
  // Tag 1 lies below every camera yet still lands after the first one, whose clear would otherwise
  // wipe it. Depth then places tag 4 last.
  EXPECT_EQ(tags(1), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(frame_.passes()[2].clear);
  // Depth 2 equals the second camera's, and an equal depth counts as after that camera.
  EXPECT_EQ(tags(3), (std::vector<int>{5, 7, 8}));
}

TEST_F(RenderSortTest, InstantiatedCopiesKeepTheirSettingsAndDrawAfterTheOriginal) {
  Cam(0);
  SpriteRenderer* original = Sprite("orig", "GameEffect", 4);
  original->SetSprite("sort_copy");
  original->SetColor({1, 0, 0, 0.5f});
  original->SetFlipX(true);
  // The original and its copy show the same sprite name, so this one, created between them with
  // equal sorting, is what reveals the copy's place.
  Sprite("later", "GameEffect", 4)->SetSprite("sort_later");
  GameObject* copy = GameObject::Instantiate(original->gameObject());
  ASSERT_NE(copy, nullptr);
  auto* sr = copy->Get<SpriteRenderer>();
  ASSERT_NE(sr, nullptr);
  EXPECT_EQ(sr->spriteName(), "sort_copy");
  EXPECT_EQ(sr->sortingLayerName(), "GameEffect");
  EXPECT_EQ(sr->sortingOrder(), 4);
  EXPECT_TRUE(sr->flipX());
  EXPECT_GT(sr->creationSerial(), original->creationSerial());
  engine::RenderSystem::BuildScreenFrame(frame_);
  std::vector<std::string> drawn;
  for (auto& c : frame_.list().commands()) drawn.emplace_back(c.sprite);
  EXPECT_EQ(drawn, (std::vector<std::string>{"sort_copy", "sort_later", "sort_copy"}));
  // Index 2 is the copy. A horizontal flip shows up as a negative uv width.
  EXPECT_EQ(frame_.list().commands()[2].uv.width, -1);  // mirrored
  EXPECT_EQ(frame_.list().commands()[2].color.a, 0.5f);
}

}  // namespace

// The engine's own state belongs to the engine: a new engine starts with its own clock, object
// table and tweens, whatever the one before left; handles and tweens of another engine read as
// none; cameras and renderers are listed from construction to destruction, copies included.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

class EngineStateTest : public oaktest::EngineTest {};

TEST_F(EngineStateTest, ANewEngineStartsFreshWithoutAReset) {
  GameObject* go = GameObject::Create("mover");
  Ref<GameObject> old(go);
  Tweens::LocalMoveX(go->transform(), 5, 10);
  Time::SetTimeScale(0.5f);
  RunFrames(30);
  ASSERT_EQ(Time::frameCount(), 30);
  ASSERT_EQ(Tweens::ActiveCount(), 1);

  // Another engine while the first still lives: its clock, table and tweens are its own.
  auto second = std::make_unique<Engine>();
  EXPECT_EQ(Engine::Current(), second.get());
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_FALSE(old) << "a handle of the other engine reads none";
  GameObject* mine = GameObject::Create("mine");
  Ref<GameObject> mineRef(mine);
  second->Step(Engine::kFixedStep);
  EXPECT_EQ(Time::frameCount(), 1);

  // Both gone: a third engine starts at zero too, and the old handles stay none.
  second.reset();
  engine_.reset();
  engine_ = std::make_unique<Engine>();
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_FALSE(old);
  EXPECT_FALSE(mineRef);
  GameObject* next = GameObject::Create("next");
  Tweens::LocalMoveX(next->transform(), 1, 0.25f);
  RunFrames(20);
  EXPECT_FLOAT_EQ(next->transform()->localPosition().x, 1.0f) << "tweens run in the new engine";
}

TEST_F(EngineStateTest, CamerasAndRenderersAreListedWhileTheyLive) {
  auto listed = [](const auto& all, const auto* c) { return std::find(all.begin(), all.end(), c) != all.end(); };
  const size_t cameras = Camera::Registered().size(), renderers = RenderComponent::Registered().size();
  GameObject* go = GameObject::Create("a");
  auto* cam = go->Add<Camera>();
  SpriteRenderer* r[3];
  for (auto*& s : r) s = GameObject::Create("s")->Add<SpriteRenderer>("chip_0");
  EXPECT_EQ(Camera::Registered().size(), cameras + 1);
  EXPECT_EQ(RenderComponent::Registered().size(), renderers + 3);
  EXPECT_LT(r[0]->creationSerial(), r[1]->creationSerial());
  EXPECT_LT(r[1]->creationSerial(), r[2]->creationSerial());
  GameObject* copy = GameObject::Instantiate(go);
  auto* camCopy = copy->Get<Camera>();
  ASSERT_NE(camCopy, nullptr);
  EXPECT_TRUE(listed(Camera::Registered(), camCopy));
  EXPECT_GT(camCopy->creationSerial(), cam->creationSerial()) << "a copy is a new member";
  // The first renderer leaves: the others stay listed.
  GameObject::Destroy(r[0]->gameObject());
  RunFrames(1);
  EXPECT_EQ(RenderComponent::Registered().size(), renderers + 2);
  EXPECT_TRUE(listed(RenderComponent::Registered(), r[1]));
  EXPECT_TRUE(listed(RenderComponent::Registered(), r[2]));
  GameObject::Destroy(go);
  GameObject::Destroy(copy);
  RunFrames(1);
  EXPECT_EQ(Camera::Registered().size(), cameras);
}

}  // namespace

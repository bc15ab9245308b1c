// The engine's own state belongs to the engine: a new engine starts with its own clock, object
// table and tweens, whatever the one before left, and handles of another engine read as none.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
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

}  // namespace

// The floating digits of a score.
#include "level/score_effect.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "engine/render/sprite_renderer.h"
#include "pieces/spawn_string_effect.h"
#include "tests/level/level_fixture.h"

namespace {
using namespace oak;

class ScoreEffectTest : public oaktest::LevelTest {};

TEST_F(ScoreEffectTest, ShowsAtMostTheLastSixDigitsInThePieceColour) {
  auto* fx = engine::GameObject::Create("Score")->Add<ScoreEffect>();
  const struct {
    int score, colour;
    const char* shown;
    const char* sprite;  // of the rightmost digit
  } rows[] = {{1234567, 0, "234567", "score_red_7"},
              {60, 4, "60", "score_blue_0"},
              {280, 9, "280", "score_red_0"},
              {5, 2, "5", "score_yellow_5"}};
  for (const auto& r : rows) {
    fx->StartScoreEffect(r.score, r.colour);
    EXPECT_EQ(fx->ShownText(), r.shown) << r.score;
    EXPECT_EQ(fx->ImageScoresDigit[0]->spriteName(), r.sprite) << r.score;
  }
}

TEST_F(ScoreEffectTest, TheEffectRisesAndGoesBackToItsPool) {
  BuildBoard({oaktest::LevelRows({"N1 N2"}, false)});
  const std::string name = "ScoreEffectTest";
  SpawnStringEffect::Register(static_cast<int>(SpawnStringEffectType::ScoreEffect), name);
  engine::Templates::Register(name, [](engine::GameObject& root) { root.Add<ScoreEffect>(); });
  ScoreEffect::SetScoreEffect(2400, {10, 20, 0}, 3);
  engine::Pool* pool = engine::Pools::Get("GameEffect");
  ScoreEffect* fx = nullptr;
  for (const auto& c : pool->gameObject()->children()) {
    if (pool->IsSpawned(c.get())) fx = c->Get<ScoreEffect>();
  }
  ASSERT_NE(fx, nullptr);
  engine::Ref<ScoreEffect> ref(fx);
  EXPECT_EQ(fx->transform()->localScale().x, 1.4f) << "scores from 2000 up show larger";
  EXPECT_EQ(fx->ShownText(), "2400");
  RunFrames(60);
  ASSERT_TRUE(ref);
  EXPECT_GT(ref->transform()->position().y, 20 + 50);
  RunFrames(20);
  EXPECT_FALSE(pool->IsSpawned(ref->gameObject()));
}

}  // namespace

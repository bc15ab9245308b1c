// The board's decorations as the game's templates make them: each carries its idle-animation
// object, and a piece's animation events reach its animation player.
#include <gtest/gtest.h>

#include <string>

#include "board/animation_decorations.h"
#include "board/chip_animation_event.h"
#include "engine/core/game_object.h"
#include "engine/pool/templates.h"
#include "engine/render/animation.h"
#include "pieces/spawn_string_block.h"
#include "tests/board/board_fixture.h"

namespace {

using namespace oak;

// Makes objects from templates by key and checks the components they arrive with. One test walks a
// table of keys and expected idle kinds; the other drives a piece's event component first without
// an animation player, then with one. Objects are destroyed once their checks pass.
class Decorations : public oaktest::BoardTest {};

TEST_F(Decorations, EachDecorationTemplateCarriesItsIdleKind) {
  const struct {
    std::string key;
    IdleAnimationType kind;
  } cases[] = {{BoardManager::OutlineTemplateKey(BoardOutlineType::HT), IdleAnimationType::BoardLine},
               {"BringDownStartInfo", IdleAnimationType::BringdownEntryExit},
               {"BringDownEndInfo", IdleAnimationType::BringdownEntryExit},
               {"EffPotalR", IdleAnimationType::RailPortal},
               {"MilkLayer", IdleAnimationType::MIlk},
               {"Eff_straw_arrow2", IdleAnimationType::MarigroveExit}};
  for (const auto& c : cases) {
    // All cases share the same assertion lines, so the trace is what tells which key failed.
    SCOPED_TRACE(c.key);
    // A fatal check: a missing template ends the whole test here, and later cases don't run.
    ASSERT_TRUE(engine::Templates::Has(c.key));
    engine::Ref<engine::GameObject> go = engine::Templates::Instantiate(c.key);
    ASSERT_TRUE(go);
    AnimationObject* a = go->Get<AnimationObject>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->aniType, c.kind);
    engine::GameObject::Destroy(go.Get());
  }
  engine::Ref<engine::GameObject> milk = engine::Templates::Instantiate("MilkLayer");
  EXPECT_NE(milk->Get<AnimationMilk>()->milk.Get(), nullptr) << "the milk layer knows its filled part";
  engine::GameObject::Destroy(milk.Get());
}

TEST_F(Decorations, APiecesAnimationEventCrossFadesItsPlayerAndIsHarmlessWithout) {
  engine::Ref<engine::GameObject> piece = engine::Templates::Instantiate(SpawnStringBlock::Get(0));
  ASSERT_TRUE(piece);
  ChipAnimationEvent* ev = piece->Get<ChipAnimationEvent>();
  ASSERT_NE(ev, nullptr) << "the plain piece takes its animation events";
  ev->PlayAnimation("Bounce");  // no player yet: nothing
  auto* player = piece->Add<engine::Animation>();
  player->AddClip({.name = "Idle"});
  player->AddClip({.name = "Bounce"});
  // Idle must already be playing so that the event has a running clip to take over from.
  player->Play("Idle");
  // With the reference emptied, Bounce can only play if PlayAnimation finds the newly added player
  // by itself.
  ev->aniComponent.Reset();
  ev->PlayAnimation("Bounce");
  EXPECT_TRUE(player->IsPlaying("Bounce"));
  engine::GameObject::Destroy(piece.Get());
}

}  // namespace

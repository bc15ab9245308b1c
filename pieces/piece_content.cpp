/*
 * Fills the template registry with factories for special pieces, combination effects and flashes,
 * keyed by names from the spawn tables. A factory runs only when an object is built from its
 * template; it then adds the sprites, a collider where the piece needs one, and the component that
 * gives the behaviour. Register keeps the first factory given for a name, so the order of calls
 * decides: particular looks come first, the plain flash for leftover names last. Both passes,
 * pieces and effects, build on the same small helpers.
 */
#include "pieces/piece_content.h"

#include <string>

#include "board/board_content.h"
#include "engine/core/game_object.h"
#include "engine/input/box_collider_2d.h"
#include "engine/pool/templates.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "pieces/bring_down_chip.h"
#include "pieces/chip2x2.h"
#include "pieces/chip2x2_homing.h"
#include "pieces/chip2x2_mix_effects.h"
#include "pieces/color_h_bomb.h"
#include "pieces/color_v_bomb.h"
#include "pieces/lightning.h"
#include "pieces/line_mix_effects.h"
#include "pieces/number_chocolate.h"
#include "pieces/oreo_cracker_chip.h"
#include "pieces/rainbow_bomb.h"
#include "pieces/rainbow_chip_mix_effect.h"
#include "pieces/rainbow_mix_effects.h"
#include "pieces/simple_bomb.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/spawn_string_game_playing.h"

namespace oak {

namespace {

// Indexed by piece colour, 0 to 5. The loops below run to kChipColourCount, so that count must not
// exceed the six entries here.
constexpr engine::Color kColours[6] = {{0.94f, 0.33f, 0.31f, 1}, {1.0f, 0.65f, 0.15f, 1},  {1.0f, 0.93f, 0.35f, 1},
                                       {0.4f, 0.73f, 0.42f, 1},  {0.26f, 0.65f, 0.96f, 1}, {0.73f, 0.41f, 0.78f, 1}};
// Marks are drawn one step above the piece body; parts that must cover a mark add to this, such as
// the 2 x 2 badge at kOrderPiece + 2.
constexpr int kOrderOverlay = BoardContent::kOrderPiece + 1;

// A short effect: grows and fades while it is out of its pool.
class FadeFlash : public engine::Component {
 public:
  // A pooled object can come back as its last run left it, at scale 1.25 and alpha 0, so both are
  // set again before the tweens start. The growth ends after 0.4 seconds, the fade after 0.15 +
  // 0.4 = 0.55. This component does not return the object to its pool.
  void OnSpawned() override {
    engine::Transform* t = transform();
    t->SetLocalScale({0.7f, 0.7f, 1});
    engine::Tweens::Scale(t, 1.25f, 0.4f);
    if (auto* r = gameObject()->Get<engine::SpriteRenderer>()) {
      r->SetAlpha(1);
      engine::Tweens::Fade(r, 0.0f, 0.4f).SetDelay(0.15f);
    }
  }
};

void Register(const std::string& name, engine::Templates::Factory f) {
  // Empty names and names already taken are skipped without a message, so a second registration
  // never replaces the first. The catch-all loops at the end of RegisterEffects depend on this.
  if (!name.empty() && !engine::Templates::Has(name)) engine::Templates::Register(name, std::move(f));
}

engine::SpriteRenderer* Sprite(engine::GameObject& go, const std::string& sprite, int order,
                               const char* layer = nullptr) {
  auto* r = go.Add<engine::SpriteRenderer>(sprite);
  r->SetSortingOrder(order);
  // Without a layer name the renderer stays on the layer it was created with.
  if (layer) r->SetSortingLayerName(layer);
  return r;
}

engine::GameObject& Child(engine::GameObject& root, const char* name, engine::Vector3 at = {},
                          engine::Vector3 scale = engine::Vector3::one()) {
  engine::GameObject* c = engine::GameObject::Create(name, &root);
  // Offset and scale are local to the root, so the part follows when the piece moves or is scaled.
  c->transform()->SetLocalPosition(at);
  c->transform()->SetLocalScale(scale);
  return *c;
}

void Collider(engine::GameObject& root, float size = BoardContent::kPieceSize) {
  root.Add<engine::BoxCollider2D>()->SetSize({size, size});
}

// A piece of colour k: its shape sprite, then the overlay that marks its kind.
void ColourBody(engine::GameObject& root, int k) {
  // The colour number picks the picture: k = 2 gives "piece_2". Sprite and collider sit on the
  // root itself, so the marks added afterwards go on child objects.
  Sprite(root, "piece_" + std::to_string(k), BoardContent::kOrderPiece);
  Collider(root);
}

void Effect(const std::string& name, const char* sprite, engine::Color tint = engine::Color::white()) {
  // The sprite name is captured as a bare pointer and read when the factory runs, so callers must
  // pass text that outlives the registration, such as a string literal.
  Register(name, [sprite, tint](engine::GameObject& root) {
    Sprite(root, sprite, 0, "GameEffect")->SetColor(tint);
    root.Add<FadeFlash>();
  });
}

void RegisterPieces() {
  for (int k = 0; k < kChipColourCount; ++k) {
    // ForColour turns the red entry into the one for colour k, so one loop covers the colour
    // variants. k is captured by value because the factory runs after the loop variable is gone.
    Register(SpawnStringBlock::Get(ForColour(SpawnStringBlockType::BombRed, k)), [k](engine::GameObject& root) {
      ColourBody(root, k);
      Sprite(Child(root, "Ring"), "special_ring", kOrderOverlay);
      root.Add<SimpleBomb>()->id = k;
    });
    Register(SpawnStringBlock::Get(ForColour(SpawnStringBlockType::HBombRed, k)), [k](engine::GameObject& root) {
      ColourBody(root, k);
      for (float y : {-13.0f, 13.0f}) Sprite(Child(root, "Stripe", {0, y, 0}), "special_bar_h", kOrderOverlay);
      root.Add<ColorHBomb>()->id = k;
    });
    Register(SpawnStringBlock::Get(ForColour(SpawnStringBlockType::VBombRed, k)), [k](engine::GameObject& root) {
      ColourBody(root, k);
      for (float x : {-13.0f, 13.0f}) Sprite(Child(root, "Stripe", {x, 0, 0}), "special_bar_v", kOrderOverlay);
      root.Add<ColorVBomb>()->id = k;
    });
    Register(SpawnStringBlock::Get(ForColour(SpawnStringBlockType::PlusMoveChipRed, k)), [k](engine::GameObject& root) {
      ColourBody(root, k);
      Sprite(Child(root, "PlusMove", {16, -16, 0}), "special_plus_move", kOrderOverlay);
      auto* c = root.Add<SimpleChip>();
      c->id = k;
      // The piece is an ordinary SimpleChip; this flag and the corner mark are what set it apart.
      c->increaseMoveCount = true;
    });
    Register(SpawnStringBlock::Get(ForColour(SpawnStringBlockType::Chip2x2Red, k)), [k](engine::GameObject& root) {
      // Unlike the coloured pieces above, the root gets no sprite here: frame, body and badge are
      // children at kOrderPiece, +1 and +2. The collider keeps the ordinary piece size although
      // the body is scaled to 1.15.
      Sprite(Child(root, "Frame"), "special_2x2_frame", BoardContent::kOrderPiece);
      Sprite(Child(root, "Body", {}, {1.15f, 1.15f, 1}), "piece_" + std::to_string(k), kOrderOverlay);
      Sprite(Child(root, "Badge", {0, 0, 0}), "special_2x2_badge", kOrderOverlay + 1);
      Collider(root);
      root.Add<Chip2x2>()->id = k;
    });
    // Make flourishes of the bombs (the "Blocks" pool holds them).
    for (SpawnStringBlockType red :
         {SpawnStringBlockType::BombMakeRed, SpawnStringBlockType::HBombMakeRed, SpawnStringBlockType::VBombMakeRed}) {
      // Only the name differs between the three kinds; k alone decides the tint, so the bombs of
      // one colour share the same flash.
      Register(SpawnStringBlock::Get(ForColour(red, k)), [k](engine::GameObject& root) {
        Sprite(root, "special_flash", kOrderOverlay + 1, "GameEffect")->SetColor(kColours[k]);
        root.Add<FadeFlash>();
      });
    }
  }
  Register(SpawnStringBlock::Get(SpawnStringBlockType::RainbowBomb), [](engine::GameObject& root) {
    Sprite(root, "special_rainbow", BoardContent::kOrderPiece);
    // Six dots of the six colours around the core.
    const float r = 17;
    // The cosine of 30 degrees. With r = 17 the second dot sits at about (14.7, 8.5), again 17
    // from the centre, so the six dots form a regular hexagon starting at (0, 17).
    const float c = 0.8660254f;
    const engine::Vector3 at[6] = {{0, r, 0},  {r * c, r / 2, 0},   {r * c, -r / 2, 0},
                                   {0, -r, 0}, {-r * c, -r / 2, 0}, {-r * c, r / 2, 0}};
    for (int k = 0; k < 6; ++k) Sprite(Child(root, "Dot", at[k]), "special_dot", kOrderOverlay)->SetColor(kColours[k]);
    Collider(root);
    root.Add<RainbowBomb>();
  });
  // No FadeFlash is added, so nothing in this template makes the ring grow or fade.
  Register(SpawnStringBlock::Get(SpawnStringBlockType::RainbowBombUse),
           [](engine::GameObject& root) { Sprite(root, "special_ring", kOrderOverlay + 1, "GameEffect"); });
  for (auto t : {SpawnStringBlockType::RainbowBombMake, SpawnStringBlockType::RainbowRainbowMixMake}) {
    Register(SpawnStringBlock::Get(t), [](engine::GameObject& root) {
      Sprite(root, "special_flash", kOrderOverlay + 1, "GameEffect");
      root.Add<FadeFlash>();
    });
  }
  Register(SpawnStringBlock::Get(SpawnStringBlockType::BringDownObjectBag), [](engine::GameObject& root) {
    Sprite(root, "piece_bringdown_bag", BoardContent::kOrderPiece);
    Collider(root);
    root.Add<BringDownChip>();
  });
  Register(SpawnStringBlock::Get(SpawnStringBlockType::OreoCracker), [](engine::GameObject& root) {
    Sprite(root, "piece_cracker", BoardContent::kOrderPiece);
    Collider(root);
    root.Add<OreoCrackerChip>();
  });
  Register(SpawnStringBlock::Get(SpawnStringBlockType::NumberChocolate), [](engine::GameObject& root) {
    Sprite(root, NumberChocolateChip::SpriteFor(0, 1), BoardContent::kOrderPiece);
    Collider(root);
    root.Add<NumberChocolateChip>();
  });
  // The combination effects. Each sits in the swapped cell while it works; the rainbow ones
  // look like the rainbow bomb, the others like a flash of the pieces that met.
  using S = SpawnStringBlockType;
  Register(SpawnStringBlock::Get(S::RainbowChipMixEffect), [](engine::GameObject& root) {
    Sprite(root, "special_rainbow", BoardContent::kOrderPiece);
    root.Add<RainbowChipMixEffect>();
  });
  // Adds the sprite before calling setUp, so a setUp may rely on a SpriteRenderer on the root, as
  // the one for HVBombMixEffect does. setUp is copied into the factory, since the lambda passed in
  // is gone when the factory runs. No collider is added, unlike for the pieces.
  auto mix = [](S type, const char* sprite, auto setUp) {
    Register(SpawnStringBlock::Get(type), [sprite, setUp](engine::GameObject& root) {
      Sprite(root, sprite, BoardContent::kOrderPiece);
      setUp(root);
    });
  };
  mix(S::SimpleSimpleMixEffect, "special_ring", [](engine::GameObject& r) { r.Add<SimpleSimpleMixEffect>(); });
  // The line combinations: a cross of the two bars, with the bomb's ring for the wide one.
  auto cross = [](engine::GameObject& r) {
    Sprite(Child(r, "BarH"), "special_bar_h", kOrderOverlay);
    Sprite(Child(r, "BarV"), "special_bar_v", kOrderOverlay);
  };
  mix(S::HVBombMixEffect, "special_flash", [cross](engine::GameObject& r) {
    // Dims only the root's own sprite; the bars that cross adds are children with renderers of
    // their own.
    r.Get<engine::SpriteRenderer>()->SetAlpha(0.35f);
    cross(r);
    r.Add<HVBombMixEffect>();
  });
  mix(S::SimpleHVBombMixEffect, "special_ring", [cross](engine::GameObject& r) {
    cross(r);
    r.Add<SimpleHVBombMixEffect>();
  });
  mix(S::SimpleHBombMixEffect, "special_bar_h", [](engine::GameObject& r) { r.Add<SimpleHBombMixEffect>(); });
  mix(S::SimpleVBombMixEffect, "special_bar_v", [](engine::GameObject& r) { r.Add<SimpleVBombMixEffect>(); });
  mix(S::RainbowRainbowMixEffect, "special_rainbow", [](engine::GameObject& r) {
    r.Add<RainbowRainbowMixEffect>();
    r.Add<RainbowBombTestEffect>();
  });
  // These four combinations share one component and differ only in targetBomb, which is set as the
  // object is built.
  const std::pair<S, Powerup> rainbowWith[] = {{S::RainbowSimpleMixEffect, Powerup::SimpleBomb},
                                               {S::RainbowHBombMixEffect, Powerup::ColorHBomb},
                                               {S::RainbowVBombMixEffect, Powerup::ColorVBomb},
                                               {S::Chip2x2RainbowMixEffect, Powerup::Chip2x2}};
  for (const auto& [type, kind] : rainbowWith) {
    // The factory keeps this copy; a reference into rainbowWith would dangle once RegisterPieces
    // returns.
    const Powerup k = kind;
    mix(type, "special_rainbow", [k](engine::GameObject& r) { r.Add<RainbowBombMixEffect>()->targetBomb = k; });
  }
  mix(S::Chip2x2Chip2x2MixEffect, "special_2x2_frame", [](engine::GameObject& r) {
    r.Add<Chip2x2Chip2x2MixEffect>();
    r.Add<Chip2x2MixEffect>();
  });
  // One component serves both axes; powerUp tells it which line bomb is meant.
  mix(S::Chip2x2HBombMixEffect, "special_2x2_frame",
      [](engine::GameObject& r) { r.Add<Chip2x2HVBombMixEffect>()->powerUp = Powerup::ColorHBomb; });
  mix(S::Chip2x2VBombMixEffect, "special_2x2_frame",
      [](engine::GameObject& r) { r.Add<Chip2x2HVBombMixEffect>()->powerUp = Powerup::ColorVBomb; });
  mix(S::Chip2x2SimpleBombMixEffect, "special_2x2_frame",
      [](engine::GameObject& r) { r.Add<Chip2x2SimpleBombMixEffect>(); });
  // The candy mix kinds have no behaviour anywhere in the game: they end at once.
  for (int t = 28; t <= 49; ++t) {
    Register(SpawnStringBlock::Get(t), [](engine::GameObject& root) {
      Sprite(root, "special_flash", BoardContent::kOrderPiece);
      root.Add<BombMixEffect>();
    });
  }
}

void RegisterEffects() {
  Register("Lightning", [](engine::GameObject& root) {
    auto* line = root.Add<engine::LineRenderer>();
    line->SetWidth(4);
    auto* bolt = root.Add<Lightning>();
    // The bolt is handed the LineRenderer of its own object, so the line must be added first.
    bolt->line = line;
    bolt->sortingOrder = kOrderOverlay + 4;
    bolt->bend = 5;
  });
  // The crush effects reuse the marks of the bombs, ring, bars and frame, tinted with the piece
  // colour.
  for (int k = 0; k < kChipColourCount; ++k) {
    Effect(SpawnStringEffect::Get(ForColour(SpawnStringEffectType::BombCrushRed, k)), "special_ring", kColours[k]);
    Effect(SpawnStringEffect::Get(ForColour(SpawnStringEffectType::HBombCrushRed, k)), "special_bar_h", kColours[k]);
    Effect(SpawnStringEffect::Get(ForColour(SpawnStringEffectType::VBombCrushRed, k)), "special_bar_v", kColours[k]);
    Effect(SpawnStringEffect::Get(ForColour(SpawnStringEffectType::Chip2x2CrushRed, k)), "special_2x2_frame",
           kColours[k]);
    // Registered directly and not through Effect, because this object carries Chip2x2Homing and
    // must not fade by itself. The badge is ordered one step above the body.
    Register(SpawnStringEffect::Get(ForColour(SpawnStringEffectType::Chip2x2HoveringRed, k)),
             [k](engine::GameObject& root) {
               Sprite(root, "piece_" + std::to_string(k), kOrderOverlay + 2, "GameEffect");
               Sprite(Child(root, "Badge"), "special_2x2_badge", kOrderOverlay + 3, "GameEffect");
               root.Add<Chip2x2Homing>();
             });
  }
  Register(SpawnStringEffect::Get(SpawnStringEffectType::ChameleonChipIdle),
           [](engine::GameObject& root) { Sprite(root, "chameleon_ring", kOrderOverlay); });
  Effect(SpawnStringEffect::Get(SpawnStringEffectType::ChameleonChipAction), "special_spark");
  Effect(SpawnStringEffect::Get(SpawnStringEffectType::RainbowThrow), "special_spark");
  // The collected bring-down piece flies to its goal counter as the bag it was swallowed into.
  Register(SpawnStringEffect::Get(SpawnStringEffectType::BringDownEffectSwallowBag),
           [](engine::GameObject& root) { Sprite(root, "piece_bringdown_bag", kOrderOverlay + 2, "GameEffect"); });
  Effect(SpawnStringEffect::Get(SpawnStringEffectType::BringDownEffectTrail), "special_spark");
  Effect(SpawnStringEffect::Get(SpawnStringEffectType::FX_2x2Hit), "special_flash");
  // Every other named effect: a white flash, so no spawn of a named kind ever comes back empty.
  for (int t = 0; t < SpawnStringEffect::kCount; ++t) Effect(SpawnStringEffect::Get(t), "special_flash");
  for (int t = 0; t < SpawnStringGamePlaying::kCount; ++t) Effect(SpawnStringGamePlaying::Get(t), "special_flash");
}

}  // namespace

void PieceContent::RegisterTemplates() {
  // Should a name occur in both passes, the piece's factory wins, because it is registered first.
  RegisterPieces();
  RegisterEffects();
}

}  // namespace oak

/*
 * Registers, by name, the factories that build the board's objects, and makes the pools for them.
 * Each factory is a lambda that runs later, when an object is built, and fills the given root with
 * sprites and, where needed, a collider and behaviour components. The colour number k ties a plain
 * piece's sprite, id and name to its crush flash and to the portal tint. CreatePools then warms
 * the pools under the same piece and effect names.
 */
#include "board/board_content.h"

#include <string>

#include "board/animation_decorations.h"
#include "board/board_manager.h"
#include "board/chip_animation_event.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "board/slot_gravity.h"
#include "board/wall.h"
#include "engine/core/game_object.h"
#include "engine/input/box_collider_2d.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "pieces/obstacle_content.h"
#include "pieces/rock_candy.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"

namespace oak {

namespace {

// Indexed by colour number, in the order red, orange, yellow, green, blue, purple.
// kChipColourCount must not exceed these six entries, since the factories below index with it.
constexpr engine::Color kFlashColors[6] = {{1.0f, 0.45f, 0.45f, 1}, {1.0f, 0.7f, 0.35f, 1}, {1.0f, 0.95f, 0.45f, 1},
                                           {0.5f, 0.95f, 0.5f, 1},  {0.45f, 0.7f, 1.0f, 1}, {0.85f, 0.5f, 1.0f, 1}};

// A crushed piece's flash: grows and fades while it is out of its pool.
class CrushFlash : public engine::Component {
 public:
  // A reused flash comes back as its last run left it, at scale 1.3 and alpha 0 once finished, so
  // both are set again before the tweens start. Growth ends at 0.35 seconds and the fade, being
  // delayed, at 0.1 + 0.35 = 0.45.
  void OnSpawned() override {
    engine::Transform* t = transform();
    t->SetLocalScale({0.6f, 0.6f, 1});
    engine::Tweens::Scale(t, 1.3f, 0.35f);
    if (auto* r = gameObject()->Get<engine::SpriteRenderer>()) {
      r->SetAlpha(1);
      engine::Tweens::Fade(r, 0.0f, 0.35f).SetDelay(0.1f);
    }
  }
};

engine::SpriteRenderer* AddSprite(engine::GameObject& go, const std::string& sprite, int order,
                                  const char* layer = nullptr) {
  auto* r = go.Add<engine::SpriteRenderer>(sprite);
  r->SetSortingOrder(order);
  if (layer) r->SetSortingLayerName(layer);
  return r;
}

// A name already registered keeps its first factory, so a repeated registration changes nothing
// and a template put in earlier under the same name wins.
void Register(const std::string& name, engine::Templates::Factory f) {
  if (!engine::Templates::Has(name)) engine::Templates::Register(name, std::move(f));
}

// The lambda keeps the sprite pointer, not a copy of its text, and can run after this function has
// returned; callers must pass a string that lives on, such as a literal.
void RegisterCell(const char* name, const char* sprite) {
  Register(name, [sprite](engine::GameObject& root) {
    AddSprite(root, sprite, BoardContent::kOrderCell);
    root.Add<engine::BoxCollider2D>()->SetSize({BoardManager::slotoffset, BoardManager::slotoffset});
    root.Add<Slot>();
    root.Add<SlotForChip>();
    root.Add<SlotGravity>();
  });
}

// One outline piece: the half-edges (34 units each) that leave its grid corner, and a joint at
// the corner. `corner` is the corner's place relative to where the board puts the piece.
struct OutlinePiece {
  float cx, cy;
  bool left, right, up, down, round;
};
constexpr float kArm = BoardManager::slotoffset / 2;
// Rows are looked up by the numeric value of BoardOutlineType, so their order must follow the enum
// and a new type needs a row here: RegisterTemplates runs through every value below Max.
constexpr OutlinePiece kOutlinePieces[18] = {
    {-19, 19, false, true, false, true, false},   // LT
    {-14, 14, false, true, false, true, true},    // RoundLT
    {19, 19, true, false, false, true, false},    // RT
    {14, 14, true, false, false, true, true},     // RoundRT
    {-19, -19, false, true, true, false, false},  // LB
    {-14, -14, false, true, true, false, true},   // RoundLB
    {19, -19, true, false, true, false, false},   // RB
    {14, -14, true, false, true, false, true},    // RoundRB
    {0, 0, true, true, false, false, false},      // HT
    {0, 0, true, true, false, false, false},      // HB
    {0, 0, false, false, true, true, false},      // VL
    {0, 0, false, false, true, true, false},      // VR
    {19, -19, true, true, true, true, false},     // LT_RB
    {-19, -19, true, true, true, true, false},    // RT_LB
    {-14, 14, false, true, false, true, false},   // LT_Edge
    {14, 14, true, false, false, true, false},    // RT_Edge
    {-14, -14, false, true, true, false, false},  // LB_Edge
    {14, -14, true, false, true, false, false},   // RB_Edge
};

// Bars are one arm long and centred half an arm from the corner. For LT the joint sits at (-19,
// 19), the right bar at (-19 + 17, 19) = (-2, 19) and the down bar at (-19, 19 - 17) = (-19, 2).
void RegisterOutlinePiece(int type) {
  const OutlinePiece k = kOutlinePieces[type];
  Register(BoardManager::OutlineTemplateKey(static_cast<BoardOutlineType>(type)), [k](engine::GameObject& root) {
    auto part = [&](const char* name, const char* sprite, float x, float y) {
      engine::GameObject* g = engine::GameObject::Create(name, &root);
      g->transform()->SetLocalPosition({k.cx + x, k.cy + y, 0});
      AddSprite(*g, sprite, BoardContent::kOrderOutline);
    };
    root.Add<AnimationBoardLine>();
    if (k.left) part("Left", "outline_bar_h", -kArm / 2, 0);
    if (k.right) part("Right", "outline_bar_h", kArm / 2, 0);
    if (k.up) part("Up", "outline_bar_v", 0, kArm / 2);
    if (k.down) part("Down", "outline_bar_v", 0, -kArm / 2);
    part("Joint", k.round ? "outline_joint_round" : "outline_joint", 0, 0);
  });
}

}  // namespace

void BoardContent::RegisterTemplates() {
  for (int t = 0; t < static_cast<int>(BoardOutlineType::Max); ++t) RegisterOutlinePiece(t);
  // A rail's portal pair, one colour per pair (R, O, Y, G, B, P as the pieces).
  for (int k = 0; k < kChipColourCount; ++k) {
    Register(std::string("EffPotal") + BoardManager::chipTypesSimple[k], [k](engine::GameObject& root) {
      // Two above a piece's order, so the portal draws over pieces in the same sorting layer.
      AddSprite(root, "rail_portal", kOrderPiece + 2)->SetColor(kFlashColors[k]);
      root.Add<AnimationRailPortal>();
    });
  }
  RegisterCell("SlotEmpty", "slot_bg_0");
  RegisterCell("SlotEmptyRail", "slot_bg_rail");
  Register("Wall", [](engine::GameObject& root) {
    AddSprite(root, "wall_bar", kOrderWall);
    root.Add<Wall>();
  });
  Register("RockCandy", [](engine::GameObject& root) {
    // The renderer starts switched off, so a new one draws nothing until something enables it.
    AddSprite(root, "rock_candy_1", kOrderRockCandy)->SetEnabled(false);
    root.Add<RockCandy>();
  });
  Register("JellyLayer", [](engine::GameObject& root) { AddSprite(root, "jelly_layer", kOrderJelly); });
  Register("MilkLayer", [](engine::GameObject& root) {
    AddSprite(root, "milk_layer", kOrderMilk);
    // Fill is the part whose effects AnimationMilk::Start stills. As a child of root it is also
    // reached when the whole object is played.
    root.Add<AnimationMilk>()->milk = engine::GameObject::Create("Fill", &root);
  });
  Register("BringDownEndInfo", [](engine::GameObject& root) {
    AddSprite(root, "marker_bringdown_end", kOrderMarker);
    root.Add<AnimationBringdownExit>();
  });
  Register("BringDownStartInfo", [](engine::GameObject& root) {
    AddSprite(root, "marker_bringdown_start", kOrderMarker);
    root.Add<AnimationBringdownEntry>();
  });
  Register("CowBell", [](engine::GameObject& root) { AddSprite(root, "marker_cowbell", kOrderMarker); });
  // The road gates stand outside the board's edge, their open side toward the board.
  Register("MarigroveGate", [](engine::GameObject& root) { AddSprite(root, "road_gate", kOrderMarker); });
  Register("Eff_straw_arrow2", [](engine::GameObject& root) {
    // One above the gate's order, so the arrow shows on top where the two overlap.
    AddSprite(root, "road_gate_arrow", kOrderMarker + 1);
    root.Add<AnimationMarigroveExit>();
  });
  Register("Eff_MGmode_fillmilk",
           [](engine::GameObject& root) { AddSprite(root, "road_gate_milk", kOrderMarker + 1); });

  for (int k = 0; k < kChipColourCount; ++k) {
    Register(SpawnStringBlock::Get(k), [k](engine::GameObject& root) {
      AddSprite(root, "piece_" + std::to_string(k), kOrderPiece);
      root.Add<engine::BoxCollider2D>()->SetSize({kPieceSize, kPieceSize});
      root.Add<SimpleChip>()->id = k;
      root.Add<ChipAnimationEvent>();
    });
    Register(SpawnStringEffect::Get(k), [k](engine::GameObject& root) {
      // Drawn in a named sorting layer, so its order 0 is not weighed against the orders of the
      // board's own sprites.
      AddSprite(root, "crush_flash", 0, "GameEffect")->SetColor(kFlashColors[k]);
      root.Add<CrushFlash>();
    });
  }
  ObstacleContent::RegisterTemplates();
}

// Pools that already exist are kept. With piecesPerColour at 0 or below, missing pools are still
// made but nothing is warmed.
void BoardContent::CreatePools(engine::GameObject* parent, int piecesPerColour) {
  for (const char* name : {"Blocks", "GameEffect", "GamePlaying"}) {
    if (!engine::Pools::Exists(name)) engine::Pools::Create(name, parent);
  }
  if (piecesPerColour <= 0) return;
  engine::Pool* blocks = engine::Pools::Get("Blocks");
  engine::Pool* effects = engine::Pools::Get("GameEffect");
  for (int k = 0; k < kChipColourCount; ++k) {
    // Asks only for the shortfall: with 20 wanted and 12 idle pieces of a colour it requests 8.
    // Pieces in play do not count, only those waiting in the pool.
    if (blocks && blocks->DespawnedCount(SpawnStringBlock::Get(k)) < piecesPerColour) {
      blocks->Prewarm(SpawnStringBlock::Get(k), piecesPerColour - blocks->DespawnedCount(SpawnStringBlock::Get(k)));
    }
    if (effects && effects->DespawnedCount(SpawnStringEffect::Get(k)) < piecesPerColour / 2) {
      effects->Prewarm(SpawnStringEffect::Get(k), piecesPerColour / 2);
    }
  }
}

}  // namespace oak

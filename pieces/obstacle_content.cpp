#include "pieces/obstacle_content.h"

#include <memory>
#include <string>

#include "board/animation_gingerman_under_tile.h"
#include "board/board_content.h"
#include "board/board_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/pool/templates.h"
#include "engine/render/animator.h"
#include "engine/render/animator_controller.h"
#include "engine/render/sprite_renderer.h"
#include "pieces/booster.h"
#include "pieces/candy_factory.h"
#include "pieces/chocolate_jail.h"
#include "pieces/crow.h"
#include "pieces/crunky.h"
#include "pieces/dig.h"
#include "pieces/fruits_box.h"
#include "pieces/generic_block.h"
#include "pieces/green_slime.h"
#include "pieces/milk_carton.h"
#include "pieces/number_chocolate.h"
#include "pieces/pastry_bag.h"
#include "pieces/pocket.h"
#include "pieces/rescue_friend.h"
#include "pieces/sprite_drink.h"
#include "pieces/yarn.h"

namespace oak {

namespace {

void Register(const std::string& name, engine::Templates::Factory f) {
  if (!name.empty() && !engine::Templates::Has(name)) engine::Templates::Register(name, std::move(f));
}

template <class T>
void Block(const std::string& key, const std::string& sprite, int order = BoardContent::kOrderBlock) {
  Register(key, [sprite, order](engine::GameObject& root) {
    root.Add<engine::SpriteRenderer>(sprite)->SetSortingOrder(order);
    root.Add<T>();
  });
}

// The goal obstacles' idle: a looping stir by default (the start hook stills the kinds the
// idle-animation controller plays), a one-off warm swell when played, still again
// when stopped.
constexpr const char* kObstacleIdle = "ObstacleIdle";

void RegisterObstacleIdle() {
  if (engine::AnimatorController::Find(kObstacleIdle)) return;
  auto c = std::make_shared<engine::AnimatorController>(kObstacleIdle);
  c->State("Idle", 1.2f, true, {}, {1, 0.9f, 0.75f, 1}, 0.05f)
      .State("NoMotion", 1, true)
      .State("IdleOnce", 1.2f, false, "NoMotion", {1, 0.8f, 0.5f, 1}, 0.14f)
      .OnTrigger("", "SetIdle", "IdleOnce")
      .OnTrigger("", "StopIdle", "NoMotion");
  engine::AnimatorController::Register(std::move(c));
}

template <class T>
void AnimatedBlock(const std::string& key, const std::string& sprite, int order = BoardContent::kOrderBlock) {
  Register(key, [sprite, order](engine::GameObject& root) {
    root.Add<engine::SpriteRenderer>(sprite)->SetSortingOrder(order);
    root.Add<engine::Animator>()->SetController(kObstacleIdle);
    root.Add<T>();
  });
}

// The kind a template key stands for (the first kind with that key).
IBlockType KindOf(const std::string& key) {
  for (int v = 0; v < kBlockTypeCount; ++v) {
    const auto t = static_cast<IBlockType>(v);
    if (BoardManager::BlockTemplateOf(t).key == key) return t;
  }
  return IBlockType::None;
}

// The rescue figure's stir when the goal animations play it, and its release: a figure lying
// turned (a wide area) ends its release in "Rotation_90", where it stirs no more.
constexpr const char* kGingermanIdle = "GingermanUnderTile";

void RegisterGingerman() {
  if (!engine::AnimatorController::Find(kGingermanIdle)) {
    auto c = std::make_shared<engine::AnimatorController>(kGingermanIdle);
    c->State("NoMotion", 1, true)
        .State("IdleOnce", 1, false, "NoMotion", {1, 0.92f, 0.8f, 1}, 0.08f)
        .State("Release", 1, false, {}, {1, 1, 0.85f, 1}, 0.2f)
        .State("Rotation_90", 1, false, {}, {1, 1, 0.85f, 1}, 0.2f)
        .OnTrigger("NoMotion", "SetIdle", "IdleOnce")
        .OnTrigger("", "StopIdle", "NoMotion")
        .OnTrigger("", "NoRotation", "Release")
        .OnTrigger("", "Rotation", "Rotation_90");
    engine::AnimatorController::Register(std::move(c));
  }
  // One template per figure size, drawn upright (the board turns the wide ones): 1 x 2 cells
  // and its multiples; it lies over the cell floor and under the rock candy that covers it.
  for (int k = 1; k <= 4; ++k) {
    const std::string key = "Eff_Saveginger_" + std::to_string(2 * k) + std::to_string(k);
    Register(key, [k](engine::GameObject& root) {
      engine::GameObject* body = engine::GameObject::Create("Body", &root);
      body->transform()->SetLocalScale({static_cast<float>(k), static_cast<float>(k), 1});
      body->Add<engine::SpriteRenderer>("rescue_gingerman")->SetSortingOrder(BoardContent::kOrderCell);
      root.Add<engine::Animator>()->SetController(kGingermanIdle);
      root.Add<AnimationGingermanUnderTile>();
    });
  }
}

}  // namespace

void ObstacleContent::InstallBoosterHooks() {
  // The three kinds that act on a booster of their own accord: the factory bursts at once, the
  // slime parent and the pastry bag are disabled for good.
  Booster::workingBlock = [](BlockInterface& block, BoosterType type) {
    const IBlockType t = block.blockType;
    if (kCandyFactoryRun.Contains(t)) {
      if (auto* f = engine::ComponentAs<CandyFactory>(&block)) f->SpewCandyByBooster(type);
    } else if (t == IBlockType::GreenSlime) {
      if (auto* p = engine::ComponentAs<GreenSlimeParent>(&block)) p->CrushByBooster(type);
    } else if (t == IBlockType::PastryBag) {
      if (auto* b = engine::ComponentAs<PastryBag>(&block)) b->CrushByBooster(type);
    }
  };
}

void ObstacleContent::RegisterTemplates() {
  InstallBoosterHooks();
  // A jail and a slime child lie over their piece; the rest stand in its place.
  const int over = BoardContent::kOrderBlock + 2;
  RegisterObstacleIdle();
  RegisterGingerman();
  for (const std::string& key : BoardManager::AllBlockTemplateKeys()) {
    const IBlockType t = KindOf(key);
    if (t == IBlockType::ChocolateJail) {
      AnimatedBlock<ChocolateJail>(key, "obstacle_jail", over);
    } else if (kCrunkyRun.Contains(t)) {
      Block<Crunky>(key, Crunky::SpriteFor(kCrunkyRun.LevelOf(t)));
    } else if (kSpriteDrinkRun.Contains(t)) {
      Block<SpriteDrink>(key, SpriteDrink::SpriteFor(kSpriteDrinkRun.GroupOf(t), 3));
    } else if (t == IBlockType::Crow) {
      AnimatedBlock<Crow>(key, "obstacle_crow");
    } else if (t == IBlockType::MagicalCrow) {
      AnimatedBlock<MagicalCrow>(key, "obstacle_crow_magical");
    } else if (t == IBlockType::GreenSlime) {
      Block<GreenSlimeParent>(key, "obstacle_slime_parent");
    } else if (t == IBlockType::PastryBag) {
      Block<PastryBag>(key, "obstacle_pastry_bag");
    } else if (kCandyFactoryRun.Contains(t)) {
      Block<CandyFactory>(key, CandyFactory::SpriteFor(kCandyFactoryRun.GroupOf(t), 0));
    } else if (t == IBlockType::MilkCarton) {
      Block<MilkCarton>(key, "obstacle_milk_carton");
    } else if (t == IBlockType::DiggingBlank) {
      Block<DigBlank>(key, "block_blank");
    } else if (kDiggingRun.Contains(t) || kDiggingCandyRun.Contains(t) || kDiggingBombRun.Contains(t) ||
               kDiggingTreasureRun.Contains(t)) {
      Block<Dig>(key, Dig::SpriteFor(t, 1));
    } else if (kNumberChocolateRun.Contains(t)) {
      Block<NumberChocolateBlock>(key, NumberChocolateBlock::SpriteFor(0));
    } else if (t == IBlockType::Pocket) {
      Block<Pocket>(key, "obstacle_pocket");
    } else if (t == IBlockType::RescueFriend) {
      AnimatedBlock<RescueFriend>(key, "obstacle_rescue_friend");
    } else {
      Block<GenericBlock>(key, "block_hp1");
    }
  }
  Block<GreenSlimeChild>("Obstacle_Slime_idle", "obstacle_slime_child", over);
  // Kinds the board builder never places: whatever makes them takes them by these names.
  Block<ConnectionObj>(kConnectionTemplate, "obstacle_connection");
  Register(kFruitsBoxTemplate, [](engine::GameObject& root) {
    root.Add<engine::SpriteRenderer>("obstacle_fruits_box")->SetSortingOrder(BoardContent::kOrderBlock);
    root.Add<FruitsBox>();
    root.Add<FruitsBoxDragEnable>();
  });
  // The crush flash of a box the drag takes off.
  Register("BlockCrush", [](engine::GameObject& root) {
    auto* r = root.Add<engine::SpriteRenderer>("special_flash");
    r->SetSortingLayerName("GameEffect");
  });
  // A yarn cell draws only its thread pieces and, on a button, the button of its level.
  Register("Yarn", [](engine::GameObject& root) { root.Add<Yarn>(); });
  Register("YarnImg", [](engine::GameObject& root) {
    root.Add<engine::SpriteRenderer>("yarn_thread")->SetSortingOrder(BoardContent::kOrderBlock);
  });
  for (int level = 1; level <= Yarn::kMaxButtonLevel; ++level) {
    const std::string sprite = "yarn_button_" + std::to_string(level);
    Register(Yarn::ButtonSprite(level), [sprite](engine::GameObject& root) {
      root.Add<engine::SpriteRenderer>(sprite)->SetSortingOrder(BoardContent::kOrderBlock + 1);
    });
  }
}

}  // namespace oak

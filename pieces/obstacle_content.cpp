#include "pieces/obstacle_content.h"

#include <memory>
#include <string>

#include "board/board_content.h"
#include "board/board_manager.h"
#include "engine/core/game_object.h"
#include "engine/pool/templates.h"
#include "engine/render/animator.h"
#include "engine/render/animator_controller.h"
#include "engine/render/sprite_renderer.h"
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

}  // namespace

void ObstacleContent::RegisterTemplates() {
  // A jail and a slime child lie over their piece; the rest stand in its place.
  const int over = BoardContent::kOrderBlock + 2;
  RegisterObstacleIdle();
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
      Block<RescueFriend>(key, "obstacle_rescue_friend");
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

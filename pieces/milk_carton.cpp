#include "pieces/milk_carton.h"

#include <vector>

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "level/game_main.h"

namespace oak {

void MilkCarton::Initialize() {
  if (Slot* s = slot.Get()) s->gravity = false;
  BornNow();
}

void MilkCarton::BlockCrush(int, int) {
  if (destroying) return;
  GameMain* gm = Gm();
  BoardManager* bm = BoardManager::main.Get();
  if (!gm || !bm) return;
  auto& o = gm->obstacles;
  ++o.curOreoMilkHeight;
  bm->GenerateMilkTileRow(o.curOreoMilkHeight);
  // Reached or passed: milk that was already past the row must not keep the cartons for good.
  if (o.curOreoMilkHeight >= o.targetOreoMilkHeight) {
    destroying = true;
    MilkReachedTarget();
  }
}

void MilkCarton::MilkReachedTarget() {
  GameMain* gm = Gm();
  BoardManager* bm = BoardManager::main.Get();
  if (!gm || !bm) return;
  gm->obstacles.canMakeOreoCracker = true;
  for (auto& bell : bm->listCowBell) {
    if (engine::GameObject* go = bell.Get()) engine::GameObject::Destroy(go);
  }
  bm->listCowBell.clear();
  // Copied: the list is cleared while the cartons leave.
  std::vector<engine::Ref<BlockInterface>> cartons = bm->listMilkCarton;
  bm->listMilkCarton.clear();
  for (auto& c : cartons) {
    if (auto* carton = engine::ComponentAs<MilkCarton>(c.Get())) carton->DestroyMilkCarton();
  }
}

void MilkCarton::DestroyMilkCarton() { LeaveCell(0); }

}  // namespace oak

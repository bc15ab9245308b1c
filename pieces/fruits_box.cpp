/*
 * Holds a box on a still cell until RemoveBlock takes it off, and lets a drag marker find the cell
 * of the object it sits on. Start settles whether that object is a box or a chip, and
 * SetParentSlot relies on it: before Start, putType is None and parentSlot stays as it was.
 */
#include "pieces/fruits_box.h"

#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_gravity.h"
#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "shell/game_pools.h"

namespace oak {

namespace {
constexpr const char* kCrushEffect = "BlockCrush";
}  // namespace

void FruitsBox::Initialize() {
  if (Slot* s = slot.Get()) s->gravity = false;
  SlotGravity::Reshading();
  BornNow();
}

void FruitsBox::RemoveBlock() {
  if (destroying) return;
  if (engine::Pool* fx = PoolGameEffect(); fx && engine::Templates::Has(kCrushEffect)) {
    engine::Ref<engine::GameObject> crush = fx->Spawn(kCrushEffect, Position());
    if (engine::GameObject* c = crush.Get()) fx->Despawn(c, kCrushSeconds);
  }
  ReleaseCell();
  engine::GameObject* go = gameObject();
  engine::Pool* pool = engine::Pools::PoolOf(go);
  // Only a box its pool counts as spawned can go back there; a box made any other way is
  // destroyed.
  if (pool && pool->IsSpawned(go)) {
    pool->Despawn(go);
  } else {
    engine::GameObject::Destroy(go);
  }
}

void FruitsBoxDragEnable::Start() {
  // The box is tested first, so an object with both components counts as a box.
  if (gameObject()->Get<FruitsBox>()) {
    putType = PutType::FruitsBox;
  } else if (gameObject()->Get<Chip>()) {
    putType = PutType::Chip;
  }
}

void FruitsBoxDragEnable::SetParentSlot() {
  switch (putType) {
    case PutType::Chip:
      if (const Chip* c = gameObject()->Get<Chip>()) parentSlot = c->GetSlot();
      break;
    case PutType::FruitsBox:
      if (const FruitsBox* b = gameObject()->Get<FruitsBox>()) parentSlot = b->slot;
      break;
    case PutType::None: break;
  }
}

}  // namespace oak

/*
 * Drives the slime's turn cycle. Breeding walks the connected children for a free cell, plays the
 * growth and puts a new child there. CanBreeding links the two classes: stunning the parent or
 * popping a child clears it, and the next Breeding call only sets it again instead of growing. The
 * stun loop effect doubles as the stunned state, so it must be ended through EndStun, which also
 * restores the sprite. Most steps are tasks that wait, so they look up or check again what may
 * have changed.
 */
#include "pieces/green_slime.h"

#include <algorithm>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_gravity.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/pool/templates.h"
#include "level/game_main.h"
#include "pieces/booster_magic_hammer.h"
#include "pieces/spawn_string_effect.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

namespace {
bool IsSlime(const BlockInterface* b) {
  return b && (b->blockType == IBlockType::GreenSlime || b->blockType == IBlockType::GreenSlimeChild);
}
// Both tables are indexed by the same number as Utils::straightSides in Breeding, so their order
// must match it.
constexpr SpawnStringEffectType kStartEffects[4] = {
    SpawnStringEffectType::GreenSlimeBreedingStartT, SpawnStringEffectType::GreenSlimeBreedingStartB,
    SpawnStringEffectType::GreenSlimeBreedingStartR, SpawnStringEffectType::GreenSlimeBreedingStartL};
constexpr SpawnStringEffectType kEndEffects[4] = {
    SpawnStringEffectType::GreenSlimeBreedingEndT, SpawnStringEffectType::GreenSlimeBreedingEndB,
    SpawnStringEffectType::GreenSlimeBreedingEndR, SpawnStringEffectType::GreenSlimeBreedingEndL};
}  // namespace

void GreenSlimeParent::Initialize() {
  if (Slot* s = slot.Get()) s->gravity = false;
  listSimeChild.clear();
  BornNow();
}

void GreenSlimeParent::BlockCrush(int, int) {
  // The hammer's own smash is not a hit: its working-block step disables the parent instead.
  if (BoosterMagicHammer::isMagicHammerUsing || isCrushed || isEffecting) return;
  StartTask(Stun());
}

engine::Task<> GreenSlimeParent::Stun() {
  // While the stun loop is showing, another hit changes nothing: CanBreeding is not cleared again
  // and no sound plays.
  if (objCrushedEffect.Get()) co_return;
  CanBreeding = false;
  isEffecting = true;
  SetSprite("obstacle_slime_parent_stunned");
  SoundSFX::Play(SFXIndex::GreenSlimeParentHit);
  PlayEffect(SpawnStringEffectType::GreenSlimeParentStunStart, Position(), 0.167f);
  co_await engine::Seconds(0.167f);
  SoundSFX::Play(SFXIndex::GreenSlimeParentStun);
  objCrushedEffect = PlayEffect(SpawnStringEffectType::GreenSlimeParentStunLoop, Position(), 0);
  if (engine::GameObject* fx = objCrushedEffect.Get()) fx->SetParent(gameObject(), true);
  // isEffecting covers the 0.167 seconds before the loop effect exists; from here on
  // objCrushedEffect alone marks the stun.
  isEffecting = false;
}

void GreenSlimeParent::CrushByBooster(BoosterType type) {
  if (type == BoosterType::Hammer && !isCrushed) StartTask(Disable());
}

engine::Task<> GreenSlimeParent::EndStun() {
  EndEffect(objCrushedEffect);
  PlayEffect(SpawnStringEffectType::GreenSlimeParentStunEnd, Position(), 0.333f);
  co_await engine::Seconds(0.333f);
  // Chosen after the wait, so a parent disabled while its stun was ending does not get its healthy
  // sprite back.
  SetSprite(isCrushed ? "obstacle_slime_parent_off" : "obstacle_slime_parent");
}

engine::Task<> GreenSlimeParent::Disable() {
  // Set before the waits: it turns further hits away at once and makes EndStun pick the off
  // sprite.
  isCrushed = true;
  if (objCrushedEffect.Get()) co_await EndStun();
  SetSprite("obstacle_slime_parent_off");
  SoundSFX::Play(SFXIndex::GreenSlimeParentHit);
  PlayEffect(SpawnStringEffectType::GreenSlimeParentDeathStart, Position(), 0.417f);
  co_await engine::Seconds(0.417f);
  objDeathLoopEffect = PlayEffect(SpawnStringEffectType::GreenSlimeParentDeathLoop, Position(), 0);
  if (engine::GameObject* fx = objDeathLoopEffect.Get()) fx->SetParent(gameObject(), true);
}

// Goes depth first through child slimes; searched keeps it from circling between neighbours
// forever. Available is not checked for duplicates, so a free cell beside two slime cells gets two
// entries in the shuffle.
void GreenSlimeParent::Search(Slot* from, std::vector<Slot*>& available, std::vector<Slot*>& searched) {
  if (!from) return;
  for (Side side : Utils::straightSides) {
    Slot* n = from->NearSlot(side);
    if (!n) continue;
    BlockInterface* b = n->GetBlock();
    if (!b) {
      // A cell without a piece is passed over, since a child needs one to cover.
      if (n->GetChip()) available.push_back(n);
      continue;
    }
    if (b->blockType == IBlockType::GreenSlimeChild &&
        std::find(searched.begin(), searched.end(), n) == searched.end()) {
      searched.push_back(n);
      Search(n, available, searched);
    }
  }
}

engine::Task<> GreenSlimeParent::Breeding() {
  if (isCrushed) co_return;
  // A hit during turn 1 makes the breeding after turn 1 do nothing but set the flag. The stun
  // stays visible until the breeding after turn 2, which ends it and grows again unless another
  // hit cleared the flag.
  if (!CanBreeding) {
    CanBreeding = true;
    co_return;
  }
  if (objCrushedEffect.Get()) co_await EndStun();
  GameMain* gm = Gm();
  if (!gm) co_return;
  ObstacleActing acting;
  std::vector<Slot*> available, searched;
  Search(slot.Get(), available, searched);
  Utils::Shuffle(available);
  if (!available.empty()) {
    SoundSFX::Play(SFXIndex::GreenSlimeParentBreed);
    SoundSFX::Play(SFXIndex::GreenSlimeMake, false, 0.3f + 0.5f);
    PlayEffect(SpawnStringEffectType::GreenSlimeParentBreed, Position(), 1.217f);
    co_await engine::Seconds(0.5f);
    engine::Ref<Slot> target = available[0];
    engine::Ref<Slot> source;
    int r = 0;
    // Looks for slime on the side opposite to the drawn direction, so that the growth runs from
    // source to target: for an upward draw the source lies below. Random draws let any adjoining
    // slime be the source. If all 150 miss, the child still grows, only without the start and end
    // effects.
    for (int tries = 0; tries < 150 && target; ++tries) {
      r = engine::Random::Global().Next(4);
      Slot* n = target->NearSlot(Utils::MirrorSide(Utils::straightSides[r]));
      if (n && IsSlime(n->GetBlock())) {
        source = n;
        break;
      }
    }
    if (Slot* src = source.Get()) {
      PlayEffect(kStartEffects[r], src->transform()->position(), 0.667f);
      PlayEffect(kEndEffects[r], src->transform()->position(), 0.833f);
      co_await engine::Seconds(0.667f);
    }
    Slot* t = target.Get();
    BoardManager* bm = BoardManager::main.Get();
    // The cell was free before the waits but may have gained a block since; then nothing grows
    // this turn.
    if (t && bm && !t->GetBlock()) {
      engine::Ref<engine::GameObject> obj =
          engine::Templates::Instantiate("Obstacle_Slime_idle", t->gameObject(), t->transform()->position());
      GreenSlimeChild* child = obj ? obj->GetInChildren<GreenSlimeChild>(true) : nullptr;
      if (child) {
        obj->SetName(BoardManager::ObjectName("GreenSlimeChild_", t->x, t->y));
        child->blockType = IBlockType::GreenSlimeChild;
        // Both links are made before Initialize, which reads the child's slot and gives up if
        // there is none.
        t->SetBlock(child);
        child->slot = t;
        child->Initialize(this);
        listSimeChild.emplace_back(child);
      } else {
        engine::Log::Error("[Slime] no slime child template; the slime does not grow");
        if (obj) engine::GameObject::Destroy(obj.Get());
      }
    }
  }
}

// Besides the gravity flag, the cell's SlotGravity component is switched off. The reference is
// kept so that OnDestroy can switch it on again.
void GreenSlimeChild::Initialize(GreenSlimeParent* parent) {
  Slot* s = slot.Get();
  if (!s) return;
  parentSlime = parent;
  s->gravity = false;
  gravity = s->slotGravity;
  if (SlotGravity* g = gravity.Get()) g->SetEnabled(false);
  BornNow();
}

void GreenSlimeChild::BlockCrush(int, int) {
  // A hit whose event count equals eventCountBorn is ignored, so the event that made the child
  // cannot also pop it.
  if (destroying || eventCountBorn == EventCount()) return;
  destroying = true;
  eventCountBorn = EventCount();
  if (GreenSlimeParent* p = parentSlime.Get()) p->CanBreeding = false;
  StartTask(Pop());
}

engine::Task<> GreenSlimeChild::Pop() {
  SoundSFX::Play(SFXIndex::GreenSlimeRemove);
  PlayEffect(SpawnStringEffectType::GreenSlimePop, Position(), 1.0f);
  co_await engine::Seconds(0.333f);
  Slot* s = slot.Get();
  // Read before LeaveCell, because the gingerman check runs on these coordinates once the cell has
  // been given up.
  const int x = s ? s->x : -1, y = s ? s->y : -1;
  LeaveCell(0);
  if (GameMain* gm = Gm(); gm && s) gm->CheckRescueGingerMan(x, y);
}

void GreenSlimeChild::OnDestroy() {
  if (SlotGravity* g = gravity.Get()) g->SetEnabled(true);
}

}  // namespace oak

/*
 * Animates the player's moves on the board and commits their outcome: a swap of two pieces, a
 * piece dropped into a neighbouring pocket, a shake and a teleport. The public calls start
 * coroutine tasks that check the board, raise the busy state, move the transforms frame by frame
 * and only then change which holder owns which piece. Pieces, holders and the controller can
 * vanish while a task waits, so they are kept as weak references and looked up again afterwards.
 * One swap or pocket move runs at a time, guarded by a flag they share.
 */
#include "board/animation_assistant.h"

#include <algorithm>
#include <cmath>

#include "analytics/app_event_manager.h"
#include "board/board_manager.h"
#include "board/chip.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "board/slot_teleport.h"
#include "data/map_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "pieces/bomb_mix_effect.h"
#include "pieces/pocket.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

namespace {

// Clears the two globals that Awake sets, so an engine reset leaves no link to an assistant of the
// previous run. The static instance below registers the hook during static initialisation.
struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] {
      AnimationAssistant::main.Reset();
      SlotTeleport::teleportChip = nullptr;
    });
  }
};
const ResetHook kResetHook;

// Holds the swap's share of the busy state for as long as the swap task lives: `animate` and
// the swap guard come back on every path, also when the task is stopped half-way.
class SwapHold {
 public:
  // Construct this only after CanIAnimate has been checked, since it raises the very counter that
  // marks the board as busy.
  SwapHold(AnimationAssistant* owner, bool& swaping, PlayController* gm) : owner_(owner), swaping_(&swaping), gm_(gm) {
    swaping = true;
    if (gm) ++gm->busy.animate;
  }
  ~SwapHold() { Release(); }
  SwapHold(const SwapHold&) = delete;
  SwapHold& operator=(const SwapHold&) = delete;
  // May be called early, before the task ends; the destructor's second call then does nothing, so
  // the counter drops once per hold. The flag lives inside the assistant and is written only while
  // that still exists.
  void Release() {
    if (released_) return;
    released_ = true;
    if (owner_) *swaping_ = false;
    if (PlayController* gm = gm_.Get()) gm->busy.animate = std::max(0, gm->busy.animate - 1);
  }

 private:
  engine::Ref<AnimationAssistant> owner_;
  bool* swaping_;
  engine::Ref<PlayController> gm_;
  bool released_ = false;
};

SlotForChip* HolderOf(const Chip* c) { return c ? c->parentSlot.Get() : nullptr; }
Slot* CellOf(const Chip* c) {
  SlotForChip* h = HolderOf(c);
  return h ? h->slot.Get() : nullptr;
}

}  // namespace

void AnimationAssistant::Awake() {
  main = this;
  // The assistant is looked up at call time instead of being captured, so a call made when none
  // exists does nothing.
  SlotTeleport::teleportChip = [](Chip* c, Slot* t) {
    if (AnimationAssistant* a = AnimationAssistant::main.Get()) a->TeleportChip(c, t);
  };
}

void AnimationAssistant::OnDestroy() {
  // Only the registered instance clears the globals: if a new assistant has already woken, the old
  // one's destruction must not unhook it.
  if (main.Get() == this) {
    main.Reset();
    SlotTeleport::teleportChip = nullptr;
  }
}

void AnimationAssistant::Start() { BombMixEffect::Initialize(); }

void AnimationAssistant::SwapTwoItem(Chip* a, Chip* b, Side swapDirection) {
  PlayController* gm = PlayController::main.Get();
  if (!gm || !gm->life.isPlaying) return;
  StartTask(SwapTwoItemRoutine(a, b, swapDirection));
}

// Runs in three stages: checks that change nothing, the crossing animation, then the outcome,
// which is a bomb mix, a kept swap or a journey back. The parameters are references, not raw
// pointers, because a piece may be destroyed while the task waits.
engine::Task<> AnimationAssistant::SwapTwoItemRoutine(engine::Ref<Chip> ra, engine::Ref<Chip> rb, Side swapDirection) {
  Chip* a = ra.Get();
  Chip* b = rb.Get();
  PlayController* gm = PlayController::main.Get();
  BoardManager* bm = BoardManager::main.Get();
  if (swaping_ || !a || !b || !CellOf(a) || !CellOf(b)) co_return;
  Slot* cellA = CellOf(a);
  Slot* cellB = CellOf(b);
  if (cellA->GetBlock() || cellB->GetBlock()) co_return;
  if (a->chipType == ChipType::MouseChip || b->chipType == ChipType::MouseChip) co_return;
  if (cellA->IsControlLock || cellB->IsControlLock) co_return;
  if (!bm || !bm->boardData || !gm || !gm->CanIAnimate() || !MapData::main || gm->tally.moveCount < 1) co_return;

  // The level's first swap tells analytics whether it was the board's tutorial swap.
  AppEventTempBox& box = AppEventManager::m_TempBox;
  // A move count still equal to the level's allowance means no move has been spent. The flag ends
  // as 0 when the board has no complete tutorial pair, 1 when the swap is that pair in either
  // order, and -1 for another swap.
  if (gm->tally.moveCount == MapData::main->moveCount) {
    box.didAreaTutorialPlay = 0;
    const MapBoardData& d = *bm->boardData;
    if (d.tutorial1X != -1 && d.tutorial1Y != -1 && d.tutorial2X != -1 && d.tutorial2Y != -1) {
      const bool forward =
          cellA->x == d.tutorial1X && cellA->y == d.tutorial1Y && cellB->x == d.tutorial2X && cellB->y == d.tutorial2Y;
      const bool backward =
          cellA->x == d.tutorial2X && cellA->y == d.tutorial2Y && cellB->x == d.tutorial1X && cellB->y == d.tutorial1Y;
      box.didAreaTutorialPlay = forward || backward ? 1 : -1;
    }
  }

  gm->EventCounter();
  gm->TurnStart();
  // Decided before the motion, because it also shapes it: in a mix only the first piece travels,
  // and the second waits in its cell.
  const bool mix = BombMixEffect::ContainsPair(a->chipType, b->chipType);
  SwapHold hold(this, swaping_, gm);
  engine::Ref<SlotForChip> holderA(HolderOf(a)), holderB(HolderOf(b));
  const engine::Vector3 posA = holderA->transform()->position();
  const engine::Vector3 posB = holderB->transform()->position();
  // A unit vector across the line of travel: sideways for two cells of one column, upward
  // otherwise.
  const engine::Vector3 n = cellA->x == cellB->x ? engine::Vector3{1, 0, 0} : engine::Vector3{0, 1, 0};
  SoundSFX::Play(SFXIndex::BlockSwap);

  const float duration = swapDuration > 0 ? swapDuration : 0.2f;
  float progress = 0;
  // Position is linear in time plus a half sine wave sideways. With a duration of 0.2 and progress
  // of 0.1, a piece is half way and about 0.2 units off the line; the two bulge to opposite sides
  // and so pass around each other.
  auto place = [&](float sign) {
    const float t = std::clamp(progress / duration, 0.0f, 1.0f);
    const float w = std::sin(progress * 3.14f / duration);
    if (Chip* pa = ra.Get()) pa->transform()->SetPosition(posA + (posB - posA) * t + n * (w * 0.2f * sign));
    if (!mix) {
      if (Chip* pb = rb.Get()) pb->transform()->SetPosition(posB + (posA - posB) * t - n * (w * 0.2f * sign));
    }
  };
  while (progress < duration) {
    place(1);
    progress += static_cast<float>(engine::Time::deltaTime());
    co_await engine::NextFrame();
  }
  // The raw pointers from before the wait may be stale, so they are fetched again. If something is
  // gone, the early return still lowers the busy state through the hold's destructor.
  a = ra.Get();
  b = rb.Get();
  gm = PlayController::main.Get();
  if (!a || !b || !gm || !holderA || !holderB) co_return;
  a->transform()->SetPosition(posB);
  if (!mix) b->transform()->SetPosition(posA);
  const int id = gm->GetMovementID();
  a->movementID = id;
  b->movementID = id;

  if (mix) {
    // A rainbow bomb takes the colour of the other piece, whichever of the two was dragged.
    int targetId = a->id, subId = b->id;
    // If the first piece is the rainbow bomb and the second has id 3, the swap makes targetId 3.
    // If the second is the rainbow bomb, targetId already holds the first one's id.
    if (a->chipType == ChipType::RainbowBomb && b->chipType != ChipType::RainbowBomb) std::swap(targetId, subId);
    // Types and holders are copied out before the pieces are hidden, as Mix works from these and
    // not from the pieces. The mix is centred on the second piece's holder, where the dragged one
    // arrived.
    const ChipType ka = a->chipType, kb = b->chipType;
    SlotForChip* slot = holderB.Get();
    SlotForChip* slotFrom = holderA.Get();
    hold.Release();
    a->HideChip(true);
    b->HideChip(true);
    BombMixEffect::Mix(ka, kb, slot, slotFrom, targetId, subId, swapDirection);
    if (PlayController* g = PlayController::main.Get()) g->TurnEnd(true);
    co_return;
  }

  a->swapDirection = SwapDiagonalType::None;
  b->swapDirection = SwapDiagonalType::None;
  // The pieces must change holders before the analysis, which has to see the swapped board.
  holderB->SetChip(a);
  holderA->SetChip(b);
  auto sA = holderA->MatchAnaliz(false);
  auto sB = holderB->MatchAnaliz(false);
  // A side without a match returns null and counts as 0, so one match on either side is enough.
  // With forceSwap the swap stays even at a total of 0.
  const int total = (sA ? sA->count + sA->boxCombinationCount : 0) + (sB ? sB->count + sB->boxCombinationCount : 0);
  if (total != 0 || forceSwap) {
    if (gm->turn.currentTurn == VSTurn::Player) gm->TurnEnd(false);
    hold.Release();
    co_return;
  }

  // No match: both pieces travel back; no move is spent and no turn ends.
  SoundSFX::Play(SFXIndex::BlockMismatch);
  box.GameUnMatchedMoveBlockCount += 1;
  // Progress runs down from where the first loop left it, at or just above the duration, which the
  // clamp absorbs. The sideways sign is flipped, so each piece returns on the other side of the
  // line.
  while (progress > 0) {
    const float t = std::clamp(progress / duration, 0.0f, 1.0f);
    const float w = std::sin(progress * 3.14f / duration);
    if (Chip* pa = ra.Get()) pa->transform()->SetPosition(posA + (posB - posA) * t - n * (w * 0.2f));
    if (Chip* pb = rb.Get()) pb->transform()->SetPosition(posB + (posA - posB) * t + n * (w * 0.2f));
    progress -= static_cast<float>(engine::Time::deltaTime());
    co_await engine::NextFrame();
  }
  a = ra.Get();
  b = rb.Get();
  gm = PlayController::main.Get();
  if (a) a->transform()->SetPosition(posA);
  if (b) b->transform()->SetPosition(posB);
  if (gm && a && b) {
    const int back = gm->GetMovementID();
    a->movementID = back;
    b->movementID = back;
  }
  // Undoes the trial exchange of holders. Each piece is tested separately, so one that survives
  // goes home even if the other is gone.
  if (holderB && b) holderB->SetChip(b);
  if (holderA && a) holderA->SetChip(a);
  hold.Release();
}

void AnimationAssistant::PotIntoPocket(Chip* piece, Side toward) {
  PlayController* gm = PlayController::main.Get();
  if (!gm || !gm->life.isPlaying) return;
  StartTask(PotRoutine(piece, toward));
}

// Unlike a swap, this needs no match: once the checks pass and the roll completes, the piece is
// crushed and the turn ends.
engine::Task<> AnimationAssistant::PotRoutine(engine::Ref<Chip> rp, Side toward) {
  Chip* piece = rp.Get();
  PlayController* gm = PlayController::main.Get();
  BoardManager* bm = BoardManager::main.Get();
  Slot* from = piece ? CellOf(piece) : nullptr;
  Slot* to = from ? from->NearSlot(toward) : nullptr;
  if (swaping_ || !from || !to || !bm || !gm || !gm->CanIAnimate() || gm->tally.moveCount < 1) co_return;
  Pocket* pocket = engine::ComponentAs<Pocket>(to->GetBlock());
  if (!pocket || piece->chipType != ChipType::SimpleChip || from->GetBlock() || from->IsControlLock) co_return;
  engine::Ref<Pocket> rpocket(pocket);
  // Coordinates are kept because the cell pointers are not used again after the wait.
  const int fx = from->x, fy = from->y;
  gm->EventCounter();
  gm->TurnStart();
  SwapHold hold(this, swaping_, gm);
  SoundSFX::Play(SFXIndex::BlockSwap);
  // The piece rolls half way over and drops in.
  const engine::Vector3 a = from->transform()->position(), b = to->transform()->position();
  const float duration = swapDuration > 0 ? swapDuration : 0.2f;
  for (float t = 0; t < duration; t += static_cast<float>(engine::Time::deltaTime())) {
    // The factor 0.5 stops the piece at the midpoint between the cells: at half the duration it
    // has covered a quarter of the way.
    if (Chip* p = rp.Get()) p->transform()->SetPosition(a + (b - a) * (0.5f * t / duration));
    co_await engine::NextFrame();
  }
  bm = BoardManager::main.Get();
  gm = PlayController::main.Get();
  if (!bm || !gm) co_return;
  if (Chip* p = rp.Get()) p->movementID = gm->GetMovementID();
  // The piece was never handed to another holder, so it is crushed in the cell it came from.
  bm->SlotCrush(fx, fy, {.scoreType = ScoreType::ChipCrushByItemBlock, .includeCrushChip = true});
  // The direction is given from the piece's point of view and is mirrored to name the pocket's
  // side that faces it.
  if (Pocket* p = rpocket.Get()) p->GoalIn(Utils::MirrorSide(toward));
  hold.Release();
  gm->TurnEnd(false);
}

// Exchanges the pieces at once, with no animation, match check or turn. Both holders are read
// before the first SetChip, which would otherwise disturb the lookup for the second.
void AnimationAssistant::SwapPiecesNow(Chip* a, Chip* b) {
  if (!a || !b || a == b) return;
  SlotForChip* ha = HolderOf(a);
  SlotForChip* hb = HolderOf(b);
  Slot* ca = CellOf(a);
  Slot* cb = CellOf(b);
  if (!ha || !hb || !ca || !cb || ca->GetBlock() || cb->GetBlock()) return;
  if (PlayController* gm = PlayController::main.Get()) {
    const int id = gm->GetMovementID();
    a->movementID = id;
    b->movementID = id;
  }
  hb->SetChip(a);
  ha->SetChip(b);
}

void AnimationAssistant::SwapTwoItemNow(Chip* a, Chip* b) { SwapPiecesNow(a, b); }

void AnimationAssistant::ShakeChip(Chip* chip) {
  if (!chip) return;
  engine::Transform* t = chip->transform();
  // Seven alternating loops, an odd number, end at 10 degrees, from where the last step returns to
  // 0. The whole shake lasts 0.05 + 7 x 0.06 + 0.05 = 0.52 seconds.
  engine::Sequence seq = engine::Tweens::CreateSequence(t);
  seq.Append(engine::Tweens::LocalRotateZ(t, -10, 0.05f))
      .Append(engine::Tweens::LocalRotateZ(t, 10, 0.06f).SetLoops(7, engine::LoopType::Yoyo))
      .Append(engine::Tweens::LocalRotateZ(t, 0, 0.05f));
}

void AnimationAssistant::TeleportChip(Chip* chip, Slot* target) {
  if (!chip || !target) return;
  // The same motion as a cell's own teleport, run here so it lives with the board's animations.
  StartTask(SlotTeleport::TeleportChipRoutine(chip, target));
}

}  // namespace oak

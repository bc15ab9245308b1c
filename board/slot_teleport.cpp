/*
 * Once a frame the component checks whether a piece rests on its own cell and can go to the exit.
 * Start resolves targetID to the exit cell through Initialize, and Update then tests both cells,
 * the piece and the delay before it hands the move to the hook or to its own routine.
 */
#include "board/slot_teleport.h"

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "pieces/lightning.h"

namespace oak {

// Id 14 gives n = 13, row 1 and column 14 - 12 - 1 = 1. The default id 0 gives row -1 and column
// 11.
std::pair<int, int> SlotTeleport::ConvertIDtoPosition(int teleportID) {
  // Floor division: an id of 0 or below names no cell of the board.
  int n = teleportID - 1;
  int row = n >= 0 ? n / 12 : -1;
  int column = teleportID - 12 * row - 1;
  return {column, row};
}

void SlotTeleport::Start() {
  slot = gameObject()->Get<Slot>();
  Initialize();
}

void SlotTeleport::Initialize() {
  auto [column, row] = ConvertIDtoPosition(targetID);
  BoardManager* bm = BoardManager::main.Get();
  Slot* t = bm ? bm->GetSlot(column, row) : nullptr;
  target = t;
  if (t) t->teleportTarget = true;
}

void SlotTeleport::Update() {
  Slot* t = target.Get();
  Slot* s = slot.Get();
  const PlayController* gm = PlayController::main.Get();
  if (!t || !s || !gm || !gm->CanIGravity()) return;
  Chip* piece = s->GetChip();
  if (!piece || !piece->canMove || t->GetChip() || s->GetBlock()) return;
  if (!piece->IsAtCell() || engine::Time::time() - lastTime < delay) return;
  // Stamped before the move starts, so the next frames are held off for the delay.
  lastTime = engine::Time::time();
  if (teleportChip) {
    teleportChip(piece, t);
  } else {
    StartTask(TeleportChipRoutine(piece, t));
  }
}

engine::Task<> SlotTeleport::TeleportChipRoutine(engine::Ref<Chip> chip, engine::Ref<Slot> target) {
  Chip* c = chip.Get();
  if (!c || !c->parentSlot) co_return;
  const float full = c->transform()->localScale().x;
  float s = full;
  while (s > 0) {
    s -= 10 * engine::Time::deltaTime();
    if (Chip* p = chip.Get()) p->transform()->SetLocalScale({s, s, s});
    co_await engine::NextFrame();
  }
  // Frames have passed since Update's checks, so the piece and both cells are looked up again. An
  // exit filled meanwhile cancels the move.
  c = chip.Get();
  Slot* t = target.Get();
  if (c && c->parentSlot && t && !t->GetChip()) {
    const engine::Color colour =
        IsChipColour(c->id) ? Chip::colors[static_cast<size_t>(c->id)] : engine::Color::white();
    engine::Ref<Lightning> bolt(Lightning::CreateLightning(5, c->parentSlot->transform(), t->transform(), colour));
    t->SetChip(c);
    c->transform()->SetPosition(t->transform()->position());
    co_await engine::NextFrame();
    // Let go of the far end: the bolt fades out on its own.
    if (Lightning* l = bolt.Get()) l->end.Reset();
  }
  // Growing back also runs after a cancelled move, otherwise the piece would stay shrunk on its
  // old cell.
  s = 0.2f;
  while (s < full) {
    s += 10 * engine::Time::deltaTime();
    if (Chip* p = chip.Get()) p->transform()->SetLocalScale({s, s, s});
    co_await engine::NextFrame();
  }
  if (Chip* p = chip.Get()) p->transform()->SetLocalScale({full, full, full});
}

}  // namespace oak

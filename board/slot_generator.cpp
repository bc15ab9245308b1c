#include "board/slot_generator.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "pieces/simple_chip.h"

namespace oak {

void SlotGenerator::Awake() {
  Slot* s = gameObject()->Get<Slot>();
  slot = s;
  slotForChip = gameObject()->Get<SlotForChip>();
  if (!s) return;
  s->generator = true;
  const float pitch = BoardManager::slotoffset;
  switch (s->dropDirection) {
    case DropDirection::Down: vCreateOffset = {0, pitch, 0}; break;
    case DropDirection::Right: vCreateOffset = {-pitch, 0, 0}; break;
    case DropDirection::Left: vCreateOffset = {pitch, 0, 0}; break;
    case DropDirection::Up: vCreateOffset = {0, -pitch, 0}; break;
  }
}

Chip* SlotGenerator::GenerateGoalPiece(int x, int y, engine::Vector3 p) {
  BoardManager* bm = BoardManager::main.Get();
  PlayController* gm = PlayController::main.Get();
  MapData* level = MapData::main.get();
  // Fewer on the board than the level wants visible, and more still to make.
  // In 64 bits: goal counts come from the level file and may be as large as an int holds.
  const int64_t onBoard =
      int64_t{gm->goals.createdBringDownCount} + gm->goals.targetBringDownRemainCount - gm->goals.targetBringDownCount;
  if (onBoard < level->keepShowBringDownObjectCount &&
      gm->goals.createdBringDownCount < gm->goals.targetBringDownCount && InBoard(x, y) &&
      bm->bringDownGenerator[x][y]) {
    if (level->target == GoalTarget::BringDown) {
      if (Chip* c = bm->GetBringDownChip(x, y, p)) return c;
    } else if (level->target == GoalTarget::CollectCracker && gm->obstacles.canMakeOreoCracker) {
      if (Chip* c = bm->GetOreoCrackerChip(x, y, p)) return c;
    }
  }
  return nullptr;
}

Chip* SlotGenerator::Generate(int x, int y, engine::Vector3 p) {
  BoardManager* bm = BoardManager::main.Get();
  PlayController* gm = PlayController::main.Get();
  const BoardPosition pos(x, y);

  // A weighted list turns a chameleon entry into a plain piece of a random colour; a fixed list
  // makes the chameleon itself.
  auto powerupAt = [&](ChipType type, int color, bool weighted) -> Chip* {
    Powerup kind = MapData::ChipTypeToPowerup(type);
    if (weighted && kind == Powerup::Chameleon) return bm->GetNewSimpleChip(x, y, p, bm->boardData->GetRandomChip());
    if (kind != Powerup::None) {
      Chip* c = bm->AddPowerup(x, y, kind, color);
      if (c) {
        c->transform()->SetPosition(p);
        return c;
      }
      // The random line bomb may make nothing by its own draw; any other kind that the pools
      // cannot make drops a plain piece of its colour, else the cell would stay empty for good.
      if (kind == Powerup::ColorRandomLineBomb) return nullptr;
    }
    return bm->GetNewSimpleChip(x, y, p, color);
  };

  if (MapDataGeneratorSpecialDrop* sd = bm->dicGeneratorSpecialDrop.get(pos)) {
    if (sd->totalProb <= 0 || gm->life.isGameResult) return bm->GetNewSimpleChip(x, y, p);
    int r = engine::Random::Global().Next(sd->totalProb);
    int sum = 0;
    for (const MapDataDropProbBlock& e : sd->dropBlocks) {
      sum += e.prob;
      if (r < sum && e.prob >= 1) {
        const bool special = MapData::ChipTypeToPowerup(e.chipType) != Powerup::None;
        // Line bombs that drop into the sweep of the line bombs before them go off in turn: a
        // table of specials alone would keep the board clearing itself for ever. Past a board's
        // worth in one turn the generators drop plain pieces until the player moves again.
        if (special && gm->turn.specialDropCount >= PlayController::kSpecialDropLimit) {
          if (gm->turn.specialDropCount++ == PlayController::kSpecialDropLimit) {
            engine::Log::Warning("[Board] the special drops made " + std::to_string(PlayController::kSpecialDropLimit) +
                                 " special pieces since the last move; plain pieces drop until the next one");
          }
          return bm->GetNewSimpleChip(x, y, p, std::max(0, e.chipColor - 1));
        }
        if (special) ++gm->turn.specialDropCount;
        return powerupAt(e.chipType, std::max(0, e.chipColor - 1), true);
      }
    }
    return nullptr;
  }
  if (generatorDropIndex >= kMaxDropList) return bm->GetNewSimpleChip(x, y, p);
  if (MapDataGeneratorDrop* d = bm->dicGeneratorDrop.get(pos)) {
    const MapDataDropBlock& e = d->dropBlocks[generatorDropIndex];
    int color = e.chipColor == 0 ? bm->boardData->GetRandomChip() : e.chipColor - 1;
    Chip* c = powerupAt(e.chipType, color, false);
    ++generatorDropIndex;
    return c;
  }
  return nullptr;
}

void SlotGenerator::ClipEntering(Chip* c) const {
  // The new piece starts one pitch outside the cell: only what has crossed the cell's outer
  // edge is drawn, so nothing shows beyond the board.
  const float pitch = BoardManager::slotoffset;
  const engine::Vector3 centre = transform()->position();
  const engine::Vector3 inward = vCreateOffset * (-1.0f / pitch);
  c->ClipEntry(centre + vCreateOffset * 0.5f, inward, centre);
}

void SlotGenerator::Update() {
  PlayController* gm = PlayController::main.Get();
  BoardManager* bm = BoardManager::main.Get();
  Slot* s = slot.Get();
  SlotForChip* holder = slotForChip.Get();
  if (!gm || !bm || !bm->boardData || !MapData::main || !s || !holder) return;
  gm->life.isJustGenerateChip = false;
  if (!gm->CanIGravity() || holder->GetChip() || s->GetBlock() || s->isPausingGravity) return;

  const engine::Vector3 p = transform()->position() + vCreateOffset;
  // A goal piece ends this frame's refill; a level whose goal pieces cannot be made goes on.
  if (Chip* goal = GenerateGoalPiece(s->x, s->y, p)) {
    ClipEntering(goal);
    return;
  }
  if (Chip* c = Generate(s->x, s->y, p)) {
    ClipEntering(c);
    if (auto* simple = engine::ComponentAs<SimpleChip>(c)) simple->AttachOCCToken();
  }
  bm->SetChipPositionNextDownChip(s->x, s->y);
  gm->life.isJustGenerateChip = true;
}

}  // namespace oak

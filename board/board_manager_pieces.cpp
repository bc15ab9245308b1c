// Piece factories: plain pieces, special pieces and power-ups taken from their pools.
#include "board/board_manager.h"
#include "board/chip.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/pool/pools.h"
#include "pieces/bring_down_chip.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_block.h"
#include "shell/game_pools.h"

namespace oak {

// Takes pieces from their pools and puts them into cells. SpawnPiece is the common base: it
// fetches, checks, places and names the object but does not put it in the cell, so each factory
// calls SetChip itself. SpecialPiece adds what bombs share, and AddPowerup clears a cell and picks
// the factory for a Powerup. The factories return null when nothing could be made. Those that take
// a colour first ask IsInvalidChipID, which, against its name, has to return true for the piece to
// be made.
Chip* BoardManager::SpawnPiece(SpawnStringBlockType type, int x, int y, engine::Vector3 position,
                               const std::string& name) {
  Slot* cell = GetSlot(x, y);
  // A piece with no cell to go into would float free of the board: none is made.
  if (!cell) return nullptr;
  engine::GameObject* obj = SpawnStringBlock::GetSpawnBlockObject(type);
  if (!obj) return nullptr;
  Chip* piece = obj->Get<Chip>();
  if (!piece) {
    engine::Log::Error("[Board] pooled object '" + obj->name() + "' is no piece");
    // An object of the wrong kind goes back to its pool, so it does not stay on the board without
    // an owner.
    engine::Pools::Despawn(obj);
    return nullptr;
  }
  obj->transform()->SetPosition(position);
  // With an empty name the object keeps the one it has; GetNewChip2x2 relies on this.
  if (!name.empty()) obj->SetName(name);
  return piece;
}

Chip* BoardManager::GetNewSimpleChip(int x, int y, engine::Vector3 position, int id) {
  // The check has to come first because id is used as an index into chipTypes just below.
  if (!IsInvalidChipID(id)) return nullptr;
  Chip* piece = SpawnPiece(ForColour(SpawnStringBlockType::SimpleBlockRed, id), x, y, position,
                           std::string("Chip_") + chipTypes[id]);
  if (!piece) return nullptr;
  if (Slot* s = GetSlot(x, y)) s->SetChip(piece);
  return piece;
}

Chip* BoardManager::GetNewSimpleChip(int x, int y, engine::Vector3 position) {
  // Without board data the colour falls back to 0.
  return GetNewSimpleChip(x, y, position, boardData ? boardData->GetRandomChip() : 0);
}

// Shared ending for bombs: the piece is marked special before it enters the cell, and only pieces
// born from a combination get the defaultMutekiTime. The cell is checked by SpawnPiece, so a null
// result means that no cell was changed.
Chip* BoardManager::SpecialPiece(SpawnStringBlockType type, int x, int y, engine::Vector3 position,
                                 const std::string& name, bool isCombination) {
  Chip* piece = SpawnPiece(type, x, y, position, name);
  if (!piece) return nullptr;
  piece->isSpecialBlock = true;
  if (Slot* s = GetSlot(x, y)) s->SetChip(piece);
  piece->ShowCreateEffect(false);
  if (isCombination) piece->SetMutekiTime(defaultMutekiTime);
  return piece;
}

// The colour picks both the pooled type, starting from the red one, and the suffix of the name, so
// an id that fails the check never reaches either.
Chip* BoardManager::GetNewBomb(int x, int y, engine::Vector3 position, int id, bool isCombination) {
  if (!IsInvalidChipID(id)) return nullptr;
  return SpecialPiece(ForColour(SpawnStringBlockType::BombRed, id), x, y, position,
                      std::string("Bomb_") + chipTypes[id], isCombination);
}

Chip* BoardManager::GetNewColorHBomb(int x, int y, engine::Vector3 position, int id, bool isCombination) {
  if (!IsInvalidChipID(id)) return nullptr;
  return SpecialPiece(ForColour(SpawnStringBlockType::HBombRed, id), x, y, position,
                      std::string("ColorHBomb") + chipTypes[id], isCombination);
}

Chip* BoardManager::GetNewColorVBomb(int x, int y, engine::Vector3 position, int id, bool isCombination) {
  if (!IsInvalidChipID(id)) return nullptr;
  return SpecialPiece(ForColour(SpawnStringBlockType::VBombRed, id), x, y, position,
                      std::string("ColorVBomb") + chipTypes[id], isCombination);
}

// This bomb has no colour, hence no id to check.
Chip* BoardManager::GetNewRainbowBomb(int x, int y, engine::Vector3 position, bool isCombination) {
  return SpecialPiece(SpawnStringBlockType::RainbowBomb, x, y, position, "RainbowBomb", isCombination);
}

Chip* BoardManager::GetNewChip2x2(int x, int y, engine::Vector3 position, int id, bool isCombination) {
  // Colours outside 0..5 have no box piece.
  if (!IsInvalidChipID(id)) return nullptr;
  Chip* piece = SpawnPiece(ForColour(SpawnStringBlockType::Chip2x2Red, id), x, y, position, "");
  if (!piece) return nullptr;
  Slot* s = GetSlot(x, y);
  // The cell needs no null test here, since SpawnPiece returns no piece without one. Unlike the
  // other factories, this one also attaches the object to the cell before SetChip.
  piece->gameObject()->SetParent(s->gameObject(), true);
  piece->isSpecialBlock = true;
  s->SetChip(piece);
  // Here the argument depends on isCombination, whereas SpecialPiece always passes false.
  piece->ShowCreateEffect(!isCombination);
  if (isCombination) piece->SetMutekiTime(defaultMutekiTime);
  return piece;
}

// Built without SpecialPiece, so isSpecialBlock is not set here and no defaultMutekiTime is given.
Chip* BoardManager::GetNewPlusMoveChip(int x, int y, engine::Vector3 position, int id) {
  if (!IsInvalidChipID(id)) return nullptr;
  Chip* piece = SpawnPiece(ForColour(SpawnStringBlockType::PlusMoveChipRed, id), x, y, position,
                           std::string("PMChip_") + chipTypes[id]);
  if (!piece) return nullptr;
  GetSlot(x, y)->SetChip(piece);
  piece->ShowCreateEffect(false);
  return piece;
}

Chip* BoardManager::GetBringDownChip(int x, int y, engine::Vector3 position) {
  Chip* piece = SpawnPiece(SpawnStringBlockType::BringDownObjectBag, x, y, position, "BringDownObject");
  if (!piece) return nullptr;
  // The sprite type is set before the piece enters its cell.
  if (auto* b = engine::ComponentAs<BringDownChip>(piece)) b->spriteType = BringDownChip::BringDownSpriteType::Bag;
  GetSlot(x, y)->SetChip(piece);
  // Counted only once the piece is in its cell, so a failed spawn does not change the goal's
  // total.
  if (PlayController* gm = PlayController::main.Get()) ++gm->goals.createdBringDownCount;
  return piece;
}

Chip* BoardManager::GetOreoCrackerChip(int x, int y, engine::Vector3 position) {
  Chip* piece = SpawnPiece(SpawnStringBlockType::OreoCracker, x, y, position, "Oreo");
  if (!piece) return nullptr;
  GetSlot(x, y)->SetChip(piece);
  // These pieces share one counter with those from GetBringDownChip.
  if (PlayController* gm = PlayController::main.Get()) ++gm->goals.createdBringDownCount;
  return piece;
}

// Replaces what stands in a cell with the piece for p. A setChipId of -1 keeps the colour of the
// old piece, or draws a random one when the cell is empty: over a piece with id 3, SimpleBomb
// makes a bomb of colour 3.
Chip* BoardManager::AddPowerup(int x, int y, Powerup p, int setChipId) {
  Slot* cell = GetSlot(x, y);
  if (!cell) return nullptr;
  SlotForChip* holder = cell->slotForChip.Get();
  Chip* piece = holder ? holder->GetChip() : nullptr;
  int color = setChipId;
  // The colour has to be read before the old piece is returned to its pool further down.
  if (setChipId == -1) color = piece ? piece->id : (boardData ? boardData->GetRandomChip() : 0);
  // The old piece leaves before the new one comes: back to its pool, or destroyed when it has
  // none, so it can never stay behind unseen in the cell.
  if (piece) {
    piece->ParentRemove();
    engine::Pools::Despawn(piece->gameObject());
  }
  // The holder may name a slot of its own; its coordinates and position are then used instead of
  // those of the cell asked for.
  Slot* target = holder ? holder->slot.Get() : cell;
  if (!target) target = cell;
  const int tx = target->x, ty = target->y;
  const engine::Vector3 at = target->transform()->position();
  switch (p) {
    case Powerup::SimpleBomb: return GetNewBomb(tx, ty, at, color, false);
    case Powerup::RainbowBomb: return GetNewRainbowBomb(tx, ty, at, false);
    case Powerup::ColorHBomb: return GetNewColorHBomb(tx, ty, at, color, false);
    case Powerup::ColorVBomb: return GetNewColorVBomb(tx, ty, at, color, false);
    case Powerup::ColorRandomLineBomb: {
      int r = engine::Random::Global().Range(0, 3);
      if (r == 0) return GetNewColorHBomb(tx, ty, at, color, false);
      if (r == 1) return GetNewColorVBomb(tx, ty, at, color, false);
      return nullptr;
    }
    case Powerup::Plus5Move: return GetNewPlusMoveChip(tx, ty, at, color);
    case Powerup::Chip2x2: return GetNewChip2x2(tx, ty, at, color, false);
    case Powerup::BringDownObject: return GetBringDownChip(tx, ty, at);
    // A chameleon begins as a plain piece of the chosen colour and is switched over once it is in
    // the cell.
    case Powerup::Chameleon: {
      Chip* c = GetNewSimpleChip(tx, ty, at, color);
      if (auto* simple = engine::ComponentAs<SimpleChip>(c)) simple->SetPowerupChameleon();
      return c;
    }
    case Powerup::OreoCracker: return GetOreoCrackerChip(tx, ty, at);
    default: return nullptr;
  }
}

Chip* BoardManager::AddPowerup(Powerup p) {
  engine::GameObject* root = slotGroup.Get();
  if (!root) return nullptr;
  std::vector<SimpleChip*> pieces;
  root->GetAllInChildren<SimpleChip>(pieces);
  // At least two pieces are needed, because the range below would be empty with one. With five
  // pieces the draw is Range(0, 4), which gives an index from 0 to 3.
  if (pieces.size() < 2) return nullptr;
  // The draw excludes the last piece, as the range's end is exclusive.
  SimpleChip* c = pieces[engine::Random::Global().Range(0, static_cast<int>(pieces.size()) - 1)];
  Slot* s = c->GetSlot();
  // Passing -1 lets the new piece take the colour of the one it replaces.
  return s ? AddPowerup(s->x, s->y, p, -1) : nullptr;
}

}  // namespace oak

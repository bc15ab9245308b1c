/*
 * Turns waiting numbered blocks into matchable pieces, one order number after another. A block
 * keeps its cell still until ActiveNumberChocolate is called with its own number, then leaves and
 * puts a pooled piece of its colour in the same slot. When that piece is destroyed it asks the
 * game to wake the next number and counts for the goal. If no piece can be had, the block does
 * both itself, so the chain goes on.
 */
#include "pieces/number_chocolate.h"

#include <string>

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_board_data.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/pool/pools.h"
#include "engine/render/sprite_renderer.h"
#include "level/game_main.h"
#include "pieces/spawn_string_block.h"
#include "pieces/spawn_string_effect.h"

namespace oak {

namespace {
std::string Cell(const Slot* s) { return s ? std::to_string(s->x) + "x" + std::to_string(s->y) : "?"; }
}  // namespace

// ---------------------------------------------------------------- the waiting block

std::string NumberChocolateBlock::SpriteFor(int order) {
  if (order < 1 || order > kNumbers) return "obstacle_number_chocolate";
  return "obstacle_number_chocolate_" + std::to_string(order);
}

// Both Initialize versions call this, so the set-up from the grids runs it twice; the second call
// only sets the same values again.
void NumberChocolateBlock::HoldCell() {
  if (Slot* s = slot.Get()) s->gravity = false;
  BornNow();
}

// Without a slot, board data or a valid position the block still holds its cell but keeps the
// default colour and number.
void NumberChocolateBlock::Initialize() {
  HoldCell();
  const Slot* s = slot.Get();
  const BoardManager* bm = BoardManager::main.Get();
  const MapBoardData* d = bm ? bm->boardData : nullptr;
  if (!s || !d || !InBoard(s->x, s->y)) return;
  const int v = static_cast<int>(blockType);
  // The distance from NumberChocolate_1 is the colour, so NumberChocolate_1 itself gives 0. The
  // plain kind, or a kind outside the run, draws a colour instead.
  const int colour = blockType == IBlockType::NumberChocolate || !kNumberChocolateRun.Contains(blockType)
                         ? d->GetRandomChip()
                         : v - static_cast<int>(IBlockType::NumberChocolate_1);
  Initialize(colour, d->inOrder[s->x][s->y]);
}

void NumberChocolateBlock::Initialize(int id, int order) {
  HoldCell();
  if (!IsChipColour(id)) {
    engine::Log::Warning("[Board] number chocolate at " + Cell(slot.Get()) + " has colour " + std::to_string(id) +
                         ", which no piece has; it turns red");
    id = 0;
  }
  colorID = id;
  inOrder = order;
  // The kind is brought in line with the colour, which also fixes a drawn one: colour 0 takes
  // entry 1 of the run, colour 3 entry 4.
  blockType = kNumberChocolateRun.At(id + 1);
  // A number without a picture of its own still takes its turn; only its look is plain.
  if (order < 1 || order > kNumbers) {
    engine::Log::Warning("[Board] number chocolate at " + Cell(slot.Get()) + " has order number " +
                         std::to_string(order) + ", which has no picture; it shows the plain block");
  }
  SetSprite(SpriteFor(order));
}

void NumberChocolateBlock::ActiveNumberChocolate(int order) {
  // Two pieces of the previous number may both wake this one: it turns once.
  if (order != inOrder || destroying) return;
  Slot* s = slot.Get();
  if (!s) return;
  // The piece is fetched before the block leaves, so the outcome is known while the block is still
  // whole.
  engine::GameObject* made = SpawnStringBlock::GetSpawnBlockObject(SpawnStringBlockType::NumberChocolate);
  auto* piece = made ? made->Get<NumberChocolateChip>() : nullptr;
  if (made && !piece) {
    engine::Log::Error("[Board] pooled number chocolate '" + made->name() + "' is no numbered piece");
    // An object of the wrong kind goes back to its pool, and the code goes on as if none had come.
    engine::Pools::Despawn(made);
  }
  // Copied before LeaveCell, which hands this block over for destruction.
  const int colour = colorID;
  // The block must be out of the slot before SetChip puts the piece there; the slot itself
  // outlives the block, so s stays usable.
  LeaveCell();
  if (piece) {
    made->transform()->SetPosition(s->transform()->position());
    made->SetName("NumberChocolate_" + std::to_string(s->x) + "x" + std::to_string(s->y));
    piece->Initialize(colour, order);
    s->SetChip(piece);
    // Done after SetChip, so that the piece sits exactly on the cell.
    piece->transform()->SetLocalPosition({});
    return;
  }
  // Without its piece the block would wait for ever: its goal counts now and the next number
  // takes its turn, so the level can still be won.
  engine::Log::Error("[Board] no numbered piece for the number chocolate at " + Cell(s) +
                     "; it counts for its goal at once");
  if (GameMain* gm = Gm()) {
    gm->DecreaseCollect(CollectBlockType::NumberChocolate, true);
    gm->ActiveNumberChocolate(order + 1);
  }
}

// ---------------------------------------------------------------- the numbered piece

int NumberChocolateChip::SpriteIndex(int id, int order) {
  // Each colour takes nine entries in a row: colour 2 with number 3 gives 3 + 2 x 9 - 1 = 20.
  if (!IsChipColour(id) || order < 1 || order > NumberChocolateBlock::kNumbers) return -1;
  return order + id * NumberChocolateBlock::kNumbers - 1;
}

std::string NumberChocolateChip::SpriteFor(int id, int order) {
  const int i = SpriteIndex(id, order);
  // A known colour with a number out of range falls back to the plain piece of that colour; an
  // unknown colour gets the general picture.
  if (i < 0) return IsChipColour(id) ? "piece_" + std::to_string(id) : "piece_number";
  // Undoes SpriteIndex: 20 / 9 = 2 and 20 % 9 + 1 = 3 give "piece_number_2_3".
  return "piece_number_" + std::to_string(i / NumberChocolateBlock::kNumbers) + "_" +
         std::to_string(i % NumberChocolateBlock::kNumbers + 1);
}

void NumberChocolateChip::Awake() {
  Chip::Awake();
  chipType = ChipType::NumberChocolate;
}

// A piece reused from the pool shows again, whatever its last use left hidden.
void NumberChocolateChip::OnSpawned() {
  Chip::OnSpawned();
  SetAllSpriteRenderers(true);
}

void NumberChocolateChip::Initialize(int colour, int order) {
  colorID = colour;
  // Set along with colorID because DestroyChipFunction picks its effect by id.
  id = colour;
  inOrder = order;
  if (SpriteIndex(colour, order) < 0) {
    engine::Log::Warning("[Board] numbered piece of colour " + std::to_string(colour) + " and number " +
                         std::to_string(order) + " has no picture; it shows a plain one");
  }
  if (auto* r = gameObject()->Get<engine::SpriteRenderer>()) r->SetSprite(SpriteFor(colour, order));
}

engine::Task<> NumberChocolateChip::DestroyChipFunction(bool isCombine) {
  // Keeps the piece in place and marked as matching during the short wait below.
  canMove = false;
  SetIsMatching(true);
  StopBounceEffect();
  if (!isCombine && IsChipColour(id)) {
    if (engine::GameObject* fx = SpawnStringEffect::GetSpawnEffectObject(id)) {
      fx->transform()->SetPosition(transform()->position());
      engine::Pools::Despawn(fx, 1.0f);
    }
  }
  co_await engine::Seconds(0.1f);
  const int next = inOrder + 1;
  // Undone before the object returns to the pool, so its next use does not start locked.
  canMove = true;
  // The piece leaves its cell before the next number wakes and the goal is counted.
  ParentRemove();
  SetIsMatching(false);
  if (GameMain* gm = GameMain::main.Get()) {
    gm->ActiveNumberChocolate(next);
    gm->DecreaseCollect(CollectBlockType::NumberChocolate, true);
  }
  engine::Pools::Despawn(gameObject());
}

}  // namespace oak

// The board's own turn after a move (rails, crows, pastry bags, green slime, rescue friends, then
// the event counter); the start of play and its items are in game_main_start_items.cpp. The controller
// shifts the rails itself; the crows, pastry bags and slimes take their turn in
// game_main_obstacles.cpp.
#include <cmath>
#include <string>
#include <vector>

#include "board/board_manager.h"
#include "board/busy_unit.h"
#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_gravity.h"
#include "data/map_board_data.h"
#include "data/map_limits.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "level/game_main.h"
#include "level/moving_section.h"
#include "pieces/block_interface.h"
#include "pieces/simple_chip.h"
#include "shell/utils.h"

namespace oak {

namespace {
constexpr float kFirstJellyWaitLimit = 5;
}  // namespace

engine::Task<> GameMain::waitDynamicBoard(bool firstMove, float delayTime) {
  // The first jelly lands a second after the entrance; a flight lost with its cell would
  // otherwise hold the turn (and the player's swaps) for ever.
  for (float waited = 0; !Slot::isFirstJellyComplete; waited += engine::Time::deltaTime()) {
    if (waited > kFirstJellyWaitLimit) {
      engine::Log::Warning("[Level] the first jelly never landed; the board's turn goes on without it");
      Slot::isFirstJellyComplete = true;
      break;
    }
    co_await engine::NextFrame();
  }
  if (delayTime > 0) co_await engine::Seconds(delayTime);
  turn.isTurnResultEnd = false;
  if (!life.isGameResult) {
    co_await waitDynamicBoardCommon(firstMove);
    BoardManager* bm = BoardManager::main.Get();
    if (bm && !bm->listPastryBag.empty()) co_await DoShotPastryBag();
    bm = BoardManager::main.Get();
    if (bm && !bm->listSlime.empty()) co_await DoBreedingSlime();
    if (HasRescueFriend()) co_await DoRescueFriend();
    // Chameleons change colour after the player's move, not at the start of play.
    if (!firstMove && HasChameleon()) co_await DoChameleonChangeColor();
  }
  EventCounter();
}

engine::Task<> GameMain::waitDynamicBoardCommon(bool moveBoardForce) {
  co_await DoBombCandyFactory();
  while (!obstacles.completeBombCandyFactory) co_await engine::NextFrame();
  if (life.isConnectedMarigrove || life.isGameResult) co_return;
  if (moveBoardForce) {
    SetBestMovesNull();
    co_return;
  }
  BoardManager* bm = BoardManager::main.Get();
  if (bm && !bm->listRailStartSlot.empty()) co_await DoMoveRailBoard();
  bm = BoardManager::main.Get();
  if (bm && !bm->listCrowBlock.empty()) co_await DoMoveCrow();
  // Then the rotating sections a crush of this turn armed, one after another.
  bm = BoardManager::main.Get();
  bool turned = false;
  if (bm && bm->boardData && !life.isGameResult) {
    std::vector<MapDataRotationSlot> sections = bm->boardData->listRotationSlot;
    for (const MapDataRotationSlot& r : sections) {
      if (r.isTrigger && !life.isGameResult) {
        co_await DoRotationBoardEachBoard(r, false);
        turned = true;
      }
    }
  }
  // Then the moving sections a crush of this turn armed.
  bm = BoardManager::main.Get();
  for (int i = 0; bm && bm->boardData && !life.isGameResult; ++i) {
    if (i >= static_cast<int>(bm->boardData->listMovingSlot.size())) break;
    if (bm->boardData->listMovingSlot[i].isTrigger) {
      co_await MoveMovingSection(engine::Ref<GameMain>(this), i);
      turned = true;
    }
    bm = BoardManager::main.Get();
  }
  // A section that turned or moved may have lined pieces up: its matches and the refill belong to this
  // turn, or the board would take a move between a crush and the fall that follows it.
  if (turned) co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
  SetBestMovesNull();
}

// Where content jumping from a track's end back to its entrance comes from, by the rail
// picture of the entrance cell: it slides in from one cell outside the track.
engine::Vector2 GameMain::RailEntryOffset(int railImage) {
  switch (railImage) {
    case 2:
    case 8:
    case 9: return {1, 0};
    case 1:
    case 6:
    case 11: return {-1, 0};
    case 3:
    case 7:
    case 10: return {0, 1};
    case 4:
    case 5:
    case 12: return {0, -1};
    default: return {0, 0};
  }
}

int GameMain::ShiftRailTrack(Slot* start, float duration) {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !start) return 0;
  // The board only keeps closed tracks; one changed since (opened, or joined elsewhere) would
  // lose content or pass it round for ever, so it does not shift at all.
  int length = 0;
  for (Slot* s = start->railNextSlot.Get(); s != start; s = s->railNextSlot.Get()) {
    if (!s || ++length > kMaxCells) {
      engine::Log::Warning("[Board] the rail track from (" + std::to_string(start->x) + ", " +
                           std::to_string(start->y) + ") does not return to its start; it does not shift");
      return 0;
    }
  }
  Chip* carriedChip = start->GetChip();
  BlockInterface* carriedBlock = start->GetBlock();
  bool carriedGravity = start->gravity;
  Slot* cur = start;
  Slot* next = start->railNextSlot.Get();
  int moved = 0;
  for (;;) {
    Chip* notedChip = next->GetChip();
    BlockInterface* notedBlock = next->GetBlock();
    const bool notedGravity = next->gravity;
    if (carriedBlock) carriedBlock->slot = next;
    next->SetChip(carriedChip);
    next->SetBlock(carriedBlock);
    next->gravity = carriedGravity;
    const engine::Vector3 to = next->transform()->position();
    if (std::abs(cur->x - next->x) + std::abs(cur->y - next->y) > 1) {
      const int picture = InBoard(next->x, next->y) && bm->boardData ? bm->boardData->railImage[next->x][next->y] : 0;
      const engine::Vector2 d = RailEntryOffset(picture);
      const engine::Vector3 from =
          bm->GetSlotPosition(next->x + static_cast<int>(d.x), next->y + static_cast<int>(d.y));
      if (carriedChip) carriedChip->transform()->SetPosition(from);
      if (carriedBlock) carriedBlock->transform()->SetPosition(from);
    }
    if (carriedChip) engine::Tweens::Move(carriedChip->transform(), to, duration);
    if (carriedBlock) engine::Tweens::Move(carriedBlock->transform(), to, duration);
    ++moved;
    if (next == start) break;
    cur = next;
    next = cur->railNextSlot.Get();
    carriedChip = notedChip;
    carriedBlock = notedBlock;
    carriedGravity = notedGravity;
  }
  return moved;
}

engine::Task<> GameMain::DoMoveRailBoard() {
  co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
  life.isPlaying = false;
  life.isLockDrop = true;
  {
    const AnimateUnit shifting(this);
    const float duration = timing.MoveRailAnimationDuration;
    if (BoardManager* bm = BoardManager::main.Get()) {
      // Copied: the list is the board's and the board may be rebuilt while the shift waits.
      std::vector<engine::Ref<Slot>> starts = bm->listRailStartSlot;
      for (auto& s : starts) ShiftRailTrack(s.Get(), duration);
    }
    co_await engine::Seconds(duration);
    SlotGravity::Reshading();
    life.isLockDrop = false;
    if (!life.isGameResult) life.isPlaying = true;
  }
  co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
}
bool GameMain::HasChameleon() const {
  std::vector<SimpleChip*> chips;
  BoardManager::OnBoard(chips);
  for (const SimpleChip* c : chips)
    if (c->subType == SimpleChipSubType::Chameleon) return true;
  return false;
}

engine::Task<> GameMain::DoChameleonChangeColor() {
  co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
  BoardManager* bm = BoardManager::main.Get();
  if (life.isGameResult || !bm || !bm->slotGroup) co_return;
  life.isPlaying = false;
  obstacles.chameleonColorChanged = 0;
  std::vector<SimpleChip*> chips;
  BoardManager::OnBoard(chips);
  for (SimpleChip* c : chips) c->DoDynamic();
  if (obstacles.chameleonColorChanged > 0) co_await engine::Seconds(0.8f);
  // A level decided meanwhile stays stopped.
  if (!life.isGameResult) life.isPlaying = true;
  co_await engine::NextFrame();
  co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
}

void GameMain::ActiveNumberChocolate(int inOrder) {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || bm->listNumberChocolate.empty()) return;
  std::vector<engine::Ref<BlockInterface>> blocks = bm->listNumberChocolate;
  for (auto& b : blocks) {
    if (BlockInterface* block = b.Get()) block->ActiveNumberChocolate(inOrder);
  }
}

}  // namespace oak

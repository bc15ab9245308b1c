// The board's own turn after a move (rails, crows, pastry bags, green slime, then the event
// counter); the start of play and its items are in game_main_start_items.cpp. The
// obstacle steps wait for an idle board; the obstacles themselves act through their own kinds.
#include <vector>

#include "board/board_manager.h"
#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "level/game_main.h"
#include "pieces/simple_chip.h"
#include "shell/utils.h"

namespace oak {

engine::Task<> GameMain::waitDynamicBoard(bool firstMove, float delayTime) {
  while (!Slot::isFirstJellyComplete) co_await engine::NextFrame();
  if (delayTime > 0) co_await engine::Seconds(delayTime);
  turn.isTurnResultEnd = false;
  if (!life.isGameResult) {
    co_await waitDynamicBoardCommon(firstMove);
    BoardManager* bm = BoardManager::main.Get();
    if (bm && !bm->listPastryBag.empty()) co_await DoShotPastryBag();
    bm = BoardManager::main.Get();
    if (bm && !bm->listSlime.empty()) co_await DoBreedingSlime();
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
  SetBestMovesNull();
}

// The obstacle steps: each waits for the board to be idle. Shifting the rails comes with the
// rails; the crows, pastry bags and slimes take their turn in game_main_obstacles.cpp.
engine::Task<> GameMain::DoMoveRailBoard() {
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

void GameMain::ActiveNumberChocolate(int) {
  // Number-chocolate blocks come alive in order once that obstacle exists; a board without any
  // has nothing to switch on.
}

}  // namespace oak

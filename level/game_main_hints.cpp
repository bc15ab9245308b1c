// The hint after an idle wait: its timer, the choice of the hinted move and its animations.
#include <vector>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "data/map_data.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "level/game_main.h"
#include "pieces/block_interface.h"
#include "shell/utils.h"

namespace oak {

// Runs until its task is stopped. The board must stay idle for 7 seconds without a break; the
// moment CanIWait fails, the count starts again from 0.
engine::Task<> GameMain::ShowingHintRoutine() {
  int lastHinted = 0;
  const float delay = 7;
  auto canWait = [this] { return CanIWait(); };
  for (;;) {
    float duration = 0;
    co_await Utils::WaitFor(canWait, 0.5f);
    bool broken = false;
    while (duration < delay) {
      if (!CanIWait()) {
        broken = true;
        break;
      }
      duration += static_cast<float>(engine::Time::deltaTime());
      if (duration >= delay) break;
      co_await engine::NextFrame();
    }
    if (broken) continue;
    // One hint per value of eventCount: after a hint at 3, further idle rounds show nothing until
    // it reaches 4. At 0 no hint is shown at all.
    if (turn.eventCount > lastHinted) {
      lastHinted = turn.eventCount;
      ShowHint();
    }
    co_await engine::NextFrame();
  }
}

// Tries the choices from most to least important and stops once turn.bestMove is set: tutorial
// move, pocket, the larger combinations, highest value, then chance. A best move set before the
// call is kept unless the tutorial move replaces it, so it must be cleared when the board changes.
void GameMain::SelectBestMove(const std::vector<Move>& moves) {
  BoardManager* bm = BoardManager::main.Get();
  if (moves.empty() || !bm) return;
  if (bm->enabledTutorialOutlineEffect && bm->boardData) {
    const MapBoardData& d = *bm->boardData;
    for (const Move& m : moves) {
      if (!m.solution) continue;
      // The tutorial names two cells, and the swap counts in either direction.
      const bool forward =
          m.fromX == d.tutorial1X && m.fromY == d.tutorial1Y && m.toX == d.tutorial2X && m.toY == d.tutorial2Y;
      const bool backward =
          m.fromX == d.tutorial2X && m.fromY == d.tutorial2Y && m.toX == d.tutorial1X && m.toY == d.tutorial1Y;
      if (forward || backward) turn.bestMove = m;
    }
  }
  if (turn.bestMove) return;
  // While the pocket goal is open, rolling a piece into a pocket is the move to show.
  if (goals.countOfEachTargetCountPreValue[CollectIndex(CollectBlockType::PocketCandy)] > 0) {
    for (const Move& m : moves) {
      // Only moves without a solution qualify, and only the destination cell is checked. The first
      // fit wins, unlike the loops below, where the last one does.
      const Slot* to = m.solution ? nullptr : bm->GetSlot(m.toX, m.toY);
      if (to && to->GetBlock() && to->GetBlock()->blockType == IBlockType::Pocket) {
        turn.bestMove = m;
        return;
      }
    }
  }
  for (const Move& m : moves) {
    if (m.solution && m.solution->itemBlock51Count > 0) turn.bestMove = m;
  }
  if (turn.bestMove) return;
  for (const Move& m : moves) {
    if (m.solution &&
        (m.solution->itemBlock33Count > 0 || m.solution->itemBlock41Count > 0 || m.solution->boxCombinationCount > 0)) {
      turn.bestMove = m;
    }
  }
  if (turn.bestMove) return;
  // A move must be worth more than 3 to be picked by value. The comparison is strict, so the
  // earliest of equal moves is kept.
  int bestValue = 3;
  size_t bestIndex = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    int value = 0;
    if (m.solution) {
      value = m.solution->potential;
    } else {
      Slot* a = bm->GetSlot(m.fromX, m.fromY);
      Slot* b = bm->GetSlot(m.toX, m.toY);
      Chip* ca = a ? a->GetChip() : nullptr;
      Chip* cb = b ? b->GetChip() : nullptr;
      if (ca && cb) {
        // A swap without a match is rated by the product of both chips' potentials: 2 and 3 give
        // 6, which beats a solution of potential 5. A product of 25 counts as 100, putting it
        // ahead of, say, 30. A missing chip leaves the value at 0.
        value = ca->GetPotential() * cb->GetPotential();
        if (value == 25) value = 100;
      }
    }
    if (value > bestValue) {
      bestValue = value;
      bestIndex = i;
    }
  }
  if (bestValue > 3) {
    turn.bestMove = moves[bestIndex];
    return;
  }
  // Nothing stood out, so any move will do. The list is known not to be empty from the check at
  // the top, so the random bound is at least 1.
  turn.bestMove = moves[engine::Random::Global().Next(static_cast<int>(moves.size()))];
}

void GameMain::ShowHint() {
  BoardManager* bm = BoardManager::main.Get();
  if (!life.isPlaying || !bm || life.IsMovingNextMap || !MapData::main || !GameMain::main) return;
  std::vector<Move> moves = FindMoves(false);
  if (moves.empty()) return;
  SelectBestMove(moves);
  if (!turn.bestMove) return;
  const Move m = *turn.bestMove;
  // No match is formed by this move, so the two chips to be swapped are the whole hint.
  if (!m.solution) {
    for (Slot* s : {bm->GetSlot(m.fromX, m.fromY), bm->GetSlot(m.toX, m.toY)}) {
      if (Chip* c = s ? s->GetChip() : nullptr) c->LookAtMe(turn.eventCount);
    }
    return;
  }
  const Solution& s = *m.solution;
  // Animates the row of the match except its centre: with s.x 4, negH 2 and posH 1 these are
  // columns 2, 3 and 5. The chip now in the centre is the one to be swapped away, so it is left
  // still.
  if (s.h) {
    for (int x = s.x - s.negH; x <= s.x + s.posH; ++x) {
      if (x != s.x) ShowHintLookAtMeEffect(x, s.y);
    }
  }
  if (s.v) {
    for (int y = s.y - s.negV; y <= s.y + s.posV; ++y) {
      if (y != s.y) ShowHintLookAtMeEffect(s.x, y);
    }
  }
  // Each box adds the three cells around the centre on one diagonal side: centre (4, 4) with
  // offsets 1 and -1 gives (5, 4), (4, 3) and (5, 3).
  for (int i = 0; i < 4; ++i) {
    if (!s.boxCombinationPos[i]) continue;
    const int dx = findBoxCombinationOffsetX[i], dy = findBoxCombinationOffsetY[i];
    ShowHintLookAtMeEffect(s.x + dx, s.y);
    ShowHintLookAtMeEffect(s.x, s.y + dy);
    ShowHintLookAtMeEffect(s.x + dx, s.y + dy);
  }
  // Adds the chip that moves into the match. An end of the move that is the centre itself is left
  // out, for the same reason as in the loops above.
  if (m.fromX != s.x || m.fromY != s.y) ShowHintLookAtMeEffect(m.fromX, m.fromY);
  if (m.toX != s.x || m.toY != s.y) ShowHintLookAtMeEffect(m.toX, m.toY);
}

// A cell without a slot or chip is passed over, so callers need not check the cells they work out.
void GameMain::ShowHintLookAtMeEffect(int x, int y) {
  BoardManager* bm = BoardManager::main.Get();
  Slot* s = bm ? bm->GetSlot(x, y) : nullptr;
  if (Chip* c = s ? s->GetChip() : nullptr) c->LookAtMe(turn.eventCount);
}

void GameMain::ShowHintFlashingEffect(int x, int y) {
  BoardManager* bm = BoardManager::main.Get();
  Slot* s = bm ? bm->GetSlot(x, y) : nullptr;
  if (Chip* c = s ? s->GetChip() : nullptr) c->Flashing(turn.eventCount);
}

void GameMain::ShowHintCloseToYouEffect(int x, int y, engine::Vector3 dir) {
  BoardManager* bm = BoardManager::main.Get();
  Slot* s = bm ? bm->GetSlot(x, y) : nullptr;
  if (Chip* c = s ? s->GetChip() : nullptr) c->CloseToYou(turn.eventCount, dir);
}
}  // namespace oak

// Move search, the hint after an idle wait, and the shuffles of a board without moves.
#include <algorithm>
#include <array>
#include <vector>

#include "analytics/zorv_event_manager.h"
#include "board/animation_assistant.h"
#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "level/game_main.h"
#include "pieces/bomb_mix_effect.h"
#include "pieces/spawn_string_effect.h"
#include "shell/utils.h"

namespace oak {

namespace {

// A missing cell and an empty cell both read as ChipType::None, so callers can compare kinds
// without checking for a piece first.
ChipType KindOf(const Slot* s) {
  const Chip* c = s ? s->GetChip() : nullptr;
  return c ? c->chipType : ChipType::None;
}

bool IsSimple(const Chip* c) { return c && c->chipType == ChipType::SimpleChip; }

// An inactive slotGroup counts as no board at all, so FindMoves then returns an empty list.
bool BoardActive(const BoardManager* bm) {
  if (!bm || !bm->boardData) return false;
  const engine::GameObject* root = bm->slotGroup.Get();
  return root && root->activeInHierarchy();
}

// Calls f(x, y, tx, ty, horizontal) for every horizontal pair, then every vertical pair.
template <class F>
void ForEachPair(F&& f) {
  // Each pair is visited once, from its left or lower cell, which is why callers look up the wall
  // between the two cells at (x, y). A callback that returns true ends the whole search, the
  // vertical pass included; false only moves on to the next pair.
  for (int x = 0; x < MapData::MaxWidth - 1; ++x) {
    for (int y = 0; y < MapData::MaxHeight; ++y) {
      if (f(x, y, x + 1, y, true)) return;
    }
  }
  for (int x = 0; x < MapData::MaxWidth; ++x) {
    for (int y = 0; y < MapData::MaxHeight - 1; ++y) {
      if (f(x, y, x, y + 1, false)) return;
    }
  }
}

// The cells of the board with their world positions when a shuffle began.
struct CellPlace {
  // Held as a Ref because the list outlives many frames of a shuffle; each use calls Get() again
  // and skips a cell that yields null.
  engine::Ref<Slot> cell;
  engine::Vector3 position;
};

// The position is taken from the cell, not from its piece, so it stays the right target after the
// pieces have traded places.
void RecordCells(const BoardManager& bm, std::vector<CellPlace>& out) {
  out.clear();
  for (int x = 0; x < MapData::MaxWidth; ++x) {
    for (int y = 0; y < MapData::MaxHeight; ++y) {
      if (Slot* s = bm.GetSlot(x, y)) out.push_back({s, s->transform()->position()});
    }
  }
}

// Holders are listed column by column, from y = 0 up. ShufflePass draws partners by index in this
// list, so the order decides which cells can trade.
void Holders(const BoardManager& bm, std::vector<engine::Ref<SlotForChip>>& out) {
  out.clear();
  for (int x = 0; x < MapData::MaxWidth; ++x) {
    for (int y = 0; y < MapData::MaxHeight; ++y) {
      Slot* s = bm.GetSlot(x, y);
      if (s && s->slotForChip) out.emplace_back(s->slotForChip.Get());
    }
  }
}

// A plain piece resting in a cell without a block: the only pieces a shuffle moves.
Chip* ShufflePiece(const Slot* s) {
  if (!s || s->GetBlock()) return nullptr;
  Chip* c = s->GetChip();
  return IsSimple(c) ? c : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- move search

void GameMain::AnalizSwap(const Move& move) {
  // Exchanges the pieces of the two holders without moving them on screen. It is its own inverse:
  // FindMoves calls it a second time with the same move to put the board back. If either cell has
  // no piece, nothing is exchanged.
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) return;
  Slot* a = bm->GetSlot(move.fromX, move.fromY);
  Slot* b = bm->GetSlot(move.toX, move.toY);
  SlotForChip* ha = a ? a->slotForChip.Get() : nullptr;
  SlotForChip* hb = b ? b->slotForChip.Get() : nullptr;
  // Both pieces are read before either holder is written, so the second SetChip does not depend on
  // what the first one left behind.
  Chip* ca = ha ? ha->GetChip() : nullptr;
  Chip* cb = hb ? hb->GetChip() : nullptr;
  if (!ca || !cb) return;
  hb->SetChip(ca);
  ha->SetChip(cb);
}

// Fills out with the swaps that would mix two specials or make a match. Cheap tests on the board
// data and a colour grid reject most pairs; the survivors are swapped on the real board, analysed
// by MatchAnaliz and swapped back, so the board ends as it began.
void GameMain::FindMoves(bool cpuAI, std::vector<Move>& out) {
  out.clear();
  BoardManager* bm = BoardManager::main.Get();
  if (!BoardActive(bm)) return;
  const MapBoardData& d = *bm->boardData;
  // Colours of the pieces, read once: a swap can only match when, after it, one of its cells
  // lies in a run of three or a 2 x 2 square of one colour, so the full test runs only for those
  // swaps. A swap with an empty cell exchanges nothing, so its cells are tested as they are
  // (one may already stand in a run).
  constexpr int W = MapData::MaxWidth, H = MapData::MaxHeight;
  std::array<std::array<int, H>, W> colour;
  std::array<std::array<bool, H>, W> occupied;
  for (int x = 0; x < W; ++x) {
    for (int y = 0; y < H; ++y) {
      Slot* s = bm->GetSlot(x, y);
      Chip* c = s ? s->GetChip() : nullptr;
      // Kept apart from colour because a piece with a negative id reads as -1, just like an empty
      // cell, yet it still changes places in a swap.
      occupied[x][y] = c != nullptr;
      colour[x][y] = c && c->id >= 0 ? c->id : -1;
    }
  }
  // Reads outside the grid give -1. formsMatch rejects negative colours first, so its outward
  // walks stop at the border without bounds checks of their own.
  auto at = [&](int x, int y) { return x >= 0 && x < W && y >= 0 && y < H ? colour[x][y] : -1; };
  // Tells whether colour c at (x, y) completes a run or a square. The cell itself counts as 1:
  // with c at x = 2 and x = 3, testing x = 4 gives h = 3 and a match.
  auto formsMatch = [&](int x, int y, int c) {
    if (c < 0) return false;
    int h = 1, v = 1;
    for (int i = x + 1; at(i, y) == c; ++i) ++h;
    for (int i = x - 1; at(i, y) == c; --i) ++h;
    for (int j = y + 1; at(x, j) == c; ++j) ++v;
    for (int j = y - 1; at(x, j) == c; --j) ++v;
    if (h >= 3 || v >= 3) return true;
    // Each offset pair picks one diagonal neighbour; together with the two cells beside it and (x,
    // y) itself it makes one of the four possible squares.
    for (int i = 0; i < 4; ++i) {
      const int dx = findBoxCombinationOffsetX[i], dy = findBoxCombinationOffsetY[i];
      if (at(x + dx, y) == c && at(x, y + dy) == c && at(x + dx, y + dy) == c) return true;
    }
    return false;
  };
  ForEachPair([&](int x, int y, int tx, int ty, bool horizontal) {
    if (!d.slots[x][y] || !d.slots[tx][ty]) return false;
    if (d.tunnel[x][y] != 0 || d.tunnel[tx][ty] != 0) return false;
    if (d.blocks[x][y] != IBlockType::None || d.blocks[tx][ty] != IBlockType::None) return false;
    if (horizontal ? d.wallsV[x][y] : d.wallsH[x][y]) return false;
    Slot* from = bm->GetSlot(x, y);
    Slot* to = bm->GetSlot(tx, ty);
    if (!from || !to) return false;
    Move m;
    m.fromX = x;
    m.fromY = y;
    m.toX = tx;
    m.toY = ty;
    // A mix needs no match, so it is stored without a solution; ShowHint and SelectBestMove treat
    // an empty solution as a mix. This test must come before the equal code test below, which
    // would drop two specials that share a code.
    if (BombMixEffect::ContainsPair(KindOf(from), KindOf(to))) {
      out.push_back(m);
      return false;
    }
    // Trading two equal piece codes leaves the layout as it was, so it cannot create a match.
    if (d.chips[x][y] == d.chips[tx][ty]) return false;
    const int ca = colour[x][y], cb = colour[tx][ty];
    bool possible = false;
    if (occupied[x][y] && occupied[tx][ty]) {
      // The colour grid is shared by all pairs, so the trial swap is written into it and undone
      // before anything can return. Each cell is tested with the colour it would receive.
      colour[x][y] = cb;
      colour[tx][ty] = ca;
      possible = formsMatch(x, y, cb) || formsMatch(tx, ty, ca);
      colour[x][y] = ca;
      colour[tx][ty] = cb;
    } else {
      possible = formsMatch(x, y, ca) || formsMatch(tx, ty, cb);
    }
    if (!possible) return false;
    Chip* pa = from->GetChip();
    Chip* pb = to->GetChip();
    // MatchAnaliz looks at the pieces the holders really have, so the swap is made for real.
    // Nothing may return between this call and the matching one below, or the board would stay
    // swapped.
    AnalizSwap(m);
    if (auto s1 = from->slotForChip ? from->slotForChip->MatchAnaliz(cpuAI) : std::nullopt) {
      m.solution = *s1;
      m.potencial += s1->potential;
    }
    if (auto s2 = to->slotForChip ? to->slotForChip->MatchAnaliz(cpuAI) : std::nullopt) {
      // The second cell's solution replaces the first only when its potential is strictly higher,
      // so a tie keeps the first. The potentials of both cells are added: 3 and 5 contribute 8 to
      // the move, with the second solution kept.
      if (!m.solution || m.potencial < s2->potential) m.solution = *s2;
      m.potencial += s2->potential;
    }
    AnalizSwap(m);
    // A move whose total potential is 0 is kept only when neither piece is a SimpleChip.
    if (m.solution && (m.potencial != 0 || (!IsSimple(pa) && !IsSimple(pb)))) out.push_back(m);
    return false;
  });
}

std::vector<GameMain::Move> GameMain::FindMoves(bool cpuAI) {
  std::vector<Move> out;
  FindMoves(cpuAI, out);
  return out;
}

// Looks only for two neighbouring specials that can mix. Unlike FindMoves it asks the cells
// themselves for blocks, and it stops at the first pair found. Shuffle uses it to leave a board
// alone that still offers such a move.
bool GameMain::IsCanMixMoves() {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->boardData) return false;
  const MapBoardData& d = *bm->boardData;
  bool found = false;
  ForEachPair([&](int x, int y, int tx, int ty, bool horizontal) {
    if (!d.slots[x][y] || !d.slots[tx][ty]) return false;
    if (d.tunnel[x][y] != 0 || d.tunnel[tx][ty] != 0) return false;
    if (horizontal ? d.wallsV[x][y] : d.wallsH[x][y]) return false;
    Slot* a = bm->GetSlot(x, y);
    Slot* b = bm->GetSlot(tx, ty);
    if (!a || !b || a->GetBlock() || b->GetBlock()) return false;
    // The result is both stored for the caller and returned, so the first hit ends the search.
    found = BombMixEffect::ContainsPair(KindOf(a), KindOf(b));
    return found;
  });
  return found;
}

bool GameMain::IsExistCandyChipOrRainbowChip() {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) return false;
  for (int x = 0; x < MapData::MaxWidth; ++x) {
    for (int y = 0; y < MapData::MaxHeight; ++y) {
      Slot* s = bm->GetSlot(x, y);
      // Only a RainbowBomb in a cell without a block counts; other kinds do not make the answer
      // true.
      if (s && !s->GetBlock() && KindOf(s) == ChipType::RainbowBomb) return true;
    }
  }
  return false;
}

std::vector<engine::Ref<Chip>> GameMain::FindPowerups() {
  std::vector<engine::Ref<Chip>> out;
  std::vector<Chip*> all;
  BoardManager::OnBoard(all);
  // Two passes over the same list put every RainbowBomb ahead of every SimpleBomb; other kinds are
  // left out.
  for (Chip* c : all) {
    if (c->chipType == ChipType::RainbowBomb) out.emplace_back(c);
  }
  for (Chip* c : all) {
    if (c->chipType == ChipType::SimpleBomb) out.emplace_back(c);
  }
  return out;
}

// ---------------------------------------------------------------- hints

engine::Task<> GameMain::ShowingHintRoutine() {
  // The eventCount at the last hint. A hint needs a higher count, so an idle board is hinted once
  // per event rather than every seven seconds, and not at all while eventCount is 0.
  int lastHinted = 0;
  const float delay = 7;
  auto canWait = [this] { return CanIWait(); };
  for (;;) {
    float duration = 0;
    co_await Utils::WaitFor(canWait, 0.5f);
    bool broken = false;
    // Counts idle time frame by frame. One frame in which CanIWait is false discards the time
    // gathered so far, and the outer loop starts again from 0.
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
    if (eventCount > lastHinted) {
      lastHinted = eventCount;
      ShowHint();
    }
    co_await engine::NextFrame();
  }
}

// Picks bestMove in tiers: the tutorial move, then a five, then a four or a square, then the
// highest value, then a random move. A bestMove that is already set survives unless the tutorial
// tier replaces it, so it has to be cleared before a new choice can be made. Within the first
// three tiers the last fitting move wins.
void GameMain::SelectBestMove(const std::vector<Move>& moves) {
  BoardManager* bm = BoardManager::main.Get();
  if (moves.empty() || !bm) return;
  if (bm->enabledTutorialOutlineEffect && bm->boardData) {
    const MapBoardData& d = *bm->boardData;
    for (const Move& m : moves) {
      if (!m.solution) continue;
      // The tutorial's two cells may be listed in either order, since FindMoves always starts from
      // the left or lower cell.
      const bool forward =
          m.fromX == d.tutorial1X && m.fromY == d.tutorial1Y && m.toX == d.tutorial2X && m.toY == d.tutorial2Y;
      const bool backward =
          m.fromX == d.tutorial2X && m.fromY == d.tutorial2Y && m.toX == d.tutorial1X && m.toY == d.tutorial1Y;
      if (forward || backward) bestMove = m;
    }
  }
  if (bestMove) return;
  for (const Move& m : moves) {
    if (m.solution && m.solution->itemBlock51Count > 0) bestMove = m;
  }
  if (bestMove) return;
  for (const Move& m : moves) {
    if (m.solution &&
        (m.solution->itemBlock33Count > 0 || m.solution->itemBlock41Count > 0 || m.solution->boxCombinationCount > 0)) {
      bestMove = m;
    }
  }
  if (bestMove) return;
  // Values of 3 or less do not count as better than the rest: if all moves score 3 or below, the
  // choice falls through to the random pick.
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
        // A mix is valued by the product of its pieces' potentials. Two pieces of 5 give 25, which
        // is raised to 100 to outrank other products; 5 and 4 stay at 20.
        value = ca->GetPotential() * cb->GetPotential();
        if (value == 25) value = 100;
      }
    }
    // The strict comparison keeps the first of several moves with equal value.
    if (value > bestValue) {
      bestValue = value;
      bestIndex = i;
    }
  }
  if (bestValue > 3) {
    bestMove = moves[bestIndex];
    return;
  }
  // The list was checked at the top, so the bound passed here is at least 1.
  bestMove = moves[engine::Random::Global().Next(static_cast<int>(moves.size()))];
}

void GameMain::ShowHint() {
  BoardManager* bm = BoardManager::main.Get();
  if (!isPlaying || !bm || IsMovingNextMap || !MapData::main || !GameMain::main) return;
  std::vector<Move> moves = FindMoves(false);
  if (moves.empty()) return;
  SelectBestMove(moves);
  if (!bestMove) return;
  const Move m = *bestMove;
  // A mix has no match cells to point at, so both pieces of the swap are animated instead.
  if (!m.solution) {
    for (Slot* s : {bm->GetSlot(m.fromX, m.fromY), bm->GetSlot(m.toX, m.toY)}) {
      if (Chip* c = s ? s->GetChip() : nullptr) c->LookAtMe(eventCount);
    }
    return;
  }
  const Solution& s = *m.solution;
  // The solution describes the board after the swap, but the pieces still stand where they were.
  // The centre cell is therefore left out, and the end of the move that is not the centre is
  // animated below. For a match centred at x = 4 with negH = 2, made by swapping 4 and 5, the
  // pieces at 2, 3 and 5 react.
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
  for (int i = 0; i < 4; ++i) {
    if (!s.boxCombinationPos[i]) continue;
    const int dx = findBoxCombinationOffsetX[i], dy = findBoxCombinationOffsetY[i];
    ShowHintLookAtMeEffect(s.x + dx, s.y);
    ShowHintLookAtMeEffect(s.x, s.y + dy);
    ShowHintLookAtMeEffect(s.x + dx, s.y + dy);
  }
  if (m.fromX != s.x || m.fromY != s.y) ShowHintLookAtMeEffect(m.fromX, m.fromY);
  if (m.toX != s.x || m.toY != s.y) ShowHintLookAtMeEffect(m.toX, m.toY);
}

void GameMain::ShowHintLookAtMeEffect(int x, int y) {
  BoardManager* bm = BoardManager::main.Get();
  Slot* s = bm ? bm->GetSlot(x, y) : nullptr;
  if (Chip* c = s ? s->GetChip() : nullptr) c->LookAtMe(eventCount);
}

void GameMain::ShowHintFlashingEffect(int x, int y) {
  BoardManager* bm = BoardManager::main.Get();
  Slot* s = bm ? bm->GetSlot(x, y) : nullptr;
  if (Chip* c = s ? s->GetChip() : nullptr) c->Flashing(eventCount);
}

void GameMain::ShowHintCloseToYouEffect(int x, int y, engine::Vector3 dir) {
  BoardManager* bm = BoardManager::main.Get();
  Slot* s = bm ? bm->GetSlot(x, y) : nullptr;
  if (Chip* c = s ? s->GetChip() : nullptr) c->CloseToYou(eventCount, dir);
}

// ---------------------------------------------------------------- shuffles

namespace {

// One pass of the shuffle: holder j trades its plain piece with a partner drawn from 0..j-2
// (0 for the first three holders); pieces in cells with a block stay.
void ShufflePass(const std::vector<engine::Ref<SlotForChip>>& holders) {
  AnimationAssistant* anim = AnimationAssistant::main.Get();
  for (size_t j = 0; j < holders.size(); ++j) {
    const size_t a = j < 3 ? 0 : static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(j) - 1));
    // The first holder draws itself as partner, so it is passed over; it can still be traded when
    // a later holder draws it.
    if (a == j) continue;
    SlotForChip* hj = holders[j].Get();
    SlotForChip* ha = holders[a].Get();
    if (!hj || !ha) continue;
    Chip* cj = ShufflePiece(hj->slot.Get());
    Chip* ca = ShufflePiece(ha->slot.Get());
    if (!cj || !ca) continue;
    if (anim) {
      anim->SwapTwoItemNow(cj, ca);
    } else {
      AnimationAssistant::SwapPiecesNow(cj, ca);
    }
  }
}

// Places every plain piece of a cell without a block between two points by t (clamped).
template <class From, class To>
void PlacePieces(const std::vector<CellPlace>& cells, From from, To to, float t) {
  // The last step of an animation usually overshoots 1; clamping makes the pieces land exactly on
  // the target.
  const float k = std::clamp(t, 0.0f, 1.0f);
  for (const CellPlace& c : cells) {
    Slot* s = c.cell.Get();
    // The piece is looked up through its cell on every call. After the passes have traded pieces,
    // the same list therefore carries each piece to its new cell.
    Chip* p = ShufflePiece(s);
    if (!p) continue;
    p->transform()->SetPosition(engine::Vector3::LerpUnclamped(from(c), to(c), k));
  }
}

}  // namespace

// With f set, at least one pass is made even if the board has moves. Without it, the shuffle goes
// ahead only when FindMoves finds nothing. A possible mix stops it in both cases.
engine::Task<> GameMain::Shuffle(bool f) {
  if (!isPlaying || !CanIShuffle()) co_return;
  co_await engine::Seconds(0.2);
  // Play may have changed during the wait, so the entry conditions are tested again.
  if (!CanIShuffle() || !isPlaying) co_return;
  std::vector<Move> moves = FindMoves(false);
  if ((!moves.empty() && !f) || IsCanMixMoves() || isGameResult) co_return;
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->slotGroup) co_return;

  // Clearing isPlaying keeps hints and a second shuffle out while this one runs, as they all test
  // it first. Exits where the board has gone call GiveBackPlay.
  isPlaying = false;
  co_await ShowTextEffect(SpawnStringEffectType::TextEffectShuffle);
  // The board may have gone during any wait: it is read again after each.
  bm = BoardManager::main.Get();
  if (!bm || !bm->slotGroup) {
    GiveBackPlay();
    co_return;
  }

  std::vector<CellPlace> cells;
  RecordCells(*bm, cells);
  const engine::Ref<engine::GameObject> root = bm->slotGroup;
  auto centre = [&root](const CellPlace&) {
    // The group may disappear during the animation; the pieces then gather at the origin.
    engine::GameObject* g = root.Get();
    return g ? g->transform()->position() : engine::Vector3{};
  };
  auto home = [](const CellPlace& c) { return c.position; };

  // Gather into the middle of the board in a third of a second.
  for (float t = 0; t < 1;) {
    t += 3 * static_cast<float>(engine::Time::unscaledDeltaTime());
    PlacePieces(cells, home, centre, t);
    co_await engine::NextFrame();
  }

  // Mix until the board has a move and no ready match.
  bm = BoardManager::main.Get();
  if (!bm || !bm->slotGroup) {
    GiveBackPlay();
    co_return;
  }
  std::vector<Solution> found;
  FindSolutions(found);
  std::vector<engine::Ref<SlotForChip>> holders;
  Holders(*bm, holders);
  bool force = f;
  int passes = 0;
  // A ready match also calls for another pass, so the shuffled board does not clear anything by
  // itself. The force flag only guarantees the first pass.
  while (force || moves.empty() || !found.empty()) {
    // A board that cannot be brought into shape would loop forever, so the number of passes is
    // capped and the level ends as lost.
    if (passes >= kShufflePassLimit) {
      ResultGameLose(GameFailResultReason::ShuffleLimit);
      co_return;
    }
    force = false;
    EventCounter();
    ShufflePass(holders);
    ++passes;
    // The searches read the holders and the board data, not screen positions, so they work while
    // the pieces are still gathered in the middle.
    FindMoves(false, moves);
    FindSolutions(found);
  }

  // Spread back to the cells.
  for (float t = 0; t < 1;) {
    t += 3 * static_cast<float>(engine::Time::unscaledDeltaTime());
    PlacePieces(cells, centre, home, t);
    co_await engine::NextFrame();
  }
  isPlaying = true;
  shuffleOccurredCount += 1;
  ZorvEventManager::SendAppEventBlockMixed(MapData::main ? MapData::main->gid : 0, shuffleOccurredCount);
}

// Unlike Shuffle, this one mixes whether or not moves exist, accepts a result with ready matches,
// and does the mixing before the animation starts.
engine::Task<> GameMain::ShuffleBooster() {
  if (!isPlaying || !CanIShuffle()) co_return;
  co_await engine::Seconds(0.2);
  if (!CanIShuffle() || !isPlaying || isGameResult) co_return;
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->slotGroup) co_return;

  isPlaying = false;
  std::vector<CellPlace> cells;
  RecordCells(*bm, cells);
  std::vector<engine::Ref<SlotForChip>> holders;
  Holders(*bm, holders);
  std::vector<Move> moves;
  int passes = 0;
  // The body runs before the test, so the booster changes the board even when it already had
  // moves.
  do {
    if (passes >= kShufflePassLimit) {
      ResultGameLose(GameFailResultReason::ShuffleLimit);
      co_return;
    }
    EventCounter();
    ShufflePass(holders);
    ++passes;
    FindMoves(false, moves);
  } while (moves.empty());

  co_await engine::NextFrame();
  bm = BoardManager::main.Get();
  if (!bm || !bm->slotGroup) {
    GiveBackPlay();
    co_return;
  }
  const engine::Ref<engine::GameObject> root = bm->slotGroup;
  // Runs parallel to cells: entry i is the starting point of the piece in cell i.
  std::vector<engine::Vector3> noted(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    if (Chip* p = ShufflePiece(cells[i].cell.Get())) noted[i] = p->transform()->position();
  }
  // Arc into the middle in one second.
  for (float t = 0; t < 1;) {
    t += static_cast<float>(engine::Time::unscaledDeltaTime());
    const float k = std::clamp(t, 0.0f, 1.0f);
    engine::GameObject* g = root.Get();
    const engine::Vector3 c = g ? g->transform()->position() : engine::Vector3{};
    for (size_t i = 0; i < cells.size(); ++i) {
      Chip* p = ShufflePiece(cells[i].cell.Get());
      if (!p) continue;
      const engine::Vector3 from = noted[i];
      // The pivot of the arc is the midpoint between start and centre, shifted sideways by 1: left
      // for pieces at y >= 0, right for those below, so the halves bend opposite ways. From (2, 4)
      // to (0, 0) the pivot is (0, 2), and the slerp turns (2, 2) into (0, -2). Without the shift
      // the two arms would be exact opposites, which leaves the direction of the turn undefined.
      const engine::Vector3 m{(from.x + c.x) / 2 + (from.y >= 0 ? -1.0f : 1.0f), (from.y + c.y) / 2,
                              (from.z + c.z) / 2};
      const engine::Vector3 at = m + engine::Vector3::Slerp(from - m, c - m, k);
      p->transform()->SetPosition(at);
    }
    co_await engine::NextFrame();
  }
  // Settle into the cells in half a second.
  std::vector<engine::Vector3> last(cells.size());
  // The settling starts from where the pieces really are, so there is no jump if the arc ended
  // elsewhere than expected.
  for (size_t i = 0; i < cells.size(); ++i) {
    if (Chip* p = ShufflePiece(cells[i].cell.Get())) last[i] = p->transform()->position();
  }
  for (float t = 0; t < 1;) {
    t += 2 * static_cast<float>(engine::Time::unscaledDeltaTime());
    const float k = std::clamp(t, 0.0f, 1.0f);
    for (size_t i = 0; i < cells.size(); ++i) {
      Chip* p = ShufflePiece(cells[i].cell.Get());
      if (!p) continue;
      p->transform()->SetPosition(engine::Vector3::LerpUnclamped(last[i], cells[i].position, k));
    }
    co_await engine::NextFrame();
  }
  isPlaying = true;
  // A bestMove chosen before the mix belongs to the old layout, and SelectBestMove would keep it.
  SetBestMovesNull();
}

}  // namespace oak

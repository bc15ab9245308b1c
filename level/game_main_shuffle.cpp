// The shuffles: the automatic one of a board without moves and the shuffle booster's. Both mix
// the plain pieces with the same passes; they differ in what they wait for and show.
#include <algorithm>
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
#include "pieces/spawn_string_effect.h"

namespace oak {

namespace {

bool IsSimple(const Chip* c) { return c && c->chipType == ChipType::SimpleChip; }

// The cells of the board with their world positions when a shuffle began.
struct CellPlace {
  engine::Ref<Slot> cell;
  engine::Vector3 position;
};

void RecordCells(const BoardManager& bm, std::vector<CellPlace>& out) {
  out.clear();
  for (int x = 0; x < MapData::MaxWidth; ++x) {
    for (int y = 0; y < MapData::MaxHeight; ++y) {
      if (Slot* s = bm.GetSlot(x, y)) out.push_back({s, s->transform()->position()});
    }
  }
}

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

// One pass of the shuffle: holder j trades its plain piece with a partner drawn from 0..j-2
// (0 for the first three holders); pieces in cells with a block stay.
void ShufflePass(const std::vector<engine::Ref<SlotForChip>>& holders) {
  AnimationAssistant* anim = AnimationAssistant::main.Get();
  for (size_t j = 0; j < holders.size(); ++j) {
    const size_t a = j < 3 ? 0 : static_cast<size_t>(engine::Random::Global().Range(0, static_cast<int>(j) - 1));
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
  const float k = std::clamp(t, 0.0f, 1.0f);
  for (const CellPlace& c : cells) {
    Slot* s = c.cell.Get();
    Chip* p = ShufflePiece(s);
    if (!p) continue;
    p->transform()->SetPosition(engine::Vector3::LerpUnclamped(from(c), to(c), k));
  }
}

}  // namespace

bool GameMain::MixBoard(const std::vector<engine::Ref<SlotForChip>>& holders, bool force, bool noReadyMatch,
                        std::vector<Move>& moves) {
  std::vector<Solution> found;
  if (noReadyMatch) FindSolutions(found);
  int passes = 0;
  while (force || moves.empty() || !found.empty()) {
    if (passes >= kShufflePassLimit) {
      ResultGameLose(GameFailResultReason::ShuffleLimit);
      return false;
    }
    force = false;
    EventCounter();
    ShufflePass(holders);
    ++passes;
    FindMoves(false, moves);
    if (noReadyMatch) FindSolutions(found);
  }
  return true;
}

engine::Task<> GameMain::Shuffle(bool f) {
  if (!life.isPlaying || !CanIShuffle()) co_return;
  co_await engine::Seconds(0.2);
  if (!CanIShuffle() || !life.isPlaying) co_return;
  std::vector<Move> moves = FindMoves(false);
  if ((!moves.empty() && !f) || IsCanMixMoves() || life.isGameResult) co_return;
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->slotGroup) co_return;

  life.isPlaying = false;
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
  std::vector<engine::Ref<SlotForChip>> holders;
  Holders(*bm, holders);
  if (!MixBoard(holders, f, true, moves)) co_return;

  // Spread back to the cells.
  for (float t = 0; t < 1;) {
    t += 3 * static_cast<float>(engine::Time::unscaledDeltaTime());
    PlacePieces(cells, centre, home, t);
    co_await engine::NextFrame();
  }
  life.isPlaying = true;
  turn.shuffleOccurredCount += 1;
  ZorvEventManager::SendAppEventBlockMixed(MapData::main ? MapData::main->gid : 0, turn.shuffleOccurredCount);
}

engine::Task<> GameMain::ShuffleBooster(std::function<void()> onMixed) {
  if (!life.isPlaying || !CanIShuffle()) co_return;
  co_await engine::Seconds(0.2);
  if (!CanIShuffle() || !life.isPlaying || life.isGameResult) co_return;
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || !bm->slotGroup) co_return;

  life.isPlaying = false;
  std::vector<CellPlace> cells;
  RecordCells(*bm, cells);
  std::vector<engine::Ref<SlotForChip>> holders;
  Holders(*bm, holders);
  std::vector<Move> moves;
  // At least one pass; ready matches may stay (the match finder resolves them).
  if (!MixBoard(holders, true, false, moves)) co_return;
  if (onMixed) onMixed();

  co_await engine::NextFrame();
  bm = BoardManager::main.Get();
  if (!bm || !bm->slotGroup) {
    GiveBackPlay();
    co_return;
  }
  const engine::Ref<engine::GameObject> root = bm->slotGroup;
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
      const engine::Vector3 m{(from.x + c.x) / 2 + (from.y >= 0 ? -1.0f : 1.0f), (from.y + c.y) / 2,
                              (from.z + c.z) / 2};
      const engine::Vector3 at = m + engine::Vector3::Slerp(from - m, c - m, k);
      p->transform()->SetPosition(at);
    }
    co_await engine::NextFrame();
  }
  // Settle into the cells in half a second.
  std::vector<engine::Vector3> last(cells.size());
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
  life.isPlaying = true;
  SetBestMovesNull();
}

}  // namespace oak

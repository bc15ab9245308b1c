// The obstacles' part of the board's own turn: the candy-factory phase, the crows, the pastry
// bags, the slimes and the rescue friends. Each step waits for an idle board and then hands
// the obstacles of its kind their turn.
#include <vector>

#include "board/board_manager.h"
#include "board/busy_unit.h"
#include "board/slot.h"
#include "board/slot_gravity.h"
#include "data/map_board_data.h"
#include "data/map_data.h"
#include "engine/core/time.h"
#include "level/game_main.h"
#include "pieces/candy_factory.h"
#include "pieces/crow.h"
#include "pieces/green_slime.h"
#include "pieces/pastry_bag.h"
#include "pieces/rescue_friend.h"
#include "shell/utils.h"

namespace oak {

namespace {
template <class T>
std::vector<engine::Ref<T>> Live(const std::vector<engine::Ref<BlockInterface>>& list) {
  std::vector<engine::Ref<T>> out;
  for (const auto& r : list)
    if (T* b = engine::ComponentAs<T>(r.Get())) out.emplace_back(b);
  return out;
}
// Until every task has ended (an owner gone ends its tasks too) and the board is idle again.
engine::Task<> WaitAll(std::vector<engine::TaskHandle> tasks) {
  for (;;) {
    bool running = false;
    for (const auto& t : tasks) running |= t.IsRunning();
    GameMain* gm = GameMain::main.Get();
    if (!gm || (!running && gm->obstacles.actingCount == 0 && gm->CanIWait())) co_return;
    co_await engine::NextFrame();
  }
}
}  // namespace

bool GameMain::HasBurstCandyFactory() const {
  const BoardManager* bm = BoardManager::main.Get();
  if (!bm) return false;
  for (const auto& f : Live<CandyFactory>(bm->listCandyFactory))
    if (!f->completeBombCandyFactory) return true;
  return false;
}

engine::Task<> GameMain::DoBombCandyFactory() {
  // The phase opens only when a factory has burst: a board without one loses no time.
  if (!HasBurstCandyFactory()) co_return;
  obstacles.canBombCandyFactory = true;
  obstacles.completeBombCandyFactory = false;
  // Factories that burst from the drops of another spew in the same phase.
  for (;;) {
    co_await engine::NextFrame();
    if (!HasBurstCandyFactory() && CanIWait() && CanISpewCandyFactory()) break;
  }
  obstacles.canBombCandyFactory = false;
  obstacles.completeBombCandyFactory = true;
}

engine::Task<> GameMain::DoMatchEndProcess() {
  co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
  BoardManager* bm = BoardManager::main.Get();
  if (bm && !bm->listCandyFactory.empty()) co_await DoBombCandyFactory();
  co_await Utils::WaitFor([this] { return CanISpewCandyFactory(); }, 0.2f);
  const MapData* level = MapData::main.get();
  bm = BoardManager::main.Get();
  if (!level || level->target != GoalTarget::Digging || life.isGameResult || !bm || !bm->CheckDiggingCondition())
    co_return;
  // The scroll runs on the board: it stops with the board, and this step then goes on.
  engine::TaskHandle scroll = bm->StartTask(bm->ProcessDigMoveNextLine());
  while (scroll.IsRunning()) co_await engine::NextFrame();
}

engine::Task<> GameMain::DoMoveCrow() {
  obstacles.magicalCrowHitCount = 0;
  co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || life.isGameResult) co_return;
  // The hops hold the board: no drop and no swap until every crow has landed.
  life.isPlaying = false;
  life.isLockDrop = true;
  {
    const AnimateUnit hopping(this);
    for (const auto& crow : Live<Crow>(bm->listCrowBlock)) {
      if (crow->destroying) continue;
      crow->MoveCrow();
    }
    co_await engine::Seconds(CrowMovingTime + 0.1f);
    if (obstacles.magicalCrowHitCount > 0) co_await engine::Seconds(0.4f);
    SlotGravity::Reshading();
    life.isLockDrop = false;
    if (!life.isGameResult) life.isPlaying = true;
  }
  co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
}

engine::Task<> GameMain::DoShotPastryBag() {
  BoardManager* bm = BoardManager::main.Get();
  if (bm) {
    std::vector<engine::TaskHandle> shots;
    for (const auto& ref : Live<PastryBag>(bm->listPastryBag)) {
      co_await Utils::WaitFor([this] { return CanIWait() && CanIGravity(); }, 0.1f);
      // A jail collected this turn keeps the bags from shooting.
      if (!obstacles.canMakeChocolateJail) break;
      if (PastryBag* bag = ref.Get()) shots.push_back(bag->StartTask(bag->ShotChocolate()));
      co_await engine::NextFrame();
    }
    co_await WaitAll(shots);
  }
  obstacles.canMakeChocolateJail = true;
}

engine::Task<> GameMain::DoBreedingSlime() {
  BoardManager* bm = BoardManager::main.Get();
  if (!bm) co_return;
  std::vector<engine::TaskHandle> breeding;
  for (const auto& ref : Live<GreenSlimeParent>(bm->listSlime)) {
    co_await Utils::WaitFor([this] { return CanIWait() && obstacles.actingCount == 0; }, 0.1f);
    if (GreenSlimeParent* p = ref.Get()) breeding.push_back(p->StartTask(p->Breeding()));
    co_await engine::NextFrame();
  }
  co_await WaitAll(breeding);
}

namespace {
std::vector<engine::Ref<RescueFriend>> Friends(const BoardManager& bm) {
  std::vector<engine::Ref<RescueFriend>> out;
  if (!bm.boardData) return out;
  for (int x = 0; x < bm.boardData->width; ++x)
    for (int y = 0; y < bm.boardData->height; ++y)
      if (const Slot* s = bm.GetSlot(x, y))
        if (auto* f = engine::ComponentAs<RescueFriend>(s->GetBlock())) out.emplace_back(f);
  return out;
}
}  // namespace

bool GameMain::HasRescueFriend() const {
  const BoardManager* bm = BoardManager::main.Get();
  return bm && bm->remainRescueFriendInBoard > 0 && !Friends(*bm).empty();
}

engine::Task<> GameMain::DoRescueFriend() {
  co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
  BoardManager* bm = BoardManager::main.Get();
  if (!bm || life.isGameResult) co_return;
  bool freed = false;
  for (const auto& f : Friends(*bm))
    if (f->IsFree()) freed |= f->Rescue();
  if (freed) co_await WaitAll({});
}

}  // namespace oak

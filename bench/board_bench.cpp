// Cost of the board's two hottest paths: one frame of a full 9 x 9 board while 20 pieces fall
// (every cell's hand-on, every piece's fall step, the generators), and the match test over the
// whole board. Heap allocations made inside the timed frames are counted too.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/allocation_counter.h"
#include "bench/one_board_level.h"
#include "board/board_content.h"
#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "data/map_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "level/game_main.h"

namespace {
using namespace oak;

// A full 9 x 9 board with generators on its top row, settled.
struct Board {
  std::unique_ptr<engine::Engine> eng;
  GameMain* gm = nullptr;
  BoardManager* bm = nullptr;

  Board() {
    engine::Log::SetEcho(false);
    engine::Random::Global().Seed(7);
    eng = std::make_unique<engine::Engine>();
    BoardContent::RegisterTemplates();
    BoardContent::CreatePools(nullptr, 30);
    gm = engine::GameObject::Create("GameMain")->Add<GameMain>();
    bm = engine::GameObject::Create("Board")->Add<BoardManager>();
    std::string text;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) text += std::string(text.empty() ? "" : ",") + (y == 8 ? "R:G" : "R");
    StartOneBoardLevel(bm, text, "25,25,25,25,25,0");
    for (int i = 0; i < 120; ++i) Step();
  }
  ~Board() {
    eng.reset();
    MapData::main.reset();
  }
  void Step() { eng->Step(engine::Engine::kFixedStep); }
  // Lifts 20 pieces far above their cells: they fall for about two seconds.
  void Lift() {
    int n = 0;
    for (int x = 0; x < 9 && n < 20; ++x) {
      for (int y = 0; y < 9 && n < 20; y += 2, ++n) {
        if (Chip* c = bm->GetSlot(x, y)->GetChip()) c->transform()->SetLocalPosition({0, 2000, 0});
      }
    }
  }
};

void BM_FallingFrame(benchmark::State& state) {
  Board b;
  b.Lift();
  b.Step();
  int sinceLift = 0;
  size_t frames = 0;
  gAllocations = 0;
  for (auto _ : state) {
    if (++sinceLift == 100) {
      state.PauseTiming();
      b.Lift();
      b.Step();
      sinceLift = 0;
      state.ResumeTiming();
    }
    gCounting = true;
    b.Step();
    gCounting = false;
    ++frames;
  }
  state.counters["falling"] = b.gm->busy.gravity;
  state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load()) / static_cast<double>(frames);
}
BENCHMARK(BM_FallingFrame)->Unit(benchmark::kMicrosecond);

// The whole-board search as the level controller runs it: one snapshot of the cells, then the
// test at every cell.
void BM_MatchWholeBoard(benchmark::State& state) {
  Board b;
  SlotForChip::BoardSolutions out;
  int found = 0;
  gAllocations = 0;
  gCounting = true;
  for (auto _ : state) {
    SlotForChip::MatchAnalizBoard(out, false);
    found += out.count;
    benchmark::DoNotOptimize(out);
  }
  gCounting = false;
  state.counters["matches"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(gAllocations.load());
}
BENCHMARK(BM_MatchWholeBoard)->Unit(benchmark::kMicrosecond);

// The per-cell test asked 81 times (what the swap asks twice), for comparison.
void BM_MatchEveryCellOnItsOwn(benchmark::State& state) {
  Board b;
  std::array<engine::Ref<SlotForChip>, 81> holders;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) holders[y + x * 9] = b.bm->GetSlot(x, y)->slotForChip;
  for (auto _ : state) {
    for (const auto& h : holders) {
      auto s = h->MatchAnaliz(false);
      benchmark::DoNotOptimize(s);
    }
  }
}
BENCHMARK(BM_MatchEveryCellOnItsOwn)->Unit(benchmark::kMicrosecond);

}  // namespace

// Cost of a resting board frame while the goal obstacles' idle animations cycle (the controller's
// waits, the crows' state machines, the staggered starts). Heap allocations made inside the timed
// frames are counted: the waits and the state machines allocate nothing; each played entry makes
// one start task per crow.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/one_board_level.h"
#include "board/animation_controller.h"
#include "board/board_content.h"
#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "level/game_main.h"
#include "pieces/crow.h"
#include "pieces/obstacle_content.h"

namespace {
using namespace oak;

void BM_RestingBoardWithIdleCrows(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Random::Global().Seed(7);
  auto eng = std::make_unique<engine::Engine>();
  ObstacleContent::RegisterTemplates();
  BoardContent::RegisterTemplates();
  BoardContent::CreatePools(nullptr, 30);
  GameMain* gm = engine::GameObject::Create("GameMain")->Add<GameMain>();
  BoardManager* bm = engine::GameObject::Create("Board")->Add<BoardManager>();
  // Six crows on a 9 x 9 board without generators.
  std::string text;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      const bool crow = (x == 1 || x == 4 || x == 7) && (y == 2 || y == 6);
      text += std::string(text.empty() ? "" : ",") + (crow ? "O4" : std::to_string(1 + (x + 2 * y) % 4));
    }
  }
  StartOneBoardLevel(bm, text, "25,25,25,25,0,0");
  gm->life.isPlaying = true;
  AnimationController* ac = AnimationController::Instance();
  ac->RegistGoalAnimation({CollectBlockType::Crow});
  ac->ProcessAnimation();
  for (int i = 0; i < 120; ++i) eng->Step(engine::Engine::kFixedStep);
  size_t frames = 0;
  gAllocations = 0;
  for (auto _ : state) {
    gCounting = true;
    eng->Step(engine::Engine::kFixedStep);
    gCounting = false;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(gAllocations.load()) / static_cast<double>(frames);
  state.counters["frames"] = static_cast<double>(frames);
  std::vector<Crow*> crows;
  bm->slotGroup->GetAllInChildren<Crow>(crows);
  state.counters["crows"] = static_cast<double>(crows.size());
  eng.reset();
  MapData::main.reset();
}
BENCHMARK(BM_RestingBoardWithIdleCrows)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

// Cost of the frame loop's two hottest paths: updating components and resuming waiting tasks.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

struct Counter : engine::Component {
  int n = 0;
  void Update() override { ++n; }
};

void BM_StepWithUpdatingComponents(benchmark::State& state) {
  engine::Log::SetEcho(false);
  auto eng = std::make_unique<engine::Engine>();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine::GameObject::Create("c")->Add<Counter>();
  eng->Step(engine::Engine::kFixedStep);  // Start pass
  for (auto _ : state) eng->Step(engine::Engine::kFixedStep);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  eng.reset();
}
BENCHMARK(BM_StepWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

engine::Task<> Forever() {
  for (;;) co_await engine::NextFrame();
}

void BM_ResumeWaitingTasks(benchmark::State& state) {
  engine::Log::SetEcho(false);
  auto eng = std::make_unique<engine::Engine>();
  const int count = static_cast<int>(state.range(0));
  auto* host = engine::GameObject::Create("host")->Add<engine::Component>();
  for (int i = 0; i < count; ++i) host->StartTask(Forever());
  eng->Step(engine::Engine::kFixedStep);
  for (auto _ : state) eng->Step(engine::Engine::kFixedStep);
  state.counters["ns_per_task"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  eng.reset();
}
BENCHMARK(BM_ResumeWaitingTasks)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Cost of the frame loop's two hottest paths: updating components and resuming waiting tasks.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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
  state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  eng.reset();
}
BENCHMARK(BM_StepWithUpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A level keeps most of its objects pooled and inactive; only the active ones should cost a frame.
void BM_StepWithInactivePool(benchmark::State& state) {
  engine::Log::SetEcho(false);
  auto eng = std::make_unique<engine::Engine>();
  const int count = static_cast<int>(state.range(0));
  auto* pool = engine::GameObject::Create("pool");
  for (int i = 0; i < count; ++i) {
    // One in eight active, interleaved with the pooled ones as a pool grows while a level plays.
    engine::GameObject* parent = (i % 8 == 0) ? nullptr : pool;
    engine::GameObject::Create("c", parent)->Add<Counter>();
  }
  pool->SetActive(false);
  eng->Step(engine::Engine::kFixedStep);
  for (auto _ : state) eng->Step(engine::Engine::kFixedStep);
  eng.reset();
}
BENCHMARK(BM_StepWithInactivePool)->Arg(3400)->Unit(benchmark::kMicrosecond);

// The same level while a pool hands out and takes back 16 objects a frame.
void BM_StepWithPoolChurn(benchmark::State& state) {
  engine::Log::SetEcho(false);
  auto eng = std::make_unique<engine::Engine>();
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < count; ++i) {
    objects.push_back(engine::GameObject::Create("c"));
    objects.back()->Add<Counter>();
    if (i % 8 != 0) objects.back()->SetActive(false);
  }
  eng->Step(engine::Engine::kFixedStep);
  size_t next = 1;
  for (auto _ : state) {
    for (int k = 0; k < 16; ++k) {
      engine::GameObject* o = objects[next];
      o->SetActive(!o->activeSelf());
      next = (next + 37) % objects.size();
    }
    eng->Step(engine::Engine::kFixedStep);
  }
  eng.reset();
}
BENCHMARK(BM_StepWithPoolChurn)->Arg(3400)->Unit(benchmark::kMicrosecond);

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

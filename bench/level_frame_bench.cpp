// Cost of one headless frame of a level at rest: the board settled, input open, nobody playing.
// The program runs as `oakenfield --headless --level N` does: a render system on the null back
// end, presentation, input and the event system installed. A second case leaves out the render
// system to show what the frame costs without it.
#include <benchmark/benchmark.h>

#include <memory>

#include "board/control_assistant.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "level/game_main.h"
#include "level/level_scene.h"

namespace {

constexpr int kLevel = 1;

struct IdleLevel {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::RenderSystem> render;
  bool ready = false;

  explicit IdleLevel(bool withRender) {
    engine::Log::SetEchoLevel(engine::LogType::Error);
    engine::Prefs::OpenInMemory();
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
    engine::Random::Global().Seed(20240611);
    engine = std::make_unique<engine::Engine>();
    if (withRender) render = std::make_unique<engine::RenderSystem>();
    engine::Presentation::Install();
    engine::Input::Install();
    engine::EventSystem::EnsureExists();
    oak::LevelScene::Register();
    if (!oak::LevelScene::LoadBuiltInLevelAsMain(kLevel)) return;
    engine->scenes().LoadSceneAsync(oak::LevelScene::kSceneName);
    // The entrance, then ten seconds more: the hint has shown and the board is at rest.
    for (int f = 0; f < 60 * 60 && !oak::ControlAssistant::IsInputOpen(); ++f) engine->Step(engine::Engine::kFixedStep);
    for (int f = 0; f < 600; ++f) engine->Step(engine::Engine::kFixedStep);
    ready = oak::ControlAssistant::IsInputOpen() && oak::GameMain::main.Get() != nullptr;
  }
  ~IdleLevel() {
    render.reset();
    engine.reset();
  }
};

void RunIdle(benchmark::State& state, bool withRender) {
  IdleLevel level(withRender);
  if (!level.ready) {
    state.SkipWithError("the level did not come to rest");
    return;
  }
  for (auto _ : state) level.engine->Step(engine::Engine::kFixedStep);
  state.counters["open"] = oak::ControlAssistant::IsInputOpen() ? 1 : 0;
}

void BM_IdleLevelFrame(benchmark::State& state) { RunIdle(state, true); }
BENCHMARK(BM_IdleLevelFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_IdleLevelFrameNoRender(benchmark::State& state) { RunIdle(state, false); }
BENCHMARK(BM_IdleLevelFrameNoRender)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

// Frame cost of the renderer: 500 world sprites and 50 texts, built into a frame and drawn to
// the 720 x 1280 software surface that screenshots use.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace {

// The strings are built once in the constructor, so the timed loops never pay for formatting them.
// Registering there and unregistering in the destructor ties the draw source's registration to the
// object's lifetime.
class Texts : public engine::DrawSource {
 public:
  explicit Texts(int count) : count_(count) {
    for (int i = 0; i < count_; ++i)
      strings_.push_back(i % 5 == 0 ? "Score <color=#ffcc00>" + std::to_string(1000 + i * 37) + "</color>"
                                    : "Label number " + std::to_string(i));
    Register(this);
  }
  ~Texts() override { Unregister(this); }
  float DrawDepth() const override { return 100; }
  int DrawOrder() const override { return 0; }
  void CollectDraws(engine::DrawList& out) override {
    for (int i = 0; i < count_; ++i) {
      engine::DrawCommand& c = out.Add();
      c.kind = engine::DrawCommand::Kind::Text;
      // Two columns of 360 x 50 boxes: i = 7 lands at x = 360, y = 150, and the last of 50 texts
      // starts at y = 1200, so the block fits the 1280 high target.
      float x = static_cast<float>((i % 2) * 360), y = static_cast<float>((i / 2) * 50);
      c.corners[0] = {x, y};
      c.corners[1] = {x + 360, y};
      c.corners[2] = {x + 360, y + 50};
      c.corners[3] = {x, y + 50};
      c.text = strings_[i];
      c.fontSize = 26;
      c.gradient = i % 3 == 0;
      c.gradientBottom = {1, 0.6f, 0.2f, 1};
    }
  }

 private:
  int count_;
  std::vector<std::string> strings_;
};

// The engine is declared first, so it is constructed before the texts and chips that need it and
// destroyed after them. Keep that order when adding members.
struct Scene {
  engine::Engine engine;
  std::unique_ptr<Texts> texts;
  std::vector<engine::Transform*> chips;  // the scene lives for the whole run
  // Rotated quads take the software renderer's slow triangle path; upright ones are blits.
  void SetRotated(bool rotated) {
    // The + 1 keeps sprite 0 off angle zero, and the factor 7 spreads the angles: sprite 60 gets
    // 420 % 360 + 1 = 61 degrees.
    for (size_t i = 0; i < chips.size(); ++i)
      chips[i]->SetLocalEulerAngles({0, 0, rotated ? static_cast<float>(i * 7 % 360 + 1) : 0.0f});
  }
  Scene() {
    engine::GameObject* cam = engine::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->Add<engine::Camera>()->SetOrthographicSize(6.4f);
    for (int i = 0; i < 500; ++i) {
      engine::GameObject* go = engine::GameObject::Create("chip");
      // A grid of 20 columns by 25 rows: i = 45 is column 5, row 2, at x = -1.55, y = -5.04.
      go->transform()->SetPosition({-3.3f + (i % 20) * 0.35f, -6 + (i / 20) * 0.48f, 0});
      go->transform()->SetLocalScale({0.5f, 0.5f, 1});
      auto* sr = go->Add<engine::SpriteRenderer>("chip_" + std::to_string(i % 6));
      // Since 3 divides 6, a sprite name always has the same sorting order: chip_1 and chip_4 are
      // both on order 1.
      sr->SetSortingOrder(i % 3);
      chips.push_back(go->transform());
    }
    texts = std::make_unique<Texts>(50);
    engine.Step(1.0 / 60);
  }
};

// Built on the first call and shared by all the benchmarks, which call it before their timed loop
// so that the setup is not measured. A benchmark that changes the scene has to restore it.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_BuildFrame(benchmark::State& state) {
  TheScene();
  engine::RenderFrame frame;
  for (auto _ : state) {
    engine::RenderSystem::BuildScreenFrame(frame, 720, 1280);
    benchmark::DoNotOptimize(frame.list().size());
  }
  state.counters["commands"] = static_cast<double>(frame.list().size());
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawSoftware(benchmark::State& state) {
  TheScene().SetRotated(state.range(0) != 0);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  auto backend = engine::SdlRenderer::ForSurface(surface);
  engine::RenderFrame frame;
  for (auto _ : state) {
    // The frame is rebuilt in each iteration, so the time covers building, drawing and presenting
    // together.
    engine::RenderSystem::BuildScreenFrame(frame, 720, 1280);
    backend->Draw(frame);
    backend->Present();
  }
  // These counts describe the last frame drawn, not a sum over the iterations.
  const auto& s = backend->lastFrame();
  state.counters["sprites"] = s.sprites;
  state.counters["texts"] = s.texts;
  state.counters["glyphs"] = s.glyphs;
  state.counters["batches"] = s.batches;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The renderer draws into the surface, so it goes first and the surface is freed after it.
  backend.reset();
  SDL_FreeSurface(surface);
  // Upright again, because the benchmarks that run later share this scene.
  TheScene().SetRotated(false);
}
// Argument: 0 = upright sprites, 1 = every sprite rotated.
BENCHMARK(BM_DrawSoftware)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NullBackendFrame(benchmark::State& state) {
  TheScene();
  engine::NullRenderer null;
  engine::RenderFrame frame;
  for (auto _ : state) {
    engine::RenderSystem::BuildScreenFrame(frame, 720, 1280);
    null.Draw(frame);
  }
  state.counters["commands"] = null.lastFrame().commands;
}
BENCHMARK(BM_NullBackendFrame)->Unit(benchmark::kMicrosecond);

void BM_Screenshot(benchmark::State& state) {
  TheScene();
  std::string path = "/tmp/render_bench_shot.png";
  for (auto _ : state) benchmark::DoNotOptimize(engine::RenderSystem::Screenshot(path));
}
// The iteration count is fixed at five instead of being chosen by the library.
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

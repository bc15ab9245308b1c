// oakenfield: the whole game in one program. Window mode when a display is present, else headless.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/prefs.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/event_system.h"
#include "level/level_scene.h"
#include "shell/build_info.h"
#include "shell/command_line.h"
#include "shell/popup_demo.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

struct Limits {
  std::optional<int> frames;
  std::optional<double> seconds;
  bool Reached(int frame, double elapsed) const {
    return (frames && frame >= *frames) || (seconds && elapsed >= *seconds);
  }
  bool Any() const { return frames || seconds; }
};

int RunHeadless(engine::Engine& eng, const Limits& limits) {
  const double dt = engine::Engine::kFixedStep;
  int frame = 0;
  double elapsed = 0;
  const bool paced = !limits.Any();  // an open-ended run keeps real time instead of spinning
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 next = SDL_GetPerformanceCounter();
  while (!gStop && !eng.quitRequested() && !limits.Reached(frame, elapsed)) {
    eng.Step(dt);
    ++frame;
    elapsed += dt;
    if (paced) {
      next += static_cast<Uint64>(dt * static_cast<double>(freq));
      Uint64 now = SDL_GetPerformanceCounter();
      if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / freq));
    }
  }
  return 0;
}

int RunWindow(engine::Engine& eng, engine::RenderSystem& render, const Limits& limits) {
  SDL_Window* window = SDL_CreateWindow("Oakenfield", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!window) {
    engine::Log::Warning("[App] no window (" + std::string(SDL_GetError()) + "); running headless");
    return RunHeadless(eng, limits);
  }
  // The window shows the reference canvas letter-boxed at any window shape.
  auto backend = engine::SdlRenderer::ForWindow(window, true, engine::Screen::width(), engine::Screen::height());
  if (!backend) {
    SDL_DestroyWindow(window);
    engine::Log::Warning("[App] no renderer for the window; running headless");
    return RunHeadless(eng, limits);
  }
  render.SetBackend(std::move(backend));
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  int frame = 0;
  double elapsed = 0;
  bool running = true;
  while (running && !gStop && !eng.quitRequested() && !limits.Reached(frame, elapsed)) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT) running = false;
      engine::Input::FeedSdlEvent(ev);  // the mouse is touch 0 and button 0
      if (ev.type == SDL_WINDOWEVENT) {
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED: eng.SendApplicationPause(true); break;
          case SDL_WINDOWEVENT_RESTORED: eng.SendApplicationPause(false); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: eng.SendApplicationFocus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: eng.SendApplicationFocus(false); break;
          default: break;
        }
      }
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / static_cast<double>(freq);
    last = now;
    eng.Step(dt);  // draws and presents in its render phase
    ++frame;
    elapsed += dt;
    // Keep to the target frame rate when vsync does not.
    int fps = engine::Time::targetFrameRate();
    if (fps > 0) {
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
      double budget = 1.0 / fps;
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
    }
  }
  // The window's renderer goes before its window; later screenshots use the software one.
  render.SetBackend(nullptr);
  SDL_DestroyWindow(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  oak::CommandLine cl = oak::ParseCommandLine(args);
  if (!cl.error.empty()) {
    std::fprintf(stderr, "oakenfield: %s\n%s", cl.error.c_str(), oak::CommandLineUsage().c_str());
    return 2;
  }
  if (cl.help) {
    std::printf("%s", oak::CommandLineUsage().c_str());
    return 0;
  }
  if (cl.version) {
    std::printf("oakenfield %s\n", oak::BuildVersion().c_str());
    return 0;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Past a file size limit a write then fails like one on a full disk (checked, the old file
  // kept) instead of killing the program mid-save.
  std::signal(SIGXFSZ, SIG_IGN);

  bool headless = cl.headless || !HasDisplay();
  if (SDL_Init(headless ? 0 : SDL_INIT_VIDEO) != 0) {
    engine::Log::Warning("[App] SDL video unavailable (" + std::string(SDL_GetError()) + "); running headless");
    headless = true;
    SDL_Init(0);
  }
  if (cl.seed) engine::Random::Global().Seed(*cl.seed);
  engine::DataFolder::SetPath(cl.dataDir);
  if (!engine::Prefs::Open(engine::DataFolder::Path()))
    engine::Log::Warning("[App] saves are kept in memory only: the data folder cannot be used");

  int rc = 0;
  {
    engine::Engine eng;
    engine::RenderSystem render;  // null back end until a window gives it one
    engine::Presentation::Install();
    engine::Input::Install();
    engine::EventSystem::EnsureExists();
    if (cl.level) {
      // Debug start: the level scene straight away with a built-in level.
      oak::LevelScene::Register();
      if (!oak::LevelScene::LoadBuiltInLevelAsMain(*cl.level)) {
        std::fprintf(stderr, "oakenfield: there is no built-in level %d\n", *cl.level);
        eng.SendApplicationQuit();
        SDL_Quit();
        return 2;
      }
      eng.scenes().LoadSceneAsync(oak::LevelScene::kSceneName);
    } else if (!cl.popup.empty()) {
      oak::popup_demo::Register(cl.popup);
      eng.scenes().LoadSceneAsync(oak::popup_demo::kSceneName);
    }
    Limits limits{cl.frames, cl.seconds};
    rc = headless ? RunHeadless(eng, limits) : RunWindow(eng, render, limits);
    if (!cl.screenshot.empty() && !engine::RenderSystem::Screenshot(cl.screenshot)) rc = 1;
    eng.SendApplicationQuit();
    engine::Prefs::SaveAll();
  }
  SDL_Quit();
  return rc;
}

// oakenfield: the whole game in one program. Window mode when a display is present, else headless.
#include <SDL.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_composition.h"
#include "app/termination.h"
#include "editor/scene_map_tool.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/prefs.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "shell/build_info.h"
#include "shell/command_line.h"
#include "shell/frame_loop.h"

namespace {

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Stops the loop on a signal.
bool StopRequested() { return oak::app::TerminationRequested(); }

int RunHeadless(engine::Engine& eng, const oak::LoopLimits& limits) {
  oak::SystemLoopClock clock;
  oak::FrameLoop loop;
  loop.mode = oak::LoopMode::Headless;
  loop.limits = limits;
  loop.stopRequested = StopRequested;
  oak::RunFrameLoop(eng, clock, loop);
  return 0;
}

int RunWindow(engine::Engine& eng, engine::RenderSystem& render, const oak::LoopLimits& limits, int windowW = 540,
              int windowH = 960) {
  SDL_Window* window = SDL_CreateWindow("Oakenfield", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW, windowH,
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
  oak::SystemLoopClock clock;
  oak::FrameLoop loop;
  loop.mode = oak::LoopMode::Window;
  loop.limits = limits;
  loop.stopRequested = StopRequested;
  loop.pollEvents = [&eng] {
    bool running = true;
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
    return running;
  };
  // Paced by the loop's own clock: vsync may be missing (a virtual display has none).
  const double start = clock.Now();
  const int frames = oak::RunFrameLoop(eng, clock, loop);
  const double spent = clock.Now() - start;
  if (spent > 0)
    engine::Log::Info("[App] " + std::to_string(frames) + " frames in " + std::to_string(spent) + " s (" +
                      std::to_string(std::lround(frames / spent)) + " per second)");
  // The window's renderer goes before its window; later screenshots use the software one.
  render.SetBackend(nullptr);
  SDL_DestroyWindow(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // --editor: the level editor's scene instead of the boot (1280 x 720).
  const bool editor = std::erase(args, std::string("--editor")) > 0;
  oak::CommandLine cl = oak::ParseCommandLine(args);
  if (!cl.error.empty()) {
    std::fprintf(stderr, "oakenfield: %s\n%s", cl.error.c_str(), oak::CommandLineUsage().c_str());
    return 2;
  }
  if (cl.help) {
    std::printf("%s  --editor           start in the level editor (1280 x 720)\n", oak::CommandLineUsage().c_str());
    return 0;
  }
  if (cl.version) {
    std::printf("oakenfield %s\n", oak::BuildVersion().c_str());
    return 0;
  }
  oak::app::InstallTerminationHandler();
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

  const oak::app::Options options{headless, editor};
  oak::app::InstallBeforeEngine(cl);

  int rc = 0;
  {
    engine::Engine eng;
    engine::RenderSystem render;  // null back end until a window gives it one
    if (!oak::app::InstallServices(eng, cl, options)) {
      eng.SendApplicationQuit();
      oak::app::EndTerminationWatchdog();
      SDL_Quit();
      return 2;
    }
    oak::app::LoadFirstScene(eng, cl, options);
    oak::LoopLimits limits{cl.frames, cl.seconds};
    if (headless)
      rc = RunHeadless(eng, limits);
    else if (editor)
      rc = RunWindow(eng, render, limits, oak::SceneMapTool::kWidth, oak::SceneMapTool::kHeight);
    else
      rc = RunWindow(eng, render, limits);
    if (!cl.screenshot.empty() && !engine::RenderSystem::Screenshot(cl.screenshot)) rc = 1;
    eng.SendApplicationQuit();
    engine::Prefs::SaveAll();
    oak::app::EndTerminationWatchdog();
  }
  SDL_Quit();
  return rc;
}

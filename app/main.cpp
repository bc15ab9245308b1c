// oakenfield: the whole game in one program. Window mode when a display is present, else headless.
#include <SDL.h>
#include <SDL_image.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/prefs.h"
#include "shell/build_info.h"
#include "shell/command_line.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

constexpr int kCanvasWidth = 720;
constexpr int kCanvasHeight = 1280;
constexpr SDL_Color kBackground{24, 32, 48, 255};

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Renders the current frame into an off-screen surface and writes it as PNG.
bool WriteScreenshot(const std::string& path) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  bool ok = false;
  if (r) {
    SDL_SetRenderDrawColor(r, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_DestroyRenderer(r);
  }
  SDL_FreeSurface(surface);
  if (!ok) engine::Log::Error("[App] screenshot failed: " + std::string(SDL_GetError()));
  return ok;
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

int RunWindow(engine::Engine& eng, const Limits& limits) {
  SDL_Window* window = SDL_CreateWindow("Oakenfield", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!window) {
    engine::Log::Warning("[App] no window (" + std::string(SDL_GetError()) + "); running headless");
    return RunHeadless(eng, limits);
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer) SDL_RenderSetLogicalSize(renderer, kCanvasWidth, kCanvasHeight);  // letter-boxed canvas
  Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  int frame = 0;
  double elapsed = 0;
  bool running = true;
  while (running && !gStop && !eng.quitRequested() && !limits.Reached(frame, elapsed)) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT) running = false;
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
    eng.Step(dt);
    ++frame;
    elapsed += dt;
    if (renderer) {
      SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
    }
    // Keep to the target frame rate when vsync does not.
    int fps = engine::Time::targetFrameRate();
    if (fps > 0) {
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
      double budget = 1.0 / fps;
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
    }
  }
  if (renderer) SDL_DestroyRenderer(renderer);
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
    Limits limits{cl.frames, cl.seconds};
    rc = headless ? RunHeadless(eng, limits) : RunWindow(eng, limits);
    if (!cl.screenshot.empty() && !WriteScreenshot(cl.screenshot)) rc = 1;
    eng.SendApplicationQuit();
    engine::Prefs::SaveAll();
  }
  SDL_Quit();
  return rc;
}

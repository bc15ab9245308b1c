// Boot to the lobby's first frame, headless, as `oakenfield --headless` runs it: first load,
// title (offline, built-in tables, started by itself), the colour cover, the lobby, and that
// first lobby frame drawn by the software renderer (as a screenshot draws it, without the PNG
// encoding). Prints the best of five runs: the wall time to the lobby's first shown frame and the
// time its drawing takes. The covers' fades are game time and cost only their frames' work; the
// clips made from recipes are made before the first run (a first run makes them once).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "shell/app_service_settings.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_first_load.h"
#include "shell/scene_title.h"
#include "shell/sound_recipes.h"

int main() {
  using Clock = std::chrono::steady_clock;
  SDL_Init(0);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "oak_boot_bench";
  engine::DataFolder::SetPath(data.string());
  engine::Prefs::OpenInMemory();
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  oak::SoundRecipes::InstallForApp();
  engine::Log::SetEchoLevel(engine::LogType::Error);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  const int runs = 5;
  double best = 1e9, bestDraw = 1e9;
  int bestFrames = 0;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = Clock::now();
    int frames = 0;
    double drawMs = 0;
    {
      engine::Engine eng;
      engine::RenderSystem render;
      eng.Reset();
      engine::Prefs::Reset();
      engine::Prefs::OpenInMemory();
      engine::Presentation::Install();
      engine::EventSystem::EnsureExists();
      oak::AppServiceSettings::LoadAndInstall();
      oak::SceneFirstLoad::RegisterScenes();
      oak::SceneTitle::AutoStart() = true;
      eng.scenes().LoadSceneAsync(oak::SceneFirstLoad::kSceneName);
      for (; frames < 60 * 30; ++frames) {
        eng.Step(engine::Engine::kFixedStep);
        oak::SceneControlManager* m = oak::SceneControlManager::Existing();
        if (m && m->CurrentSceneType == oak::SceneType::Lobby && !m->IsLoadingScene) break;
      }
      const auto d0 = Clock::now();
      engine::RenderSystem::RenderToSurface(surface);
      drawMs = std::chrono::duration<double, std::milli>(Clock::now() - d0).count();
      eng.SendApplicationQuit();
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (ms < best) {
      best = ms;
      bestFrames = frames;
      bestDraw = drawMs;
    }
  }
  SDL_FreeSurface(surface);
  std::printf(
      "boot to the lobby's first frame (headless, offline): best of %d runs %.1f ms wall, of which %.1f ms draw the "
      "frame; %d frames (%.1f s of game time)\n",
      runs, best, bestDraw, bestFrames, bestFrames * engine::Engine::kFixedStep);
  SDL_Quit();
  return 0;
}

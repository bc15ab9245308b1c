// Boot to the lobby's first frame, headless, as `oakenfield --headless` runs it: first load,
// title (offline, built-in tables, started by itself), the colour cover, the lobby. Prints the
// wall time of the whole run and the wall time spent stepping frames; the covers' fades are
// game time and cost only their frames' work.
#include <chrono>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "engine/ui/event_system.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_first_load.h"
#include "shell/scene_title.h"

int main() {
  using Clock = std::chrono::steady_clock;
  engine::Prefs::OpenInMemory();
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  const int runs = 5;
  double best = 1e9;
  int bestFrames = 0;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = Clock::now();
    int frames = 0;
    {
      engine::Engine eng;
      eng.Reset();
      engine::Prefs::Reset();
      engine::Prefs::OpenInMemory();
      engine::EventSystem::EnsureExists();
      oak::SceneFirstLoad::RegisterScenes();
      oak::SceneTitle::autoStart = true;
      eng.scenes().LoadSceneAsync(oak::SceneFirstLoad::kSceneName);
      for (; frames < 60 * 30; ++frames) {
        eng.Step(engine::Engine::kFixedStep);
        oak::SceneControlManager* m = oak::SceneControlManager::Existing();
        if (m && m->CurrentSceneType == oak::SceneType::Lobby && !m->IsLoadingScene) break;
      }
      eng.SendApplicationQuit();
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (ms < best) {
      best = ms;
      bestFrames = frames;
    }
  }
  std::printf("boot to lobby (headless, offline): best of %d runs %.1f ms wall, %d frames (%.1f s of game time)\n",
              runs, best, bestFrames, bestFrames * engine::Engine::kFixedStep);
  return 0;
}

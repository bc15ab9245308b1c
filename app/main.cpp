// oakenfield: the whole game in one program. Window mode when a display is present, else headless.
#include <SDL.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "analytics/analytics_services.h"
#include "data/server_data_table.h"
#include "editor/scene_map_tool.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/ui/event_system.h"
#include "level/level_scene.h"
#include "online/online_services.h"
#include "online/server_settings.h"
#include "shell/app_service_settings.h"
#include "shell/build_info.h"
#include "shell/command_line.h"
#include "shell/frame_loop.h"
#include "shell/popup_demo.h"
#include "shell/popup_setting.h"
#include "shell/scene_first_load.h"
#include "shell/scene_title.h"
#include "shell/sdk_call_log.h"
#include "shell/sound_recipes.h"
#include "shop/ad_service.h"
#include "shop/ad_settings.h"
#include "shop/iap_manager.h"
#include "shop/offer_lobby.h"
#include "shop/rewarded_ad_service.h"
#include "shop/store_catalogue.h"
#include "shop/store_dialog.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Stops the loop on a signal.
bool StopRequested() { return gStop != 0; }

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

  // The services' settings (support portal, geolocation, push id) and the player's language.
  oak::AppServiceSettings::LoadAndInstall();
  oak::PopupSetting::ApplyStoredLanguage();
  // The clips the code plays, made from their recipes at the first run (a dropped file wins).
  oak::SoundRecipes::InstallForApp();

  int rc = 0;
  {
    engine::Engine eng;
    engine::RenderSystem render;  // null back end until a window gives it one
    engine::Presentation::Install();
    engine::Input::Install();
    engine::EventSystem::EnsureExists();
    // No notification SDK in this build: its stand-in records the calls in the data folder.
    oak::LocalNotificationService::Install(std::make_shared<oak::RecordingLocalNotificationService>());
    oak::SceneFirstLoad::RegisterScenes();
    // The store: the stand-in purchase service keeps its pending purchases in the data folder,
    // so one paid in a run that ended early is granted in this one.
    if (oak::IAPManager* iap = oak::IAPManager::Instance()) {
      iap->UseStore(oak::MakeStandInStore(engine::DataFolder::Path()));
      // In the window the player answers the store's own dialog; headless buys are confirmed.
      if (!headless) oak::InstallStoreDialog(*iap->Store());
      iap->Initialize();
    }
    // Ads: the account's ids from the data folder's settings file, the facade as the shell's
    // advert service (the UI manager starts it).
    oak::AdSettings::LoadAndInstall();
    oak::AdService::Install();
    oak::RewardedAdService::Install();
    // Server addresses: the data folder's settings file, --server over it. With no game server
    // the game stays offline on its built-in tables.
    oak::ServerSettings::LoadAndInstall(cl.server);
    if (!oak::ServerSettings::Current().game_server.empty())
      engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
    oak::OnlineServices::Install();
    // Analytics: the facades' SDK stand-ins, the maker analytics library, the crash reporter.
    oak::AnalyticsServices::Install();
    if (cl.level) {
      // Debug start: the boot scene goes straight to the level scene with a built-in level.
      if (!oak::LevelScene::LoadBuiltInLevelAsMain(*cl.level)) {
        std::fprintf(stderr, "oakenfield: there is no built-in level %d\n", *cl.level);
        eng.SendApplicationQuit();
        SDL_Quit();
        return 2;
      }
      oak::SceneFirstLoad::startInLevel = true;
    }
    oak::SceneTitle::autoStart = headless;
    oak::OfferLobby::debugOffer = cl.offer;
    if (editor) {
      oak::SceneMapTool::Register();
      engine::Screen::SetSize(oak::SceneMapTool::kWidth, oak::SceneMapTool::kHeight);
      eng.scenes().LoadSceneAsync(oak::SceneMapTool::kSceneName);
    } else if (!cl.popup.empty()) {
      // The popup viewer: its own scene instead of the boot.
      oak::popup_demo::Register(cl.popup);
      eng.scenes().LoadSceneAsync(oak::popup_demo::kSceneName);
    } else {
      eng.scenes().LoadSceneAsync(oak::SceneFirstLoad::kSceneName);
    }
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
  }
  SDL_Quit();
  return rc;
}

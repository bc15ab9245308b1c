// The lobby's costs, headless, after a boot to the lobby of a new player (episode 1's city):
//   PlayPressKept   the level background asked for again with the city unchanged (the Play press
//                   from a lobby the player only looked at): the frame cut after the city is built
//                   and hashed, and the kept picture returned;
//   PlayPressNew    the same with something shown changed each time (the screen size, between two
//                   values), so the picture is drawn, blurred and enlarged anew;
//   CityPictures    every picture of episode 1's city (the ground, the site, the blueprint, each
//                   object's base and three looks) rasterised from its recipe layers;
//   IdleLobbyFrame  one headless frame of the lobby at rest.
// Figures of a whole process (boot, a whole play) are boot_bench's and play_bench's.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "buildup/build_up_manager.h"
#include "buildup/city_art.h"
#include "buildup/episode_bundle.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_store.h"
#include "engine/ui/event_system.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_first_load.h"
#include "shell/scene_title.h"

namespace {

struct Lobby {
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::RenderSystem> render;
  bool ready = false;

  Lobby() {
    engine::Log::SetEchoLevel(engine::LogType::Error);
    engine::Prefs::OpenInMemory();
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
    engine = std::make_unique<engine::Engine>();
    render = std::make_unique<engine::RenderSystem>();
    engine::Presentation::Install();
    engine::EventSystem::EnsureExists();
    oak::SceneFirstLoad::RegisterScenes();
    oak::SceneTitle::AutoStart() = true;
    engine->scenes().LoadSceneAsync(oak::SceneFirstLoad::kSceneName);
    auto inLobby = [] {
      oak::SceneControlManager* m = oak::SceneControlManager::Existing();
      oak::BuildUpManager* city = oak::BuildUpManager::Existing();
      return m && m->CurrentSceneType == oak::SceneType::Lobby && !m->IsLoadingScene && city &&
             city->episodePrefab.Get() && !city->IsLoadingEpisode();
    };
    for (int f = 0; f < 60 * 30 && !inLobby(); ++f) engine->Step(engine::Engine::kFixedStep);
    // The opening dialogs come and wait; the lobby under them is what the frames draw.
    for (int f = 0; f < 600; ++f) engine->Step(engine::Engine::kFixedStep);
    ready = inLobby();
  }
  ~Lobby() {
    render.reset();
    engine.reset();
  }
  // False (the run marked skipped) when the boot did not reach a lobby with its city.
  bool Usable(benchmark::State& state) const {
    if (!ready) state.SkipWithError("no lobby with a city");
    return ready;
  }
};

void BM_PlayPressKept(benchmark::State& state) {
  Lobby lobby;
  if (!lobby.Usable(state) || !oak::BuildUpManager::CreateGameBackgroundTexture()) return;
  for (auto _ : state) benchmark::DoNotOptimize(oak::BuildUpManager::CreateGameBackgroundTexture().id());
}
BENCHMARK(BM_PlayPressKept)->Unit(benchmark::kMicrosecond);

void BM_PlayPressNew(benchmark::State& state) {
  Lobby lobby;
  if (!lobby.Usable(state)) return;
  int i = 0;
  for (auto _ : state) {
    engine::Screen::SetSize(720, (i++ & 1) ? 1280 : 1281);
    benchmark::DoNotOptimize(oak::BuildUpManager::CreateGameBackgroundTexture().id());
  }
  engine::Screen::Reset();
}
BENCHMARK(BM_PlayPressNew)->Unit(benchmark::kMillisecond);

void BM_CityPictures(benchmark::State& state) {
  engine::Log::SetEchoLevel(engine::LogType::Error);
  std::shared_ptr<oak::EpisodeBundle> bundle = oak::EpisodeBundleStore::LoadBuiltIn("ep-001");
  if (!bundle) {
    state.SkipWithError("no built-in bundle ep-001");
    return;
  }
  std::vector<const nlohmann::json*> pictures;
  const nlohmann::json& city = bundle->city;
  for (const char* key : {"ground", "removeImage", "blueprint"})
    if (city.contains(key)) pictures.push_back(&city[key]);
  for (const nlohmann::json& o : city["objects"]) {
    if (o.contains("base")) pictures.push_back(&o["base"]);
    if (o.contains("variants"))
      for (const nlohmann::json& v : o["variants"]) pictures.push_back(&v);
  }
  engine::SpriteAtlas& atlas = engine::SpriteAtlas::Instance();
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (size_t i = 0; i < pictures.size(); ++i) {
      const std::string name = "bench/" + std::to_string(round) + "/" + std::to_string(i);
      oak::CityArt::Build(name, *pictures[i]);
      benchmark::DoNotOptimize(atlas.Resolve(name));
    }
    state.PauseTiming();
    atlas.ClearRunTime();
    engine::TextureStore::DestroyOwnedBy(engine::TextureOwner::RunTime);
    state.ResumeTiming();
  }
  state.counters["pictures"] = static_cast<double>(pictures.size());
}
BENCHMARK(BM_CityPictures)->Unit(benchmark::kMillisecond);

void BM_IdleLobbyFrame(benchmark::State& state) {
  Lobby lobby;
  if (!lobby.Usable(state)) return;
  for (auto _ : state) lobby.engine->Step(engine::Engine::kFixedStep);
}
BENCHMARK(BM_IdleLobbyFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

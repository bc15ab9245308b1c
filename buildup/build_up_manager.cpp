#include "buildup/build_up_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/episode_bundle.h"

namespace oak {

engine::Texture2D BuildUpManager::textureGameBG;

namespace {
struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] { BuildUpManager::textureGameBG = engine::Texture2D(); });
  }
};
const ResetHook kResetHook;
}  // namespace

engine::Task<> BuildUpManager::ReloadEpisodeBundle(int episodeNo) {
  if (EpisodeBundles::LoadBuiltIn(episodeNo))
    LoadEpisodeDataFromAssetBundle(episodeNo, EpisodeBundles::cachedAssetbundle);
  co_return;
}

void BuildUpManager::LoadEpisodeDataFromAssetBundle(int episodeNo, const std::string& bundle) {
  engine::Log::Info("[BuildUp] episode " + std::to_string(episodeNo) + " (" + bundle + "): no city is built yet");
}

int BuildUpManager::GetSavedBuildIndex(int, int) { return 0; }

}  // namespace oak

// Episode bundles from the built-in store, the episode pictures, and the blurred city picture
// the next level shows as its background.
#include <SDL.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "buildup/build_up_manager.h"
#include "buildup/city_art.h"
#include "data/server_data_table.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/blur.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "shell/popup_manager.h"
#include "shell/utils.h"

namespace oak {

std::string BuildUpManager::GetEpisodeBundleName(int episode) {
  ServerDataTable* t = ServerDataTable::Existing();
  const PacketDataSpecEpisode* row = t ? t->GetEpisode(episode) : nullptr;
  return "ep-" + GetEpisodeFormatStringName(row ? row->episode_bundle_id : episode);
}

std::string BuildUpManager::GetTitleImageFileName(int episode) {
  return "ep_" + GetEpisodeFormatStringName(episode) + "_title.png";
}
std::string BuildUpManager::GetClientImageFileName(int episode) {
  return "ep_" + GetEpisodeFormatStringName(episode) + "_client.png";
}
std::string BuildUpManager::GetClientImageFileName1(int episode) {
  return "ep_" + GetEpisodeFormatStringName(episode) + "_client_1.png";
}
std::string BuildUpManager::GetClientImageFileName2(int episode) {
  return "ep_" + GetEpisodeFormatStringName(episode) + "_client_2.png";
}

void BuildUpManager::UnloadCachedBundle() { cachedAssetbundle.reset(); }

void BuildUpManager::ReloadEpisodeBundle(int episode) {
  Utils::CrashReportLog("ReloadEpisodeBundle : " + std::to_string(episode));
  // Every city this build carries is in the game's own files; a later one would come from the
  // content server, which this build does not have.
  std::shared_ptr<EpisodeBundle> bundle = EpisodeBundleStore::LoadBuiltIn(GetEpisodeBundleName(episode));
  if (!bundle) {
    Utils::CrashReportLog("episodeNo (bundle null) = " + std::to_string(episode) + ", Lobby");
    return;
  }
  UnloadCachedBundle();
  cachedAssetbundle = bundle;
  LoadEpisodeDataFromAssetBundle(episode, bundle);
}

std::string BuildUpManager::LoadEpisodeImage(int episode, int type) {
  const char* key = type == 0 ? "title" : type == 1 ? "client" : nullptr;
  // The extra client pictures of built-in episodes have no built-in form.
  if (!key || episode > ServerDataTable::MAX_LOCAL_EPISODE) return {};
  const std::string bundleName = GetEpisodeBundleName(episode);
  std::shared_ptr<EpisodeBundle> bundle = cachedAssetbundle && cachedAssetbundle->name == bundleName
                                              ? cachedAssetbundle
                                              : EpisodeBundleStore::LoadBuiltIn(bundleName);
  if (!bundle) return {};
  auto it = bundle->city.find(key);
  if (it == bundle->city.end() || !it->is_object()) return {};
  const std::string name = type == 0 ? GetTitleImageFileName(episode) : GetClientImageFileName(episode);
  return CityArt::Build(name, *it) ? name : std::string();
}

engine::Texture2D BuildUpManager::CreateGameBackgroundTexture() {
  BuildUpManager* m = Existing();
  EpisodePrefab* city = m ? m->episodePrefab.Get() : nullptr;
  if (!city) {
    Utils::CrashReportLog("episodePrefab is null : " + std::to_string(EpisodeNo));
    return textureGameBG;
  }
  const int width = city->GetHalfWidthByDataType();
  const int sw = std::max(1, engine::Screen::width()), sh = std::max(1, engine::Screen::height());
  const int height = static_cast<int>(static_cast<double>(width) / sw * sh);
  if (width <= 0 || height <= 0) return textureGameBG;

  // The lobby as it stands, without the popups over it (the start popup is open now).
  engine::Canvas* popups = nullptr;
  if (PopupManager* pm = PopupManager::Existing()) popups = pm->popupCanvas.Get();
  const bool popupsOn = popups && popups->enabled();
  if (popupsOn) popups->SetEnabled(false);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  const bool ok = surface && engine::RenderSystem::RenderToSurface(surface);
  if (popupsOn) popups->SetEnabled(true);
  if (!ok) {
    if (surface) SDL_FreeSurface(surface);
    Utils::CrashReportLog("textureGameBG is null : " + std::to_string(width) + "/" + std::to_string(height));
    return textureGameBG;
  }
  engine::Texture2D shot(width, height, engine::TextureFormat::RGB24);
  std::vector<engine::Color32> pixels(static_cast<size_t>(width) * height);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (int y = 0; y < height; ++y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
      // Texture rows run bottom first.
      pixels[static_cast<size_t>(height - 1 - y) * width + x] = {p[0], p[1], p[2], 255};
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  shot.SetPixels32(pixels);
  shot.Apply();
  engine::Texture2D blurred(width, height, engine::TextureFormat::RGB24);
  if (!engine::Blur::Apply(shot.id(), blurred.id(), 5, 2)) {
    blurred.Destroy();
    blurred = shot;
  } else {
    shot.Destroy();
  }
  blurred.Apply();
  if (textureGameBG && !(textureGameBG == blurred)) textureGameBG.Destroy();
  textureGameBG = blurred;
  return textureGameBG;
}

}  // namespace oak

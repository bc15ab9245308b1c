#pragma once
// What the level scene uses of the city build-up: the blurred city picture the lobby renders
// before a level is entered, shown as the level's background. Without a city (a level started
// straight from the command line, or a test) it is none and the level shows its plain colour.
#include <string>

#include "engine/render/texture_2d.h"
#include "engine/task/task.h"

namespace oak {

class BuildUpManager {
 public:
  // The level background; none until the lobby has made it. Engine resets clear it.
  static engine::Texture2D textureGameBG;
  // Drops the city's cached asset bundle when the lobby is left for a level; nothing is cached
  // until the city loads its bundles.
  static void UnloadCachedBundle() {}

  // What the lobby asks of the city at each show. Until the city's own code is here the bundle
  // is loaded and nothing is built: the lobby keeps its stand-in village.
  // Loads the episode's bundle (built-in for the first episodes), then builds its city.
  static engine::Task<> ReloadEpisodeBundle(int episodeNo);
  // Builds the episode's city from a loaded bundle.
  static void LoadEpisodeDataFromAssetBundle(int episodeNo, const std::string& bundle);
  // The saved variant of one city object: 0 not built, 1 to 3 a variant.
  static int GetSavedBuildIndex(int episode, int objectIndex);
};

}  // namespace oak

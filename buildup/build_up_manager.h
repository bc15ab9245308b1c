#pragma once
// What the level scene uses of the city build-up: the blurred city picture the lobby renders
// before a level is entered, shown as the level's background. Without a city (a level started
// straight from the command line, or a test) it is none and the level shows its plain colour.
#include "engine/render/texture_2d.h"

namespace oak {

class BuildUpManager {
 public:
  // The level background; none until the lobby has made it. Engine resets clear it.
  static engine::Texture2D textureGameBG;
  // Drops the city's cached asset bundle when the lobby is left for a level; nothing is cached
  // until the city loads its bundles.
  static void UnloadCachedBundle() {}
};

}  // namespace oak

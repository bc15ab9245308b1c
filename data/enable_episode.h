#pragma once
// First episode in which each piece, block and goal kind may appear. Nothing in the game asks
// them yet; they are kept for the level editor's palettes.
#include "data/game_enums.h"

namespace oak {

struct EnableEpisodeBlockType {
  // Every block type is allowed in every episode.
  static bool IsEnable(IBlockType, int) { return true; }
  // The listed entry, -1 for the types that are not listed.
  static int FirstEpisode(IBlockType t);
};

struct EnableEpisodeChip {
  static bool IsEnable(ChipType t, int episodeNo);
};

struct EnableEpisodeCollect {
  static bool IsEnable(CollectBlockType t, int episodeNo);
};

}  // namespace oak

/*
 * Answers which blocks, chips and goals are listed, purely from enum values and ranges, with no
 * stored state. The order of the enums is therefore part of the logic.
 */
#include "data/enable_episode.h"

namespace oak {

int EnableEpisodeBlockType::FirstEpisode(IBlockType t) {
  int v = static_cast<int>(t);
  if (v < 0 || v >= kBlockTypeCount) return -1;
  if (t == IBlockType::DiggingBlock || t == IBlockType::GreenSlimeChild || t == IBlockType::DiggingBlank) return -1;
  // Relies on the treasure kinds standing together in the enum; a value inserted between these two
  // would also get 45001.
  if (v >= static_cast<int>(IBlockType::Digging_HP1_Treasure_G1) &&
      v <= static_cast<int>(IBlockType::Digging_HP3_Treasure_G3)) {
    return 45001;
  }
  return 0;
}

bool EnableEpisodeChip::IsEnable(ChipType t, int episodeNo) {
  int v = static_cast<int>(t);
  bool listed = v >= 0 && v < kChipTypeCount && t != ChipType::Empty;
  return listed && episodeNo >= 0;
}

bool EnableEpisodeCollect::IsEnable(CollectBlockType t, int episodeNo) {
  int v = static_cast<int>(t);
  bool listed =
      v >= static_cast<int>(CollectBlockType::Null) && v <= static_cast<int>(CollectBlockType::NumberChocolate);
  return listed && episodeNo >= 0;
}

}  // namespace oak

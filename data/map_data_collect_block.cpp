/*
 * Finds a goal token's block type through the common token conversions and writes a goal back as
 * token:count.
 */
#include "data/map_data_collect_block.h"

#include "data/level_tokens.h"

namespace oak {

CollectBlockType MapDataCollectBlock::GetCollectBlockTypeFromString(std::string_view token) {
  return oak::GetCollectBlockTypeFromString(token);
}

std::string MapDataCollectBlock::GetJsonFormat() const { return blockType + ":" + std::to_string(count); }

}  // namespace oak

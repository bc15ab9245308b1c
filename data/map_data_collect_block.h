#pragma once
// One collect goal of a level: a goal token and its count. An empty token is no goal.
#include <string>
#include <string_view>

#include "data/game_enums.h"

namespace oak {

struct MapDataCollectBlock {
  std::string blockType;
  int count = 0;

  MapDataCollectBlock() = default;
  MapDataCollectBlock(std::string token, int n) : blockType(std::move(token)), count(n) {}

  CollectBlockType GetCollectBlockType() const { return GetCollectBlockTypeFromString(blockType); }
  static CollectBlockType GetCollectBlockTypeFromString(std::string_view token);
  // "token:count".
  std::string GetJsonFormat() const;
  bool IsGoal() const { return !blockType.empty(); }

  bool operator==(const MapDataCollectBlock&) const = default;
};

}  // namespace oak

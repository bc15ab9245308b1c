#pragma once
// A generator's fixed drop sequence: the first seven pieces it makes.
#include <array>
#include <string>

#include "data/map_data_drop_block.h"
#include "data/map_limits.h"

namespace oak {

struct MapDataGeneratorDrop {
  std::array<MapDataDropBlock, kMaxDropList> dropBlocks{};
  int generatorParseX = 0;
  int generatorParseY = 0;

  MapDataGeneratorDrop() = default;
  MapDataGeneratorDrop(int x, int y) : generatorParseX(x), generatorParseY(y) {}

  bool IsAllRandomValue() const;
  // "xy=" and the seven entry tokens joined by ":" (a random entry is "0").
  std::string GetJsonFormat() const;

  bool operator==(const MapDataGeneratorDrop&) const = default;
};

}  // namespace oak

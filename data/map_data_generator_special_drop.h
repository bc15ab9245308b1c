#pragma once
// A generator's special-drop table: entry i stands for the i-th special-drop name and carries
// the weight with which the generator makes that piece.
#include <array>
#include <string>

#include "data/map_data_drop_block.h"
#include "data/map_limits.h"

namespace oak {

struct MapDataGeneratorSpecialDrop {
  std::array<MapDataDropProbBlock, kMaxDropProbList> dropBlocks{};
  int generatorParseX = 0;
  int generatorParseY = 0;
  int totalProb = 0;  // filled by the board when it is built

  MapDataGeneratorSpecialDrop() = default;
  MapDataGeneratorSpecialDrop(int x, int y) : generatorParseX(x), generatorParseY(y) {}

  bool HasWeightedEntry() const;
  // "GS|xy=" and "name-weight" of every entry with a weight above 0, joined by ":"; the empty
  // text when no entry has a weight.
  std::string GetJsonFormat() const;

  // The build-time total is not part of the level.
  bool operator==(const MapDataGeneratorSpecialDrop& o) const {
    return dropBlocks == o.dropBlocks && generatorParseX == o.generatorParseX && generatorParseY == o.generatorParseY;
  }
};

}  // namespace oak

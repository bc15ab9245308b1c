#pragma once
// Entries of a generator's drop sequence and of its special-drop table.
#include <string_view>

#include "data/game_enums.h"

namespace oak {

// `chipColor` is the colour digit of the token (colour id + 1), 0 for a random colour.
// SimpleChip with colour 0 means "random".
struct MapDataDropBlock {
  int chipColor = 0;
  ChipType chipType = ChipType::SimpleChip;

  MapDataDropBlock() = default;
  MapDataDropBlock(ChipType type, int color) : chipColor(color), chipType(type) {}
  // The text is not read: the entry stays random.
  explicit MapDataDropBlock(std::string_view /*text*/) {}

  bool IsRandom() const { return chipType == ChipType::SimpleChip && chipColor == 0; }
  bool operator==(const MapDataDropBlock&) const = default;
};

struct MapDataDropProbBlock : MapDataDropBlock {
  int prob = 0;

  MapDataDropProbBlock() = default;
  MapDataDropProbBlock(ChipType type, int color, int weight) : MapDataDropBlock(type, color), prob(weight) {}

  bool operator==(const MapDataDropProbBlock&) const = default;
};

}  // namespace oak

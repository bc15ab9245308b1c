/*
 * Tells whether a fixed drop sequence holds only random entries, and writes the sequence as text.
 */
#include "data/map_data_generator_drop.h"

#include "data/level_tokens.h"

namespace oak {

bool MapDataGeneratorDrop::IsAllRandomValue() const {
  for (const auto& e : dropBlocks) {
    if (!e.IsRandom()) return false;
  }
  return true;
}

std::string MapDataGeneratorDrop::GetJsonFormat() const {
  // The two coordinates have no separator, so each must be one digit: x 3, y 8 begins "38=".
  std::string out = std::to_string(generatorParseX) + std::to_string(generatorParseY) + "=";
  for (size_t i = 0; i < dropBlocks.size(); ++i) {
    if (i > 0) out += ':';
    const auto& e = dropBlocks[i];
    out += e.IsRandom() ? std::string("0") : GetChipJsonFormat(e.chipType, e.chipColor);
  }
  return out;
}

}  // namespace oak

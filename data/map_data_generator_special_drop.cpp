#include "data/map_data_generator_special_drop.h"

#include "data/special_drop_names.h"

namespace oak {

bool MapDataGeneratorSpecialDrop::HasWeightedEntry() const {
  for (const auto& e : dropBlocks) {
    if (e.prob > 0) return true;
  }
  return false;
}

std::string MapDataGeneratorSpecialDrop::GetJsonFormat() const {
  if (!HasWeightedEntry()) return "";
  std::string out = "GS|" + std::to_string(generatorParseX) + std::to_string(generatorParseY) + "=";
  bool first = true;
  for (size_t i = 0; i < dropBlocks.size(); ++i) {
    if (dropBlocks[i].prob <= 0) continue;
    if (!first) out += ':';
    first = false;
    // Entry i is written under its own name: "N0L" has no piece kind, so writing the entry's
    // piece token would give "0", which no reader can place back.
    out += kSpecialDropNames[i];
    out += '-';
    out += std::to_string(dropBlocks[i].prob);
  }
  return out;
}

}  // namespace oak

#pragma once
// One line of an episode's dialog, with the text per language.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace oak {

struct PacketDataSpecDialog {
  int id = 0;
  int episode = 0;
  int object_idx = 0;
  int sequence = 0;
  std::string talker, expression, position, sound;
  std::string ko, en, ja, de, es, it, pt, fr;

  // The line in the device language with the name placeholders filled from the episode stored
  // under `episodeNo` (only the character names when there is none).
  std::string GetLocalizedText(int episodeNo) const;

  bool operator==(const PacketDataSpecDialog&) const = default;
};

bool FromJson(const nlohmann::json& j, PacketDataSpecDialog& out);
nlohmann::ordered_json ToJson(const PacketDataSpecDialog& r);

}  // namespace oak

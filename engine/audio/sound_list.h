#pragma once
// The sound asset list (assets/sounds/sounds.json): which group each clip belongs to (caps use
// the group) and which clips make each named music connection.
//
//   {
//     "groups":      { "combo": ["MG_ingame_sfx_combo_01", "MG_ingame_sfx_combo_02"] },
//     "connections": { "BGM": "tb_ingame_bgm", "Lobby_1": ["lobby_a", "lobby_b"] }
//   }
//
// A clip listed in two groups stays in the first. Unknown members are ignored; a malformed file
// gives empty tables and a log line.
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct SoundList {
  std::unordered_map<std::string, std::string> groupOf;  // clip -> group
  std::unordered_map<std::string, std::vector<std::string>> connections;

  // From JSON text; false (tables left empty) on malformed input. `what` names it in log lines.
  bool Parse(const std::string& text, const std::string& what);
  // From a file; a missing file is not an error (no groups, no connections).
  bool Load(const std::string& path);
};

}  // namespace engine

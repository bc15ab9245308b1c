#pragma once
// Frame rates the game asks for (FPS while something moves, LOW_FPS when it rests, both 60 in
// this build) and the app's version record, read once at boot from the built-in
// "config.json.android".
#include <optional>
#include <string>
#include <string_view>

#include "data/run_state.h"

namespace oak {

struct ConfigJson {
  std::string AppContentVersion = "1.0.0";  // "major.minor" after loading
  std::string AppVersion = "1.0.0";         // "major.minor.patch"
  int AppVersionCode = 0;                   // major x 100000
  int AppVersionNumber = 100000;            // major x 100000 + minor x 100 + patch
};

struct GlobalSetting {
  static inline int FPS = 60;
  static inline int LOW_FPS = 60;
  // This run's version record.
  static ConfigJson& Config() { return RunState::Of<ConfigJson>(); }

  // Reads "config.json.android" among the built-in resources into Config(); a missing or
  // unreadable file keeps the defaults ("1.0.0", 100000) with a log line.
  static void LoadConfigData();
  // The record of one config text; none when it is not a JSON object with a version of three
  // whole numbers.
  static std::optional<ConfigJson> ParseConfig(std::string_view text);
};

}  // namespace oak

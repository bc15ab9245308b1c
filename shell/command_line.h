#pragma once
// The program's command line. Parsing never exits the process; main decides what to do.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace oak {

struct CommandLine {
  bool headless = false;          // forced by --headless, else chosen by the display
  std::optional<int> frames;      // stop after N frames
  std::optional<double> seconds;  // stop after S seconds of game frames
  std::string dataDir;            // empty: the default data folder
  std::optional<uint64_t> seed;
  std::string screenshot;    // PNG written after the last frame
  std::optional<int> level;  // start straight into this built-in level (debug start)
  std::string popup;         // start in the popup demo scene with this popup open
  std::string offer;         // an offer switched on in the lobby (debug start)
  std::string server;        // game-server base address over the settings file's; empty: none
  // --level-file GID=FILE: level GID plays FILE's board this run (tests and scripted runs).
  std::vector<std::pair<int, std::string>> levelFiles;
  std::string language;  // en, fr, de or es over the stored setting for this run; empty: the stored one
  bool help = false;
  bool version = false;
  std::string error;  // non-empty when the line could not be parsed
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineUsage();

}  // namespace oak

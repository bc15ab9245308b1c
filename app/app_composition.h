#pragma once
// How the program is put together: every service, hook, template and stand-in the game declares
// is installed here. main() calls it, and the tests that start "the app" call it too, so a hook
// that nothing in the program installs fails a test instead of passing on a test's own stand-in.
#include <string>

#include "shell/command_line.h"

namespace engine {
class Engine;
}

namespace oak::app {

struct Options {
  bool headless = true;  // no window: purchases are confirmed by the stand-in store
  bool editor = false;   // the level editor instead of the boot
};

// Before the engine exists: the settings files of the data folder, the stored language and the
// sound clips. The data folder must be set (and the preference stores open) first.
void InstallBeforeEngine(const CommandLine& cl);

// With the engine made: input, scenes, store, ads, servers, online services and analytics.
// False (with the reason on stderr) when the command line asks for something that does not exist.
bool InstallServices(engine::Engine& eng, const CommandLine& cl, const Options& options);

// Loads the first scene the command line asks for (boot, level, popup viewer or editor).
void LoadFirstScene(engine::Engine& eng, const CommandLine& cl, const Options& options);

}  // namespace oak::app

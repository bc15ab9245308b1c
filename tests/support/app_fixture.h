#pragma once
// The app as main() puts it together, on the test engine: every service, hook and stand-in the
// program installs, and nothing a test installs of its own.
#include "app/app_composition.h"
#include "tests/support/engine_fixture.h"

namespace oaktest {

class AppTest : public EngineTest {
 protected:
  // Composes the app with these arguments (headless unless told) and loads its first scene.
  void StartApp(const std::vector<std::string>& args = {"--headless"}, bool headless = true, bool editor = false);
  // The program's next start over the same data folder and stores: the running app is
  // dropped (its engine, the level caches), a new engine made, and the app started again.
  void RestartApp(const std::vector<std::string>& args = {"--headless"}, bool headless = true, bool editor = false);
  // A new install in the same process: the running app and its engine dropped, the platform
  // clean (empty stores, a new data folder), a new engine reset as a test's is, the app started.
  void ReinstallApp(const std::vector<std::string>& args = {"--headless"}, bool headless = true, bool editor = false);
  oak::CommandLine commandLine;
};

}  // namespace oaktest

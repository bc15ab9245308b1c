/*
 * Puts the app together on the test engine, either for the first time or again within one test.
 * Both ways of starting again drop the old engine and the level data held in statics, make and
 * reset a new engine, then go through the same start; only a reinstall renews the platform as
 * well.
 */
#include "tests/support/app_fixture.h"

#include "data/map_data.h"
#include "engine/core/screen.h"

namespace oaktest {

void AppTest::StartApp(const std::vector<std::string>& args, bool headless, bool editor) {
  commandLine = oak::ParseCommandLine(args);
  // A failed ASSERT leaves only this function, so the caller's next lines still run.
  ASSERT_TRUE(commandLine.error.empty()) << commandLine.error;
  const oak::app::Options options{headless, editor};
  oak::app::InstallBeforeEngine(commandLine);
  ASSERT_TRUE(oak::app::InstallServices(eng(), commandLine, options));
  oak::app::LoadFirstScene(eng(), commandLine, options);
}

void AppTest::RestartApp(const std::vector<std::string>& args, bool headless, bool editor) {
  engine_.reset();
  oak::MapData::main.reset();
  oak::MapData::ClearCaches();
  engine::Screen::Reset();
  engine_ = std::make_unique<engine::Engine>();
  engine_->Reset();
  StartApp(args, headless, editor);
}

void AppTest::ReinstallApp(const std::vector<std::string>& args, bool headless, bool editor) {
  engine_.reset();
  oak::MapData::main.reset();
  oak::MapData::ClearCaches();
  ResetPlatform();
  engine_ = std::make_unique<engine::Engine>();
  engine_->Reset();
  StartApp(args, headless, editor);
}

}  // namespace oaktest

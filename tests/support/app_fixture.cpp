#include "tests/support/app_fixture.h"

namespace oaktest {

void AppTest::StartApp(const std::vector<std::string>& args, bool headless, bool editor) {
  commandLine = oak::ParseCommandLine(args);
  ASSERT_TRUE(commandLine.error.empty()) << commandLine.error;
  const oak::app::Options options{headless, editor};
  oak::app::InstallBeforeEngine(commandLine);
  ASSERT_TRUE(oak::app::InstallServices(eng(), commandLine, options));
  oak::app::LoadFirstScene(eng(), commandLine, options);
}

}  // namespace oaktest

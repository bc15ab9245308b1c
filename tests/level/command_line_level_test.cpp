// The debug start option: `--level GID` takes a level number of 1 or more and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_line.h"

namespace {

// Runs each argument list through ParseCommandLine and checks level and error together, which
// keeps an absent option (no level, no error) distinct from a rejected value (no level, an error).
TEST(CommandLineLevel, AcceptsOnlyLevelNumbersFromOne) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> level;
    bool error;
  };
  // A leading "--" must not hide the option after it, and 99999999999 exceeds a 32-bit int, so it
  // has to be reported, not wrapped.
  const Case cases[] = {
      {{"--level", "1"}, 1, false},
      {{"--level", "14", "--headless"}, 14, false},
      {{"--", "--level", "3"}, 3, false},
      {{"--headless"}, std::nullopt, false},
      {{"--level", "0"}, std::nullopt, true},
      {{"--level", "-3"}, std::nullopt, true},
      {{"--level", "1x"}, std::nullopt, true},
      {{"--level", ""}, std::nullopt, true},
      {{"--level", "99999999999"}, std::nullopt, true},
      {{"--level"}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    oak::CommandLine cl = oak::ParseCommandLine(c.args);
    // The size check guards args[1]; both one-argument rows are therefore labelled "(none)".
    std::string what = c.args.size() > 1 ? c.args[0] + " " + c.args[1] : "(none)";
    EXPECT_EQ(cl.level, c.level) << what;
    // Only the presence of an error text is compared, so its wording can change freely.
    EXPECT_EQ(!cl.error.empty(), c.error) << what << ": " << cl.error;
  }
  EXPECT_NE(oak::CommandLineUsage().find("--level GID"), std::string::npos);
}

}  // namespace

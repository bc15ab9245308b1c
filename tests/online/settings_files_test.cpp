// The data folder's settings files when something else stands in their place: a FIFO, a folder,
// a link to nothing, a link loop, a device or a file past the reader's cap is skipped at once
// with a line that says what was found, and the settings stay at their defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "analytics/analytics_settings.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/json_record.h"
#include "online/server_settings.h"
#include "shell/app_service_settings.h"
#include "shop/ad_settings.h"
#include "tests/support/child_process.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/log_capture.h"

namespace {

namespace fs = std::filesystem;

struct SettingsFile {
  const char* file;
  const char* good;                    // a file that sets one value
  std::function<void()> load;          // loads and installs it
  std::function<std::string()> value;  // the value the good file sets
};

class SettingsFilesTest : public oaktest::EngineTest {};

TEST_F(SettingsFilesTest, WhatIsNotARegularFileIsSkippedWithALineSayingWhat) {
  const SettingsFile files[] = {
      {oak::ServerSettings::kFileName, R"({"game_server":"https://game.example.com/oaken_field/"})",
       [] { oak::ServerSettings::LoadAndInstall(); }, [] { return oak::ServerSettings::Current().game_server; }},
      {oak::AppServiceSettings::kFileName, R"({"support_portal":"https://help.example.com/portals/finder"})",
       [] { oak::AppServiceSettings::LoadAndInstall(); },
       [] { return oak::AppServiceSettings::Current().support_portal; }},
      {"server_settings.json", R"({"analytics_server":"https://analytics.example.com/"})",
       [] { oak::AnalyticsSettings::LoadAndInstall(); },
       [] { return oak::AnalyticsSettings::Current().analytics_server; }},
      {oak::AdSettings::kFileName, R"({"interstitial_ad_unit_id":"0123456789abcdef"})",
       [] { oak::AdSettings::LoadAndInstall(); }, [] { return oak::AdSettings::Current().interstitial_ad_unit_id; }},
  };
  struct Kind {
    const char* name;
    const char* logged;  // what the line says was found
    std::function<void(const std::string& path)> make;
  };
  const Kind kinds[] = {
      {"a FIFO", "a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a folder", "a folder", [](const std::string& p) { fs::create_directory(p); }},
      {"a link to nothing", "a link to nothing", [](const std::string& p) { fs::create_symlink(p + ".gone", p); }},
      {"a link loop", "a link loop", [](const std::string& p) { fs::create_symlink(p, p); }},
      {"a device", "a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"a file past the cap", "larger than",
       [](const std::string& p) {
         ASSERT_TRUE(engine::Files::WriteText(p, "{"));
         ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(engine::jsonrec::kMaxTextBytes + 1)), 0);
       }},
  };
  for (const SettingsFile& f : files) {
    SCOPED_TRACE(f.file);
    const std::string path = engine::DataFolder::PathOf(f.file);
    ASSERT_TRUE(engine::Files::WriteText(path, f.good));
    f.load();
    ASSERT_NE(f.value(), "") << "a regular file is read";
    for (const Kind& k : kinds) {
      SCOPED_TRACE(k.name);
      fs::remove_all(path);
      k.make(path);
      oaktest::LogCapture log;
      // In a child with a time limit: a FIFO or a device must not hold the start.
      auto skipped = oaktest::RunInChild(
          [&] {
            f.load();
            return f.value().empty();
          },
          5);
      EXPECT_EQ(skipped, std::optional<bool>(true)) << "the defaults, at once";
      f.load();
      EXPECT_EQ(f.value(), "");
      const std::string line = std::string(f.file) + "\" skipped (" + k.logged;
      EXPECT_GE(log.Warnings(line), 1) << "no line saying " << k.logged;
      EXPECT_TRUE(fs::symlink_status(path).type() != fs::file_type::not_found) << "left in place";
    }
    fs::remove_all(path);
  }
}

}  // namespace

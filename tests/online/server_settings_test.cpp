// Where the server addresses come from: the data folder's settings file and --server.
#include "online/server_settings.h"

#include <gtest/gtest.h>

#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "online/network_manager.h"
#include "shell/command_line.h"
#include "tests/support/engine_fixture.h"

namespace {

using oak::ServerSettings;

class ServerSettingsTest : public oaktest::EngineTest {
 protected:
  // Call this before LoadAndInstall, which is what reads the file. A failed ASSERT leaves this
  // helper alone, so the calling test records the failure and runs on.
  void WriteSettings(const std::string& text) {
    ASSERT_TRUE(engine::Files::WriteText(engine::DataFolder::PathOf(ServerSettings::kFileName), text));
  }
};

TEST_F(ServerSettingsTest, NoFileAndNoOptionMeanNoServer) {
  ServerSettings::LoadAndInstall();
  EXPECT_EQ(oak::NetworkManager::URL(), "");
  EXPECT_EQ(oak::NetworkManager::MapToolURL(), "");
}

TEST_F(ServerSettingsTest, TheFileSetsTheAddressesAndTheOptionTheGameServerOverIt) {
  WriteSettings(R"({"game_server":"https://game.example.com/oaken_field/","cross_promotion":"https://x.example.com",)"
                R"("store_page":"https://store.example.com/store/apps/details?id=","auth_enable_server":"yes"})");
  ServerSettings::LoadAndInstall();
  EXPECT_EQ(oak::NetworkManager::URL(), "https://game.example.com/oaken_field/");
  // The file has no address of its own for the map tool: both getters return the one game_server.
  EXPECT_EQ(oak::NetworkManager::MapToolURL(), "https://game.example.com/oaken_field/");
  EXPECT_EQ(ServerSettings::Current().cross_promotion, "https://x.example.com");
  // "yes" is a text where a bool is wanted. The default is true, so the value alone would look the
  // same had "yes" been accepted, and the log line checked next tells the two apart.
  EXPECT_TRUE(ServerSettings::Current().auth_enable_server) << "a bad member keeps its default";
  EXPECT_TRUE(LogContains("auth_enable_server"));

  oak::CommandLine cl = oak::ParseCommandLine({"--server", "http://127.0.0.1:8080/oaken_field/", "--headless"});
  ASSERT_EQ(cl.error, "");
  // Parsing installs nothing; the address takes effect when it is passed in here. The file is
  // still in place, so cross_promotion keeps its value while game_server gives way.
  ServerSettings::LoadAndInstall(cl.server);
  EXPECT_EQ(oak::NetworkManager::URL(), "http://127.0.0.1:8080/oaken_field/");
  EXPECT_EQ(ServerSettings::Current().cross_promotion, "https://x.example.com") << "the rest still from the file";

  // A missing value and an empty one are both errors, so --server cannot be used to blank the
  // address.
  EXPECT_NE(oak::ParseCommandLine({"--server"}).error, "");
  EXPECT_NE(oak::ParseCommandLine({"--server", ""}).error, "");
}

TEST_F(ServerSettingsTest, AnUnreadableFileSetsNothing) {
  // The text contains a usable address but is no JSON, and nothing is picked out of it.
  WriteSettings("game_server=https://game.example.com");
  ServerSettings::LoadAndInstall();
  EXPECT_EQ(oak::NetworkManager::URL(), "");
  EXPECT_TRUE(LogContains("not a JSON object"));
}

}  // namespace

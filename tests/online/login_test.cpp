// The social-network login with the SDK stand-in: every outcome of a login, logout, and the token
// every game-server request carries.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "analytics/app_event_manager.h"
#include "data/recording_player_data_hooks.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/sdk/social_network.h"
#include "online/facebook_manager.h"
#include "online/net_request_resume.h"
#include "tests/online/online_fixture.h"

namespace {

using engine::LocalSocialNetwork;
using oak::FacebookLoginFromWhere;
using oak::FacebookManager;
using oaktest::OnlineTest;

class LoginTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    hooks = oak::RecordingPlayerDataHooks::Install();
    sdk = std::make_shared<LocalSocialNetwork>();
    engine::SocialNetwork::Install(sdk);
    FacebookManager::hideLoading = [this] { ++hidden; };
    FacebookManager::Instance();  // made at start-up: it initialises the SDK
    RunFrames(2);                 // which completes a frame later
  }
  FacebookManager& FB() { return *FacebookManager::Instance(); }
  // Reads the log file afresh on each call. A missing file counts as empty text and gives an empty
  // list, while a line that is not JSON makes parse throw and fails the test.
  std::vector<nlohmann::json> CallLog() {
    std::vector<nlohmann::json> out;
    auto text = engine::Files::ReadText(engine::DataFolder::PathOf(LocalSocialNetwork::kCallLogFile));
    std::stringstream in(text.value_or(""));
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  std::string SentToken() {
    const std::string path = Game(oak::NetRequestResume::kPath);
    size_t before = server->RequestsTo(path).size();
    oak::NetRequestResume::Request();
    WaitFor([&] { return server->RequestsTo(path).size() > before; });
    auto seen = server->RequestsTo(path);
    return seen.empty() ? "<none>" : seen.back().Param("access_token");
  }
  std::shared_ptr<oak::RecordingPlayerDataHooks> hooks;
  std::shared_ptr<LocalSocialNetwork> sdk;
  int hidden = 0;
};

TEST_F(LoginTest, EveryOutcomeEndsWithTheIndicatorHidden) {
  struct Case {
    const char* name;
    LocalSocialNetwork::Outcome outcome;
    bool loggedIn;
    bool errorPopup;
  };
  // An error inside the JSON reply shows the popup, but the SDK's own error text does not. Success
  // must stay the last row: the checks after the loop dereference the token that it leaves behind.
  const Case cases[] = {
      {"SDK error text", {"network down", "", false, false}, false, false},
      {"error member", {"", R"({"error":"denied"})", false, false}, false, true},
      {"error_code member", {"", R"({"error_code":190})", false, false}, false, true},
      {"cancelled and error: the error wins", {"", R"({"cancelled":true,"error":"x"})", true, false}, false, true},
      {"cancelled", {"", "", true, false}, false, false},
      {"success", {}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Logging out and clearing the counters keeps one row's login, calls or hidden count from
    // satisfying the next row's checks.
    FB().CallFBLogout();
    hooks->calls.clear();
    hidden = 0;
    sdk->ScriptNextLogin(c.outcome);
    FB().CallFBLogin(FacebookLoginFromWhere::Option_Popup);
    EXPECT_EQ(hidden, 0) << "the result arrives later";
    RunFrames(2);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(FB().IsLogin, c.loggedIn);
    EXPECT_EQ(FacebookManager::fbAccessToken.has_value(), c.loggedIn);
    EXPECT_EQ(hooks->Has("popup info Error | Facebook login failed"), c.errorPopup);
    EXPECT_EQ(oak::AppEventManager::m_TempBox.facebookLoginFromWhere, 9);
  }
  EXPECT_EQ(SentToken(), *FacebookManager::fbAccessToken) << "requests carry the token";
  EXPECT_GT(oak::AppEventManager::m_TempBox.startTimeAfterLogin, 0);
}

TEST_F(LoginTest, LogoutAndARestartSendTheEmptyToken) {
  FB().CallFBLogin(FacebookLoginFromWhere::Option_Popup);
  RunFrames(2);
  ASSERT_TRUE(FB().IsLogin);
  EXPECT_NE(SentToken(), "");
  FB().CallFBLogout();
  // No frame runs between the logout and these checks, so the manager must drop its state within
  // the call itself.
  EXPECT_FALSE(FB().IsLogin);
  EXPECT_FALSE(FB().Permission_User_Friends);
  EXPECT_EQ(SentToken(), "");

  // A new run: the SDK may remember the login, the manager does not.
  FB().CallFBLogin(FacebookLoginFromWhere::Option_Popup);
  RunFrames(2);
  ASSERT_TRUE(sdk->IsLoggedIn());
  // The SDK still reports a login here, so a manager that took over the SDK's state when created
  // would fail the IsLogin check below.
  engine::GameObject::Destroy(FB().gameObject());
  RunFrames(1);
  FacebookManager::Instance();
  EXPECT_FALSE(FB().IsLogin);
  EXPECT_EQ(SentToken(), "");
}

TEST_F(LoginTest, TheStandInRecordsItsCallsAsJsonLinesInTheDataFolder) {
  FB().CallFBLogin(FacebookLoginFromWhere::Option_Popup);
  RunFrames(2);
  eng().SendApplicationPause(true);
  eng().SendApplicationPause(false);
  FB().CallFBLogout();
  std::vector<std::string> calls;
  for (const auto& line : CallLog()) {
    calls.push_back(line["call"].get<std::string>());
    EXPECT_TRUE(line.contains("utc_ms"));
  }
  // ActivateApp is expected twice: once after Init, and once for SendApplicationPause(false). Had
  // the pause itself been reported too, there would be a third entry before LogOut.
  const std::vector<std::string> want = {"Init",        "ActivateApp", "LogInWithReadPermissions",
                                         "LoginResult", "ActivateApp", "LogOut"};
  EXPECT_EQ(calls, want) << "a return from a pause reports the activation; the pause itself does not";
}

}  // namespace

// The support desk's gifts in the first lobby: one reward popup at a time, each gift granted
// before its popup shows, a read request per gift, and a notice never granted twice (read on the
// server, or granted here before while its read request got lost).
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "data/player_data_manager.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "engine/ui/event_system.h"
#include "online/game_server.h"
#include "online/net_request_user_cs_reward.h"
#include "online/recording_game_server_transport.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shell/scene_lobby.h"
#include "tests/support/engine_fixture.h"

namespace {

// The popups as the game registers them (the real reward popup), no scenes: the gift task runs on
// the UI manager whatever scene shows.
class LobbyCSGiftsTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::EventSystem::EnsureExists();
    oak::RegisterCommonPopupTemplates();
  }
  void TearDown() override {
    engine::Reachability::Reset();
    EngineTest::TearDown();
  }
  oak::PopupManager* popups() { return oak::PopupManager::Instance(); }
};

TEST_F(LobbyCSGiftsTest, NoticesOpenOneAtATimeAndAreGrantedOnce) {
  auto server = std::make_shared<oak::RecordingGameServerTransport>();
  server->Reply("user/get_user_notice", R"({"error_code":0,"data":{"user_notice":[
      {"nid":5,"uid":1,"message":"Sorry!","item_idx":1,"item_count":100,"is_read":0},
      {"nid":6,"uid":1,"message":"Read","item_idx":1,"item_count":1000,"is_read":1},
      {"nid":7,"uid":1,"message":"Lost read","item_idx":1,"item_count":2000,"is_read":0},
      {"nid":8,"uid":1,"message":"Again","item_idx":1,"item_count":30,"is_read":0}]}})");
  oak::GameServer::SetTransport(server);
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  // Granted in an earlier run whose read request failed.
  ASSERT_TRUE(oak::NetRequestUserCSReward::GrantNotice({7, 1, "Lost read", 1, 2000, 0}));
  oak::NetRequestUserCSReward::Request(&oak::SceneLobby::WaitNetworkUserCSReward);
  oak::PlayerDataManager* player = oak::PlayerDataManager::Instance();
  const int before = player->Coin();

  ASSERT_TRUE(RunUntil([this] { return popups()->CurrentPopupType == oak::PopupType::PopupRewardItems; }, 3));
  EXPECT_EQ(player->Coin(), before + 100) << "granted before the popup shows";
  RunFrames(30);
  EXPECT_EQ(player->Coin(), before + 100) << "the next gift waits for the popup to close";
  popups()->Close();
  ASSERT_TRUE(RunUntil([&] { return player->Coin() == before + 130; }, 3));
  ASSERT_TRUE(RunUntil([this] { return popups()->CurrentPopupType == oak::PopupType::PopupRewardItems; }, 3));
  popups()->Close();
  RunFrames(60);
  EXPECT_EQ(player->Coin(), before + 130);
  EXPECT_EQ(popups()->CurrentPopupType, oak::PopupType::PopupNone);

  std::vector<std::string> read;
  for (const auto& r : server->RequestsTo("user/read_user_notice")) read.push_back(r.Field("nid").value_or("?"));
  // 7: the earlier run's mark, then again now that the server still lists it unread.
  EXPECT_EQ(read, (std::vector<std::string>{"7", "7", "5", "8"}));
  for (int nid : {5, 7, 8}) EXPECT_TRUE(oak::NetRequestUserCSReward::IsHandled(nid)) << nid;
  EXPECT_FALSE(oak::NetRequestUserCSReward::IsHandled(6)) << "a read notice is not granted here";
}

TEST_F(LobbyCSGiftsTest, RepliesWithAnErrorOrNoNoticeGrantNothing) {
  oak::ResPacketUserCSReward withError;
  withError.error_code = 3;
  withError.data.emplace().user_notice.emplace().push_back({1, 0, "", 1, 5, 0});
  oak::ResPacketUserCSReward empty;
  empty.error_code = 0;
  empty.data.emplace().user_notice.emplace();
  const std::optional<oak::ResPacketUserCSReward> replies[] = {std::nullopt, withError, empty};
  const int before = oak::PlayerDataManager::Instance()->Coin();
  for (const auto& reply : replies) {
    oak::SceneLobby::WaitNetworkUserCSReward(reply);
    RunFrames(5);
  }
  EXPECT_FALSE(oak::NetRequestUserCSReward::IsHandled(1));
  EXPECT_EQ(oak::PlayerDataManager::Instance()->Coin(), before);
  EXPECT_EQ(popups()->CurrentPopupType, oak::PopupType::PopupNone);
}

}  // namespace

// The game-server client against a real local server: every endpoint's wire form, reply reading,
// offline pushes, callbacks whose owner is gone, and no server at all.
#include <gtest/gtest.h>

#include "data/game_data_load_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/platform/gzip.h"
#include "engine/platform/http.h"
#include "engine/platform/reachability.h"
#include "online/facebook_manager.h"
#include "online/net_request_ab_test.h"
#include "online/net_request_editor.h"
#include "online/net_request_level_clear_rate_log.h"
#include "online/net_request_load_game_table.h"
#include "online/net_request_resume.h"
#include "online/net_request_user_cs_reward.h"
#include "online/network_manager.h"
#include "online/server_settings.h"
#include "online/web_command.h"
#include "tests/online/online_fixture.h"

namespace {

using oak::NetworkManager;
using oaktest::OnlineTest;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Checks the client's side of the game-server protocol, both what it puts on the wire and what it
// hands back to callers. Commands are built from a packet and a callback, pushed through the
// network manager and answered later while the test pumps the engine, except with no server
// configured, when the answer comes inside the push. The reply tests look at the record or its
// absence, and the later ones at commands that are abandoned, lose their owner or have no address
// to go to. Static settings, player data and reachability shape the requests, so tests set them
// before pushing.
class GameServerTest : public OnlineTest {};

// Compares the form fields as an ordered list, so a field that is added, dropped or moved in any
// packet fails its row.
TEST_F(GameServerTest, EveryEndpointPostsItsFieldsToItsAddress) {
  // These values come back in the expected fields: the token as access_token in each form, and
  // episodes 4 and 2 in the level start and level clear rows.
  oak::FacebookManager::fbAccessToken = "tok-123";
  auto* player = oak::PlayerDataManager::Instance();
  player->CurrentEpisodeNo = 4;
  player->CurrentEventEpisodeNo = 2;
  // Only a few members are filled in. The rest must still be sent with their defaults, "0" or an
  // empty string, as the save rows below spell out.
  oak::ReqPacketSaveGameData saveGame;
  saveGame.gid = 9;
  saveGame.move_count = 20;
  saveGame.type = "UP";
  oak::ReqPacketSaveMapData saveMap;
  saveMap.gid = 9;
  saveMap.mid = 0;
  saveMap.drop = "1:2,";
  struct Case {
    const char* name;
    std::function<void()> send;
    std::string path;
    Fields own;  // the fields after the common five, in order
  };
  // Order differs by family: the editor rows list their fields alphabetically, while the level log
  // sends gid before episode. Level start has no move count of its own and must send used_move as
  // 0.
  const Case cases[] = {
      {"table versions",
       [] { oak::NetRequestLoadGameTable::RequestCheckTableVersion(nullptr); },
       OnlineTest::Game("spec/get_spec_data_version"),
       {{"data", ""}}},
      {"tables",
       [] { oak::NetRequestLoadGameTable::Request(nullptr, "option,game,game_map"); },
       OnlineTest::Game("spec/get_spec_data"),
       {{"data", "option,game,game_map"}}},
      {"A/B group", [] { oak::NetRequestABTest::Request(nullptr); }, OnlineTest::Game("user/check_abtest_user"), {}},
      {"resume", [] { oak::NetRequestResume::Request(); }, OnlineTest::Game("game/resume"), {}},
      {"level start",
       [] { oak::NetRequestLevelClearRateLog::RequestLevelStart(17); },
       OnlineTest::Game("game/game_start"),
       {{"gid", "17"}, {"episode", "4"}, {"event_episode", "2"}, {"used_move", "0"}}},
      {"level clear",
       [] { oak::NetRequestLevelClearRateLog::RequestLevelClear(17, 12); },
       OnlineTest::Game("game/game_end"),
       {{"gid", "17"}, {"episode", "4"}, {"event_episode", "2"}, {"used_move", "12"}}},
      {"support notices",
       [] { oak::NetRequestUserCSReward::Request(nullptr); },
       OnlineTest::Game("user/get_user_notice"),
       {}},
      {"notice read",
       [] { oak::NetRequestUserCSReward::RequestRewarded(12); },
       OnlineTest::Game("user/read_user_notice"),
       {{"nid", "12"}}},
      {"canvas load", [] { oak::NetRequestLoadUserData::Request(nullptr); }, OnlineTest::Game("canvas/load"), {}},
      {"editor: all levels",
       [] { oak::NetRequestLoadGameData::Request(nullptr); },
       OnlineTest::Editor("load_game"),
       {{"ab_test", "a"}}},
      {"editor: one level",
       [] { oak::NetRequestLoadGameData::Request(31, nullptr); },
       OnlineTest::Editor("load_game"),
       {{"ab_test", "a"}, {"gid", "31"}}},
      {"editor: all boards",
       [] { oak::NetRequestLoadMapData::Request(nullptr); },
       OnlineTest::Editor("load_map"),
       {{"ab_test", "a"}}},
      {"editor: one level's boards",
       [] { oak::NetRequestLoadMapData::Request(31, nullptr); },
       OnlineTest::Editor("load_map"),
       {{"ab_test", "a"}, {"gid", "31"}}},
      {"editor: save level",
       [&] { oak::NetRequestSaveGameData::Request(saveGame, nullptr); },
       OnlineTest::Editor("save_game"),
       {{"ab_test", "a"},
        {"collect_data", ""},
        {"game_mode", "0"},
        {"gid", "9"},
        {"map_count", "0"},
        {"map_mode", ""},
        {"move_count", "20"},
        {"res_level", "0"},
        {"res_star", "0"},
        {"star_point_1", "0"},
        {"star_point_2", "0"},
        {"star_point_3", "0"},
        {"type", "UP"}}},
      {"editor: save board",
       [&] { oak::NetRequestSaveMapData::Request(saveMap, nullptr); },
       OnlineTest::Editor("save_map"),
       {{"ab_test", "a"},
        {"board_data", ""},
        {"drop", "1:2,"},
        {"drop_block_prob", ""},
        {"gid", "9"},
        {"map_param", ""},
        {"mid", "0"},
        {"moving", ""},
        {"road", ""},
        {"rotation", ""}}},
      {"editor: clear a level's boards",
       [] { oak::NetRequestSaveMapData::RequestClearAllMap(oak::ReqPacketClearAllMapData(9), nullptr); },
       OnlineTest::Editor("save_map"),
       {{"ab_test", "a"}, {"del", "1"}, {"gid", "9"}, {"mid", "999999"}}},
  };
  // zip is sent as "0" even though no compression is wanted, so the field belongs to the fixed
  // five.
  const Fields common = {{"platform", "android"},
                         {"device_id", oak::PlayerDataManager::GetDeviceID()},
                         {"user_version", std::to_string(oak::GameDataLoadManager::AppVersionNumber())},
                         {"access_token", "tok-123"},
                         {"zip", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Some rows share an address, such as the two load_game requests. Counting first and taking
    // the last entry afterwards makes sure the row looks at its own request.
    size_t before = server->RequestsTo(c.path).size();
    c.send();
    // The lambda after the stream operator runs only if the wait fails, and then lists the paths
    // that did arrive, which quickly shows a wrong address.
    ASSERT_TRUE(WaitFor([&] { return server->RequestsTo(c.path).size() > before; })) << [&] {
      std::string seen;
      for (auto& r : server->Requests()) seen += r.path + " ";
      return seen;
    }();
    auto seen = server->RequestsTo(c.path).back();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.Header("Content-Type"), "application/x-www-form-urlencoded");
    Fields want = common;
    want.insert(want.end(), c.own.begin(), c.own.end());
    EXPECT_EQ(seen.formInOrder, want);
    bool editor = c.path.starts_with("/editor/");
    EXPECT_EQ(seen.Param("is_mobile"), editor ? "m" : "") << "only editor commands carry the query";
    // With an Expect header the client could hold back the body until the server gave an interim
    // answer, adding a round trip or a delay to a small post.
    EXPECT_FALSE(seen.HasHeader("Expect"));
  }
  // The expected device_id is taken from the same getter the client side offers, so an empty id
  // would match itself in the loop above. This line rules that out.
  EXPECT_FALSE(oak::PlayerDataManager::GetDeviceID().empty());
}

// Unlike the form commands, the canvas save nests the player's state under user_data and sends zip
// as a number.
TEST_F(GameServerTest, TheCanvasSaveIsAJsonBody) {
  auto* player = oak::PlayerDataManager::Instance();
  player->CurrentLevelNo = 33;
  // The map travels as JSON text inside the JSON body, so etc_1 is the string {"spins":2} and not
  // a nested object. A reader has to parse it a second time.
  player->dicSyncToServerEtc = {{"spins", 2}};
  oak::NetRequestSaveUserData::Request(nullptr);
  const auto path = Game("canvas/save");
  ASSERT_TRUE(WaitFor([&] { return !server->RequestsTo(path).empty(); }));
  auto seen = server->RequestsTo(path)[0];
  EXPECT_EQ(seen.Header("Content-Type"), "application/json");
  EXPECT_EQ(seen.Header("Content-Length"), std::to_string(seen.body.size()));
  auto body = nlohmann::json::parse(seen.body);
  EXPECT_EQ(body["zip"], 0);
  EXPECT_EQ(body["user_data"]["gid"], 33);
  EXPECT_EQ(body["user_data"]["etc_1"], R"({"spins":2})");
  EXPECT_EQ(body["user_data"]["last_login_datetime"], 0);
}

// What decides between a record and none is whether the body can be read, not the status. The 502
// page gives none, while the 500 with JSON gives a record with uid 5, so callers have to ask
// HttpFailed() before using the data.
TEST_F(GameServerTest, RepliesAreReadOrGiveNone) {
  const std::string path = Game("game/resume");
  // 20 * 2^20 blanks between the braces. The text would parse as an empty object, so only the size
  // limit can turn it into no reply.
  const std::string big(20u << 20, ' ');  // 20 MB of blanks: valid JSON padding past the cap
  struct Case {
    const char* name;
    Scripted reply;
    bool record;
    long status;
    int64_t uid;
  };
  const Case cases[] = {
      {"{} gives every default", {200, "{}"}, true, 200, 0},
      {"a full reply", {200, R"({"network_result":1,"data":{"uid":77}})"}, true, 200, 77},
      {"HTML error page", {502, "<html><body>Bad Gateway</body></html>", "text/html"}, false, 0, 0},
      {"500 with a JSON body is a record that says so", {500, R"({"data":{"uid":5}})"}, true, 500, 5},
      {"empty reply", {200, ""}, false, 0, 0},
      {"wrong type", {200, R"({"data":{"uid":"x"}})"}, false, 0, 0},
      {"larger than the cap", {200, "{" + big + "}", "application/octet-stream"}, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script(path, c.reply);
    // Two levels are needed because "no record" is itself an expected answer: the outer optional
    // fills when the callback runs, the inner one stays empty if the reply could not be read.
    std::optional<std::optional<oak::ResPacketResume>> got;
    NetworkManager::PushWebCommand(oak::WebCommand<oak::ResPacketResume>::MakeForm(
        "game/resume", oak::ReqPacketBase(), [&](std::optional<oak::ResPacketResume> r) { got = std::move(r); }));
    ASSERT_TRUE(WaitFor([&] { return got.has_value(); }));
    ASSERT_EQ(got->has_value(), c.record);
    // Rows without a record end here; there is nothing to dereference below.
    if (!c.record) continue;
    const auto& r = **got;
    EXPECT_EQ(r.httpStatus, c.status);
    EXPECT_EQ(r.HttpFailed(), c.status >= 400);
    // A reply of {} leaves data unset, and that must be checked before uid is read.
    EXPECT_EQ(r.data ? r.data->uid : 0, c.uid);
    EXPECT_EQ(r.originalJson, c.reply.body) << "the whole reply text";
  }
}

// Setting zip to 1 in the request is what makes the command expect compressed bytes. The original
// text has to hold the inflated JSON, not the bytes received.
TEST_F(GameServerTest, ACompressedReplyIsInflated) {
  Script(Game("game/resume"),
         Scripted{200, engine::Gzip::Compress(R"({"data":{"uid":9}})"), "application/octet-stream"});
  oak::ReqPacketBase req;
  req.zip = 1;
  std::optional<std::optional<oak::ResPacketResume>> got;
  auto c = oak::WebCommand<oak::ResPacketResume>::MakeForm(
      "game/resume", req, [&](std::optional<oak::ResPacketResume> r) { got = std::move(r); });
  EXPECT_TRUE(c->IsRetComressed);
  NetworkManager::PushWebCommand(c);
  ASSERT_TRUE(WaitFor([&] { return got.has_value(); }));
  ASSERT_TRUE(got->has_value() && (*got)->data);
  EXPECT_EQ((*got)->data->uid, 9);
  EXPECT_EQ((*got)->originalJson, R"({"data":{"uid":9}})");

  // There is no fallback to reading the body as it stands. Once compression was asked for, a body
  // that does not inflate gives no record, although this one is valid JSON.
  Script(Game("game/resume"), R"({"data":{"uid":9}})");  // "compressed" but plain text
  // Without the reset the next wait would end at once on the first reply.
  got.reset();
  NetworkManager::PushWebCommand(oak::WebCommand<oak::ResPacketResume>::MakeForm(
      "game/resume", req, [&](std::optional<oak::ResPacketResume> r) { got = std::move(r); }));
  ASSERT_TRUE(WaitFor([&] { return got.has_value(); }));
  EXPECT_FALSE(got->has_value());
}

// Going offline drops commands for good: the count falls to 0 at once, callbacks are not told, and
// coming back online does not revive them. Code that waits for a callback needs another way out of
// this case.
TEST_F(GameServerTest, GoingOfflineAbandonsEveryCommandInFlight) {
  // The reply is slow on purpose, so both commands are still open when the connection goes away.
  Script(Game("game/resume"), Scripted{200, R"({"data":{"uid":1}})", "application/json", "", 200});
  int calls = 0;
  auto count = [&](std::optional<oak::ResPacketResume>) { ++calls; };
  using Cmd = oak::WebCommand<oak::ResPacketResume>;
  EXPECT_TRUE(NetworkManager::PushWebCommand(Cmd::MakeForm("game/resume", oak::ReqPacketBase(), count)));
  EXPECT_TRUE(NetworkManager::PushWebCommand(Cmd::MakeForm("game/resume", oak::ReqPacketBase(), count)));
  EXPECT_EQ(NetworkManager::InFlight(), 2);
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  // A push while offline is refused with false and its callback is not run, so the return value is
  // the caller's only sign.
  EXPECT_FALSE(NetworkManager::PushWebCommand(Cmd::MakeForm("game/resume", oak::ReqPacketBase(), count)));
  EXPECT_EQ(NetworkManager::InFlight(), 0);
  // Back online before the wait, so that silence means the commands were dropped and not merely
  // held until the connection returned.
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  // The condition is never true, so this pumps the engine for the full 0.6 s and gives a late
  // callback every chance to show itself.
  RunUntilReal([] { return false; }, 0.6);  // long enough for the slow replies to have come
  EXPECT_EQ(calls, 0) << "none of the three callbacks ever runs";
  // Looks one layer lower: the manager's count could be 0 while the HTTP client was still working
  // on the transfers.
  EXPECT_EQ(eng().http().inFlight(), 0u) << "the abandoned requests were stopped, not left running";
}

// A command can name an owner object, and its callback runs only if that owner still exists when
// the reply comes. This protects callbacks that capture state belonging to a popup or screen.
TEST_F(GameServerTest, ACallbackWhoseOwnerIsGoneIsNotCalled) {
  Script(Game("game/resume"), Scripted{200, R"({"data":{"uid":1}})", "application/json", "", 100});
  auto* go = engine::GameObject::Create("Popup");
  engine::Ref<engine::GameObject> owner(go);
  int deadCalls = 0, liveCalls = 0;
  using Cmd = oak::WebCommand<oak::ResPacketResume>;
  NetworkManager::PushWebCommand(Cmd::MakeForm(
      "game/resume", oak::ReqPacketBase(), [&](auto) { ++deadCalls; }, owner));
  auto* other = engine::GameObject::Create("Lobby");
  // The control case: same address, same reply, but an owner that stays alive. Its one call shows
  // that replies did arrive and that only the missing owner silenced the other.
  NetworkManager::PushWebCommand(Cmd::MakeForm(
      "game/resume", oak::ReqPacketBase(), [&](auto) { ++liveCalls; }, engine::Ref(other)));
  // Destroyed after the push and before the slow reply, so the check has to happen on delivery and
  // not when the command is made.
  engine::GameObject::Destroy(go);
  // The ownerless command must still be counted as finished, or this wait would run out and the
  // manager would look busy for good.
  ASSERT_TRUE(WaitFor([] { return NetworkManager::InFlight() == 0; }));
  EXPECT_EQ(deadCalls, 0);
  EXPECT_EQ(liveCalls, 1);
}

// With empty settings the push still returns true and the callback gets an empty optional before
// the push returns. Callers must therefore have everything the callback touches ready beforehand,
// and cannot assume it runs in a later frame.
TEST_F(GameServerTest, WithNoServerEveryCommandAnswersNoReplyAtOnce) {
  oak::ServerSettings::Install({});
  int calls = 0;
  bool none = false;
  EXPECT_TRUE(oak::NetRequestLoadGameTable::RequestCheckTableVersion([&](auto r) {
    ++calls;
    none = !r.has_value();
  }));
  EXPECT_EQ(calls, 1) << "answered inside the push";
  EXPECT_TRUE(none);
  // The answer came within the push, so no busy state may be left behind, and the fixture's server
  // must not have been contacted.
  EXPECT_FALSE(NetworkManager::IsConnecting());
  EXPECT_EQ(server->RequestCount(), 0u);
}

// Install filters addresses as it stores them. Plain http to another host becomes an empty string,
// private network addresses included, while https is kept. An empty game server then behaves as in
// the test above, with commands answered by no reply.
TEST_F(GameServerTest, IdsAndTokensNeverGoOverPlainHttpToAnotherMachine) {
  oak::ServerSettings s;
  s.game_server = "http://game.example.com/oaken_field/";
  s.editor_server = "http://10.1.2.3/editor";
  s.cross_promotion = "http://xpm.example.com";
  s.auth_url_production = "https://auth.example.com";
  oak::ServerSettings::Install(s);
  // Read back from the installed settings, since the local s still holds the addresses as they
  // were typed.
  const auto& now = oak::ServerSettings::Current();
  EXPECT_EQ(now.game_server, "") << "refused";
  EXPECT_EQ(now.editor_server, "");
  EXPECT_EQ(now.cross_promotion, "");
  EXPECT_EQ(now.auth_url_production, "https://auth.example.com");
  EXPECT_TRUE(LogContains("is refused"));

  // Starts from blank settings, so the editor address is really unset here and the default can
  // show.
  s = {};
  s.game_server = "https://game.example.com/oaken_field";
  oak::ServerSettings::Install(s);
  // Endpoint paths such as game/resume have no leading slash of their own, so the base has to
  // supply it.
  EXPECT_EQ(oak::ServerSettings::Current().game_server, "https://game.example.com/oaken_field/")
      << "a base address ends with a slash";
  EXPECT_EQ(oak::ServerSettings::Current().editor_server, oak::ServerSettings::Current().game_server)
      << "the editor server defaults to the game server";
}

}  // namespace

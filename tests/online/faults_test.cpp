// The faults of the online services, each against a real local server: error statuses not taken
// for success, the A/B group not fixed by a failure, support gifts granted once, and a hostile
// server that the game survives offline.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "data/built_in_resources.h"
#include "data/game_data_load_manager.h"
#include "data/local_data_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/gzip.h"
#include "engine/platform/obscured_prefs.h"
#include "online/http_game_server_transport.h"
#include "online/net_request_ab_test.h"
#include "online/net_request_resume.h"
#include "online/net_request_user_cs_reward.h"
#include "online/network_manager.h"
#include "online/server_settings.h"
#include "tests/online/online_fixture.h"

namespace {

using oak::NetRequestABTest;
using oak::NetRequestUserCSReward;
using oaktest::OnlineTest;

// Runs the online clients against scripted or deliberately broken servers on this machine and
// checks what the game keeps afterwards. The tests follow one pattern: choose a reply, start a
// request or the whole load step, pump the engine until it has finished, then compare stored
// preferences, the player's id and coins, or the tables with their earlier state. Much of that
// state lives in statics and singletons, so a test resets by hand whatever an earlier case could
// have left behind. Group and gift answers are also asked for twice, because what was remembered
// decides the second run.
class OnlineFaultsTest : public OnlineTest {};

// The stored number is one higher than the table's group, 1 for a and 2 for b, which leaves 0 free
// to mean that no answer has come yet. A failure therefore plays group a without recording it.
TEST_F(OnlineFaultsTest, AFailedABRequestIsNotStoredAsTheFinalAnswer) {
  const std::string path = Game(NetRequestABTest::kPath);
  const std::string groupB = R"({"data":{"abtest_info":{"abtest_name":"UI_US","abtest_on":"1","abtest_type":"b"}}})";
  struct Case {
    const char* name;
    Scripted reply;
    int stored;  // 0: nothing stored, asked again at the next start
    int tableGroup;
  };
  // A readable 200 reply that does not clearly say b still counts as an answer and stores 1, even
  // with no test info at all. The type is compared case-sensitively, so "B" gives group a. The
  // three rows that store 0 are an error status or a body that cannot be read.
  const Case cases[] = {
      {"group b", {200, groupB}, 2, 1},
      {"upper-case B is group a",
       {200, R"({"data":{"abtest_info":{"abtest_name":"UI_US","abtest_on":"1",)"
             R"("abtest_type":"B"}}})"},
       1,
       0},
      {"a test that is off",
       {200, R"({"data":{"abtest_info":{"abtest_name":"UI_US","abtest_on":"0",)"
             R"("abtest_type":"b"}}})"},
       1,
       0},
      {"no test info", {200, R"({"data":{}})"}, 1, 0},
      {"error status with a group-b body", {500, groupB}, 0, 0},
      {"HTML error page", {503, "<html>down</html>", "text/html"}, 0, 0},
      {"wrong types", {200, R"({"data":{"abtest_info":{"abtest_on":[1]}}})"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both places are cleared for each row. Without this the 500 row would find the 1 stored by
    // the row before it and fail although nothing new was written.
    engine::ObscuredPrefs::DeleteKey(NetRequestABTest::kGroupKey);
    oak::ServerDataTable::Instance()->ABTestGroup = 0;
    Script(path, c.reply);
    bool called = false;
    ASSERT_TRUE(NetRequestABTest::Request([&](auto) { called = true; }));
    ASSERT_TRUE(WaitFor([&] { return called; }));
    EXPECT_EQ(engine::ObscuredPrefs::GetInt(NetRequestABTest::kGroupKey, 0), c.stored);
    EXPECT_EQ(oak::ServerDataTable::Instance()->ABTestGroup, c.tableGroup);
  }
}

// Runs the load step three times and counts group requests: 1 after the failure, 2 after the good
// reply, and still 2 after the third run, because by then a 2 is stored.
TEST_F(OnlineFaultsTest, TheNextStartAsksAgainAfterAFailedABRequest) {
  auto* t = oak::ServerDataTable::Instance();
  t->IsEnableABTest = true;
  t->ABTestName = "UI_US";
  // The reader finds nothing for any name, so no built-in resource plays a part in the load. The
  // version reply below names no tables either, which leaves the group request as the only thing
  // that varies.
  oak::BuiltInResources::SetReader([](std::string_view) { return std::nullopt; });
  Script(Game("spec/get_spec_data_version"), R"({"data":{}})");
  Script(Game(NetRequestABTest::kPath), Scripted{500, R"({"error":"busy"})"});
  auto check = [&] {
    // The flag is static and stays true after a finished run. It has to be lowered before the next
    // start, or the wait would succeed at once on the old value.
    oak::GameDataLoadManager::IsDone = false;
    oak::GameDataLoadManager::Instance()->StartLoadData();
    return WaitFor([] { return oak::GameDataLoadManager::IsDone; });
  };
  ASSERT_TRUE(check());
  EXPECT_EQ(server->RequestsTo(Game(NetRequestABTest::kPath)).size(), 1u);
  EXPECT_EQ(t->ABTestGroup, 0) << "this run plays group a";
  Script(Game(NetRequestABTest::kPath), R"({"data":{"abtest_info":{"abtest_name":"UI_US","abtest_on":"1",)"
                                        R"("abtest_type":"b"}}})");
  ASSERT_TRUE(check());
  EXPECT_EQ(server->RequestsTo(Game(NetRequestABTest::kPath)).size(), 2u) << "asked again";
  EXPECT_EQ(engine::ObscuredPrefs::GetInt(NetRequestABTest::kGroupKey), 2);
  ASSERT_TRUE(check());
  EXPECT_EQ(server->RequestsTo(Game(NetRequestABTest::kPath)).size(), 2u) << "a real answer is kept";
}

// Nothing puts the id back to 41 between rows, so the one row that changes it has to stay last.
TEST_F(OnlineFaultsTest, ResumeTakesOnlyARealUserId) {
  const std::string path = Game(oak::NetRequestResume::kPath);
  std::vector<int64_t> announced;
  oak::NetRequestResume::OnUserId().Add([&](int64_t id) { announced.push_back(id); });
  oak::PlayerDataManager::SetUserID(41);
  struct Case {
    const char* name;
    Scripted reply;
    int64_t after;
  };
  // 8589934597 is 2 * 2^32 + 5, so an id squeezed through 32 bits anywhere on the way would arrive
  // as 5. The 500 row carries a well-formed id, which shows that the status alone is enough to
  // reject it.
  const Case cases[] = {
      {"uid 0 changes nothing", {200, R"({"data":{"uid":0}})"}, 41},
      {"no data", {200, "{}"}, 41},
      {"error status with an id", {500, R"({"data":{"uid":99}})"}, 41},
      {"unreadable", {200, R"({"data":{"uid":"x"}})"}, 41},
      {"an id past 32 bits", {200, R"({"data":{"uid":8589934597}})"}, 8589934597LL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script(path, c.reply);
    size_t before = server->RequestsTo(path).size();
    oak::NetRequestResume::Request();
    // Resume is called without a callback, so the end is observed from outside. The server's count
    // rises before the client has handled the reply, and the in-flight count has to return to 0 as
    // well before the id can be judged.
    ASSERT_TRUE(
        WaitFor([&] { return server->RequestsTo(path).size() > before && oak::NetworkManager::InFlight() == 0; }));
    EXPECT_EQ(oak::PlayerDataManager::GetUserID(), c.after);
  }
  EXPECT_EQ(announced, std::vector<int64_t>{8589934597LL}) << "the analytics user id follows only the real one";
}

// Plays the lobby's part in the gift flow: fetch the notices, hand the reply to the handler
// routine, and note which notices it reports as granted.
class SupportGiftTest : public OnlineTest {
 protected:
  std::vector<oak::PackageDataUserCSRewardData> granted;
  // Empties the list first, so it describes the latest run only, while coins and handled marks
  // carry over between runs. A failed ASSERT in here leaves just this helper, and the calling test
  // goes on.
  void RunLobbyHandler() {
    granted.clear();
    // The outer optional says whether the callback has run, the inner one whether it was given a
    // record. A single optional could not tell "still waiting" from "answered with nothing".
    std::optional<std::optional<oak::ResPacketUserCSReward>> reply;
    ASSERT_TRUE(NetRequestUserCSReward::Request([&](auto r) { reply = std::move(r); }));
    ASSERT_TRUE(WaitFor([&] { return reply.has_value(); }));
    auto h = eng().routines().Start(NetRequestUserCSReward::HandleNotices(
        *reply, [] { return false; }, [&](const oak::PackageDataUserCSRewardData& n) { granted.push_back(n); }));
    // The routine ending is not enough, since read marks may still be on their way. Waiting for
    // the in-flight count too lets the tests count marks without a race.
    ASSERT_TRUE(WaitFor([&] { return !h.IsRunning() && oak::NetworkManager::InFlight() == 0; }));
  }
  int Coins() { return oak::PlayerDataManager::Instance()->Coin(); }
  // Both notices give item 1, in amounts of 50 and 5, so a full grant adds 55 coins and a single
  // missed or doubled notice shows in the sum.
  static constexpr const char* kTwoNotices =
      R"({"error_code":0,"data":{"user_notice":[{"nid":12,"uid":1,"message":"sorry","item_idx":1,"item_count":50},)"
      R"({"nid":13,"uid":1,"message":"again","item_idx":1,"item_count":5}]}})";
};

// The grant is remembered on the client under the notice's nid and does not depend on the server
// confirming the read mark. The second run must skip the gift yet send the mark again, giving 2 +
// 2 = 4 marks in total.
TEST_F(SupportGiftTest, ANoticeIsGrantedOnceEvenWhenItsReadMarkFails) {
  Script(Game(NetRequestUserCSReward::kPathNotices), kTwoNotices);
  Script(Game(NetRequestUserCSReward::kPathRead), Scripted{500, "<html>oops</html>", "text/html"});
  const int before = Coins();
  RunLobbyHandler();
  ASSERT_EQ(granted.size(), 2u);
  EXPECT_EQ(Coins(), before + 55);
  auto marks = server->RequestsTo(Game(NetRequestUserCSReward::kPathRead));
  std::set<std::string> nids;
  for (const auto& m : marks) nids.insert(m.Param("nid"));
  EXPECT_EQ(nids, (std::set<std::string>{"12", "13"})) << "one read mark per notice (they may arrive in any order)";
  EXPECT_TRUE(NetRequestUserCSReward::IsHandled(12));

  // The server never heard of the read marks and sends both notices again.
  RunLobbyHandler();
  EXPECT_TRUE(granted.empty());
  EXPECT_EQ(Coins(), before + 55) << "granted once";
  EXPECT_EQ(server->RequestsTo(Game(NetRequestUserCSReward::kPathRead)).size(), 4u) << "the read mark is sent again";
}

// Each reply carries a readable gift of 500 coins. It may be granted only when the status is good
// and error_code is both present and 0; a missing code must not be read as a default of 0.
TEST_F(SupportGiftTest, AnErrorReplyIsNotTakenForSuccess) {
  // Kept without its outer braces so that a row can put an error_code in front of the same data.
  const std::string notices =
      R"("data":{"user_notice":[{"nid":20,"uid":1,"message":"x","item_idx":1,"item_count":500}]})";
  struct Case {
    const char* name;
    Scripted reply;
  };
  const Case cases[] = {
      {"500 whose body lacks error_code", {500, "{" + notices + "}"}},
      {"500 that even says 0", {500, R"({"error_code":0,)" + notices + "}"}},
      {"200 without error_code", {200, "{" + notices + "}"}},
      {"200 with an error code", {200, R"({"error_code":3,)" + notices + "}"}},
  };
  const int before = Coins();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Script(Game(NetRequestUserCSReward::kPathNotices), c.reply);
    RunLobbyHandler();
    EXPECT_TRUE(granted.empty());
    EXPECT_EQ(Coins(), before);
    // A rejected notice must stay unhandled. Handled ones are not granted again, so marking it
    // here would cost the player the gift when a proper reply comes later.
    EXPECT_FALSE(NetRequestUserCSReward::IsHandled(20));
  }
}

// The title's table check against servers that misbehave in every way: the check always ends,
// nothing is applied or stored, and the game goes on with the tables it had.
TEST_F(OnlineFaultsTest, AHostileServerLeavesTheGameOfflineOnItsTables) {
  oak::BuiltInResources::SetReader([](std::string_view) { return std::nullopt; });
  // Half of a valid gzip stream. The Content-Length below is that of the cut data, so the HTTP
  // exchange itself is complete and the error surfaces only while inflating.
  std::string cut = engine::Gzip::Compress(R"({"data":{"spec_data_version":[]}})");
  cut.resize(cut.size() / 2);
  oaktest::RawTcpServer garbage(oaktest::RawTcpServer::Mode::Garbage, "\x16\x03\x01 garbage \xff\xfe\r\n\r\n");
  oaktest::RawTcpServer truncatedGzip(oaktest::RawTcpServer::Mode::Garbage,
                                      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n"
                                      "Content-Length: " +
                                          std::to_string(cut.size()) + "\r\n\r\n" + cut);
  oaktest::RawTcpServer stall(oaktest::RawTcpServer::Mode::Stall);
  oaktest::RawTcpServer reset(oaktest::RawTcpServer::Mode::Reset);
  oaktest::LocalHttpServer huge;
  huge.server().Post(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
    // Sent in chunks, so no Content-Length announces the size and the client has to notice the
    // excess while reading. 1600 chunks of 64 KiB make up the 100 MiB; a failed write returns
    // false and ends the stream early.
    res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
      static const std::string chunk(64 * 1024, ' ');
      if (offset >= (100u << 20)) {
        sink.done();
        return true;
      }
      return sink.write(chunk.data(), chunk.size());
    });
  });
  huge.Start();
  // The version list says a newer option table exists; its download is what goes wrong.
  oaktest::LocalHttpServer badTables;
  badTables.server().Post(R"(/.*spec/get_spec_data_version)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"data":{"spec_data_version":[{"seq":1,"table_name":"option","table_version":99}]}})",
                    "application/json");
  });
  // The pattern has to match the whole path, so this handler does not also catch
  // get_spec_data_version. The option row would raise MAX_LEVEL to 9999 if it were applied before
  // the malformed game table is rejected.
  badTables.server().Post(R"(/.*spec/get_spec_data)", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"data":{"option":[{"option_id":"MAX_LEVEL","option_value":"9999"}],"game":{"oops":1}}})",
                    "application/json");
  });
  badTables.Start();

  struct Case {
    const char* name;
    std::string base;
  };
  const Case cases[] = {
      {"garbage bytes", garbage.Url("/oaken_field/")},
      {"truncated gzip", truncatedGzip.Url("/oaken_field/")},
      {"a 30 s stall (time-out shortened)", stall.Url("/oaken_field/")},
      {"connection reset", reset.Url("/oaken_field/")},
      {"a 100 MB body", huge.Url("/oaken_field/")},
      {"tables of the wrong shape", badTables.Url("/oaken_field/")},
  };
  // The limits are tightened to keep the test quick: half a second ends the stall well inside the
  // 5 s wait below, and a 1 MiB cap is passed after a small part of the huge body.
  engine::HttpLimits limits = oak::HttpGameServerTransport::DefaultLimits();
  limits.timeoutSeconds = 0.5;
  limits.maxReplyBytes = 1u << 20;
  // Read once before the loop, so a value changed by one case would also fail the cases after it.
  const int maxLevel = oak::ServerDataTable::MAX_LEVEL;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    oak::NetworkManager::SetTransport(std::make_shared<oak::HttpGameServerTransport>(limits));
    oak::ServerSettings s;
    s.game_server = c.base;
    oak::ServerSettings::Install(s);
    oak::GameDataLoadManager::IsDone = false;
    oak::GameDataLoadManager::Instance()->StartLoadData();
    EXPECT_TRUE(WaitFor([] { return oak::GameDataLoadManager::IsDone; }, 5.0)) << "the check always ends";
    EXPECT_EQ(oak::ServerDataTable::MAX_LEVEL, maxLevel) << "nothing half-applied";
    EXPECT_FALSE(oak::LocalDataManager::GetTableVersion()) << "no version stored for tables that never came";
    EXPECT_FALSE(std::filesystem::exists(oak::LocalDataManager::CachePath("Option.txt")));
  }
  // Proves that the stall case really reached its server and did not end early for some other
  // reason.
  EXPECT_GE(stall.accepted(), 1);
  EXPECT_GE(huge.RequestCount(), 0u);
}

}  // namespace

// The boot and the title as a player starts the game: the start-up calls in order, the version
// record from the config text, the title going on offline at once and online after at most 15 s,
// and the city-bundle ladder that always ends at the lobby.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_services.h"
#include "analytics/analytics_sink.h"
#include "analytics/fernwick_analytics.h"
#include "analytics/zorv_event_manager.h"
#include "buildup/build_up_manager.h"
#include "config/build_number.h"
#include "data/built_in_resources.h"
#include "data/game_data_load_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "online/game_server.h"
#include "online/recording_game_server_transport.h"
#include "shell/global_setting.h"
#include "shell/scene_title.h"
#include "shell/utils.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

using oak::SceneType;

// One log of analytics reports and server posts, in the order they happened.
struct CallLog : oak::AnalyticsSink, oak::GameServerTransport {
  // Both Send overloads append to this one list, which is what lets a test compare the order of a
  // report with that of a server post.
  std::vector<std::string> calls;
  void Send(oak::AnalyticsReport report) override { calls.push_back(report.name); }
  // The reply handler is never called, so a request sent through this transport gets no answer.
  // The "POST " prefix keeps request paths apart from report names in the shared list.
  void Send(oak::GameServerRequest request, ReplyHandler) override { calls.push_back("POST " + request.path); }
};

// Filters without sorting or removing duplicates: the result keeps the order of `calls`, and a
// wanted call made twice appears twice. Comparing it for equality therefore checks both order and
// count, while unrelated calls are ignored.
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::vector<std::string>& wanted) {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (std::find(wanted.begin(), wanted.end(), c) != wanted.end()) out.push_back(c);
  return out;
}

// The expected number is major * 100000 + minor * 100 + patch: 1.12.3 gives 100000 + 1200 + 3 =
// 101203. A minor part of 100 would spill into the major digits, and that row is refused. An
// AppVersionNumber in the text does not count: 0.1.0 gives 100 although the text says 5.
TEST(ConfigVersion, VersionNumbersFromTheConfigText) {
  struct Case {
    const char* text;
    int number;  // 0: refused
    // The version without its last part. Refused rows leave it empty and never reach the check
    // that reads it.
    const char* content;
  };
  const Case cases[] = {
      {R"({"AppVersion":"1.2.3"})", 100203, "1.2"},
      {R"({"AppVersion":"1.12.3"})", 101203, "1.12"},
      {R"({"AppVersion":"0.1.0","AppVersionNumber":5})", 100, "0.1"},
      {R"({"AppVersion":"1.2"})", 0, ""},
      {R"({"AppVersion":"1.x.3"})", 0, ""},
      {R"({"AppVersion":"1.100.3"})", 0, ""},
      {R"({"AppVersion":"-1.2.3"})", 0, ""},
      {R"({"AppVersion":3})", 0, ""},
      {"not json", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto cfg = oak::GlobalSetting::ParseConfig(c.text);
    if (c.number == 0) {
      EXPECT_FALSE(cfg);
      continue;
    }
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->AppVersionNumber, c.number);
    EXPECT_EQ(cfg->AppContentVersion, c.content);
    // Integer division drops the minor and patch digits: 101203 / 100000 * 100000 is 100000, and
    // version 0.1.0 with number 100 gives 0.
    EXPECT_EQ(cfg->AppVersionCode, cfg->AppVersionNumber / 100000 * 100000);
  }
}

// The session-start report of the start button, by what the last run left (the server's session
// time is 10 minutes).
class TitleSessionStart : public oaktest::EngineTest {};

// The rows fix the order of the decision. A stored end is judged before the start: with an
// unreadable end no report is due, though the start lies 11 hours back. Ages are given in whole
// hours, and ages of 5 and 9 minutes stay under the session time and give no report. The negative
// durations are markers: -1 for a first install, -100 for no usable start and -101 for an end
// still to come.
TEST_F(TitleSessionStart, ReportFollowsTheStoredSessionTimes) {
  struct Case {
    const char* name;
    bool firstInstall;
    const char* start;  // stored session start, "" none
    const char* end;    // stored session end, "" none
    // nullopt means that no report may be made at all, which differs from a report with a negative
    // duration.
    std::optional<int> duration;
  };
  const Case cases[] = {
      {"first run", true, "", "", -1},
      {"no times", false, "", "", -100},
      {"start unreadable", false, "garbage", "", -100},
      {"start 3 h ago", false, "06/15/2027 09:00:00", "", 3},
      {"start 5 min ago", false, "06/15/2027 11:55:00", "", std::nullopt},
      {"end in the future", false, "", "06/15/2027 13:00:00", -101},
      {"end 2 h ago", false, "", "06/15/2027 10:00:00", 2},
      {"end 9 min ago", false, "", "06/15/2027 11:51:00", std::nullopt},
      {"end unreadable", false, "06/15/2027 01:00:00", "garbage", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Noon on 15 June 2027 is the moment the ages in the row names are counted from, so it has to
    // be set before the report is asked for.
    engine::Clock::UseManual(engine::DateTime::FromParts(2027, 6, 15, 12, 0, 0)->UnixMs());
    oak::PlayerDataManager* p = oak::PlayerDataManager::Instance();
    // The player data and the prefs outlive a pass of the loop, so every row writes all three
    // inputs, with an empty string standing for a time that is not stored.
    p->IsFirstAppInstall = c.firstInstall;
    engine::Prefs::SetString("SessionStartDateTime", c.start);
    engine::Prefs::SetString("SessionEndDateTime", c.end);
    auto report = oak::SceneTitle::SessionStartReport();
    ASSERT_EQ(report.has_value(), c.duration.has_value());
    // The assertion above has made sure that both optionals are filled or both are empty, so
    // testing one is enough before reading the other.
    if (report) { EXPECT_EQ(report->duration, *c.duration); }
    engine::Clock::Reset();
  }
}

class BootTitleTest : public oaktest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    oak::Utils::CrashReporterHooks hooks;
    // The hook captures the fixture, so it must be replaced before the fixture is destroyed;
    // TearDown does that.
    hooks.log = [this](const std::string& line) { logs.push_back(line); };
    oak::Utils::SetCrashReporterHooks(hooks);
  }
  // Clears the process-wide hooks that tests set, before the base fixture is torn down. Some of
  // them refer to objects of the test body, which are already destroyed when TearDown runs.
  void TearDown() override {
    oak::Utils::SetCrashReporterHooks({});
    // May still point at a WallClock that was a local variable of the test.
    oak::SceneTitle::tableWaitClock = nullptr;
    oak::BuiltInResources::SetReader(nullptr);
    engine::Reachability::Reset();
    ShellTest::TearDown();
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Looks for the controller on the scene roots and not for a scene name, so it finds the plain
  // and the anniversary title alike. It searches anew on each call and gives null while no title
  // is loaded.
  oak::SceneTitle* title() {
    for (engine::Scene* s : eng().scenes().loadedScenes())
      for (auto& root : s->roots())
        if (auto* t = root->Get<oak::SceneTitle>()) return t;
    return nullptr;
  }
  // Can be polled before the title exists, since a missing title or button counts as not shown.
  bool StartShown() {
    oak::SceneTitle* t = title();
    return t && t->GameStartButton.Get() && t->GameStartButton.Get()->activeInHierarchy();
  }
  // The start-up calls run inside this, so reachability, transports, readers and clocks that the
  // boot should see must be set beforehand. A failed assertion here ends only this helper, not the
  // calling test.
  void BootOnly() {
    eng().scenes().LoadSceneAsync(oak::SceneFirstLoad::kSceneName);
    ASSERT_TRUE(RunUntil([this] { return flow() && flow()->CurrentSceneType == SceneType::Title; }, 2));
  }
  std::vector<std::string> logs;  // the crash reporter's log lines
};

TEST_F(BootTitleTest, BootCallsRunInOrderAndTheResumeRequestGoesOutBeforeTheLoginCount) {
  // One object serves as analytics sink and as server transport, so both kinds of call land in the
  // same list.
  auto log = std::make_shared<CallLog>();
  oak::AnalyticsSink::Install(log);
  oak::GameServer::SetTransport(log);
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  oak::PlayerDataManager::SetUserID(4711);
  oak::BuiltInResources::SetReader([](std::string_view p) -> std::optional<std::string> {
    if (p == "config.json.android") return std::string(R"({"AppVersion":"1.2.3"})");
    return std::nullopt;
  });
  BootOnly();
  EXPECT_EQ(Only(log->calls, {"SetUID", "CheckUTC0Time", "StartTickEvent", "POST game/resume", "LocalLoginSuccess",
                              "SendAppEventHistoryStateInfo"}),
            (std::vector<std::string>{"SetUID", "CheckUTC0Time", "StartTickEvent", "POST game/resume",
                                      "LocalLoginSuccess", "SendAppEventHistoryStateInfo"}));
  EXPECT_EQ(oak::GlobalSetting::Config().AppVersionNumber, 100203);
  EXPECT_EQ(oak::ZorvEventDataManager::LoginDayCount(), 1);
  RunFrames(3);
  ASSERT_TRUE(title());
  // rfind with position 0 can only match at the very start, which makes this a prefix test. The
  // text after the dash is left open here.
  EXPECT_EQ(title()->TextVersion.Get()->text().rfind("Ver : 1.2.3-", 0), 0u) << title()->TextVersion.Get()->text();
}

// The version line carries the build number and the source revision: from the build resources when
// they ship (line breaks dropped), else from the build's own configuration, never an empty "-.".
TEST_F(BootTitleTest, TheVersionLineCarriesTheBuildNumberAndRevision) {
  struct Case {
    std::optional<std::string> number, hash;
    std::string want;
  };
  const Case cases[] = {
      {"41\r\n", "abc123\n", "Ver : 1.2.3-41.abc123"},
      {std::nullopt, std::nullopt, std::string("Ver : 1.2.3-") + OAK_BUILD_NUMBER + "." + OAK_GIT_HASH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    // The reader holds a reference to the current row, so it is valid for this pass only; the next
    // pass installs its own.
    oak::BuiltInResources::SetReader([&c](std::string_view p) -> std::optional<std::string> {
      if (p == "buildversion") return c.number;
      if (p == "gitlasthash") return c.hash;
      return std::nullopt;
    });
    oak::GlobalSetting::Config().AppVersion = "1.2.3";
    EXPECT_EQ(oak::SceneTitle::VersionText(), c.want);
  }
  // The second row builds its expected text from these same macros and would pass with empty ones,
  // so they are checked separately.
  EXPECT_STRNE(OAK_BUILD_NUMBER, "") << "a build from a git checkout knows its number";
  EXPECT_STRNE(OAK_GIT_HASH, "");
}

TEST_F(BootTitleTest, APauseOfTheBootedAppReportsOnceAndKeepsTheUserRecord) {
  oak::AnalyticsServices::Install();
  BootOnly();
  // Counts the pause events in the analytics buffer file. A missing file or text that does not
  // parse counts as 0, because the parser is told not to throw and the result is then no array.
  auto pauses = [] {
    auto text = engine::Files::ReadText(engine::DataFolder::PathOf(oak::FernWick::Analytics::ZorvEvent::kBufferFile));
    int n = 0;
    auto all = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (all.is_array())
      for (const auto& r : all) n += r.value("event_name", "") == "ON_APPLICATION_PAUSE" ? 1 : 0;
    return n;
  };
  RunFrames(1);
  const int before = pauses();
  // With the record deleted first, finding it filled afterwards proves that the pause itself wrote
  // it.
  engine::ObscuredPrefs::DeleteKey(oak::ZorvEventDataManager::kKeyNew);
  eng().SendApplicationPause(true);
  RunFrames(1);
  EXPECT_EQ(pauses(), before + 1);
  EXPECT_FALSE(engine::ObscuredPrefs::GetString(oak::ZorvEventDataManager::kKeyNew, "").empty())
      << "the user record is kept on pause";
  eng().SendApplicationPause(false);
  RunFrames(1);
  EXPECT_EQ(pauses(), before + 1) << "the return sends no pause";
}

TEST_F(BootTitleTest, MissingConfigKeepsTheDefaultVersion) {
  oak::BuiltInResources::SetReader([](std::string_view) -> std::optional<std::string> { return std::nullopt; });
  BootOnly();
  // The default 1.0.0 follows the usual formula: 1 * 100000 + 0 + 0.
  EXPECT_EQ(oak::GlobalSetting::Config().AppVersionNumber, 100000);
  EXPECT_EQ(oak::GlobalSetting::Config().AppVersion, "1.0.0");
}

TEST_F(BootTitleTest, OfflineTitleShowsStartWithoutWaitingAndStartGoesToTheLobby) {
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  BootOnly();
  ASSERT_TRUE(RunUntil([this] { return StartShown(); }, 1.0)) << "offline, the title must not wait";
  EXPECT_TRUE(Logged("[Server table] network offline")) << ::testing::PrintToString(logs);
  // Rules out that the start button came up by way of the timeout.
  EXPECT_FALSE(Logged("[Server table] load timeout"));
  title()->OnPressGameStart();
  EXPECT_TRUE(WaitForScene(SceneType::Lobby));
}

// The machine's clock of the title's table wait, moved by the test.
struct WallClock final : oak::LoopClock {
  double now = 1000;
  double Now() override { return now; }
  // Moves the time forward instead of blocking, so a wait on this clock costs the test no real
  // time.
  void SleepFor(double seconds) override { now += seconds; }
};

TEST_F(BootTitleTest, OnlineTitleGivesUpOnASilentServerAfterFifteenSecondsOfRealTime) {
  auto server = std::make_shared<oak::RecordingGameServerTransport>();
  server->Hold("spec/get_spec_data_version");
  oak::GameServer::SetTransport(server);
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  WallClock wall;
  // Set before the boot, so that the title's wait runs on this clock from its beginning.
  oak::SceneTitle::tableWaitClock = &wall;
  BootOnly();
  // A headless run steps a minute of game time while the machine's clock hardly moves.
  RunFrames(60, 1.0);
  EXPECT_FALSE(StartShown()) << "the wait counts real time, not frames";
  // 840 steps of 1/60 s bring the wall clock to about 14 s, just short of the limit.
  for (int i = 0; i < 14 * 60; ++i) {
    wall.now += 1.0 / 60;
    RunFrames(1);
  }
  EXPECT_FALSE(StartShown()) << "the table check has 15 s";
  EXPECT_FALSE(oak::GameDataLoadManager::IsDone);
  EXPECT_TRUE(LogContains("has not finished the table check in 1 s")) << "the wait is said while it lasts";
  // The predicate moves the wall clock itself on each poll. About 60 polls cover the last second,
  // and the limit of 2.0 leaves room beyond that.
  const bool shown = RunUntil(
      [&] {
        wall.now += 1.0 / 60;
        return StartShown();
      },
      2.0);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(Logged("[Server table] load timeout"));
  EXPECT_TRUE(LogContains("the wait for the table check ended after 15.0 s: no answer")) << "and its end";
}

class BundleLadderTest : public BootTitleTest, public ::testing::WithParamInterface<bool> {};

// Episode 5 whose bundle fails three times: the retry, then episode 4, then the built-in episode 3,
// and the start happens by itself. The content server either answers every bundle with an error
// or has no manifest to give (the manager never comes up).
TEST_P(BundleLadderTest, FailingBundlesFallBackToTheBuiltInEpisodeAndStartByThemselves) {
  // True: the manifest is served and each bundle fails. False: the manifest request itself fails
  // with 500.
  const bool comesUp = GetParam();
  oaktest::LocalHttpServer server;
  server.server().Get("/b/manifest.json", [comesUp](const httplib::Request&, httplib::Response& res) {
    res.status = comesUp ? 200 : 500;
    res.set_content(R"({"bundles": {}})", "application/json");
  });
  server.server().Get(R"(/b/ep-\d+)", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  server.Start();
  // The table check waits for a server that never answers; meanwhile the tables name the bundle
  // address.
  auto tables = std::make_shared<oak::RecordingGameServerTransport>();
  tables->Hold("spec/get_spec_data_version");
  oak::GameServer::SetTransport(tables);
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  oak::PlayerDataManager::Instance()->CurrentEpisodeNo = 5;
  BootOnly();
  // Set while the title is still waiting, so that even the first bundle request goes to the local
  // server.
  oak::ServerDataTable::Instance()->EpisodeBundleFilePath = server.Url("/b");
  // The first failure asks through the connection-lost popup where one is registered; closing it
  // retries.
  ASSERT_TRUE(RunUntilReal(
      [&] {
        if (popups() && popups()->CurrentPopupType == oak::PopupType::PopupConnectionLost) { popups()->Close(); }
        // The scene type alone is not enough; the load must be over too before the results are
        // read.
        return flow()->CurrentSceneType == SceneType::Lobby && !flow()->IsLoadingScene;
      },
      30));
  EXPECT_EQ(oak::PlayerDataManager::Instance()->PlayingEpisodeNo, 3);
  std::vector<std::string> asked;
  for (const oaktest::SeenRequest& r : server.Requests())
    if (r.path != "/b/manifest.json") asked.push_back(r.path);
  if (comesUp) {
    // Episode 5 is asked for twice, the second time as the retry, then episode 4 once. Episode 3
    // is built in and never requested.
    EXPECT_EQ(asked, (std::vector<std::string>{"/b/ep-005", "/b/ep-005", "/b/ep-004"}));
  } else {
    // Without a manifest no bundle is requested, yet the episode still falls back to 3.
    EXPECT_EQ(asked, std::vector<std::string>{});
  }
  ASSERT_TRUE(oak::BuildUpManager::cachedAssetbundle);
  EXPECT_EQ(oak::BuildUpManager::cachedAssetbundle->name, "ep-003") << "the built-in city is the one loaded";
}

INSTANTIATE_TEST_SUITE_P(DownloadsFailOrManagerNeverComesUp, BundleLadderTest, ::testing::Bool());

// While the anniversary runs the title is its dressed variant: the same controller and start,
// a party ribbon in place of the tagline, and no fallback warning; it leaves like the plain one.
TEST_F(BootTitleTest, TheAnniversaryLoadsItsOwnTitleAndLeavesItForTheLobby) {
  struct Case {
    const char* name;
    engine::DateTime now;
    const char* scene;
    bool ribbon;
  };
  const Case cases[] = {
      {"inside the event's dates", *engine::DateTime::FromParts(2021, 8, 20, 12, 0, 0, 0, engine::DateTimeKind::Local),
       oak::SceneTitle::kAnniversarySceneName, true},
      {"after the event", *engine::DateTime::FromParts(2024, 8, 20, 12, 0, 0, 0, engine::DateTimeKind::Local),
       oak::SceneTitle::kSceneName, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh boot. The first TearDown closes the SetUp made by the framework, and
    // the framework's own TearDown closes the last SetUp made here, so the calls stay paired.
    TearDown();
    SetUp();
    // Must come after SetUp and before the boot, because the date decides which title scene is
    // loaded.
    engine::Clock::UseManual(0, 0).SetLocal(c.now);
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
    BootOnly();
    RunFrames(3);
    engine::Scene* scene = eng().scenes().GetSceneByName(c.scene);
    ASSERT_TRUE(scene && scene->isLoaded());
    ASSERT_TRUE(title());
    // The two objects may sit under different roots, so the flags are gathered over all of them.
    // Exactly one of the two is expected.
    bool ribbon = false, tagline = false;
    for (auto& root : scene->roots()) {
      ribbon = ribbon || root->Find("AnniversaryRibbon") != nullptr;
      tagline = tagline || root->Find("Tagline") != nullptr;
    }
    EXPECT_EQ(ribbon, c.ribbon);
    EXPECT_EQ(tagline, !c.ribbon);
    EXPECT_FALSE(LogContains("no title scene named"));
    ASSERT_TRUE(RunUntil([this] { return StartShown(); }, 2.0));
    title()->OnPressGameStart();
    EXPECT_TRUE(WaitForScene(SceneType::Lobby));
    RunFrames(2);
    // Looked up again because the earlier pointer may no longer be valid once the scene is
    // unloaded. A scene that is gone and one that is merely not loaded both pass.
    engine::Scene* left = eng().scenes().GetSceneByName(c.scene);
    EXPECT_TRUE(!left || !left->isLoaded()) << "the title is unloaded by the name it was loaded by";
    engine::Clock::Reset();
  }
}

}  // namespace

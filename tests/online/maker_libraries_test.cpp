// The maker's post and authentication libraries against a real local server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/platform/http.h"
#include "online/fernwick/web_request.h"
#include "online/fernwick/zorv_auth.h"
#include "online/server_settings.h"
#include "tests/online/online_fixture.h"

namespace {

using oak::FernWick::Auth::AuthConvert;
using oak::FernWick::Auth::ZorvAuth;
using oak::FernWick::Network::ResponsePost;
using oak::FernWick::Network::WebRequest;
using oaktest::OnlineTest;

// Runs the coroutine-based post from ordinary test code: a routine writes its response into a
// shared slot, and the test steps frames until the slot is filled.
class MakerLibrariesTest : public OnlineTest {
 protected:
  // The strings and headers are taken by value because the coroutine may resume after the caller's
  // temporaries are gone. The shared pointer keeps the slot alive even if the test has stopped
  // waiting for it.
  static engine::Task<> PostInto(std::string url, std::string json, oak::FernWick::Network::Headers headers,
                                 std::shared_ptr<std::optional<ResponsePost>> out) {
    ResponsePost r = co_await WebRequest::Post(std::move(url), std::move(json), std::move(headers));
    *out = std::move(r);
  }
  // Gives an empty optional when no response came within WaitFor's default five seconds, so
  // callers assert on the result before reading it.
  std::optional<ResponsePost> Post(const std::string& path, std::string json,
                                   oak::FernWick::Network::Headers headers = {}) {
    auto out = std::make_shared<std::optional<ResponsePost>>();
    eng().routines().Start(PostInto(server->Url(path), std::move(json), std::move(headers), out));
    WaitFor([&] { return out->has_value(); });
    return *out;
  }
};

TEST_F(MakerLibrariesTest, PostSendsTheJsonWithItsHeadersAndGivesTheReplyText) {
  Script("/echo", Scripted{200, R"({"ok":true})"});
  Script("/fail", Scripted{500, R"({"error":"server"})"});
  // One request covers several header rules: a normal header, an empty value, an empty name and a
  // replaced Content-Type. The request must still succeed with the empty-named header in the list.
  auto r = Post("/echo", "", {{"X-App", "oak"}, {"X-Empty", ""}, {"", "v"}, {"Content-Type", "text/json"}});
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Success);
  EXPECT_EQ(r->ResponseCode, 200);
  EXPECT_EQ(r->Text, R"({"ok":true})");
  auto seen = server->RequestsTo("/echo").back();
  EXPECT_EQ(seen.body, "{}") << "an empty JSON text is sent as {}";
  EXPECT_EQ(seen.Header("X-App"), "oak");
  EXPECT_FALSE(seen.HasHeader("X-Empty")) << "a header with an empty value is not sent";
  EXPECT_EQ(seen.Header("Content-Type"), "text/json") << "an extra Content-Type replaces the default";

  r = Post("/fail", R"({"a":1})");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->Success);
  EXPECT_EQ(r->ResponseCode, 500);
  EXPECT_EQ(r->Text, R"({"error":"server"})") << "an error reply's body is kept";
  EXPECT_EQ(server->RequestsTo("/fail").back().Header("Content-Type"), "application/json");

  // Nothing listens on an unused port, so the connection itself fails. The post must still finish
  // and report code 0, which sets this apart from the 500 above, where a server did answer.
  auto refused = std::make_shared<std::optional<ResponsePost>>();
  eng().routines().Start(
      PostInto("http://127.0.0.1:" + std::to_string(oaktest::UnusedLocalPort()) + "/x", "{}", {}, refused));
  ASSERT_TRUE(WaitFor([&] { return refused->has_value(); }));
  EXPECT_FALSE((*refused)->Success);
  EXPECT_EQ((*refused)->ResponseCode, 0) << "no reply came";
}

TEST_F(MakerLibrariesTest, AuthConversions) {
  // The id is 2^33 + 5, too large for 32 bits. Cut down to 32 bits it would be written as 5, so
  // this checks that the full 64-bit value reaches the JSON.
  EXPECT_EQ(AuthConvert::CreateAuthParamJson("app-tok", 8589934597LL),
            R"({"token":"app-tok","extra_param":{"uid":8589934597}})");
  struct Uri {
    std::vector<std::optional<std::string>> parts;
    std::string want;
  };
  // Slashes and backslashes at a joint collapse into one slash. A null part counts as an empty one
  // but keeps its separator: host, null, "x" gives host + "/" + "" + "/" + "x", hence the double
  // slash. An empty list gives empty text.
  const Uri uris[] = {
      {{"https://a.example.com/", "auth"}, "https://a.example.com/auth"},
      {{"https://a.example.com\\//", "//auth"}, "https://a.example.com/auth"},
      {{"https://a.example.com", std::nullopt, "x"}, "https://a.example.com//x"},
      {{std::nullopt, "auth"}, "/auth"},
      {{}, ""},
  };
  for (const auto& u : uris) EXPECT_EQ(AuthConvert::CombineUri(u.parts), u.want);

  struct Reply {
    const char* name;
    const char* text;
    bool readable;
  };
  // The unreadable JSON rows each break one thing in the complete reply. Types are strict: app_id
  // "7" is refused instead of being converted, and spec_option has to be an array.
  const Reply replies[] = {
      {"complete", R"({"data":{"app_id":7,"jwt":"j.w.t","spec_option":[{"option_id":"a","option_value":"1"}]}})", true},
      {"spec_option as an object", R"({"data":{"app_id":7,"jwt":"j","spec_option":{"option_id":"a"}}})", false},
      {"app_id as text", R"({"data":{"app_id":"7","jwt":"j","spec_option":[]}})", false},
      {"jwt missing", R"({"data":{"app_id":7,"spec_option":[]}})", false},
      {"no data", R"({"app_id":7})", false},
      {"not JSON", "<html>", false},
  };
  for (const auto& r : replies) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(AuthConvert::CreateAuthData(r.text).has_value(), r.readable);
  }
  // Of the four elements, "b" has no value and the last has a number as its id, so both are
  // skipped without rejecting the reply. The two "a" elements merge into one id, whose value goes
  // from "1" to "2".
  auto d = AuthConvert::CreateAuthData(
      R"({"data":{"app_id":7,"jwt":"j.w.t","spec_option":[{"option_id":"a","option_value":"1"},{"option_id":"b"},)"
      R"({"option_id":"a","option_value":"2"},{"option_id":3,"option_value":"x"}]}})");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->AppId(), 7);
  EXPECT_EQ(d->BearerJWT(), "Bearer j.w.t");
  EXPECT_EQ(d->GetAllSpecOptionId(), std::vector<std::string>{"a"}) << "elements missing a text are skipped";
  EXPECT_EQ(d->GetSpecOptionValue("a"), "2") << "a later equal id replaces the value";
  // An empty or unknown id gives no value, which callers can tell from an option whose value is
  // empty text.
  EXPECT_FALSE(d->GetSpecOptionValue(""));
  EXPECT_FALSE(d->GetSpecOptionValue("zz"));
}

// Points the authentication at the local server and counts its events, so a test can compare what
// was sent with what was raised.
class AuthTest : public MakerLibrariesTest {
 protected:
  void SetUp() override {
    MakerLibrariesTest::SetUp();
    // Starting from the current settings keeps the game and editor addresses that the base set-up
    // installed.
    oak::ServerSettings s = oak::ServerSettings::Current();
    s.auth_token = "app-token";
    // The dev address ends in a slash and the production one does not. Both have to lead to a path
    // with a single slash before "auth", which the tests look up as "/dev/auth" and "/prod/auth".
    s.auth_url_dev = server->Url("/dev/");
    s.auth_url_production = server->Url("/prod");
    oak::ServerSettings::Install(s);
    ZorvAuth::OnUID().Add([this](int64_t id) { uids.push_back(id); });
    ZorvAuth::OnAuthClear().Add([this] { ++clears; });
    ZorvAuth::AddOnAuth([this](const oak::FernWick::Auth::AuthData&) { ++auths; });
  }
  // Steps quarter-second frames (the retries wait 5 s of frame time) until pred holds.
  bool Advance(const std::function<bool()>& pred, double gameSeconds) {
    // Two limits apply: t counts game seconds and until caps real time at ten seconds. With a pred
    // that returns false, the call simply lets game time pass: 4.5 seconds are 18 steps of 0.25,
    // and the false result is then expected.
    double t = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
      if (t >= gameSeconds || std::chrono::steady_clock::now() > until) return false;
      // Game time waits for the requests under way, so a loaded machine cannot make a reply look
      // late by game seconds.
      while (eng().http().inFlight() > 0 && std::chrono::steady_clock::now() <= until) {
        // Poll moves the requests along without stepping a frame, so t and the retry wait stand
        // still meanwhile.
        eng().http().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      eng().Step(0.25);
      t += 0.25;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Counts the requests that reached the production path since the test began, whatever their
  // reply. Tests that run several exchanges subtract an earlier count.
  size_t Attempts() { return server->RequestsTo("/prod/auth").size(); }
  static constexpr const char* kGood =
      R"({"data":{"app_id":3,"jwt":"jwt-1","spec_option":[{"option_id":"a","option_value":"b"}]}})";
  std::vector<int64_t> uids;
  int clears = 0;
  int auths = 0;
};

TEST_F(AuthTest, RetriesFiveSecondsApartUpToTenTimes) {
  struct Case {
    const char* name;
    int failures;  // answers before the good one (500s); 10 means never good
    size_t attempts;
    bool authData;
  };
  const Case cases[] = {
      {"first attempt", 0, 1, true},
      {"third attempt", 2, 3, true},
      {"never", 10, 10, false},
  };
  int64_t uid = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Going back to user 0 drops the token of the previous row. Otherwise GetAuthData would
    // already hold a value and the row would pass without an exchange.
    ZorvAuth::SetUID(0);
    const size_t before = Attempts();
    auto made = [&] { return static_cast<int>(Attempts() - before); };
    Script("/prod/auth", c.failures == 0 ? Scripted{200, kGood} : Scripted{500, "{}"});
    // A fresh id is needed because setting the current one raises nothing. The first row uses 101,
    // which the body check at the end of the test relies on.
    ZorvAuth::SetUID(++uid);
    if (c.failures > 0) {
      ASSERT_TRUE(Advance([&] { return made() >= 1; }, 2));
      // 4.5 seconds stay just short of the 5-second wait, so a second request seen by now would
      // have been sent too early.
      Advance([] { return false; }, 4.5);
      EXPECT_EQ(made(), 1) << "the next attempt waits 5 s";
      // For the "third attempt" row this waits for two failed requests, then the good reply is
      // scripted and attempt 3 succeeds. For "never", ten attempts need nine waits, 45 game
      // seconds, which fit into the 60 allowed.
      ASSERT_TRUE(Advance([&] { return made() >= c.failures; }, 60));
      if (c.failures < 10) Script("/prod/auth", kGood);
    }
    // The result is not asserted, because in the "never" row this runs its full ten seconds and
    // gives false. The checks below decide.
    Advance([&] { return ZorvAuth::GetAuthData().has_value(); }, 10);
    Advance([] { return false; }, 12);  // nothing more is sent once it ended
    EXPECT_EQ(Attempts() - before, c.attempts);
    EXPECT_EQ(ZorvAuth::GetAuthData().has_value(), c.authData);
  }
  auto bodies = server->RequestsTo("/prod/auth");
  EXPECT_EQ(bodies.front().body, R"({"token":"app-token","extra_param":{"uid":101}})");
}

TEST_F(AuthTest, UserIdChangesRaiseTheirEvents) {
  Script("/prod/auth", kGood);
  // The id is already 0 at this point, so this sets an equal value and must stay silent.
  ZorvAuth::SetUID(0);
  EXPECT_TRUE(uids.empty()) << "the current value raises nothing";
  ZorvAuth::SetUID(5);
  ASSERT_TRUE(Advance([] { return ZorvAuth::GetAuthData().has_value(); }, 5));
  EXPECT_EQ(auths, 1);
  int late = 0;
  // No frame runs between adding the handler and checking late, so the call has to happen inside
  // AddOnAuth.
  ZorvAuth::AddOnAuth([&](const oak::FernWick::Auth::AuthData& d) {
    ++late;
    EXPECT_EQ(d.JWT(), "jwt-1");
  });
  EXPECT_EQ(late, 1) << "a handler added after the data arrived is called at once";
  // Returning to 0 raises the id event as well as the clear event, and leaves no token behind.
  ZorvAuth::SetUID(0);
  EXPECT_EQ(uids, (std::vector<int64_t>{5, 0}));
  EXPECT_EQ(clears, 1);
  EXPECT_FALSE(ZorvAuth::GetAuthData());

  // The server is switched before the id is set, since it is the id change that starts the
  // exchange.
  ZorvAuth::SetServer(oak::FernWick::Auth::EnumServer::DEV);
  ZorvAuth::SetUID(6);
  ASSERT_TRUE(Advance([&] { return !server->RequestsTo("/dev/auth").empty(); }, 5)) << "the dev address, one slash";
}

TEST_F(AuthTest, AnUnreadableReplyClearsTheTokenInUse) {
  Script("/prod/auth", kGood);
  ZorvAuth::SetUID(5);
  ASSERT_TRUE(Advance([] { return ZorvAuth::GetAuthData().has_value(); }, 5));
  EXPECT_FALSE(ZorvAuth::SetAuthJson("")) << "an empty text changes nothing";
  EXPECT_TRUE(ZorvAuth::GetAuthData());
  EXPECT_EQ(clears, 0);

  // The status is 200 but spec_option is an object, so the failure lies in reading the reply and
  // not in the transfer. The two are treated differently: a 500 is retried, this is not.
  Script("/prod/auth", Scripted{200, R"({"data":{"app_id":3,"jwt":"x","spec_option":{}}})"});
  size_t before = Attempts();
  ZorvAuth::SetUID(6);
  ASSERT_TRUE(Advance([&] { return clears > 0; }, 5));
  EXPECT_FALSE(ZorvAuth::GetAuthData()) << "the old user's token is not left in use";
  // Twelve game seconds would cover two retry waits of five seconds, enough for an unwanted second
  // request to show up.
  Advance([] { return false; }, 12);
  EXPECT_EQ(Attempts(), before + 1) << "an unreadable reply is not retried";
}

TEST_F(AuthTest, ANewUserIdSupersedesARunningExchange) {
  // The first exchange must fail so that it is sitting in its 5-second wait when the id changes.
  Script("/prod/auth", Scripted{500, "{}"});
  ZorvAuth::SetUID(7);
  ASSERT_TRUE(Advance([&] { return Attempts() >= 1; }, 2));
  Script("/prod/auth", kGood);
  ZorvAuth::SetUID(8);
  ASSERT_TRUE(Advance([] { return ZorvAuth::GetAuthData().has_value(); }, 5));
  // Lets the first exchange wake from its wait. It should notice that user 7 is no longer current,
  // leaving one request for 7 and one for 8.
  Advance([] { return false; }, 12);
  auto all = server->RequestsTo("/prod/auth");
  ASSERT_EQ(all.size(), 2u) << "the first exchange stops after its wait instead of retrying";
  EXPECT_NE(all.back().body.find("\"uid\":8"), std::string::npos);
}

TEST_F(AuthTest, WithoutSettingsOnlyTheIdEventIsRaised) {
  // Empty settings replace those from SetUp, which removes both the token and the addresses. The
  // server keeps running, so a request that still reached it would be counted below.
  oak::ServerSettings::Install({});
  EXPECT_FALSE(ZorvAuth::Token());
  EXPECT_FALSE(ZorvAuth::URL());
  EXPECT_FALSE(ZorvAuth::EnableServerAuth());
  ZorvAuth::SetUID(9);
  Advance([] { return false; }, 2);
  EXPECT_EQ(uids, std::vector<int64_t>{9});
  EXPECT_EQ(server->RequestCount(), 0u);
}

}  // namespace

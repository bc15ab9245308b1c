// The engine's web requests against real local servers: what goes out on the wire, every end
// state, the bounds on hostile replies, and who gets called back.
#include "engine/platform/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/platform/gzip.h"
#include "engine/render/texture_2d.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::HttpState;

// The tests queue requests on the engine's HttpClient and step frames until the callback fires or
// a real-time limit passes. Several go through Exchange, which turns the callback into an
// optional; the lifetime and abort tests call Send themselves so they can look at the client
// between sending and polling. Handlers are registered on a LocalHttpServer before Start, and what
// arrived is read back afterwards with RequestsTo. RawTcpServer plays peers that break off, stall
// or do not speak HTTP. The inflate bounds and the URL rule are plain tables that need no server.
class HttpTest : public oaktest::EngineTest {
 protected:
  HttpClient& http() { return eng().http(); }

  // Sends and steps frames until the callback ran; none when it did not within the wait.
  std::optional<HttpResponse> Exchange(HttpRequest request, double wallSeconds = 10.0) {
    // The callback is only handed a reference, so the response is copied out for the test to
    // inspect after the callback has returned.
    std::optional<HttpResponse> got;
    http().Send(std::move(request), [&](const HttpResponse& r) { got = r; });
    // Stepping frames is what delivers the reply: the client answers from a poll, so a plain sleep
    // here would never fill got.
    RunUntilReal([&] { return got.has_value(); }, wallSeconds);
    return got;
  }
};

TEST_F(HttpTest, FormAndRawPostsGoOutAsWritten) {
  oaktest::LocalHttpServer server;
  server.server().Post("/form", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"ok":1})", "application/json");
  });
  server.server().Post(
      "/raw", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
  server.Start();

  // A body large enough that curl would otherwise wait for "100 Continue".
  std::string big(2048, 'x');
  // The "odd" value holds a space, "&", "=", "/" and a non-ASCII letter. Sent unescaped, its "&"
  // would split the field in two and the comparison below would fail.
  auto form = HttpRequest::PostForm(server.Url("/form"),
                                    {{"platform", "android"}, {"empty", ""}, {"odd", "a b&c=d/é"}, {"big", big}});
  auto got = Exchange(form);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->state, HttpState::Finished);
  EXPECT_EQ(got->status, 200);
  EXPECT_TRUE(got->ok());
  EXPECT_EQ(got->body, R"({"ok":1})");
  EXPECT_EQ(got->contentType, "application/json");
  auto seen = server.RequestsTo("/form");
  ASSERT_EQ(seen.size(), 1u);
  // A vector of pairs rather than a map, so that the comparison also fails when the fields arrive
  // in another order.
  std::vector<std::pair<std::string, std::string>> want = {
      {"platform", "android"}, {"empty", ""}, {"odd", "a b&c=d/é"}, {"big", big}};
  EXPECT_EQ(seen[0].formInOrder, want) << "fields keep their order, an empty value is sent empty";
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_FALSE(seen[0].HasHeader("Expect")) << "no 100-continue handshake";

  auto raw = HttpRequest::PostRaw(server.Url("/raw"), R"({"token":"t","n":1})");
  // The two names differ only in case. HTTP header names ignore case, so the second call has to
  // replace the first value, not add a line.
  raw.SetHeader("X-Oak-Test", "first");
  raw.SetHeader("x-oak-test", "second");  // a later value of the same name replaces the first
  raw.SetHeader("Content-Type", "application/json; charset=utf-8");
  got = Exchange(raw);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, R"({"token":"t","n":1})");
  seen = server.RequestsTo("/raw");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].body, R"({"token":"t","n":1})");
  EXPECT_EQ(seen[0].Header("X-Oak-Test"), "second");
  // Checking one value could miss both being sent side by side; the count catches that.
  EXPECT_EQ(seen[0].headers.count("X-Oak-Test"), 1u);
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/json; charset=utf-8");
  // {"token":"t","n":1} is 19 bytes long, so the announced length is that of the raw body with
  // nothing added.
  EXPECT_EQ(seen[0].Header("Content-Length"), "19");
  EXPECT_FALSE(seen[0].HasHeader("Expect"));
}

TEST_F(HttpTest, GetOfTextAndOfAPicture) {
  oaktest::LocalHttpServer server;
  // Width and height differ so that swapped dimensions would show, and the red value 200 differs
  // from the other two channels so that a swapped channel would show too.
  const std::string png = oaktest::MakePng(3, 2, 200, 10, 20);
  ASSERT_FALSE(png.empty());
  server.server().Get("/page", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("<html>id=" + req.get_param_value("id") + "</html>", "text/html");
  });
  server.server().Get("/pic.png",
                      [png](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
  server.Start();

  auto page = Exchange(HttpRequest::Get(server.Url("/page?id=com.example.game")));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<html>id=com.example.game</html>");
  // The query is not part of the path that requests are looked up by; the handler gets it as the
  // parameter id.
  EXPECT_EQ(server.RequestsTo("/page")[0].method, "GET");

  auto pic = Exchange(HttpRequest::Get(server.Url("/pic.png")));
  ASSERT_TRUE(pic);
  engine::Texture2D t = engine::DecodePicture(*pic);
  ASSERT_TRUE(t);
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.height(), 2);
  EXPECT_EQ(t.GetPixel32(0, 0).r, 200);

  // Text where a picture was wanted, and a failed request, give no picture.
  EXPECT_FALSE(engine::DecodePicture(*page));
  HttpResponse failed;
  failed.state = HttpState::Error;
  EXPECT_FALSE(engine::DecodePicture(failed));
}

TEST_F(HttpTest, HostileAndFailingReplies) {
  const std::string bombPlain(40u << 20, '\0');
  // Compressed, this fits well under the 1 MB cap on received bytes set below, so only the cap on
  // inflated bytes can stop it.
  const std::string bomb = engine::Gzip::Compress(bombPlain);  // 40 MB of zeros in about 40 KB
  const std::string json = R"({"error_code":0,"data":{"n":1}})";
  const std::string gz = engine::Gzip::Compress(json);
  oaktest::LocalHttpServer server;
  auto& s = server.server();
  s.Get("/500", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content(R"({"error":"boom"})", "application/json");
  });
  s.Get("/html404", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("<html><body>Not Found</body></html>", "text/html");
  });
  s.Get("/gzip", [gz](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(gz, "application/json");
  });
  s.Get("/gzip-cut", [gz](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    // The announced length matches the shortened data, so the HTTP transfer itself completes and
    // only inflating can notice the missing half.
    res.set_content(gz.substr(0, gz.size() / 2), "application/json");
  });
  s.Get("/gzip-bomb", [bomb](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    res.set_content(bomb, "application/json");
  });
  s.Get("/brotli", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "br");
    res.set_content("xxxx", "application/json");
  });
  // 100 MB sent in chunks, with no length announced: the server stops once the client hangs up.
  s.Get("/100mb", [](const httplib::Request&, httplib::Response& res) {
    // With no announced length the client can only enforce its cap by counting what arrives. At 64
    // KB a chunk, 1 MB is reached after 16 of the 1600 chunks.
    res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
      static const std::string chunk(64 * 1024, 'a');
      if (offset >= (100u << 20)) {
        sink.done();
        return true;
      }
      return sink.write(chunk.data(), chunk.size());
    });
  });
  s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  const std::string longText(100000, 'z');
  s.Get("/long", [longText](const httplib::Request&, httplib::Response& res) {
    res.set_content(longText, "text/plain");  // the server compresses it when asked to
  });
  server.Start();

  oaktest::RawTcpServer garbage(oaktest::RawTcpServer::Mode::Garbage, "\x01\x02 this is not HTTP at all\r\n\r\n");
  oaktest::RawTcpServer reset(oaktest::RawTcpServer::Mode::Reset);
  oaktest::RawTcpServer stall(oaktest::RawTcpServer::Mode::Stall);
  oaktest::RawTcpServer cut(oaktest::RawTcpServer::Mode::CutShortBody, R"({"data":)");
  // Nothing listens on this port, so connecting fails before any HTTP is spoken.
  const std::string refused = "http://127.0.0.1:" + std::to_string(oaktest::UnusedLocalPort()) + "/";

  struct Case {
    const char* name;
    std::string url;
    HttpState state;
    // 0 where no HTTP reply could be read. An Error row can still expect 200, because the headers
    // arrived before the body failed, so the status alone does not tell success.
    long status;
    // Rows that end in Error expect an empty body: even the part that did arrive, such as {"data":
    // from the cut server, is not handed on.
    std::string body;
    // A piece of the expected error text. Left empty it accepts any text, since find("") returns 0
    // and never npos.
    std::string errorHas;
    bool askGzip = false;  // the cases that set their own encoding must not be compressed again
  };
  const Case cases[] = {
      {"500 with a JSON body is finished, not ok", server.Url("/500"), HttpState::Finished, 500, R"({"error":"boom"})",
       ""},
      {"HTML error page", server.Url("/html404"), HttpState::Finished, 404, "<html><body>Not Found</body></html>", ""},
      {"gzip-encoded reply is inflated", server.Url("/gzip"), HttpState::Finished, 200, json, ""},
      {"truncated gzip", server.Url("/gzip-cut"), HttpState::Error, 200, "", "gzip"},
      {"gzip bomb stops at the inflated cap", server.Url("/gzip-bomb"), HttpState::Error, 200, "", "cap"},
      {"unknown encoding", server.Url("/brotli"), HttpState::Error, 200, "", "encoding"},
      {"100 MB body stops at the reply cap", server.Url("/100mb"), HttpState::Error, 200, "", "larger than"},
      {"empty reply", server.Url("/empty"), HttpState::Finished, 204, "", ""},
      {"reply compressed by the server on request", server.Url("/long"), HttpState::Finished, 200, longText, "", true},
      {"garbage instead of HTTP", garbage.Url(), HttpState::Error, 0, "", ""},
      {"connection reset", reset.Url(), HttpState::Error, 0, "", ""},
      {"body cut short", cut.Url(), HttpState::Error, 200, "", ""},
      {"connection refused", refused, HttpState::Error, 0, "", ""},
      {"server stalls past the time-out", stall.Url(), HttpState::TimedOut, 0, "", ""},
      {"not an http address", "ftp://127.0.0.1/x", HttpState::Error, 0, "", ""},
      {"no address", "", HttpState::Error, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = HttpRequest::Get(c.url);
    r.acceptGzip = c.askGzip;
    // Both caps are 1,048,576 bytes. The first limits what is received and stops the 100 MB reply;
    // the second limits what inflating yields and stops the bomb. The 100,000-byte text fits under
    // both.
    r.limits.maxReplyBytes = 1u << 20;
    r.limits.maxInflatedBytes = 1u << 20;
    r.limits.timeoutSeconds = 0.4;  // the stall would otherwise hold the test for the default 30 s
    auto start = std::chrono::steady_clock::now();
    // The wait is longer than the request's own 0.4 s time-out, so an empty result means that the
    // client never answered, not that the test gave up early.
    auto got = Exchange(r, 5.0);
    ASSERT_TRUE(got) << "every request ends";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(got->state, c.state) << engine::HttpStateName(got->state) << ": " << got->error;
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->body.size(), c.body.size());
    // Compared inside EXPECT_TRUE so that a failure prints 64 characters instead of bodies of up
    // to 100,000; the size check before it gives the short hint.
    EXPECT_TRUE(got->body == c.body) << got->body.substr(0, 64);
    EXPECT_NE(got->error.find(c.errorHas), std::string::npos) << got->error;
    // The reverse is not checked, because the 500 and 404 rows are Finished without being ok.
    if (c.state != HttpState::Finished) { EXPECT_FALSE(got->ok()); }
  }
  EXPECT_GE(stall.accepted(), 1) << "the stall case reached the stalling server";
}

TEST_F(HttpTest, GzipInflateBounds) {
  const std::string text = "hello, hello, hello";
  const std::string gz = engine::Gzip::Compress(text);
  struct Case {
    const char* name;
    std::string data;
    // The largest inflated size allowed, inclusive: the 19-byte text passes with a cap of 19, and
    // at 18 the result is nullopt, not a shortened text.
    size_t cap;
    // nullopt means refused, which is kept apart from an empty string: empty input is refused too.
    std::optional<std::string> want;
  };
  // A gzip stream ends in an 8-byte trailer of checksum and length. Cutting 4 bytes removes only
  // the length, so all the text is still there and the stream must be refused all the same. Extra
  // bytes after the trailer are refused as well.
  const Case cases[] = {
      {"whole stream", gz, 1000, text},
      {"exactly at the cap", gz, text.size(), text},
      {"one byte over the cap", gz, text.size() - 1, std::nullopt},
      {"cut short", gz.substr(0, gz.size() - 4), 1000, std::nullopt},
      {"bytes after the end", gz + "xx", 1000, std::nullopt},
      {"not gzip", text, 1000, std::nullopt},
      {"empty", "", 1000, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::Gzip::Inflate(c.data, c.cap), c.want);
  }
}

TEST_F(HttpTest, CallbacksRunInALaterPollAndOnlyForLiveOwners) {
  oaktest::LocalHttpServer server;
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    // The delay leaves time to drop two of the owners before any reply can come.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    res.set_content("late", "text/plain");
  });
  server.Start();

  auto* go = engine::GameObject::Create("Owner");
  engine::Ref<engine::GameObject> owner(go);
  // This is the only strong reference the test holds. If the client kept another, token.reset()
  // would not end the owner and tokenCalls would become 1.
  auto token = std::make_shared<int>(1);
  int objectCalls = 0, tokenCalls = 0, liveCalls = 0, plainCalls = 0;
  http().Send(
      HttpRequest::Get(server.Url("/slow")), [&](const HttpResponse&) { ++objectCalls; }, owner);
  http().Send(
      HttpRequest::Get(server.Url("/slow")), [&](const HttpResponse&) { ++tokenCalls; }, token);
  // Stays alive to the end of the test, which shows that the same slow route does call back when
  // its owner still exists.
  auto keep = std::make_shared<int>(2);
  http().Send(
      HttpRequest::Get(server.Url("/slow")), [&](const HttpResponse&) { ++liveCalls; }, keep);
  // Even a request that fails at once is answered in a poll, never inside Send.
  http().Send(HttpRequest::Get(""), [&](const HttpResponse&) { ++plainCalls; });
  EXPECT_EQ(plainCalls, 0);
  // Three slow requests and the one without an address: a request that has already failed counts
  // as in flight until a poll delivers it.
  EXPECT_EQ(http().inFlight(), 4u);

  engine::GameObject::Destroy(go);  // the owner goes before the reply comes
  token.reset();
  // Waits on the in-flight count and not on the callbacks, because two of the four are never
  // called.
  ASSERT_TRUE(RunUntilReal([&] { return http().inFlight() == 0; }, 5.0));
  EXPECT_EQ(objectCalls, 0);
  EXPECT_EQ(tokenCalls, 0);
  EXPECT_EQ(liveCalls, 1);
  EXPECT_EQ(plainCalls, 1);
}

TEST_F(HttpTest, AbortEndsWithACallbackAbortAllAndResetWithout) {
  oaktest::RawTcpServer stall(oaktest::RawTcpServer::Mode::Stall);
  std::optional<HttpResponse> aborted;
  int silent = 0;
  // This request is ended through its handle; the next one is left running so that Reset has
  // something to drop.
  auto h = http().Send(HttpRequest::Get(stall.Url()), [&](const HttpResponse& r) { aborted = r; });
  http().Send(HttpRequest::Get(stall.Url()), [&](const HttpResponse&) { ++silent; });
  RunFrames(3);
  EXPECT_FALSE(h.IsDone());
  h.Abort();
  // The callback for an abort is due within one further frame.
  RunFrames(1);
  ASSERT_TRUE(aborted);
  EXPECT_EQ(aborted->state, HttpState::Aborted);
  EXPECT_TRUE(h.IsDone());

  eng().Reset();  // a test reset (and the engine's end) drops what is left, silently
  // Gives a callback that wrongly survived the reset the chance to run; without these frames the
  // zero below would prove little.
  RunFrames(3);
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(http().inFlight(), 0u);
}

// The parameters are taken by value because the coroutine frame outlives the expression that
// starts it, and references to the caller's temporaries would dangle. The result slot is shared,
// so the test can read it after the task is finished or stopped.
engine::Task<> FetchInto(HttpRequest request, std::shared_ptr<std::optional<HttpResponse>> out) {
  HttpResponse r = co_await HttpClient::Fetch(std::move(request));
  *out = std::move(r);
}

TEST_F(HttpTest, FetchAwaitsInATaskAndAStoppedTaskAbortsItsRequest) {
  oaktest::LocalHttpServer server;
  server.server().Get("/x",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("x!", "text/plain"); });
  server.Start();
  auto out = std::make_shared<std::optional<HttpResponse>>();
  eng().routines().Start(FetchInto(HttpRequest::Get(server.Url("/x")), out));
  ASSERT_TRUE(RunUntilReal([&] { return out->has_value(); }, 5.0));
  EXPECT_EQ((*out)->body, "x!");

  oaktest::RawTcpServer stall(oaktest::RawTcpServer::Mode::Stall);
  auto never = std::make_shared<std::optional<HttpResponse>>();
  auto task = eng().routines().Start(FetchInto(HttpRequest::Get(stall.Url()), never));
  // Lets the task reach its co_await and send the request before it is stopped.
  RunFrames(2);
  EXPECT_EQ(http().inFlight(), 1u);
  task.Stop();
  RunFrames(2);
  EXPECT_EQ(http().inFlight(), 0u) << "the stopped task's request is aborted, not left running";
  // The stopped task does not resume after its co_await, so the assignment to the slot is never
  // reached.
  EXPECT_FALSE(never->has_value());
}

TEST_F(HttpTest, TlsPeersAreVerified) {
  const std::string cert = dataDir().str() + "/cert.pem";
  const std::string key = dataDir().str() + "/key.pem";
  ASSERT_TRUE(oaktest::WriteSelfSignedCertificate(cert, key));
  httplib::SSLServer tls(cert.c_str(), key.c_str());
  ASSERT_TRUE(tls.is_valid());
  tls.Get("/secret", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
  // Binding before the thread starts makes the port known for the URL; the thread then only runs
  // the accept loop.
  int port = tls.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { tls.listen_after_bind(); });
  auto got = Exchange(HttpRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/secret"));
  // Stop and join come before the first ASSERT after the thread starts. A failed ASSERT returns
  // from the test, and destroying a thread that is still joinable terminates the whole program.
  tls.stop();
  serving.join();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->state, HttpState::Error) << "a self-signed peer is refused";
  // The text must name the certificate, otherwise a refused connection or a time-out would pass as
  // a verified refusal.
  EXPECT_NE(got->error.find("certificate"), std::string::npos) << got->error;
  EXPECT_TRUE(got->body.empty());
}

TEST_F(HttpTest, SecretsTravelOnlyOverHttpsOrToThisMachine) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://game.example.com/oaken_field/", true},
      {"HTTPS://game.example.com/", true},
      {"http://127.0.0.1:8080/oaken_field/", true},
      {"http://localhost/oaken_field/", true},
      {"http://[::1]:9000/", true},
      {"http://game.example.com/oaken_field/", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://localhost.evil.com/", false},
      {"http://10.0.0.5/", false},
      {"ftp://127.0.0.1/", false},
      {"game.example.com/oaken_field/", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::IsSecureOrLocalUrl(c.url), c.allowed) << c.url;
}

}  // namespace

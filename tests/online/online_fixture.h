#pragma once
// The online tests' set-up: a real local HTTP server playing the game server (under
// "/oaken_field/") and the editor server (under "/editor/"), installed as the server addresses,
// an online device and the player data. Replies are scripted per path; an unscripted path gets
// "{}".
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "tests/support/engine_fixture.h"
#include "tests/support/local_http_server.h"

namespace oaktest {

class OnlineTest : public EngineTest {
 public:
  void SetUp() override;
  void TearDown() override;

  struct Scripted {
    Scripted(int status_ = 200, std::string body_ = "{}", std::string contentType_ = "application/json",
             std::string contentEncoding_ = "", int delayMs_ = 0)
        : status(status_),
          body(std::move(body_)),
          contentType(std::move(contentType_)),
          contentEncoding(std::move(contentEncoding_)),
          delayMs(delayMs_) {}
    int status;
    std::string body;
    std::string contentType;
    std::string contentEncoding;
    int delayMs;
  };
  // The reply to the next and later requests to `path` (the path on the server, "/oaken_field/game/resume").
  void Script(const std::string& path, Scripted reply);
  void Script(const std::string& path, std::string body) { Script(path, Scripted{200, std::move(body)}); }
  static std::string Game(const std::string& endpoint) { return "/oaken_field/" + endpoint; }
  static std::string Editor(const std::string& endpoint) { return "/editor/" + endpoint; }

  // Steps frames until pred holds (real time, for the network).
  bool WaitFor(const std::function<bool()>& pred, double seconds = 5.0) { return RunUntilReal(pred, seconds); }

  std::unique_ptr<LocalHttpServer> server;

 private:
  std::mutex mutex_;
  std::map<std::string, Scripted> scripts_;
};

}  // namespace oaktest

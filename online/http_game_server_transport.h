#pragma once
// The game-server transport over the engine's web requests. Replies are bounded (time-out, size
// and inflate caps); a request that did not finish, for whatever reason, answers with no reply.
// It also refuses, with a log line, to post to an address that is neither https nor this
// machine: every request carries the device id and the access token.
#include <memory>
#include <vector>

#include "engine/platform/http.h"
#include "online/game_server_transport.h"

namespace oak {

class HttpGameServerTransport : public GameServerTransport,
                                public std::enable_shared_from_this<HttpGameServerTransport> {
 public:
  HttpGameServerTransport() = default;
  explicit HttpGameServerTransport(engine::HttpLimits limits) : limits_(limits) {}

  void Send(GameServerRequest request, ReplyHandler onReply) override;
  void AbandonAll() override;

  static engine::HttpLimits DefaultLimits();

 private:
  engine::HttpLimits limits_ = DefaultLimits();
  std::vector<engine::HttpHandle> inFlight_;
};

}  // namespace oak

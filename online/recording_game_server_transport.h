#pragma once
// A game-server transport that records every request and answers from scripted replies: real
// JSON texts (with an HTTP status, 200 unless given) the test gives per path. Answers arrive like a network's, on a
// later frame (the engine's platform-events phase) or when DeliverAll is called; a path with no scripted reply is
// answered with no reply, one scripted with Hold() is never answered.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/game_server_transport.h"

namespace oak {

class RecordingGameServerTransport : public GameServerTransport,
                                     public std::enable_shared_from_this<RecordingGameServerTransport> {
 public:
  RecordingGameServerTransport();
  ~RecordingGameServerTransport() override;

  // The next request to `path` is answered with this body (queued: one reply per request; the
  // last one keeps answering further requests until a new reply is scripted).
  void Reply(const std::string& path, std::string body);
  void ReplyStatus(const std::string& path, long status, std::string body);
  // Requests to `path` fail (no reply).
  void Fail(const std::string& path);
  // Requests to `path` are never answered.
  void Hold(const std::string& path);

  void Send(GameServerRequest request, ReplyHandler onReply) override;
  void AbandonAll() override { pending_.clear(); }
  // Delivers every pending answer now. Returns how many were delivered.
  int DeliverAll();

  const std::vector<GameServerRequest>& requests() const { return requests_; }
  // Requests sent to `path`.
  std::vector<GameServerRequest> RequestsTo(const std::string& path) const;
  size_t pendingCount() const { return pending_.size(); }

 private:
  struct Script {
    std::deque<std::optional<GameServerReply>> bodies;
    bool hold = false;
    bool frontUsed = false;  // the front answered a request already (it stays for more)
  };
  struct Pending {
    ReplyHandler handler;
    std::optional<GameServerReply> body;
  };
  std::map<std::string, Script> scripts_;
  std::vector<GameServerRequest> requests_;
  std::deque<Pending> pending_;
  int hookToken_ = -1;
  void* hookEngine_ = nullptr;
};

}  // namespace oak

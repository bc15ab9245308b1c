/*
 * Sends game-server requests through the engine's HTTP client and turns each outcome into a status
 * and body, or into nothing. Send keeps a handle for each request it starts, which lets AbandonAll
 * abort them.
 */
#include "online/http_game_server_transport.h"

#include "engine/core/log.h"

namespace oak {

engine::HttpLimits HttpGameServerTransport::DefaultLimits() {
  engine::HttpLimits l;
  l.connectTimeoutSeconds = 10;
  l.timeoutSeconds = 30;
  // The table download is the largest reply: every level and board of the game.
  l.maxReplyBytes = 16u << 20;
  l.maxInflatedBytes = 64u << 20;
  return l;
}

void HttpGameServerTransport::Send(GameServerRequest request, ReplyHandler onReply) {
  engine::HttpClient* http = engine::HttpClient::Current();
  if (!http) {
    // This answer and the refusal below reach the handler before Send returns.
    onReply(std::nullopt);
    return;
  }
  if (!engine::IsSecureOrLocalUrl(request.url)) {
    engine::Log::Warning("[Net] " + request.path + " not sent: plain http only to this machine");
    onReply(std::nullopt);
    return;
  }
  engine::HttpRequest r = request.jsonBody ? engine::HttpRequest::PostRaw(request.url, std::move(request.body))
                                           : engine::HttpRequest::PostForm(request.url, request.fields);
  r.limits = limits_;
  // Finished handles are removed only here, on the next send, which keeps the list from growing
  // without end.
  std::erase_if(inFlight_, [](const engine::HttpHandle& h) { return h.IsDone(); });
  inFlight_.push_back(http->Send(
      std::move(r),
      [onReply = std::move(onReply)](const engine::HttpResponse& response) {
        // Only an unfinished request gives nothing; a finished one with status 500 still passes on
        // its status and body.
        if (!response.finished()) {
          onReply(std::nullopt);
          return;
        }
        onReply(GameServerReply{response.status, response.body});
      },
      weak_from_this()));
}

void HttpGameServerTransport::AbandonAll() {
  for (auto& h : inFlight_) h.Abort();
  inFlight_.clear();
}

}  // namespace oak

/*
 * Plays the game server from scripts kept per path. Send records the request, picks its scripted
 * answer and queues it with the handler; DeliverAll, called by a platform-events hook or by hand,
 * then runs the handlers. Answers are thus chosen when a request is sent, not when it is
 * delivered.
 */
#include "online/recording_game_server_transport.h"

#include "engine/core/engine.h"

namespace oak {

RecordingGameServerTransport::RecordingGameServerTransport() = default;

RecordingGameServerTransport::~RecordingGameServerTransport() {
  // A hook token means something only to the engine that issued it, so the hook is removed only
  // while that engine is still current.
  auto* eng = engine::Engine::Current();
  if (hookToken_ >= 0 && eng && eng == hookEngine_) eng->RemovePhaseHook(hookToken_);
}

void RecordingGameServerTransport::Reply(const std::string& path, std::string body) {
  ReplyStatus(path, 200, std::move(body));
}

// Script A then B and three requests get A, B, B. The last answer has then been used, so scripting
// C drops B and the next request gets C; before that use, C would queue behind B.
void RecordingGameServerTransport::ReplyStatus(const std::string& path, long status, std::string body) {
  auto& s = scripts_[path];
  s.hold = false;
  if (s.frontUsed) s.bodies.clear();
  s.frontUsed = false;
  s.bodies.push_back(GameServerReply{status, std::move(body)});
}

void RecordingGameServerTransport::Fail(const std::string& path) {
  auto& s = scripts_[path];
  s.hold = false;
  if (s.frontUsed) s.bodies.clear();
  s.frontUsed = false;
  s.bodies.push_back(std::nullopt);
}

void RecordingGameServerTransport::Hold(const std::string& path) { scripts_[path].hold = true; }

void RecordingGameServerTransport::Send(GameServerRequest request, ReplyHandler onReply) {
  std::optional<GameServerReply> body;
  bool hold = false;
  auto it = scripts_.find(request.path);
  if (it != scripts_.end()) {
    hold = it->second.hold;
    if (!it->second.bodies.empty()) {
      body = it->second.bodies.front();
      if (it->second.bodies.size() > 1) {
        it->second.bodies.pop_front();
      } else {
        it->second.frontUsed = true;
      }
    }
  }
  // Moving empties the request, so the path lookup above must come first. Held requests are
  // recorded too, but their handler is dropped and they do not count as pending.
  requests_.push_back(std::move(request));
  if (hold) return;
  pending_.push_back({std::move(onReply), std::move(body)});
  auto* eng = engine::Engine::Current();
  // One hook serves an engine; a new one is added when another engine has become current.
  if (eng && (hookToken_ < 0 || hookEngine_ != eng)) {
    hookEngine_ = eng;
    // The hook holds a weak reference: the transport may go before the engine.
    std::weak_ptr<RecordingGameServerTransport> weak = weak_from_this();
    hookToken_ = eng->AddPhaseHook(engine::EnginePhase::PlatformEvents, [weak] {
      if (auto self = weak.lock()) self->DeliverAll();
    });
  }
}

int RecordingGameServerTransport::DeliverAll() {
  int n = 0;
  // Answers that send new commands queue them for the next delivery, not this one.
  std::deque<Pending> batch;
  batch.swap(pending_);
  for (auto& p : batch) {
    if (p.handler) p.handler(std::move(p.body));
    ++n;
  }
  return n;
}

std::vector<GameServerRequest> RecordingGameServerTransport::RequestsTo(const std::string& path) const {
  std::vector<GameServerRequest> out;
  for (const auto& r : requests_) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

}  // namespace oak

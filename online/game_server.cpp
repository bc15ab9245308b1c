/*
 * Sends form requests to the game server through a replaceable transport and returns each reply as
 * a parsed JSON object or as nothing. Post puts the common fields first, adds the caller's own and
 * wraps the handler so that it deals only with those two outcomes. The transport and the
 * connecting flag share one state.
 */
#include "online/game_server.h"

#include "data/game_data_load_manager.h"
#include "data/json_fields.h"
#include "data/player_data_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/reachability.h"

namespace oak {

namespace {

struct State {
  std::shared_ptr<GameServerTransport> transport;
  bool connecting = false;
};

State& S() {
  static State s = [] {
    // A reset also lets go of the transport, so SetTransport has to be called again afterwards.
    engine::Engine::AddResetHook([] { S() = State{}; });
    return State{};
  }();
  return s;
}

}  // namespace

void GameServer::SetTransport(std::shared_ptr<GameServerTransport> transport) { S().transport = std::move(transport); }
std::shared_ptr<GameServerTransport> GameServer::Transport() { return S().transport; }
bool GameServer::IsConnecting() { return S().connecting; }
void GameServer::SetConnecting(bool connecting) { S().connecting = connecting; }

GameServer::Fields GameServer::CommonFields() {
  Fields f;
  // The fields every request carries, in this order.
  f.emplace_back("platform", engine::Device::IsIOS() ? "ios" : "android");
  f.emplace_back("device_id", PlayerDataManager::GetDeviceID());
  f.emplace_back("user_version", std::to_string(GameDataLoadManager::AppVersionNumber()));
  f.emplace_back("access_token", "");  // no social-network login yet
  f.emplace_back("zip", "0");
  return f;
}

// The result tells whether the command was taken, not whether it succeeded. Offline it is false
// and onReply is never called; otherwise it is true and a failure reaches onReply as none.
bool GameServer::Post(const std::string& path, Fields extra, JsonHandler onReply) {
  if (!engine::Reachability::IsOnline()) {
    engine::Log::Info("[Net] offline, command dropped: " + path);
    return false;
  }
  GameServerRequest req;
  req.path = path;
  req.fields = CommonFields();
  // Names are not checked for duplicates; a repeated one is sent twice, with the common value
  // first.
  for (auto& f : extra) req.fields.push_back(std::move(f));
  auto transport = S().transport;
  auto deliver = [path, onReply = std::move(onReply)](std::optional<std::string> body) {
    if (!onReply) return;
    if (!body) {
      engine::Log::Warning("[Net] no reply to " + path);
      onReply(std::nullopt);
      return;
    }
    nlohmann::json doc = jsonfields::Parse(*body);
    // Valid JSON that is an array or a bare value is refused too, so a handler given a document
    // can rely on an object.
    if (doc.is_discarded() || !doc.is_object()) {
      engine::Log::Warning("[Net] unreadable reply to " + path);
      onReply(std::nullopt);
      return;
    }
    onReply(std::move(doc));
  };
  if (!transport) {
    // Here the handler runs before Post returns.
    deliver(std::nullopt);
    return true;
  }
  transport->Send(std::move(req), std::move(deliver));
  return true;
}

}  // namespace oak

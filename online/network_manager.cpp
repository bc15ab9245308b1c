/*
 * Sends each pushed command through a transport and hands the reply back to the command. An
 * installed transport is preferred; otherwise a shared HTTP one is made at the first command with
 * a web address. All calls work on one state record, whose epoch number ties a reply to the period
 * in which its command was sent.
 */
#include "online/network_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/reachability.h"
#include "online/http_game_server_transport.h"
#include "online/server_settings.h"
#include "online/web_command.h"

namespace oak {

namespace {

struct State {
  std::shared_ptr<GameServerTransport> installed;
  std::shared_ptr<HttpGameServerTransport> http;
  bool connecting = false;
  uint64_t epoch = 0;  // moves on when every command in flight is abandoned
  int inFlight = 0;
};

// The hook is registered once, at first use, and calls S() only when it runs, after the record
// exists.
State& S() {
  static State s = [] {
    engine::Engine::AddResetHook([] { S() = State{}; });
    return State{};
  }();
  return s;
}

bool IsWebAddress(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

}  // namespace

std::string NetworkManager::URL() { return ServerSettings::Current().game_server; }
std::string NetworkManager::MapToolURL() { return ServerSettings::Current().editor_server; }

void NetworkManager::SetTransport(std::shared_ptr<GameServerTransport> transport) {
  S().installed = std::move(transport);
}

std::shared_ptr<GameServerTransport> NetworkManager::Transport() { return S().installed; }
bool NetworkManager::IsConnecting() { return S().connecting; }
void NetworkManager::SetConnecting(bool connecting) { S().connecting = connecting; }
int NetworkManager::InFlight() { return S().inFlight; }

void NetworkManager::AbandonAll() {
  State& s = S();
  // Raised before the transports are told, so a reply delivered during their AbandonAll is already
  // ignored.
  ++s.epoch;
  s.inFlight = 0;
  s.connecting = false;
  if (s.installed) s.installed->AbandonAll();
  if (s.http) s.http->AbandonAll();
}

bool NetworkManager::PushWebCommand(std::shared_ptr<WebCommandBase> command) {
  if (!command) return false;
  if (!engine::Reachability::IsOnline()) {
    engine::Log::Info("[Net] offline, command dropped: " + command->SubUrl);
    AbandonAll();
    return false;
  }
  // Packing comes before the body or form fields are read below.
  command->Pack();
  State& s = S();
  std::shared_ptr<GameServerTransport> transport = s.installed;
  if (!transport && IsWebAddress(command->URL)) {
    if (!s.http) s.http = std::make_shared<HttpGameServerTransport>();
    transport = s.http;
  }
  if (!transport) {
    // No server is set: the answer is "no reply", at once.
    command->Complete();
    return true;
  }
  GameServerRequest request;
  request.url = command->URL;
  request.path = command->SubUrl;
  request.jsonBody = command->requestBodyJson;
  if (request.jsonBody) {
    request.body = command->RequestString;
  } else {
    request.fields = command->FormFields();
  }
  const uint64_t epoch = s.epoch;
  ++s.inFlight;
  transport->Send(std::move(request), [command, epoch](std::optional<GameServerReply> reply) {
    State& st = S();
    // The count was zeroed when the epoch moved on, so a late reply must not lower it. With two
    // commands abandoned and one new one sent, the count is 1; an old reply counted here would
    // make it 0.
    if (st.epoch != epoch) return;  // abandoned while it was in flight
    --st.inFlight;
    if (!reply) {
      engine::Log::Warning("[Net] no reply to " + command->SubUrl);
    } else {
      // The status is set before Complete whatever its value; an HTTP error still arrives as a
      // reply, not as none.
      command->ResponseCode = reply->status;
      if (command->IsRetComressed) {
        command->SetResponseByteData(std::move(reply->body));
      } else {
        command->SetResponseStringData(std::move(reply->body));
      }
    }
    // Runs after the count went down, so InFlight no longer includes this command when its
    // callback runs.
    command->Complete();
  });
  return true;
}

}  // namespace oak

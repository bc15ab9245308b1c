#pragma once
// The older name of the game-server client's transport switch, kept for the callers that set a
// recording transport in tests.
#include <memory>

#include "online/network_manager.h"

namespace oak {

class GameServer {
 public:
  static void SetTransport(std::shared_ptr<GameServerTransport> transport) {
    NetworkManager::SetTransport(std::move(transport));
  }
  static std::shared_ptr<GameServerTransport> Transport() { return NetworkManager::Transport(); }
  static bool IsConnecting() { return NetworkManager::IsConnecting(); }
};

}  // namespace oak

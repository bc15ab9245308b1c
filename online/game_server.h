#pragma once
// The game-server client as the game data uses it: typed commands become form posts with the
// common request fields, sent through the installed transport. While offline a command is
// dropped and its callback never runs; a failed transport or an unreadable reply gives the
// callback no reply.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "online/game_server_transport.h"

namespace oak {

class GameServer {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;
  using JsonHandler = std::function<void(std::optional<nlohmann::json> reply)>;

  // Without a transport every command is answered with no reply (there is no server).
  static void SetTransport(std::shared_ptr<GameServerTransport> transport);
  static std::shared_ptr<GameServerTransport> Transport();

  // The fields every request carries: user id, device id, app version, platform.
  static Fields CommonFields();

  // Posts the command. False when it was dropped because the device is offline.
  static bool Post(const std::string& path, Fields extra, JsonHandler onReply);

  // Set while a command marked as connecting waits for its answer.
  static bool IsConnecting();
  static void SetConnecting(bool connecting);
};

}  // namespace oak

#pragma once
// The game-server client: every request of the game and of the level editor goes through
// PushWebCommand. Offline, a pushed command is dropped without its callback and every command
// still in flight is abandoned (their callbacks never run). With no server address set every
// command is answered at once with no reply. Commands are never queued or retried; several may
// be in flight and complete in the order their replies come.
//
// Replies travel through the installed transport: the HTTP one by default (used once a server
// address is set), a recording one in tests.
#include <memory>
#include <string>

#include "online/game_server_transport.h"

namespace oak {

class WebCommandBase;

class NetworkManager {
 public:
  enum class URLList { Dev = 0, Release = 1 };

  // The game-server base address (ends with "/"; endpoint paths are appended) and the editor
  // server's, from the server settings; empty when none is set.
  static std::string URL();
  static std::string MapToolURL();

  // Tests (and tools) install their own transport; none goes back to the default.
  static void SetTransport(std::shared_ptr<GameServerTransport> transport);
  static std::shared_ptr<GameServerTransport> Transport();

  // Sends the command, or drops it when offline. False when it was dropped.
  static bool PushWebCommand(std::shared_ptr<WebCommandBase> command);

  // Set while the table-version command waits for its answer.
  static bool IsConnecting();
  static void SetConnecting(bool connecting);
  // Commands pushed and not yet answered or abandoned.
  static int InFlight();

 private:
  static void AbandonAll();
};

}  // namespace oak

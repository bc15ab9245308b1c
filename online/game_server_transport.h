#pragma once
// How game-server commands leave the game: a post to a full address (form fields or a JSON
// body), answered once with the reply (its HTTP status and body, whatever the status) or with
// nothing when the transport failed. Answers arrive on the main thread, in a later frame.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace oak {

struct GameServerRequest {
  std::string url;   // the full address
  std::string path;  // the endpoint path: "spec/get_spec_data_version"
  bool jsonBody = false;
  std::string body;                                         // the JSON text when jsonBody
  std::vector<std::pair<std::string, std::string>> fields;  // the form otherwise

  // The value of a form field, or none.
  std::optional<std::string> Field(const std::string& name) const {
    for (const auto& [k, v] : fields) {
      if (k == name) return v;
    }
    return std::nullopt;
  }
};

struct GameServerReply {
  long status = 200;
  std::string body;
};

class GameServerTransport {
 public:
  using ReplyHandler = std::function<void(std::optional<GameServerReply> reply)>;
  virtual ~GameServerTransport() = default;
  virtual void Send(GameServerRequest request, ReplyHandler onReply) = 0;
  // Forgets every request still waiting; their handlers are never called.
  virtual void AbandonAll() {}
};

}  // namespace oak

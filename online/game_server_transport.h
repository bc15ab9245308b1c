#pragma once
// How game-server commands leave the game: a form post to a path, answered once with the reply
// body or with nothing when the transport failed. Answers must arrive on the main thread.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace oak {

struct GameServerRequest {
  std::string path;  // "spec/get_spec_data_version"
  std::vector<std::pair<std::string, std::string>> fields;

  // The value of a field, or none.
  std::optional<std::string> Field(const std::string& name) const {
    for (const auto& [k, v] : fields) {
      if (k == name) return v;
    }
    return std::nullopt;
  }
};

class GameServerTransport {
 public:
  using ReplyHandler = std::function<void(std::optional<std::string> body)>;
  virtual ~GameServerTransport() = default;
  virtual void Send(GameServerRequest request, ReplyHandler onReply) = 0;
};

}  // namespace oak

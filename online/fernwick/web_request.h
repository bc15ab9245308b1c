#pragma once
// The maker's small HTTP library: posts a JSON text and gives the reply as text, as an awaitable
// task. Independent of the game-server client; its one user is the authentication library.
#include <string>
#include <utility>
#include <vector>

#include "engine/task/task.h"

namespace oak::FernWick::Network {

struct Response {
  bool Success = false;   // completed without a connection error and with a status below 400
  long ResponseCode = 0;  // the HTTP status; 0 when no reply came
};

struct ResponsePost : Response {
  std::string Text;  // the reply body, also when Success is false (an error reply's body)
};

using Headers = std::vector<std::pair<std::string, std::string>>;

class FeaturePost {
 public:
  // A POST of `json` (none or empty: "{}") with "Content-Type: application/json" and then each
  // extra header whose name and value are both non-empty (a later one replaces an earlier of the
  // same name, "Content-Type" included). No retry and no time-out of its own beyond the engine's.
  static engine::Task<ResponsePost> Post(std::string address, std::string json, Headers headers = {});
};

class WebRequest {
 public:
  static engine::Task<ResponsePost> Post(std::string address, std::string json, Headers headers = {});
};

}  // namespace oak::FernWick::Network

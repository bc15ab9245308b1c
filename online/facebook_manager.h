#pragma once
// The social-network login. Its one product for the rest of the game is the access token that
// every game-server request carries (empty while nobody is logged in).
#include <optional>
#include <string>

namespace oak {

class FacebookManager {
 public:
  // The current access token; none while not logged in.
  static inline std::optional<std::string> fbAccessToken;
};

}  // namespace oak

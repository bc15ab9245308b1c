#pragma once
// "game/resume": sent at start-up and on every return from a pause. A reply with a user id other
// than 0 becomes the player's user id and the maker analytics' user id.
#include <cstdint>

#include "engine/core/event.h"

namespace oak {

class NetRequestResume {
 public:
  static constexpr const char* kPath = "game/resume";

  static void Request();
  // Raised with each new user id the server gives (the maker analytics library listens).
  static engine::Event<int64_t>& OnUserId();
};

}  // namespace oak

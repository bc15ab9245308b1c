#pragma once
// "game/resume": tells the server the app started or came back; the reply names the user id.
namespace oak {

class NetRequestResume {
 public:
  static constexpr const char* kPath = "game/resume";
  // A reply uid other than 0 (at the top or under "data") becomes the player's user id and the
  // analytics user id. Offline: dropped (false).
  static bool Request();
};

}  // namespace oak

#pragma once
// Wires the online services into the running game: the server table's picture fetcher over the
// engine's web requests and the online popups' templates. The app calls it once at start-up.
namespace oak {

class OnlineServices {
 public:
  static void Install();
  // What the first scenes ask of the game server when one is set: resume (the user id), then
  // the table check. False, and nothing sent, without a server.
  static bool StartUp();
  // The table check of StartUp has ended (at once without a server).
  static bool StartUpDone();
};

}  // namespace oak

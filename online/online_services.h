#pragma once
// Wires the online services into the running game: the server table's picture fetcher over the
// engine's web requests and the online popups' templates. The app calls it once at start-up.
namespace oak {

class OnlineServices {
 public:
  static void Install();
  // The table check of the start (the boot scene has sent resume): the title starts it, and so
  // does the debug start that goes straight to a level. Offline it ends at once on the built-in
  // tables. True when a game server is asked.
  static bool StartUp();
  // The table check of StartUp has ended.
  static bool StartUpDone();
};

}  // namespace oak

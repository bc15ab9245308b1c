#pragma once
// Wires the online services into the running game: the server table's picture fetcher over the
// engine's web requests and the online popups' templates. The app calls it once at start-up.
namespace oak {

class OnlineServices {
 public:
  static void Install();
};

}  // namespace oak

#pragma once
// The lobby's manager: notes the app version of the first run, and starts the interstitial
// advert timer so that no advert interrupts the player before the server's first interval has
// passed (a longer one on the first install).
#include "shell/mono_singleton.h"

namespace oak {

class LobbyManager : public MonoSingleton<LobbyManager> {
 public:
  static constexpr const char* kFirstInstalledVersionKey = "FirstInstalledVersion";
  void Start() override;
};

}  // namespace oak

#include "shop/ad_shell_hooks.h"

#include "engine/core/engine.h"

namespace oak {

AdShellHooks& AdShellHooks::Current() {
  static AdShellHooks hooks;
  static const bool hooked = [] {
    engine::Engine::AddResetHook([] { AdShellHooks::Reset(); });
    return true;
  }();
  (void)hooked;
  return hooks;
}

void AdShellHooks::Reset() { Current() = AdShellHooks{}; }

}  // namespace oak

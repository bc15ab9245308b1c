#pragma once
// What the player data asks of the running game: which scene shows, its common popups, the
// episode selection, the VIP and reward popups, the lobby's big-sale button, the browser, the
// push service's tags and the sound settings. The UI manager installs them when it starts.
namespace oak {

void InstallGameFlowHooks();

}  // namespace oak

#pragma once
// The city build-up's popups (the story dialog, the episode selection, the event-episode info
// popups): their templates and popup-list entries. The boot calls it with the other screens'.
namespace oak {
void RegisterBuildUpPopupTemplates();
}

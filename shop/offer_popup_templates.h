#pragma once
// The offer and live-event popups' templates in the game's one look, added to the popup list.
namespace oak {

void RegisterOfferPopupTemplates();

}  // namespace oak

#pragma once
// A debug scene for looking at popups: a lobby-like backdrop (sky, grass, a row of chips) with
// buttons that open each common popup, and Escape as the device back key. `oakenfield --popup
// NAME` starts in it with that popup open; the screenshot tests use the same scene.
//
// Names: "yesno", "info", "alarm", "reward", "stack" (a yes/no question with an info popup on
// top), "adloading", "delete", "settings", "start" (level 12's start popup), "clear", "gameover",
// "coinshop", "none" (the backdrop alone), and the offer popups of
// shop/offer_demo.h ("piggybank", "wheelspin", ...).
#include <string>
#include <string_view>
#include <vector>

namespace oak::popup_demo {

constexpr const char* kSceneName = "PopupDemo";

const std::vector<std::string>& Names();
bool IsKnown(std::string_view name);
// Registers the scene (and the common popup templates); loading it opens `popup` once it is up.
void Register(const std::string& popup);
// Builds the backdrop into the scene being built (or the active one).
void BuildBackdrop();
// Opens the demo popup of a name now; false for an unknown one.
bool Open(std::string_view name);

}  // namespace oak::popup_demo

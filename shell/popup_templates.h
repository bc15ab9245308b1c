#pragma once
// The templates of the common popups and alerts, each a builder over the one look of
// shell/ui_style, and the popup list that maps the popup types to them. Registering twice is
// harmless (the first registration of a name wins, so a test or a scene can register its own
// first).
#include <string>

#include "shell/popup_type.h"

namespace oak {

// Template names.
namespace popup_template {
constexpr const char* kCommonInfo = "PopupCommonInfo";
constexpr const char* kCommonAlarm = "PopupCommonAlarm";
constexpr const char* kCommonYesNo = "PopupCommonYesNo";
constexpr const char* kConnectionLost = "PopupConnectionLost";
constexpr const char* kPurchaseFailed = "PopupInAppPurchaseFailed";
constexpr const char* kAppQuit = "PopupAppQuit";
constexpr const char* kAdLoading = "PopupAdLoading";
constexpr const char* kRewardItems = "PopupRewardItems";
constexpr const char* kDeleteAccount = "PopupDeleteAccount";
}  // namespace popup_template

// The popup list, the common popups, the floating alert and the fireworks overlay.
void RegisterCommonPopupTemplates();

// Adds a type -> template entry to the list the "PopupList" template builds (call before the
// popup manager first runs); a type already listed keeps its first template. Popups of other
// screens register theirs this way. An engine reset drops the added entries.
void AddPopupListEntry(PopupType type, const std::string& templateName);

}  // namespace oak

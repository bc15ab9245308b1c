#pragma once
// The templates of the level-flow popups (start, clear, game over and its follow-ups, quit, goal
// messages, short tutorial), built in the one look of shell/ui_style, their goal icons and rows,
// and the effects of the start-of-play items; and their entries in the popup list.
namespace oak {

namespace level_popup_template {
constexpr const char* kGameStart = "PopupGameStart";
constexpr const char* kGameStartCollect = "PopupGameStartCollect";
constexpr const char* kGameClear = "PopupGameClear";
constexpr const char* kGameOver = "PopupGameOver";
constexpr const char* kGameOverAdView = "PopupGameOverAdView";
constexpr const char* kWinningStreakGameOver = "PopupWinningStreakGameOver";
constexpr const char* kGameOverRow = "CollectBlockByGameOver";
constexpr const char* kGameQuit = "PopupGameQuit";
constexpr const char* kGameMessageStart = "PopupGameMessageStart";
constexpr const char* kGameMessageClear = "PopupGameMessageClear";
constexpr const char* kOnlyIcon = "CollectBlockOnlyIcon";
constexpr const char* kLiteTutorial = "PopupLiteTutorial";
}  // namespace level_popup_template

// Registers the templates (the first registration of a name wins) and adds the popup list's
// entries; call before the popup manager first builds its list. Also registers the common ones.
void RegisterLevelPopupTemplates();

}  // namespace oak

#pragma once
// The settings popup, opened by the option button of the lobby and of a level: music, sound
// effects and notifications on or off (kept across runs), the language (the texts are laid out
// again at once), the social account, the device id with a copy button, the support portal, and
// the way out (to the title from the lobby, leaving the level from a level).
#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/platform/device.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace engine {
class Toggle;
}

namespace oak {

class UIOptionButton {
 public:
  enum class OptionMenuType : int { Lobby = 0, Game = 1 };
};

class PopupSetting : public Popup {
 public:
  static constexpr const char* kTemplate = "PopupSetting";
  // Plain-store keys of the two settings this popup adds to the sound switches.
  static constexpr const char* kPushKey = "OptionPush";
  static constexpr const char* kLanguageKey = "OptionLanguage";

  engine::Ref<engine::GameObject> buttonHome, buttonQuit, deleteAccountBtn, ObjGroupOption;
  engine::Ref<engine::Text> DebugBuildVersion, deviceID, languageName, accountLabel;
  engine::Ref<engine::Toggle> ToggleSoundBGMButton, ToggleSoundEffectButton, TogglePushButton;
  UIOptionButton::OptionMenuType type = UIOptionButton::OptionMenuType::Lobby;

  static void RegisterTemplate();
  // Create and Open(type) through the popup manager (the option button's action).
  static void OpenFrom(UIOptionButton::OptionMenuType type);

  void Open(UIOptionButton::OptionMenuType menuType);
  void OnEnable() override;

  void OnToggleSoundBGMButton(bool isOn);
  void OnToggleSoundEffectButton(bool isOn);
  void OnTogglePushButton(bool isOn);
  void OnPressLanguage();
  void OnPressButtonFacebook();
  void OnPressTitle();
  void OnPressGameQuit();
  void OnPressCopyToClipboard();
  void OnPressSupport();
  void OnPressDeleteAccount();

  // The languages the switch goes through, in order.
  static const std::vector<engine::SystemLanguage>& Languages();
  // The next language after `current` (the first one after an unlisted language).
  static engine::SystemLanguage NextLanguage(engine::SystemLanguage current);
  // Applies a stored language choice at start-up (nothing when none is stored).
  static void ApplyStoredLanguage();
  static bool IsOnPush();
  // Raised after the language changed and the texts were read again.
  static engine::Event<>& OnLanguageChanged();

  // The support portal link (page address + query): every value percent-escaped; "" when the
  // portal or its keys are not set.
  static std::string SupportLink();
  // RFC 3986 escaping of one query value: only letters, digits and "-._~" stay as they are.
  static std::string EscapeQueryValue(const std::string& value);

 private:
  void RelayTexts();
};

}  // namespace oak

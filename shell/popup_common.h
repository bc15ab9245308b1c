#pragma once
// The general-purpose popups: a title, a message and one button (PopupCommon and its plain
// variants), the yes/no question, the quit confirmation and the wait for an advert.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace oak {

class PopupCommon : public Popup {
 public:
  engine::Ref<engine::Text> TextButton;  // may be absent
  engine::Ref<engine::Text> TextMessage;
  engine::Ref<engine::Text> TextTitle;

  // BaseOpen, then the texts that are not empty replace the template's; then the device
  // language's font on the title and the message.
  virtual void Open(const std::string& title, const std::string& message, const std::string& button);
};

class PopupCommonInfo : public PopupCommon {};
class PopupCommonAlarm : public PopupCommon {};

class PopupCommonYesNo : public PopupCommon {
 public:
  engine::Ref<engine::Text> TextButtonYes;
  engine::Ref<engine::Text> TextButtonNo;

  // Empty button texts take the localised "BUTTON_YES" and "BUTTON_NO".
  void Open(const std::string& title, const std::string& message, const std::string& buttonYes,
            const std::string& buttonNo);
  void Open(const std::string& title, const std::string& message, const std::string& button) override;
};

// The quit confirmation: both ways out quit the application after the popup's own action.
class PopupAppQuit : public Popup {
 public:
  void OnEventOK() override;
  void OnEventAppQuitByBackButton();
};

// Waits for a rewarded video: the frame it is ready the popup takes its OK action (the opener
// goes on in the OK callback). A spinner turns while it waits.
class PopupAdLoading : public Popup {
 public:
  engine::Ref<engine::Image> spinner;
  void Update() override;
};

}  // namespace oak

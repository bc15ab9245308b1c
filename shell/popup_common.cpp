#include "shell/popup_common.h"

#include "data/localizing_string_manager.h"

namespace oak {

void PopupCommon::Open(const std::string& title, const std::string& message, const std::string& button) {
  BaseOpen();
  if (!title.empty() && TextTitle) TextTitle->SetText(title);
  if (!message.empty() && TextMessage) TextMessage->SetText(message);
  if (!button.empty() && TextButton) TextButton->SetText(button);
  if (auto* lm = LocalizingStringManager::Instance()) {
    if (TextTitle) lm->SetFont(*TextTitle);
    if (TextMessage) lm->SetFont(*TextMessage);
  }
}

void PopupCommonYesNo::Open(const std::string& title, const std::string& message, const std::string& button) {
  Open(title, message, button, std::string());
}

void PopupCommonYesNo::Open(const std::string& title, const std::string& message, const std::string& buttonYes,
                            const std::string& buttonNo) {
  PopupCommon::Open(title, message, std::string());
  auto* lm = LocalizingStringManager::Instance();
  if (TextButtonYes) TextButtonYes->SetText(!buttonYes.empty() ? buttonYes : lm ? lm->GetLangValue("BUTTON_YES") : "");
  if (TextButtonNo) TextButtonNo->SetText(!buttonNo.empty() ? buttonNo : lm ? lm->GetLangValue("BUTTON_NO") : "");
  if (lm) {
    for (auto* t : {TextTitle.Get(), TextMessage.Get(), TextButtonYes.Get(), TextButtonNo.Get()})
      if (t) lm->SetFont(*t);
  }
}

}  // namespace oak

/*
 * Fills in the texts of the general popups, drives the advert wait and holds the replaceable hooks
 * through which popups reach the application. The Open methods run BaseOpen first and set the
 * texts after it. Quitting and the video check go through PopupUiHooks::Current, which installs
 * its defaults on first use.
 */
#include "shell/popup_common.h"

#include <cmath>

#include "data/localizing_string_manager.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "shell/popup_hooks.h"
#include "shell/ui_style.h"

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
  // The empty button text leaves TextButton as the template has it; this popup uses its own two
  // buttons.
  PopupCommon::Open(title, message, std::string());
  auto* lm = LocalizingStringManager::Instance();
  // The given text wins, then the localised one; without a string manager the button is left
  // blank.
  if (TextButtonYes) TextButtonYes->SetText(!buttonYes.empty() ? buttonYes : lm ? lm->GetLangValue("BUTTON_YES") : "");
  if (TextButtonNo) TextButtonNo->SetText(!buttonNo.empty() ? buttonNo : lm ? lm->GetLangValue("BUTTON_NO") : "");
  if (lm) {
    for (auto* t : {TextTitle.Get(), TextMessage.Get(), TextButtonYes.Get(), TextButtonNo.Get()})
      if (t) lm->SetFont(*t);
  }
}

void PopupAppQuit::OnEventOK() {
  Popup::OnEventOK();
  if (auto& quit = PopupUiHooks::Current().quitApplication) quit();
}

void PopupAppQuit::OnEventAppQuitByBackButton() {
  Popup::OnEventClose();
  if (auto& quit = PopupUiHooks::Current().quitApplication) quit();
}

void PopupAdLoading::Update() {
  if (engine::Image* s = spinner.Get()) {
    // A sweep that grows and turns, on unscaled time so a paused game still shows it.
    float t = engine::Time::unscaledTime();
    // The sine runs from -1 to 1, so the fill swings between 0.15 and 0.85 and is never quite
    // empty or full.
    s->SetFillAmount(0.15f + 0.7f * (0.5f + 0.5f * std::sin(t * 3.0f)));
    s->transform()->SetLocalEulerAngles({0, 0, -t * 360.0f});
  }
  auto& ready = PopupUiHooks::Current().isRewardedVideoReady;
  // This can be true for several frames while the popup slides out; ActionPending makes the
  // repeated calls harmless.
  if (ready && ready()) OnEventOK();
}

PopupUiHooks& PopupUiHooks::Current() {
  static PopupUiHooks hooks;
  static bool hooked = false;
  if (!hooked) {
    // Set before Reset, which calls Current again; the other way round the two would call each
    // other without end.
    hooked = true;
    Reset();
    engine::Engine::AddResetHook([] { Reset(); });
  }
  return hooks;
}

void PopupUiHooks::Reset() {
  PopupUiHooks& h = Current();
  // Clears each hook first, so one without a default below ends up unset.
  h = PopupUiHooks{};
  h.rewardItemSprite = [](ServerItemIndex i) { return std::string(ui::ItemIconSprite(i)); };
  h.isRewardedVideoReady = [] { return false; };
  h.quitApplication = [] {
    if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
  };
}

}  // namespace oak

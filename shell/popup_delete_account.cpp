/*
 * Walks the player through three steps, showing one node of stepNodes at a time. step picks the
 * node, and isDeleteReady, set when the typed word is checked, guards the way from the second step
 * to the third.
 */
#include "shell/popup_delete_account.h"

#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "shell/popup_hooks.h"
#include "shell/simple_alert.h"

namespace oak {

void PopupDeleteAccount::Start() {
  step = 0;
  ShowStep();
  // Cleared without notifying, so emptying the field does not count as the player's input.
  if (inputField) inputField->SetTextWithoutNotify("");
  SetReady(false);
}

void PopupDeleteAccount::ShowStep() {
  for (size_t i = 0; i < stepNodes.size(); ++i) {
    // A step past the last node hides them all.
    if (stepNodes[i]) stepNodes[i]->SetActive(static_cast<int>(i) == step);
  }
}

void PopupDeleteAccount::SetReady(bool ready) {
  isDeleteReady = ready;
  if (step2YesBtn) step2YesBtn->SetActive(ready);
  if (step2YesDimBtn) step2YesDimBtn->SetActive(!ready);
}

void PopupDeleteAccount::WarnWrongText() {
  if (SimpleAlert* a = SimpleAlert::Instance())
    a->ShowAlert(transform(), LocalizingStringManager::Lang("TOOLTIP_DELETEACCOUNT_WRONGTEXT"), 20);
}

void PopupDeleteAccount::OnClickNextStep_1() {
  ++step;
  ShowStep();
}

void PopupDeleteAccount::OnEndEditInputField() {
  // An exact comparison: "delete" or "DELETE " does not match, and a mismatch after a match
  // disarms the button again.
  bool match = inputField && inputField->text() == kConfirmWord;
  SetReady(match);
  if (!match) WarnWrongText();
}

void PopupDeleteAccount::OnClickNextStep_2() {
  // Tested here as well as shown by the buttons, so a click before a match only brings the
  // warning.
  if (!isDeleteReady) {
    WarnWrongText();
    return;
  }
  ++step;
  ShowStep();
}

void PopupDeleteAccount::OnClickNextStep_3() {
  // Marked first, so the quit handler does not save the player data back.
  if (PlayerDataManager* pd = PlayerDataManager::Instance()) pd->IsAccountDeleted = true;
  engine::ObscuredPrefs::DeleteAll();
  engine::Prefs::DeleteAll();
  if (auto& quit = PopupUiHooks::Current().quitApplication) quit();
}

}  // namespace oak

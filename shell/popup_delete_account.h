#pragma once
// The three-step account deletion: a warning, typing "DELETE" to arm the confirm button, and the
// last confirmation, which marks the player data deleted, empties both preference stores and
// quits. Nothing is sent to the game server. The settings popup keeps its button hidden, so no
// screen of the game opens this popup; it is reached only through Create(PopupDeleteAccount).
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "shell/popup.h"

namespace oak {

class PopupDeleteAccount : public Popup {
 public:
  static constexpr const char* kConfirmWord = "DELETE";

  std::vector<engine::Ref<engine::GameObject>> stepNodes;
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::GameObject> step2YesBtn;
  engine::Ref<engine::GameObject> step2YesDimBtn;
  bool isDeleteReady = false;
  int step = 0;

  void Start() override;
  void OnClickNextStep_1();
  void OnClickNextStep_2();
  void OnClickNextStep_3();
  void OnEndEditInputField();

 private:
  void ShowStep();
  void SetReady(bool ready);
  void WarnWrongText();
};

}  // namespace oak

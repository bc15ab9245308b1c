#pragma once
// The VIP gifts (a welcome gift once, 30 minutes of unlimited hearts once a calendar day) and
// the first-purchase gift. Each OK grants and records its gift in one save, checked in code
// (the gift still due), and only then shows it.
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace oak {

class PopupVIPWelcome : public Popup {
 public:
  bool granted = false;
  void OnEventOK() override;
};

class PopupVIPDailyReward : public Popup {
 public:
  engine::Ref<engine::Text> TextDesc;
  bool granted = false;
  void Start() override;
  void OnEventOK() override;
};

class PopupFirstPayRewardCompleted : public Popup {
 public:
  bool granted = false;
  void OnEventOK() override;
};

}  // namespace oak

#pragma once
// The seven-day daily bonus cycle.
#include "data/save_service.h"

namespace oak {

class SaveDailyBonus : public SaveService {
 public:
  static constexpr const char* kKey = "SaveDailyBonus";

  int lastRecvDayOfYear = 0;
  int BonusIndex = 0;
  bool ShowedAutoPopup = false;

  std::string saveKey() const override { return kKey; }
  void VisitFields(SaveFieldVisitor& v) override {
    v.Int("lastRecvDayOfYear", lastRecvDayOfYear);
    v.Int("BonusIndex", BonusIndex);
  }

  bool CanRecvDailyBonus() const { return lastRecvDayOfYear != Today(); }
  void RecvTodayBonus() {
    // A stored index outside the cycle starts it again.
    BonusIndex = (BonusIndex >= 6 || BonusIndex < 0) ? 0 : BonusIndex + 1;
    lastRecvDayOfYear = Today();
    Save();
  }
};

}  // namespace oak

#pragma once
// The big-sale offer: runs once per installation for 7 days from the first lobby after level 100.
#include "data/save_service.h"

namespace oak {

class SaveBigSalePackage : public SaveService {
 public:
  static constexpr const char* kKey = "BigSalePackage";

  bool IsPlaying = false;
  bool IsEnded = false;
  std::string strEndDateTime;
  engine::DateTime endDateTime = Now();
  bool ShowedAutoPopup = false;

  std::string saveKey() const override { return kKey; }
  void VisitFields(SaveFieldVisitor& v) override;
  void onLoad() override;
  void onSave() override;

  void CheckEventStart();
  void OnPurchased();
};

}  // namespace oak

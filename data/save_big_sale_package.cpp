/*
 * Takes the offer from waiting to playing to ended, by time or by purchase, and an ended offer
 * does not restart. Expiry is noticed only when CheckEventStart is called.
 */
#include "data/save_big_sale_package.h"

#include "data/player_data_hooks.h"
#include "data/player_data_manager.h"

namespace oak {

void SaveBigSalePackage::VisitFields(SaveFieldVisitor& v) {
  v.Bool("IsPlaying", IsPlaying);
  v.Bool("IsEnded", IsEnded);
  v.Text("strEndDateTime", strEndDateTime);
}

void SaveBigSalePackage::onLoad() {
  endDateTime = JsonToDateTime(strEndDateTime);
  Save();
}

// endDateTime is the master value; its text is rebuilt at each save.
void SaveBigSalePackage::onSave() { strEndDateTime = DateTimeToJson(endDateTime); }

void SaveBigSalePackage::CheckEventStart() {
  if (!IsPlaying) {
    if (IsEnded) return;
    auto* p = PlayerDataManager::Existing();
    // Without a player manager nothing starts; level 101 is the first that qualifies.
    if (p && p->CurrentLevelNo > 100) {
      IsPlaying = true;
      IsEnded = false;
      endDateTime = Now().AddDays(7);
      Save();
    }
    return;
  }
  if (Now() > endDateTime) {
    IsPlaying = false;
    IsEnded = true;
    Save();
  }
}

void SaveBigSalePackage::OnPurchased() {
  IsPlaying = false;
  IsEnded = true;
  Save();
  auto& flow = *PlayerDataHooks::Current().flow;
  if (flow.IsLobbyScene()) flow.HideBigSaleButton();
}

}  // namespace oak

#pragma once
// The series pack: which of its 29 steps the player has taken.
#include <vector>

#include "data/save_service.h"
#include "data/series_pack_data.h"

namespace oak {

class SaveSeriesPack : public SaveService {
 public:
  static constexpr const char* kKey = "SeriesPack";

  std::vector<int> listPurchasedProductIndex;
  bool prevEventRunning = false;
  int eventEndTimeStamp = 0;
  bool RedDot = true;
  std::vector<SeriesPackData> listSeriesPackData;

  SaveSeriesPack();

  std::string saveKey() const override { return kKey; }
  void VisitFields(SaveFieldVisitor& v) override {
    v.IntList("listPurchasedProductIndex", listPurchasedProductIndex);
    v.Bool("prevEventRunning", prevEventRunning);
    v.Int("eventEndTimeStamp", eventEndTimeStamp);
  }
  void onLoad() override;

  // Off in this build (eventSwitchedOn stays false); tests and a debug start switch it on.
  bool IsEventRunning() const { return eventSwitchedOn; }
  bool eventSwitchedOn = false;
  // Seconds to the next Monday 00:00 when it is 1 to 3 days away, else -1.
  int64_t GetRemainEventTime() const;
  void SetEventEndTime();
  bool AlreadyPurchased(int step) const;
  // Steps outside 1..29 and steps already taken are refused (logged).
  void OnPurchasedItem(int step);
  bool IsAllPurchased() const;
};

}  // namespace oak

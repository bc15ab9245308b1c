#pragma once
// The attribution front: eight milestone kinds, each bound to a configured event token, handed
// to the attribution SDK by the one adapter in use.
#include <memory>
#include <string>
#include <vector>

namespace oak {

class MMPBase {
 public:
  enum class EventName : int {
    LevelClear21 = 0,
    LevelClear41 = 1,
    LevelClear61 = 2,
    LevelClear81 = 3,
    AdRewardCompleted = 4,
    AdInterstitialCompleted = 5,
    ShopVisit = 6,
    Session = 7,
  };
  static constexpr int kSlotCount = 8;

  virtual ~MMPBase() = default;
  virtual void Init() = 0;
  virtual void SendEvent(EventName eventName) = 0;

  std::vector<std::string> eventKeys;
};

class MMPAttributionAdapter : public MMPBase {
 public:
  static constexpr float kSessionRetrySeconds = 5.0f;
  // Takes the event tokens from the settings; a slot without a token is sent nowhere (logged
  // once), so a short token list cannot index past its end.
  void Init() override;
  void SendEvent(EventName eventName) override;

 private:
  std::vector<std::string> events_;  // the SDK's event objects, one per slot
  std::vector<bool> warned_;
};

class MMPConnectManager {
 public:
  // Makes the adapter and starts the attribution SDK with the app token of the settings.
  static void Init();
  static bool IsInitialized();
  // Before Init the event is dropped with a log line.
  static void SendEvent(MMPBase::EventName eventName);
  // A completed purchase's revenue, under the purchase event token of the settings (none set:
  // not tracked, logged once). Before Init it is dropped with a log line.
  static void TrackPurchaseRevenue(double revenue, const std::string& currency, const std::string& receipt);
  // The level controller's milestone wins (21, 41, 61, 81); other levels send nothing.
  static void SendLevelClear(int gid);
};

}  // namespace oak

#pragma once
// Wires the analytics subsystem into the running game: the player data's analytics events, the
// attribution adapter, the maker analytics library and its user record, the older in-game
// client, the crash reporter on the log stream and the consent gate. The app calls Install once
// at start-up, after the settings are read.
#include <memory>

#include "data/player_data_hooks.h"
#include "engine/core/component.h"

namespace oak {

// The player data's analytics events, sent through the facades.
class PlayerAnalytics : public IPlayerAnalytics {
 public:
  void CoinEarned(int gid, int before, int count, int after, int earnedBy) override;
  void SoftCoinEarned(int gid, int before, int count, int after, int earnedBy) override;
  void HardCurrencyEarned(int count, const std::string& at, const std::string& atDetail) override;
  void SoftCurrencyEarned(int count) override;
  void InGameItemEarned(BoosterType type, int earnedBy, int count, int price, int stockBefore) override;
  void BoosterEarn(BoosterType type, int count, const std::string& at, const std::string& atDetail) override;
  void HeartEarned(int count, int earnedBy) override;
  void LifeEarned(int count, const std::string& at, const std::string& atDetail) override;
  void HeartConsumed(int playerAction, int gid) override;
  void LifeConsumed(int count, const std::string& at, const std::string& atDetail) override;
  void HeartNoMoreHearts(int lastPlayedLevel) override;
  void UnlimitedHeartEarn(int seconds, const std::string& at, const std::string& atDetail) override;
  void ReportProgress(int step) override;
  void SessionEvent() override;
  void InstallTime(engine::DateTime installLocal, bool fromStore) override;
  void CheckSingularD1() override;
};

// The maker analytics' life-cycle listener: the one-second play tick and the pause hook.
class AnalyticsLifeCycle : public engine::Component {
 public:
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  float second_ = 0;
};

class AnalyticsServices {
 public:
  static void Install();
  // The player data's hook alone (tests of the data flow).
  static void InstallPlayerHooks();
};

}  // namespace oak

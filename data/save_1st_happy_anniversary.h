#pragma once
// The anniversary event's per-player state: its end, daily bonuses and spin tickets.
#include <array>
#include <string>
#include <vector>

#include "data/save_service.h"

namespace oak {

class Save1stHappyAnniversary : public SaveService {
 public:
  static constexpr const char* kKey = "1stHappyAnniversary";
  static constexpr std::array<int, 3> kClearCountForReward = {3, 10, 20};

  std::string strEventEndDateTime;
  bool ViewedTutorial = false;
  int lastRecvDayOfYear = 0;
  int BonusIndex = 0;
  int SpinTicketCount = 0;
  std::vector<bool> IsRewardedSpinTicket = std::vector<bool>(3, false);
  int GameClearCount = 0;
  int PlayedSpinCount = 0;
  int GameClearRewardDayOfYear = 0;
  // The years of the two days above; 0 (a record from before they were kept) reads as this year.
  int lastRecvYear = 0;
  int GameClearRewardYear = 0;

  std::array<int, 3> SpinTicketRewardCount = {1, 2, 3};
  engine::DateTime eventEndDateTime;

  static engine::DateTime baseEventStartDateTime();
  static engine::DateTime baseEventEndDateTime();

  std::string saveKey() const override { return kKey; }
  void VisitFields(SaveFieldVisitor& v) override;
  void onLoad() override;

  bool IsStartedEvent();
  void EventFirstStarted();
  bool CanRecvDailyBonus() const;
  void RecvTodayBonus();
  // Adds (or, negative, takes back down to 0) spin tickets; false (logged) when it would overflow.
  bool IncreaseSpinTicket(int count);
  void DecreaseSpinTicket();
  void OnGameCleared();
  void CheckGameClearRewardReset();
  bool CanRecvSpinTicketReward(int rewardIndex) const;
  bool RemainSpinTicketReward() const;
  // The tickets given; 0 for an index outside 0..2.
  // Refused (0, logged) when the reward is not reachable or was taken.
  int OnRewardSpinTicketByGameClearCount(int rewardIndex);
  std::string GetEventRemainTimeString() const;
};

}  // namespace oak

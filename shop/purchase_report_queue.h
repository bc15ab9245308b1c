#pragma once
// The reports of granted purchases wait in the obscuring store, written in the same save as the
// goods, and leave from there once that save held: a kill before the save sends nothing (the
// redelivered purchase queues them again), a kill after it sends them at the next start. The
// player data's own earning events of a grant are caught into the queue with them.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "data/player_data_hooks.h"

namespace oak {

// Catches the earning events the player data sends while a purchase is granted; the calls that
// are no reports pass straight on.
class QueuedPlayerAnalytics : public IPlayerAnalytics {
 public:
  explicit QueuedPlayerAnalytics(std::shared_ptr<IPlayerAnalytics> next) : next_(std::move(next)) {}
  nlohmann::json calls = nlohmann::json::array();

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
  void ReportProgress(int step) override { next_->ReportProgress(step); }
  void SessionEvent() override { next_->SessionEvent(); }
  void InstallTime(engine::DateTime installLocal, bool fromStore) override {
    next_->InstallTime(installLocal, fromStore);
  }
  void CheckSingularD1() override { next_->CheckSingularD1(); }

 private:
  void Add(const char* name, std::initializer_list<int> ints, std::initializer_list<std::string> texts = {});
  std::shared_ptr<IPlayerAnalytics> next_;
};

// Sends caught calls through `to`; a call it cannot read is logged and skipped.
void ReplayPlayerAnalytics(const nlohmann::json& calls, IPlayerAnalytics& to);

namespace purchase_reports {

constexpr const char* kQueueKey = "IAPReportQueue";

// The queued entries (an array; a damaged queue is logged and read as empty).
nlohmann::json Load();
// Writes the queue into the obscuring store (memory; the caller's save writes it).
void Store(const nlohmann::json& queue);

}  // namespace purchase_reports

}  // namespace oak

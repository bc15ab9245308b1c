/*
 * Copies the player's progress into a flat record of numbers, Unix seconds and one JSON text, and
 * back again. FromPlayer builds the record; LoadData writes a record into the player and then
 * saves. Both reach the ten numbered booster fields through the same pointer table, so slot i of
 * BoosterCount pairs with booster_(i+1) in both directions.
 */
#include "online/facebook_user_data.h"

#include <cmath>

#include "data/player_data_manager.h"
#include "engine/platform/clock.h"

namespace oak {

namespace {

// Slots the player does not have count as 0, so a short BoosterCount still fills all ten fields.
int Booster(const PlayerDataManager& p, size_t i) {
  return i < p.BoosterCount.size() ? static_cast<int>(p.BoosterCount[i]) : 0;
}

std::array<int*, 10> Boosters(FacebookUserData& d) {
  return {&d.booster_1, &d.booster_2, &d.booster_3, &d.booster_4, &d.booster_5,
          &d.booster_6, &d.booster_7, &d.booster_8, &d.booster_9, &d.booster_10};
}

}  // namespace

FacebookUserData FacebookUserData::FromPlayer(const PlayerDataManager& p) {
  FacebookUserData d;
  d.gid = p.CurrentLevelNo;
  d.coin = p.Coin();
  d.all_clear_level = p.AllLevelCleared ? 1 : 0;
  // Loading a record built here therefore clears IsFirstPlayer.
  d.first_play = 0;
  d.pay_count = p.PayCount;
  // Fractions of a hundredth are cut off, not rounded; 12.5 dollars become 1250.
  d.pay_total = static_cast<int>(std::trunc(static_cast<double>(p.PayTotalDollar) * 100.0));
  d.step_package_index = p.StepPackageIndex;
  d.count_fail_streak = p.lastLevelStreakFailCount;
  auto boosters = Boosters(d);
  for (size_t i = 0; i < boosters.size(); ++i) *boosters[i] = Booster(p, i);
  d.last_daily_bonus = engine::Clock::Current().ToUtc(p.lastRecvDailyBonusDateTime).UnixSeconds();
  // With no extra values etc_1 stays unset, and LoadData then leaves the player's map as it is.
  if (!p.dicSyncToServerEtc.empty()) {
    nlohmann::ordered_json etc = nlohmann::ordered_json::object();
    for (const auto& [k, v] : p.dicSyncToServerEtc) etc[k] = v;
    d.etc_1 = etc.dump();
  }
  return d;
}

void FacebookUserData::LoadData(PlayerDataManager& p) const {
  // A default-built record has gid 0 and would otherwise wipe the coins and boosters with zeros.
  if (gid <= 0) return;
  p.CurrentLevelNo = gid;
  p.SetCoin(coin);
  p.AllLevelCleared = all_clear_level == 1;
  p.IsFirstPlayer = first_play == 1;
  p.PayCount = pay_count;
  p.PayTotalDollar = static_cast<float>(pay_total) / 100.0f;
  p.StepPackageIndex = step_package_index;
  p.lastLevelStreakFailCount = count_fail_streak;
  // Boosters needs a non-const record and this method is const, so the pointers go into a copy.
  FacebookUserData copy = *this;
  auto boosters = Boosters(copy);
  for (size_t i = 0; i < boosters.size() && i < p.BoosterCount.size(); ++i) p.BoosterCount[i] = *boosters[i];
  auto& clock = engine::Clock::Current();
  p.lastLoginDateTime = clock.ToLocal(engine::DateTime::FromUnixSeconds(static_cast<double>(last_login_datetime)));
  p.lastRecvDailyBonusDateTime =
      last_daily_bonus == 0 ? clock.LocalNow().AddDays(-1)
                            : clock.ToLocal(engine::DateTime::FromUnixSeconds(static_cast<double>(last_daily_bonus)));
  if (etc_1 && !etc_1->empty()) {
    auto doc = engine::jsonrec::Parse(*etc_1);
    if (doc && doc->is_object()) {
      std::map<std::string, int> values;
      for (auto it = doc->begin(); it != doc->end(); ++it) {
        int64_t v = 0;
        // Values that do not read as integers are skipped. The finished map replaces the old one
        // whole, so names missing from the record disappear.
        if (engine::jsonrec::detail::ReadInt64(*it, v)) values[it.key()] = static_cast<int>(v);
      }
      p.dicSyncToServerEtc = std::move(values);
    }
  }
  p.SaveCurrentLevel();
  p.SaveBoosterData();
  p.SavePayInfo();
}

}  // namespace oak

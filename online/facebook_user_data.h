#pragma once
// The web-canvas copy of the player record ("canvas/load", "canvas/save"). Nothing in the game
// calls those two requests; the record is kept so the protocol stays whole.
#include <optional>
#include <string>
#include <tuple>

#include "engine/platform/json_record.h"

namespace oak {

class PlayerDataManager;

struct FacebookUserData {
  int gid = 0;
  int coin = 0;
  int all_clear_level = 0;
  int first_play = 0;
  int pay_count = 0;
  int pay_total = 0;  // hundredths of a dollar
  int step_package_index = 0;
  int count_fail_streak = 0;
  int booster_1 = 0, booster_2 = 0, booster_3 = 0, booster_4 = 0, booster_5 = 0;
  int booster_6 = 0, booster_7 = 0, booster_8 = 0, booster_9 = 0, booster_10 = 0;
  int64_t last_login_datetime = 0;   // Unix seconds
  int64_t last_daily_bonus = 0;      // Unix seconds
  std::optional<std::string> etc_1;  // JSON object of name to int: the extra values

  // The record of the current player data (last_login_datetime stays 0).
  static FacebookUserData FromPlayer(const PlayerDataManager& player);
  // Applies a loaded record; nothing when gid <= 0.
  void LoadData(PlayerDataManager& player) const;

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = FacebookUserData;
    return std::make_tuple(
        Field("gid", &R::gid), Field("coin", &R::coin), Field("all_clear_level", &R::all_clear_level),
        Field("first_play", &R::first_play), Field("pay_count", &R::pay_count), Field("pay_total", &R::pay_total),
        Field("step_package_index", &R::step_package_index), Field("count_fail_streak", &R::count_fail_streak),
        Field("booster_1", &R::booster_1), Field("booster_2", &R::booster_2), Field("booster_3", &R::booster_3),
        Field("booster_4", &R::booster_4), Field("booster_5", &R::booster_5), Field("booster_6", &R::booster_6),
        Field("booster_7", &R::booster_7), Field("booster_8", &R::booster_8), Field("booster_9", &R::booster_9),
        Field("booster_10", &R::booster_10), Field("last_login_datetime", &R::last_login_datetime),
        Field("last_daily_bonus", &R::last_daily_bonus), Field("etc_1", &R::etc_1));
  }
};

}  // namespace oak

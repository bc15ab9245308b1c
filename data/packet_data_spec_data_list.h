#pragma once
// The table set of a download reply. Each table is kept as the JSON array the server sent (its
// cache file holds that array); a table the reply did not carry is absent. The loaders read the
// records out of the arrays.
#include <nlohmann/json.hpp>
#include <optional>
#include <tuple>

#include "engine/platform/json_record.h"

namespace oak {

struct PacketDataSpecDataList {
  std::optional<nlohmann::json> game;
  std::optional<nlohmann::json> game_map;
  std::optional<nlohmann::json> option;
  std::optional<nlohmann::json> episode;
  std::optional<nlohmann::json> dialog;
  std::optional<nlohmann::json> event_episode;
  std::optional<nlohmann::json> dynamic_suc;
  std::optional<nlohmann::json> dynamic_try;

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = PacketDataSpecDataList;
    return std::make_tuple(Field("game", &R::game), Field("game_map", &R::game_map), Field("option", &R::option),
                           Field("episode", &R::episode), Field("dialog", &R::dialog),
                           Field("event_episode", &R::event_episode), Field("dynamic_suc", &R::dynamic_suc),
                           Field("dynamic_try", &R::dynamic_try));
  }
  // A member that is not a list is logged and left absent: it cannot be a table. False when
  // there was one (a strict read then refuses the whole reply rather than apply part of it).
  bool AfterRead();
};

// Tolerant read through the field table. False when `j` is not an object.
bool FromJson(const nlohmann::json& j, PacketDataSpecDataList& out);

}  // namespace oak

#pragma once
// The level editor's requests to the editor server (form posts to its address with
// "?is_mobile=m"): load every level or board record, reload one level, save a level record or a
// board, and clear a level's boards. Each callback gets the reply record or none.
#include <functional>
#include <optional>

#include "engine/core/callback_owner.h"
#include "online/req_packets.h"
#include "online/res_packets.h"

namespace oak {

class NetRequestLoadGameData {
 public:
  static constexpr const char* kPath = "load_game";
  using Handler = std::function<void(std::optional<ResPacketLoadGameData>)>;
  static bool Request(Handler callback, engine::CallbackOwner owner = {});
  static bool Request(int gid, Handler callback, engine::CallbackOwner owner = {});
};

class NetRequestLoadMapData {
 public:
  static constexpr const char* kPath = "load_map";
  using Handler = std::function<void(std::optional<ResPacketLoadMapData>)>;
  static bool Request(Handler callback, engine::CallbackOwner owner = {});
  static bool Request(int gid, Handler callback, engine::CallbackOwner owner = {});
};

class NetRequestSaveGameData {
 public:
  static constexpr const char* kPath = "save_game";
  using Handler = std::function<void(std::optional<ResPacketSaveGameData>)>;
  static bool Request(const ReqPacketSaveGameData& req, Handler callback, engine::CallbackOwner owner = {});
};

class NetRequestSaveMapData {
 public:
  static constexpr const char* kPath = "save_map";
  using Handler = std::function<void(std::optional<ResPacketSaveMapData>)>;
  static bool Request(const ReqPacketSaveMapData& req, Handler callback, engine::CallbackOwner owner = {});
  static bool RequestClearAllMap(const ReqPacketClearAllMapData& req, Handler callback,
                                 engine::CallbackOwner owner = {});
};

// The web-canvas copy of the player record; nothing in the game sends these two.
class NetRequestLoadUserData {
 public:
  static constexpr const char* kPath = "canvas/load";
  using Handler = std::function<void(std::optional<ResPacketLoadUserData>)>;
  static bool Request(Handler callback, engine::CallbackOwner owner = {});
};

class NetRequestSaveUserData {
 public:
  static constexpr const char* kPath = "canvas/save";
  using Handler = std::function<void(std::optional<ResPacketBase>)>;
  // Builds the record from the player data and posts it as a JSON body.
  static bool Request(Handler callback, engine::CallbackOwner owner = {});
};

}  // namespace oak

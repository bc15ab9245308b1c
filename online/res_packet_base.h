#pragma once
// The two record bases of the game-server protocol. Every request carries the fields of
// ReqPacketBase and every reply those of ResPacketBase; each derived record joins its base's
// field table to its own, so one table drives both JSON directions.
#include <string>
#include <tuple>

#include "engine/platform/json_record.h"

namespace oak {

struct PacketBase {};

struct ReqPacketBase : PacketBase {
  std::string platform;      // the store market text (NetCommonData::GetStoreMarket)
  std::string device_id;     // PlayerDataManager::GetDeviceID
  std::string user_version;  // the app version number as decimal text: 1.2.3 is "100203"
  std::string access_token;  // the social-network token, empty when not logged in
  int zip = 0;               // 1 would ask for a gzip reply; every request sends 0

  // Fills the five fields from the current state.
  ReqPacketBase();

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = ReqPacketBase;
    return std::make_tuple(Field("platform", &R::platform), Field("device_id", &R::device_id),
                           Field("user_version", &R::user_version), Field("access_token", &R::access_token),
                           Field("zip", &R::zip));
  }
};

struct ResPacketBase : PacketBase {
  int crypt_fail = 0;
  int network_result = 0;
  int order = 0;
  // The whole reply text, set by the command after a successful read.
  std::string originalJson;
  // Not on the wire: the HTTP status the reply came with (0 for a record not read from a reply).
  long httpStatus = 0;

  // The server answered with an error status: the body is an error page or an error record, so
  // defaults of members it lacks must not be taken for the server's word.
  bool HttpFailed() const { return httpStatus >= 400; }

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = ResPacketBase;
    return std::make_tuple(Field("crypt_fail", &R::crypt_fail), Field("network_result", &R::network_result),
                           Field("order", &R::order), Field("originalJson", &R::originalJson));
  }
};

}  // namespace oak

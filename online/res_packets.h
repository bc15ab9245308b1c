/*
 * Describes the shape of the replies as plain records whose Fields tables name the JSON keys.
 * Records derived from ResPacketBase put the common fields before their own through WithBase,
 * while the nested data records list just their own. Payloads are optional, so a reply without one
 * can be told from a reply with default values.
 */
#pragma once
// The reply records of the game-server and editor-server endpoints beyond the two table replies
// (res_packet_check_table_version.h, res_packet_load_game_table.h). User ids are 64-bit
// wherever a record carries one, so an id past 32 bits is read whole.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "data/packet_game_level_data.h"
#include "data/packet_game_map_data.h"
#include "online/facebook_user_data.h"
#include "online/res_packet_base.h"

namespace oak {

namespace resdetail {
// A derived record must declare its own Fields with this: otherwise it would inherit the base's
// table, and its added members would be skipped without an error.
template <class... F>
constexpr auto WithBase(F... fields) {
  return std::tuple_cat(ResPacketBase::Fields(), std::make_tuple(fields...));
}
}  // namespace resdetail

struct PacketDataCheckABTestUserInfo {
  int64_t uid = 0;
  std::string abtest_on;
  std::string abtest_name;
  std::string abtest_type;
  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = PacketDataCheckABTestUserInfo;
    return std::make_tuple(Field("uid", &R::uid), Field("abtest_on", &R::abtest_on),
                           Field("abtest_name", &R::abtest_name), Field("abtest_type", &R::abtest_type));
  }
};

// One more level of nesting: the user id is found at data, abtest_info, uid, and both outer steps
// may be none.
struct PacketDataCheckABTestUser {
  std::optional<PacketDataCheckABTestUserInfo> abtest_info;
  static constexpr auto Fields() {
    return std::make_tuple(engine::jsonrec::Field("abtest_info", &PacketDataCheckABTestUser::abtest_info));
  }
};

struct ResPacketCheckABTestUser : ResPacketBase {
  std::optional<PacketDataCheckABTestUser> data;
  static constexpr auto Fields() {
    return resdetail::WithBase(engine::jsonrec::Field("data", &ResPacketCheckABTestUser::data));
  }
};

struct PacketDataResume {
  int64_t uid = 0;  // 0 when the server gives none
  static constexpr auto Fields() { return std::make_tuple(engine::jsonrec::Field("uid", &PacketDataResume::uid)); }
};

struct ResPacketResume : ResPacketBase {
  // Check this before reading uid: none means no data came, while a uid of 0 means data came
  // without an id.
  std::optional<PacketDataResume> data;
  static constexpr auto Fields() { return resdetail::WithBase(engine::jsonrec::Field("data", &ResPacketResume::data)); }
};

struct PackageDataUserCSRewardData {
  // A number here, but ReqPackageUserCSRewarded sends the notice id back as decimal text, so 42
  // has to become "42".
  int nid = 0;
  int64_t uid = 0;
  std::string message;
  int item_idx = 0;  // a ServerItemIndex
  int item_count = 0;
  int is_read = 0;
  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = PackageDataUserCSRewardData;
    return std::make_tuple(Field("nid", &R::nid), Field("uid", &R::uid), Field("message", &R::message),
                           Field("item_idx", &R::item_idx), Field("item_count", &R::item_count),
                           Field("is_read", &R::is_read));
  }
};

struct PackageDataUserCSReward {
  std::string error_code;  // of the data base record; nothing reads it
  // None is a missing list and an empty vector is a list without notices; test for none before
  // looping.
  std::optional<std::vector<PackageDataUserCSRewardData>> user_notice;
  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = PackageDataUserCSReward;
    return std::make_tuple(Field("error_code", &R::error_code), Field("user_notice", &R::user_notice));
  }
};

// Has its own error_code, apart from the one inside data; success is judged by this outer one.
struct ResPacketUserCSReward : ResPacketBase {
  // 0 is success. None when the reply did not say: a missing code is not taken for success.
  std::optional<int> error_code;
  std::optional<PackageDataUserCSReward> data;
  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = ResPacketUserCSReward;
    return resdetail::WithBase(Field("error_code", &R::error_code), Field("data", &R::data));
  }
};

struct ResPacketLoadGameData : ResPacketBase {
  // The levels sit directly under "game" beside the common fields, not inside a "data" record as
  // in the replies above.
  std::optional<std::vector<PacketGameLevelData>> game;
  static constexpr auto Fields() {
    return resdetail::WithBase(engine::jsonrec::Field("game", &ResPacketLoadGameData::game));
  }
};

struct ResPacketLoadMapData : ResPacketBase {
  std::optional<std::vector<PacketGameMapData>> map;
  static constexpr auto Fields() {
    return resdetail::WithBase(engine::jsonrec::Field("map", &ResPacketLoadMapData::map));
  }
};

struct ResPacketSaveGameData : ResPacketBase {
  // Text here, while ReqPacketSaveMapData carries mid as an int, so an id from a reply needs
  // converting before it goes into that request.
  std::string mid;  // the id the editor server gave the saved record
  static constexpr auto Fields() {
    return resdetail::WithBase(engine::jsonrec::Field("mid", &ResPacketSaveGameData::mid));
  }
};

struct ResPacketSaveMapData : ResPacketBase {
  std::string mid;
  static constexpr auto Fields() {
    return resdetail::WithBase(engine::jsonrec::Field("mid", &ResPacketSaveMapData::mid));
  }
};

struct ResPacketLoadUserData : ResPacketBase {
  // The member name is also the JSON key in the table below; the key string must stay as it is if
  // the member is renamed.
  std::optional<FacebookUserData> f_USER_DATA;
  static constexpr auto Fields() {
    return resdetail::WithBase(engine::jsonrec::Field("f_USER_DATA", &ResPacketLoadUserData::f_USER_DATA));
  }
};

}  // namespace oak

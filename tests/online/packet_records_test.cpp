// The packet records through their field tables: exact member names both ways, defaults, type
// checks, wide user ids, and the form a request record becomes.
#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/json_record.h"
#include "online/req_packets.h"
#include "online/res_packet_check_table_version.h"
#include "online/res_packet_load_game_table.h"
#include "online/res_packets.h"
#include "online/web_command.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::jsonrec::ReadStrictText;
using nlohmann::json;

class PacketRecordsTest : public oaktest::EngineTest {};

// The reply carries two look-alike members, error_code 0 and Error_Code 5, so a lookup that
// ignored case could return 5. The second notice gives just a nid, which leaves its other members
// to show their defaults.
TEST_F(PacketRecordsTest, RepliesReadByExactNameKeepDefaultsAndIgnoreUnknownMembers) {
  auto r = ReadStrictText<oak::ResPacketUserCSReward>(
      R"({"error_code":0,"Error_Code":5,"extra":[1,2],"network_result":3,"data":{"user_notice":[)"
      R"({"nid":12,"uid":7,"message":"sorry","item_idx":1,"item_count":50,"is_read":0},{"nid":13}]}})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->error_code, 0) << "the member of that exact name, not its look-alike";
  EXPECT_EQ(r->network_result, 3);
  EXPECT_EQ(r->crypt_fail, 0);
  EXPECT_EQ(r->order, 0);
  // Both levels can be absent, so each is checked before it is followed. ASSERT ends the test here
  // instead of letting the next lines dereference nothing.
  ASSERT_TRUE(r->data && r->data->user_notice);
  ASSERT_EQ(r->data->user_notice->size(), 2u);
  const auto& n = (*r->data->user_notice)[0];
  EXPECT_EQ(n.nid, 12);
  EXPECT_EQ(n.message, "sorry");
  EXPECT_EQ(n.item_count, 50);
  const auto& bare = (*r->data->user_notice)[1];
  EXPECT_EQ(bare.nid, 13);
  EXPECT_EQ(bare.item_count, 0);
  EXPECT_EQ(bare.message, "");

  auto empty = ReadStrictText<oak::ResPacketUserCSReward>("{}");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->error_code) << "a missing error_code stays unknown, not success";
  EXPECT_FALSE(empty->data);
}

TEST_F(PacketRecordsTest, MembersThatDoNotFitTheirFieldFailTheWholeReply) {
  // The errorPath is the dotted path of the member that failed. It is compared just for rows with
  // readable false, so the accepted rows leave it empty.
  struct Case {
    const char* name;
    const char* text;
    bool readable;
    const char* errorPath;
  };
  // The first three rows are accepted forms, and the rest must each name the failing member.
  // 4294967296 is 2^32, one past even an unsigned 32-bit field, and 18446744073709551616 is 2^64,
  // one past an unsigned 64-bit one.
  const Case cases[] = {
      {"numbers may come as decimal text", R"({"data":{"uid":"12"}})", true, ""},
      {"an integral fraction fits", R"({"data":{"uid":12.0}})", true, ""},
      {"null keeps the default", R"({"data":{"uid":null},"order":null})", true, ""},
      {"text that is no number", R"({"data":{"uid":"twelve"}})", false, "data.uid"},
      {"a real fraction", R"({"data":{"uid":1.5}})", false, "data.uid"},
      {"a bool for a number", R"({"order":true})", false, "order"},
      {"an object for a number", R"({"network_result":{}})", false, "network_result"},
      {"an array for a record", R"({"data":[1]})", false, "data"},
      {"a 32-bit field past its range", R"({"order":4294967296})", false, "order"},
      {"an id past 64 bits", R"({"data":{"uid":18446744073709551616}})", false, "data.uid"},
      {"an object for a text", R"({"originalJson":{}})", false, "originalJson"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto r = ReadStrictText<oak::ResPacketResume>(c.text, &error);
    EXPECT_EQ(r.has_value(), c.readable) << error;
    // The error text starts with the path and a colon, so cutting at the first colon turns
    // "data.uid: ..." into "data.uid". The wording after it can change without breaking this test.
    // The full text is printed on a mismatch.
    if (!c.readable) { EXPECT_EQ(error.substr(0, error.find(':')), c.errorPath) << error; }
  }
  // The first text is no JSON at all, the second is valid JSON whose root is an array. Both must
  // come back as no record, not as a record full of defaults.
  EXPECT_FALSE(ReadStrictText<oak::ResPacketResume>("<html>502 Bad Gateway</html>"));
  EXPECT_FALSE(ReadStrictText<oak::ResPacketResume>("[]"));
  EXPECT_FALSE(ReadStrictText<oak::ResPacketResume>(std::string(200, '[') + std::string(200, ']')))
      << "nesting this deep is refused before it can exhaust the stack";
}

TEST_F(PacketRecordsTest, UserIdsWiderThan32BitsAreReadWholeInEveryRecordThatCarriesOne) {
  // The value is 12884901893. Cut to its low 32 bits it would be 5, so a narrow field or cast
  // anywhere on the way shows up as a plainly wrong id.
  const int64_t wide = 4294967296LL * 3 + 5;  // needs 34 bits
  const std::string id = std::to_string(wide);
  auto resume = ReadStrictText<oak::ResPacketResume>(R"({"data":{"uid":)" + id + "}}");
  ASSERT_TRUE(resume && resume->data);
  EXPECT_EQ(resume->data->uid, wide);
  auto ab = ReadStrictText<oak::ResPacketCheckABTestUser>(R"({"data":{"abtest_info":{"uid":)" + id + "}}}");
  ASSERT_TRUE(ab && ab->data && ab->data->abtest_info);
  EXPECT_EQ(ab->data->abtest_info->uid, wide);
  // Here the id stands in quotes, so the wide value also goes through the path that reads decimal
  // text, inside a list element.
  auto cs = ReadStrictText<oak::ResPacketUserCSReward>(R"({"data":{"user_notice":[{"uid":")" + id + R"("}]}})");
  ASSERT_TRUE(cs && cs->data && cs->data->user_notice);
  EXPECT_EQ((*cs->data->user_notice)[0].uid, wide);
  // A double cannot hold 9223372036854775807 and would round it to 2^63, so this passes just when
  // the number is read as an integer throughout.
  auto max = ReadStrictText<oak::ResPacketResume>(R"({"data":{"uid":9223372036854775807}})");
  ASSERT_TRUE(max && max->data);
  EXPECT_EQ(max->data->uid, std::numeric_limits<int64_t>::max());
}

// Comparing the whole text pins the member names, their order and how an absent value is written.
// Adding or moving a member in the record's table means changing the expected text as well.
TEST_F(PacketRecordsTest, WritingFollowsTheTableAndReadsBackTheSame) {
  oak::ResPacketCheckTableVersion v;
  v.network_result = 1;
  v.data.emplace();
  // is_vip is set before spec_data_version but is written after it: the order comes from the
  // table, not from the assignments.
  v.data->is_vip = 1;
  v.data->spec_data_version = std::vector<oak::PacketDataTableVersion>{{1, "option", 7}, {2, "game", 3}};
  const std::string text = v.ToJsonText();
  EXPECT_EQ(text,
            R"({"crypt_fail":0,"network_result":1,"order":0,"originalJson":"","data":{"spec_data_version":)"
            R"([{"seq":1,"table_name":"option","table_version":7},{"seq":2,"table_name":"game","table_version":3}],)"
            R"("is_vip":1}})");
  auto back = oak::ResPacketCheckTableVersion::FromText(text);
  ASSERT_TRUE(back && back->data);
  // The data is compared as a whole with the record's own equality, so the two list elements and
  // is_vip must all survive the round trip.
  EXPECT_EQ(*back->data, *v.data);
  // A record with nothing set still writes its members with their defaults, and the absent data
  // becomes null instead of being dropped.
  EXPECT_EQ(oak::ResPacketCheckTableVersion().ToJsonText(),
            R"({"crypt_fail":0,"network_result":0,"order":0,"originalJson":"","data":null})");

  oak::ResPacketLoadUserData u;
  u.f_USER_DATA.emplace();
  u.f_USER_DATA->gid = 40;
  u.f_USER_DATA->booster_10 = 3;
  u.f_USER_DATA->last_daily_bonus = 1710504000;
  auto ub = ReadStrictText<oak::ResPacketLoadUserData>(engine::jsonrec::WriteText(u));
  ASSERT_TRUE(ub && ub->f_USER_DATA);
  EXPECT_EQ(ub->f_USER_DATA->gid, 40);
  EXPECT_EQ(ub->f_USER_DATA->booster_10, 3);
  EXPECT_EQ(ub->f_USER_DATA->last_daily_bonus, 1710504000);
  // etc_1 was not set before writing, and the round trip must not turn it into a value.
  EXPECT_FALSE(ub->f_USER_DATA->etc_1);
}

// FromText reads more loosely than ReadStrictText, which refuses a whole reply for one bool in a
// number field. Here the bool crypt_fail falls back to 0, the text "4" is read as 4, and the list
// element 7 is dropped, leaving one of two.
TEST_F(PacketRecordsTest, TheStoredVersionRecordIsReadTolerantly) {
  // Older copies wrote crypt_fail as a bool; one bad member must not lose the stored versions.
  auto r = oak::ResPacketCheckTableVersion::FromText(
      R"({"crypt_fail":false,"data":{"spec_data_version":[{"seq":1,"table_name":"option","table_version":"4"},7]}})");
  ASSERT_TRUE(r && r->data && r->data->spec_data_version);
  EXPECT_EQ(r->crypt_fail, 0);
  ASSERT_EQ(r->data->spec_data_version->size(), 1u) << "the element that is no record is skipped";
  EXPECT_EQ((*r->data->spec_data_version)[0].table_version, 4);
  // Falling back to the default is not silent: the log must name the member that did not fit.
  EXPECT_TRUE(LogContains("crypt_fail"));

  // The tables are judged one by one: option is a list and is kept, while game is an object and is
  // left unset without costing option.
  auto tables = oak::ResPacketLoadGameTable::FromJson(json::parse(R"({"data":{"option":[{"a":1}],"game":{"x":1}}})"));
  ASSERT_TRUE(tables && tables->data);
  EXPECT_TRUE(tables->data->option);
  EXPECT_FALSE(tables->data->game) << "a table that is not a list is left out";
}

// The form a request record becomes: every non-null member as text, in the record's order.
std::vector<std::pair<std::string, std::string>> FormOf(const auto& req) {
  // The form is built by the command itself, so it holds the common fields as well as the members
  // of the record. Pack comes before the fields are read.
  auto c = oak::WebCommand<oak::ResPacketBase>::MakeForm("x", req, nullptr);
  c->Pack();
  return c->FormFields();
}

TEST_F(PacketRecordsTest, ARequestTextNeverSetIsNotSentAndAnEmptyOneIsSentEmpty) {
  oak::ReqPacketSaveGameData save;
  save.gid = 3;
  auto f = FormOf(save);
  // The lambda holds f by reference, so after f is assigned again below it searches the new form,
  // not the first one.
  auto has = [&](const char* name) {
    return std::any_of(f.begin(), f.end(), [&](const auto& p) { return p.first == name; });
  };
  EXPECT_FALSE(has("type")) << "an unset text travels as nothing";
  EXPECT_TRUE(has("collect_data"));
  // Assigning "" makes the text set, which is a different state from never set: the form now gains
  // a pair ("type", "").
  save.type = "";
  f = FormOf(save);
  EXPECT_TRUE(has("type"));
  EXPECT_EQ(f.back(), (std::pair<std::string, std::string>("type", "")));
  EXPECT_EQ(f[0].first, "platform") << "the common fields come first";
  // The check is by position, so a new common field placed ahead of zip would shift it from index
  // 4 and fail here.
  EXPECT_EQ(f[4], (std::pair<std::string, std::string>("zip", "0")));
}

}  // namespace

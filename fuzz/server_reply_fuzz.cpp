// Feeds arbitrary bytes to the readers of game-server, authentication and cross-promotion
// replies: every record read strictly through its field table. A record that reads must write
// and read back to the same text, and a gzip body must inflate within its cap.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/gzip.h"
#include "engine/platform/json_record.h"
#include "online/fernwick/zorv_auth.h"
#include "online/res_packet_check_table_version.h"
#include "online/res_packet_load_game_table.h"
#include "online/res_packets.h"
#include "online/tb_cross_promotion.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "server reply fuzz: %s\n", what);
  std::abort();
}

template <class R>
void RoundTrip(const engine::jsonrec::Json& doc) {
  auto r = engine::jsonrec::ReadStrict<R>(doc);
  if (!r) return;
  const std::string once = engine::jsonrec::WriteText(*r);
  auto again = engine::jsonrec::ReadStrictText<R>(once);
  if (!again) Fail("a record that read does not read back from its own write");
  if (engine::jsonrec::WriteText(*again) != once) Fail("a record changes on its second write");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto inflated = engine::Gzip::Inflate(text, 1u << 20); inflated && inflated->size() > (1u << 20)) {
    Fail("inflated past the cap");
  }
  auto doc = engine::jsonrec::Parse(text);
  if (doc) {
    RoundTrip<oak::ResPacketCheckTableVersion>(*doc);
    RoundTrip<oak::ResPacketCheckABTestUser>(*doc);
    RoundTrip<oak::ResPacketResume>(*doc);
    RoundTrip<oak::ResPacketUserCSReward>(*doc);
    RoundTrip<oak::ResPacketSaveGameData>(*doc);
    RoundTrip<oak::ResPacketLoadUserData>(*doc);
    RoundTrip<oak::TbCPData>(*doc);
  }
  oak::FernWick::Auth::AuthConvert::CreateAuthData(std::string(text));
  return 0;
}

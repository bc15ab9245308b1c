// Feeds arbitrary bytes to the game-table readers: as a version reply (which must survive its
// own write and read), as each of the eight tables, as a download reply, and to the cipher.
// After a load every look-up the game makes must stay in bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "data/data_encryption.h"
#include "data/game_data_load_manager.h"
#include "data/json_fields.h"
#include "data/map_data.h"
#include "data/server_data_table.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "online/res_packet_check_table_version.h"
#include "online/res_packet_load_game_table.h"

namespace {

using namespace oak;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "table fuzz: %s\n", what);
  std::abort();
}

struct Setup {
  std::unique_ptr<engine::Engine> eng;
  Setup() {
    engine::Log::SetEcho(false);
    eng = std::make_unique<engine::Engine>();
    ServerDataTable::Instance();
    GameDataLoadManager::Instance();
    // Board records without level records would read the local level table: not wanted here.
    MapData::loadLocalLevelTable = nullptr;
  }
};

void Probe(ServerDataTable& t) {
  for (int level : {-5, 0, 1, 20, 21, 45, 201, 100000}) {
    volatile int a = t.GetDynamicBalancingDecreaseMoveCount(level);
    volatile int b = t.GetDynamicBalancingIncreaseMoveCount(level);
    (void)a;
    (void)b;
  }
  (void)t.IsEnableLocalPush(100);
  (void)t.GetTutorialIndex(3);
  for (const auto& [n, e] : t.m_dicTableEpisode) {
    (void)e.GetLocalizedDesc();
    (void)e.GetLocalizedTitle();
  }
  for (const auto& d : t.m_listTableEpisodeDialog) (void)d.GetLocalizedText(d.episode);
  (void)t.HotNewsImageFileName();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto& table = *ServerDataTable::Instance();

  // A version reply: what is written must read back the same.
  if (auto res = ResPacketCheckTableVersion::FromText(text)) {
    std::string once = res->ToJsonText();
    auto again = ResPacketCheckTableVersion::FromText(once);
    if (!again || again->ToJsonText() != once) Fail("version reply does not survive its own write");
    (void)GameDataLoadManager::Instance()->WantedTables(*res, again);
    (void)GameDataLoadManager::Instance()->WantedTables(*res, std::nullopt);
  }

  nlohmann::json doc = jsonfields::Parse(text);
  if (!doc.is_discarded()) {
    // Each table reader over the same input, as a cache file would give it.
    table.LoadTableSpecOption(doc, false);
    table.LoadTableSpecEpisodeData(&doc, &doc, false);
    table.LoadTableSpecDialogData(doc, false);
    table.LoadTableDynamicSucData(doc, false);
    table.LoadTableDynamicTryData(doc, false);
    table.LoadTableSpecGameLevelData(doc, false);
    table.LoadTableSpecGameMapData(doc, false);
    // A download reply holding tables.
    if (auto res = ResPacketLoadGameTable::FromJson(doc); res && res->data) {
      const auto& d = *res->data;
      if (d.option) table.LoadTableSpecOption(*d.option, false);
      table.LoadTableSpecEpisodeData(d.episode ? &*d.episode : nullptr, d.event_episode ? &*d.event_episode : nullptr,
                                     false);
      if (d.dynamic_try) table.LoadTableDynamicTryData(*d.dynamic_try, false);
    }
    Probe(table);
  }

  // The cipher: any input deciphers to something or nothing, and a round trip is exact.
  (void)DataEncryption::DecryptString(text);
  auto back = DataEncryption::DecryptString(DataEncryption::EncryptString(text));
  if (!back || *back != text) Fail("cipher round trip");
  return 0;
}

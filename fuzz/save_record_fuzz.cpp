// Feeds arbitrary bytes to the save-record readers: every record merges the text (or refuses
// it), and what a record writes must read back into the same record. Also the stored per-level
// score arrays and the date texts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "data/player_data_manager.h"
#include "data/save_1st_happy_anniversary.h"
#include "data/save_big_sale_package.h"
#include "data/save_daily_bonus.h"
#include "data/save_series_pack.h"
#include "data/save_user_vip_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/obscured_prefs.h"

namespace {

using namespace oak;

[[noreturn]] void Fail(const char* what, const std::string& a, const std::string& b) {
  std::fprintf(stderr, "save fuzz: %s\nfirst:  %s\nsecond: %s\n", what, a.c_str(), b.c_str());
  std::abort();
}

struct Setup {
  std::unique_ptr<engine::Engine> eng;
  Setup() {
    engine::Log::SetEcho(false);
    eng = std::make_unique<engine::Engine>();
    PlayerDataManager::Instance();
  }
};

template <class R>
void Check(std::string_view text, const char* name) {
  R first;
  first.MergeJsonText(text);
  std::string once = first.ToJsonText();
  R second;
  if (!second.MergeJsonText(once)) Fail(name, once, "(refused)");
  std::string twice = second.ToJsonText();
  if (once != twice) Fail(name, once, twice);
  // Through the store, as at start-up (onLoad runs its rules on whatever was read).
  engine::ObscuredPrefs::SetString(first.saveKey(), std::string(text));
  R loaded;
  loaded.Load();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Check<Save1stHappyAnniversary>(text, "anniversary");
  Check<SaveBigSalePackage>(text, "big sale");
  Check<SaveDailyBonus>(text, "daily bonus");
  Check<SaveSeriesPack>(text, "series pack");
  Check<SaveUserVIPSystem>(text, "vip");
  (void)SaveService::JsonToDateTime(text);

  auto& p = *PlayerDataManager::Instance();
  engine::ObscuredPrefs::SetString("LvS", std::string(text));
  engine::ObscuredPrefs::SetString("LvP", std::string(text));
  p.LoadLocalScoreAndStarPoint();
  p.SaveLocalScoreAndStarPoint();
  engine::ObscuredPrefs::DeleteAll();
  return 0;
}

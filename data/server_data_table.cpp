/*
 * Turns JSON arrays into typed rows and option fields, then answers look-ups from them. SetTable
 * feeds the loaders from a download and LoadTableFromLocalFile from local copies; only the first
 * asks them to save. Options are kept as text and then copied into fields by ReadOptions; a few of
 * those fields are static and outlive the instance, so a reset hook restores them. The win and try
 * counters pick a value from the balancing rows and are stored at each change. The picture
 * download is a coroutine that has to cope with the table disappearing while it waits.
 */
#include "data/server_data_table.h"

#include <algorithm>

#include "data/json_fields.h"
#include "data/local_data_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"

namespace oak {

namespace {

// Kept outside the instance, so SetImageFetcher can install a fetcher before any table object
// exists.
ServerDataTable::ImageFetcher& Fetcher() {
  static ServerDataTable::ImageFetcher f;
  return f;
}

// Registered once by the constant's initialiser, not once per table. It restores only static
// state, and the defaults 40 and MAX_LOCAL_EPISODE repeat those in the class, so change both
// places together.
const bool kResetHook = [] {
  engine::Engine::AddResetHook([] {
    ServerDataTable::MAX_LEVEL = 40;
    ServerDataTable::MAX_EPISODE = ServerDataTable::MAX_LOCAL_EPISODE;
    ServerDataTable::UpdateURL.clear();
    Fetcher() = nullptr;
  });
  return true;
}();

// The loaders ask this before they replace anything, so a JSON null, an object or an empty array
// leaves the earlier table in place.
bool Usable(const nlohmann::json& array) { return array.is_array() && !array.empty(); }

}  // namespace

// Mentions the constant only so that it counts as used; constructing a table registers nothing.
ServerDataTable::ServerDataTable() { (void)kResetHook; }

void ServerDataTable::Awake() {
  MonoSingleton<ServerDataTable>::Awake();
  // Board records that arrive before any level record make the level model read the local
  // level table first.
  MapData::loadLocalLevelTable = [] {
    // The instance is looked up when the hook runs rather than captured, so a hook left behind by
    // a destroyed table does nothing.
    if (auto* t = ServerDataTable::Existing()) t->LoadGameLevelDataFromLocalFile();
  };
}

// ---------------------------------------------------------------- loading

void ServerDataTable::SetTable(const ResPacketLoadGameTable& res) {
  // An answer without data changes no table.
  if (!res.data) return;
  const auto& d = *res.data;
  if (d.option) LoadTableSpecOption(*d.option, true);
  // Levels go in before boards, so the fallback installed in Awake is not needed when both come in
  // one answer.
  if (d.game) LoadTableSpecGameLevelData(*d.game, true);
  if (d.game_map) LoadTableSpecGameMapData(*d.game_map, true);
  // Called even when both lists are absent: null means not sent, and passing the two together
  // rebuilds the episode map once.
  LoadTableSpecEpisodeData(d.episode ? &*d.episode : nullptr, d.event_episode ? &*d.event_episode : nullptr, true);
  if (d.dialog) LoadTableSpecDialogData(*d.dialog, true);
  if (d.dynamic_suc) LoadTableDynamicSucData(*d.dynamic_suc, true);
  if (d.dynamic_try) LoadTableDynamicTryData(*d.dynamic_try, true);
}

// Saving is off throughout because the arrays come from local copies already. A table that cannot
// be found keeps what is in memory.
void ServerDataTable::LoadTableFromLocalFile() {
  if (auto a = LocalDataManager::GetTableArray(LocalDataManager::FILE_NAME_TABLE_OPTION))
    LoadTableSpecOption(*a, false);
  auto normal = LocalDataManager::GetTableArray(LocalDataManager::FILE_NAME_TABLE_EPISODE_DATA);
  // Event episodes are looked for only when the normal list was found.
  if (normal) {
    auto event = LocalDataManager::GetTableArray(LocalDataManager::FILE_NAME_TABLE_EVENT_EPISODE_DATA);
    LoadTableSpecEpisodeData(&*normal, event ? &*event : nullptr, false);
  }
  if (auto a = LocalDataManager::GetTableArray(LocalDataManager::FILE_NAME_TABLE_DIALOG_DATA))
    LoadTableSpecDialogData(*a, false);
  if (auto a = LocalDataManager::GetTableArray(LocalDataManager::FILE_NAME_TABLE_DYNAMIC_SUC_DATA_V2))
    LoadTableDynamicSucData(*a, false);
  if (auto a = LocalDataManager::GetTableArray(LocalDataManager::FILE_NAME_TABLE_DYNAMIC_TRY_DATA_V2))
    LoadTableDynamicTryData(*a, false);
  LoadGameLevelDataFromLocalFile();
  LoadGameMapDataFromLocalFile();
}

void ServerDataTable::LoadTableSpecOption(const nlohmann::json& array, bool fileSave) {
  if (!Usable(array)) return;
  auto records = jsonfields::ReadRecords<PacketDataOption>(array, "option");
  // The stored texts are replaced as a whole, but the typed fields are not reset: an option
  // missing from the new set mostly leaves its field at the earlier value, since SetOptionValue
  // writes only for keys it finds.
  m_dicTableOption.clear();
  // This list was parsed from the old options; dropping it makes the next IsEnableLocalPush parse
  // the new text.
  listEnabledLocalPushIndex.reset();
  for (const auto& r : records) {
    // A second record with the same id is refused; the first stays.
    if (!m_dicTableOption.emplace(r.option_id, r.option_value).second) {
      engine::Log::Warning("[Server table] option \"" + r.option_id + "\" listed twice; the first value is kept");
    }
  }
  ReadOptions();
  // The file is written from the record list, not from the map, so repeated ids are saved too and
  // are settled again on the next load.
  if (fileSave)
    LocalDataManager::SaveFile(false, LocalDataManager::FILE_NAME_TABLE_OPTION, jsonfields::WriteRecords(records));
}

void ServerDataTable::LoadTableSpecEpisodeData(const nlohmann::json* normal, const nlohmann::json* event,
                                               bool fileSave) {
  bool changed = false;
  // An empty list counts as not sent, so it cannot clear the episodes already held.
  if (normal && Usable(*normal)) {
    normalEpisodes_ = jsonfields::ReadRecords<PacketDataSpecEpisode>(*normal, "episode");
    if (fileSave)
      LocalDataManager::SaveFile(false, LocalDataManager::FILE_NAME_TABLE_EPISODE_DATA,
                                 jsonfields::WriteRecords(normalEpisodes_));
    changed = true;
  }
  if (event && Usable(*event)) {
    eventEpisodes_ = jsonfields::ReadRecords<PacketDataSpecEpisode>(*event, "event_episode");
    if (fileSave) {
      LocalDataManager::SaveFile(false, LocalDataManager::FILE_NAME_TABLE_EVENT_EPISODE_DATA,
                                 jsonfields::WriteRecords(eventEpisodes_));
    }
    changed = true;
  }
  // The map is rebuilt from both lists, so a download of one list keeps the other.
  if (changed) RebuildEpisodeMap();
}

// Clearing the map ends the life of every pointer GetEpisode has handed out, so callers should not
// keep one across a table load.
void ServerDataTable::RebuildEpisodeMap() {
  m_dicTableEpisode.clear();
  for (const auto& e : normalEpisodes_) {
    // The two loops settle duplicates differently. emplace keeps the first normal episode 5 and
    // warns about the second, while the assignment for events overwrites, so of two event episodes
    // 7 the last one stays, without a warning.
    if (!m_dicTableEpisode.emplace(e.episode, e).second) {
      engine::Log::Warning("[Server table] episode " + std::to_string(e.episode) + " listed twice; the first is kept");
    }
  }
  // An event episode replaces a normal episode of the same number.
  for (const auto& e : eventEpisodes_) m_dicTableEpisode[e.episode] = e;
}

void ServerDataTable::LoadTableSpecDialogData(const nlohmann::json& array, bool fileSave) {
  if (!Usable(array)) return;
  // The whole list is replaced; dialogs from an earlier load are not merged in.
  m_listTableEpisodeDialog = jsonfields::ReadRecords<PacketDataSpecDialog>(array, "dialog");
  if (fileSave)
    LocalDataManager::SaveFile(false, LocalDataManager::FILE_NAME_TABLE_DIALOG_DATA,
                               jsonfields::WriteRecords(m_listTableEpisodeDialog));
}

void ServerDataTable::LoadTableDynamicSucData(const nlohmann::json& array, bool fileSave) {
  if (!Usable(array)) return;
  // Rows are later picked by position, not by a key, so the order of the records is part of the
  // data.
  m_arrayDynamicBalancingSuc = jsonfields::ReadRecords<PacketDataDynamicSuc>(array, "dynamic_suc");
  // BalancingValue reads only values, so the text has to be split right after each load; rows left
  // unsplit would give 0 moves and a warning.
  for (auto& r : m_arrayDynamicBalancingSuc) r.values = SplitBalancingValues(r.array);
  if (fileSave) {
    LocalDataManager::SaveFile(false, LocalDataManager::FILE_NAME_TABLE_DYNAMIC_SUC_DATA_V2,
                               jsonfields::WriteRecords(m_arrayDynamicBalancingSuc));
  }
}

void ServerDataTable::LoadTableDynamicTryData(const nlohmann::json& array, bool fileSave) {
  if (!Usable(array)) return;
  m_arrayDynamicBalancingTry = jsonfields::ReadRecords<PacketDataDynamicTry>(array, "dynamic_try");
  // Same derived field as in the dynamic_suc rows, needed by GetDynamicBalancingIncreaseMoveCount.
  for (auto& r : m_arrayDynamicBalancingTry) r.values = SplitBalancingValues(r.array);
  if (fileSave) {
    LocalDataManager::SaveFile(false, LocalDataManager::FILE_NAME_TABLE_DYNAMIC_TRY_DATA_V2,
                               jsonfields::WriteRecords(m_arrayDynamicBalancingTry));
  }
}

// ---------------------------------------------------------------- options

void ServerDataTable::SetOptionValue(const std::string& key, int& target) const {
  auto it = m_dicTableOption.find(key);
  if (it == m_dicTableOption.end()) return;
  auto v = jsonfields::ParseInt(it->second);
  if (!v) engine::Log::Warning("[Server table] option \"" + key + "\" is not a number; read as 0");
  // A present but unreadable value overwrites the field: "abc" for SESSION_TIME_MINUTE turns the
  // default 10 into 0. Only a missing key keeps the old value.
  target = v.value_or(0);
}

void ServerDataTable::SetOptionValue(const std::string& key, std::string& target) const {
  auto it = m_dicTableOption.find(key);
  // A present but empty text still replaces the target.
  if (it != m_dicTableOption.end()) target = it->second;
}

void ServerDataTable::SetOptionValue(const std::string& key, bool& target) const {
  auto it = m_dicTableOption.find(key);
  // Only the exact text "1" switches a flag on; "true" or "01" switches it off.
  if (it != m_dicTableOption.end()) target = it->second == "1";
}

void ServerDataTable::ReadOptions() {
  SetOptionValue("MAX_LEVEL", MAX_LEVEL);
  SetOptionValue("SESSION_TIME_MINUTE", SessionTimeMinute);
  // Keys count from 1 and slots from 0, so TUTORIAL_LV_1 fills slot 0 and TUTORIAL_LV_7 slot 6.
  for (int i = 0; i < 7; ++i)
    SetOptionValue("TUTORIAL_LV_" + std::to_string(i + 1), TutorialOpenLevel[static_cast<size_t>(i)]);
  SetOptionValue("BUNDLE_PATH", EpisodeBundleFilePath);
  SetOptionValue("FILE_PATH", EpisodeImageFilePath);
  SetOptionValue("MAX_EPISODE", MAX_EPISODE);
  SetOptionValue("AD_INT_GAME_LEVEL", InterstitalAdGameLevel);
  SetOptionValue("AD_REWARD_GAME_LEVEL", RewardedAdGameLevel);
  // Starts at 0 to mean not given; it is compared with MAX_EPISODE further down, once both have
  // been read.
  int maxEpisodeAndroid = 0;
  SetOptionValue("MAX_EPISODE_ANDROID", maxEpisodeAndroid);
  // Zeroed first, so a missing option gives 0 here instead of the default 5 or the value of an
  // earlier load.
  InterstitalAdGameClearCount = 0;
  SetOptionValue("AD_INT_COUNT_ANDROID", InterstitalAdGameClearCount);
  SetOptionValue("LOW_TIER_COUNTRY_CODE_LIST", LowTierCountryList);
  SetOptionValue("LOW_TIER_INT_COUNT", LowTierCountryInterstitialAdGameClearCount);
  SetOptionValue("LOW_TIER_INT_GAME_LEVEL", LowTierCountryInterstitialAdGameLevel);
  SetOptionValue("LOW_TIER_REWARD_GAME_LEVEL", LowTierCountryRewardedAdGameLevel);
  SetOptionValue("LOW_TIER_INT_TIME_INTERVAL_SEC", LowTierCountryInterstitialAdTimeIntervalSec);
  SetOptionValue("STEP1_INT_GAME_LEVEL", InterstitialAdGameLevelStep1);
  SetOptionValue("STEP1_INT_COUNT_ALL", InterstitialAdGameClearCountStep1);
  SetOptionValue("STEP2_INT_GAME_LEVEL", InterstitialAdGameLevelStep2);
  SetOptionValue("STEP2_INT_COUNT_ALL", InterstitialAdGameClearCountStep2);
  SetOptionValue("STEP3_INT_GAME_LEVEL", InterstitialAdGameLevelStep3);
  SetOptionValue("STEP3_INT_COUNT_ALL", InterstitialAdGameClearCountStep3);
  SetOptionValue("INT_TIME_INTERVAL_SEC", InterstitialAdTimeIntervalSec);
  SetOptionValue("INT_TIME_INTERVAL_SEC_FIRST_APP_INSTALL", InterstitialAdTimeIntervalSecFirstAppInstall);
  SetOptionValue("WINNING_STREAK_EVENT_ON_OFF", WinningStreakEventEnabled);
  SetOptionValue("WINNING_STREAK_EVENT_START_LEVEL", WinningStreakEventStartLevel);
  SetOptionValue("WINNING_STREAK_EVENT_MOVE_DECREASE_COUNT_1", WinningStreakEventDecreaseMoveCount_1);
  SetOptionValue("WINNING_STREAK_EVENT_MOVE_DECREASE_COUNT_2", WinningStreakEventDecreaseMoveCount_2);
  SetOptionValue("WINNING_STREAK_EVENT_MOVE_DECREASE_COUNT_3", WinningStreakEventDecreaseMoveCount_3);
  SetOptionValue("BUGSEE_ENABLE_ANDROID", BugSeeEnable);
  // "0" stands for no version. With it, or with the key missing, StoreUpdateAlarmVersion keeps its
  // value.
  std::string updateAlarm = "0";
  SetOptionValue("UPDATE_ALARM_MIN_VERSION", updateAlarm);
  if (updateAlarm != "0") {
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits at the dots. Each piece is stored before the end test, so the text after the last dot
    // is kept: "1.2.3" gives three pieces. Any other number of pieces is ignored without a
    // warning.
    while (true) {
      size_t dot = updateAlarm.find('.', start);
      parts.push_back(updateAlarm.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    if (parts.size() == 3) {
      auto a = jsonfields::ParseInt(parts[0]), b = jsonfields::ParseInt(parts[1]), c = jsonfields::ParseInt(parts[2]);
      // Three pieces that are not all numbers leave the version as it was.
      if (a && b && c && *a >= 0 && *b >= 0 && *c >= 0 && *a < 20000) {
        // Packs the version into one number: 1.2.3 becomes 100000 + 200 + 3 = 100203. Packed
        // numbers sort like versions while the middle part stays below 1000 and the last below
        // 100. The limit on the first part keeps its product within int, as 19999 gives
        // 1,999,900,000.
        StoreUpdateAlarmVersion = *a * 100000 + *b * 100 + *c;
      } else {
        engine::Log::Warning("[Server table] option UPDATE_ALARM_MIN_VERSION is not a version: " + updateAlarm);
      }
    }
  }
  // A positive Android value wins over the general one: MAX_EPISODE 30 with MAX_EPISODE_ANDROID 25
  // ends as 25. Zero or less leaves 30.
  if (maxEpisodeAndroid > 0) MAX_EPISODE = maxEpisodeAndroid;
  SetOptionValue("CROSS_PROMOTION_START_EPISODE", TbCrossPromotionStartEpisode);
  SetOptionValue("CROSS_PROMOTION_END_EPISODE", TbCrossPromotionEndEpisode);
  SetOptionValue("CROSS_PROMOTION_EXCEPT_COUNTRY", TbCrossPromotionExceptionCountryList);
  SetOptionValue("DYNAMIC_BALANCING_ON_OFF", DynamicBalancingOnOff);
  SetOptionValue("ENABLE_FACEBOOK_LIKE_BUTTON", EnableFacebookLikeButton);
  SetOptionValue("ABTEST_ON", IsEnableABTest);
  SetOptionValue("ABTEST_NAME", ABTestName);
  SetOptionValue("SPECIAL_OFFER_ONOFF", EnableSpecialOffer);
  SetOptionValue("BIG_SALE_PACK_ONOFF", EnableBigSalePack);
  SetOptionValue("CROSSPRMOTION_TRACKING_TYPE", TbCrossPromotionTrackingType);
  SetOptionValue("HOT_NEWS_ENABLE", HotNewsEnabled);
  SetOptionValue("HOT_NEWS_VERSION", HotNewsVersion);
  SetOptionValue("HOT_NEWS_THUMB_IMAGE_URL", HotNewsThumbUrl);
  SetOptionValue("HOT_NEWS_LINK_URL", HotNewsLinkUrl);
  SetOptionValue("HOT_NEWS_REWARD_COIN_VALUE", HotNewsRewardCoinValue);
  // "LOCAL_PUSH_ENABLE_INDEX" is read on first use (IsEnableLocalPush).
}

// ---------------------------------------------------------------- look-ups

int ServerDataTable::GetTutorialIndex(int level) const {
  // Returns the slot, not the number in the option key: the level set by TUTORIAL_LV_3 gives 2. If
  // two slots hold the same level, the lower slot wins.
  for (size_t i = 0; i < TutorialOpenLevel.size(); ++i) {
    if (TutorialOpenLevel[i] == level) return static_cast<int>(i);
  }
  return -1;
}

bool ServerDataTable::IsEnableLocalPush(int index) {
  if (!listEnabledLocalPushIndex) {
    // The list is created before the option is looked up, so a missing option is remembered as an
    // empty list, which disables every index until the options are loaded again.
    listEnabledLocalPushIndex.emplace();
    auto it = m_dicTableOption.find("LOCAL_PUSH_ENABLE_INDEX");
    if (it != m_dicTableOption.end()) {
      for (int v : SplitBalancingValues(it->second)) listEnabledLocalPushIndex->push_back(v);
    }
  }
  return std::find(listEnabledLocalPushIndex->begin(), listEnabledLocalPushIndex->end(), index) !=
         listEnabledLocalPushIndex->end();
}

bool ServerDataTable::IsEnableTbCrossPromotion() const {
  // Two zero bounds mean no episode limit, so the promotion is on for everyone.
  if (TbCrossPromotionStartEpisode == 0 && TbCrossPromotionEndEpisode == 0) return true;
  auto* p = PlayerDataManager::Existing();
  // Without player data the player counts as being in episode 1. Both bounds are inclusive: 3 to 8
  // allows episodes 3 and 8.
  int episode = p ? static_cast<int>(p->CurrentEpisodeNo) : 1;
  return episode >= TbCrossPromotionStartEpisode && episode <= TbCrossPromotionEndEpisode;
}

BoosterType ServerDataTable::GetBoosterTypeFromServerItemIndex(ServerItemIndex i) {
  switch (i) {
    case ServerItemIndex::BoosterHammer: return BoosterType::Hammer;
    case ServerItemIndex::BoosterCandyPack: return BoosterType::CandyPack;
    case ServerItemIndex::BoosterShuffle: return BoosterType::Shuffle;
    case ServerItemIndex::BoosterHBomb: return BoosterType::HBomb;
    case ServerItemIndex::BoosterVBomb: return BoosterType::VBomb;
    case ServerItemIndex::PreBoosterRainbow: return BoosterType::PreRainbow;
    case ServerItemIndex::PreBoosterHBomb: return BoosterType::PreHBomb;
    case ServerItemIndex::PreBoosterSimpleBomb: return BoosterType::PreSimpleBomb;
    // Items that are not boosters end here, so callers have to expect NONE.
    default: return BoosterType::NONE;
  }
}

ServerItemIndex ServerDataTable::GetBoosterItemIndex(BoosterType t) {
  switch (t) {
    case BoosterType::Hammer: return ServerItemIndex::BoosterHammer;
    case BoosterType::CandyPack: return ServerItemIndex::BoosterCandyPack;
    case BoosterType::HBomb: return ServerItemIndex::BoosterHBomb;
    case BoosterType::VBomb: return ServerItemIndex::BoosterVBomb;
    case BoosterType::PreRainbow: return ServerItemIndex::PreBoosterRainbow;
    case BoosterType::PreHBomb: return ServerItemIndex::PreBoosterHBomb;
    case BoosterType::PreSimpleBomb: return ServerItemIndex::PreBoosterSimpleBomb;
    default: return ServerItemIndex::None;
  }
}

const PacketDataSpecEpisode* ServerDataTable::GetEpisode(int episodeNo) const {
  // find is used so that asking for an unknown number does not add an empty episode to the map.
  auto it = m_dicTableEpisode.find(episodeNo);
  return it == m_dicTableEpisode.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- dynamic balancing

namespace {

// Row of a level: levels 1..20 use row 0, 201 and above row 10.
size_t BalancingRow(int level) {
  // Each row covers twenty levels: level 20 gives 19 / 20 = 0, level 21 gives 1, and level 500
  // gives 24, which is cut to 10.
  int r = std::min(10, (level - 1) / 20);
  // A level such as -19 gives -1, which would become a huge index once converted to size_t, so it
  // is raised to row 0 first.
  return static_cast<size_t>(std::max(0, r));
}

// Serves both balancing tables, since it needs nothing from a row but its values. The last
// argument only names the table in the warning.
template <class Rows>
int BalancingValue(const Rows& rows, size_t row, size_t index, const char* what) {
  // Shorter tables (or none loaded) give no change of moves rather than a read past the end.
  if (row >= rows.size() || index >= rows[row].values.size()) {
    engine::Log::Warning(std::string("[Server table] ") + what + " has no value at row " + std::to_string(row) +
                         ", index " + std::to_string(index) + "; no change of moves");
    return 0;
  }
  return rows[row].values[index];
}

}  // namespace

int ServerDataTable::GetDynamicBalancingDecreaseMoveCount(int level) const {
  // Without a streak the index below would start from -1, so this returns early, with no warning.
  if (DynamicBalancingWinningStreakCount <= 0) return 0;
  // The first win uses index 0, and the tenth and later wins share index 9.
  size_t index = static_cast<size_t>(std::min(9, DynamicBalancingWinningStreakCount - 1));
  return BalancingValue(m_arrayDynamicBalancingSuc, BalancingRow(level), index, "dynamic_suc");
}

int ServerDataTable::GetDynamicBalancingIncreaseMoveCount(int level) const {
  // Here the count is the index itself, unlike the streak: no failed try reads index 0, and ten or
  // more read index 10, so a full row has eleven values.
  size_t index = static_cast<size_t>(std::clamp(DynamicBalancingTryCount, 0, 10));
  return BalancingValue(m_arrayDynamicBalancingTry, BalancingRow(level), index, "dynamic_try");
}

// A win ends the run of failed tries, and IncreaseDynamicBalancingTryCount does the reverse, so
// after either call at most one counter is above zero.
void ServerDataTable::IncreaseDynamicBalancingWinningStreakCount() {
  DynamicBalancingTryCount = 0;
  if (DynamicBalancingWinningStreakCount < INT32_MAX) ++DynamicBalancingWinningStreakCount;
  SaveDynamicBalancingData();
}

void ServerDataTable::IncreaseDynamicBalancingTryCount() {
  DynamicBalancingWinningStreakCount = 0;
  // The limit check keeps the counter from overflowing; at the maximum it just stays there.
  if (DynamicBalancingTryCount < INT32_MAX) ++DynamicBalancingTryCount;
  SaveDynamicBalancingData();
}

// Has to run before the first Increase call, which would otherwise count from 0 and write that
// over the stored numbers.
void ServerDataTable::LoadDynamicBalancingData() {
  DynamicBalancingWinningStreakCount = engine::ObscuredPrefs::GetInt(KEY_DB_WINNING_STREAK, 0);
  DynamicBalancingTryCount = engine::ObscuredPrefs::GetInt(KEY_DB_TRY, 0);
}

void ServerDataTable::SaveDynamicBalancingData() const {
  // Both keys are written each time because each Increase call changes both counters.
  engine::ObscuredPrefs::SetInt(KEY_DB_WINNING_STREAK, DynamicBalancingWinningStreakCount);
  engine::ObscuredPrefs::SetInt(KEY_DB_TRY, DynamicBalancingTryCount);
}

// ---------------------------------------------------------------- hot news

void ServerDataTable::SetImageFetcher(ImageFetcher fetcher) { Fetcher() = std::move(fetcher); }

std::optional<std::string> ServerDataTable::HotNewsImageFileName() const {
  std::string url = HotNewsThumbUrl;
  // The last path segment, without a query or fragment.
  size_t cut = url.find_first_of("?#");
  // The query goes before the slash search because it may hold slashes itself: "news/a.png?u=b/c"
  // has to give a.png, not c. With version 3 the file name is then "3_a.png".
  if (cut != std::string::npos) url.resize(cut);
  size_t slash = url.find_last_of('/');
  std::string segment = slash == std::string::npos ? url : url.substr(slash + 1);
  // An address that ends in a slash, or is empty, has no last segment.
  if (segment.empty()) return std::nullopt;
  // The name comes from a server option: it must stay a bare name inside the data folder.
  return engine::Files::SafeFileName(std::to_string(HotNewsVersion) + "_" + segment);
}

engine::Task<> ServerDataTable::DownloadHotNewsImage() {
  // The flag keeps a second call from starting another download while one is waiting.
  if (!HotNewsEnabled || IsDownloadingHotNewsImage) co_return;
  auto name = HotNewsImageFileName();
  if (!name) {
    engine::Log::Warning("[Hot news] the picture address gives no usable file name: " + HotNewsThumbUrl);
    co_return;
  }
  // Worked out before the wait and kept in the coroutine, so options loaded meanwhile do not
  // change which file is written. The version is part of the name, so a raised version downloads
  // again even for the same address.
  const std::string path = engine::DataFolder::PathOf(*name);
  // A picture already on disk ends the task here without filling HotNewsThumbTexture.
  if (engine::Files::Exists(path)) co_return;
  // Calling an empty std::function throws, so a missing fetcher is handled beforehand.
  if (!Fetcher()) {
    engine::Log::Warning("[Hot news] no image fetcher; picture not downloaded");
    co_return;
  }
  // Set only after the early exits, so none of them can leave it on.
  IsDownloadingHotNewsImage = true;
  struct Result {
    bool done = false;
    std::optional<std::vector<uint8_t>> bytes;
  };
  // Shared by the callback and the coroutine, so the result stays alive for whichever of them
  // finishes last.
  auto result = std::make_shared<Result>();
  // The fetcher has to call back even on an error, as the loop below has no time limit. done is a
  // plain bool, so the callback belongs on the thread that resumes this task.
  Fetcher()(HotNewsThumbUrl, [result](std::optional<std::vector<uint8_t>> bytes) {
    // The bytes are stored before done is raised, so the waiting side finds them in place.
    result->bytes = std::move(bytes);
    result->done = true;
  });
  // Polled a frame at a time: no capturing temporary lives across the suspension. The table
  // may go meanwhile (the task need not be its own): it is read again after the wait.
  const engine::Ref<ServerDataTable> self(this);
  while (!result->done) co_await engine::NextFrame();
  // From here on members are reached through t, since this may point to a destroyed table.
  ServerDataTable* t = self.Get();
  // The file is written even if the table is gone: the path and the bytes belong to the coroutine.
  // Without bytes nothing is stored.
  if (result->bytes) {
    // Copied rather than moved, because the same bytes are written to disk just below.
    if (t) t->HotNewsThumbTexture = result->bytes;
    engine::DataFolder::Ensure();
    // If writing fails, the picture remains in memory only, and with no file on disk a later call
    // downloads it again.
    if (!engine::Files::WriteBytes(path, *result->bytes)) {
      engine::Log::Warning("[Hot news] picture could not be written to " + path);
    }
  }
  // Cleared after a failed fetch as well, so a later call can try again.
  if (t) t->IsDownloadingHotNewsImage = false;
}

}  // namespace oak

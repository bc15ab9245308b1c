// Player data: level and episode progress, identities, login and session times, sound switches
// and the notification channel.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "data/json_fields.h"
#include "data/player_data_hooks.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "engine/platform/invariant.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "shell/string_extensions.h"
#include "shell/utils.h"

namespace oak {

namespace {

using engine::Clock;
using engine::ObscuredPrefs;
using engine::Prefs;

// Time is read through Clock::Current() at each call, so two calls within one method can return
// slightly different moments.
engine::DateTime LocalNow() { return Clock::Current().LocalNow(); }
int LocalClockSecondsNow() { return static_cast<int>(Clock::Current().LocalClockSeconds()); }
// Turns a stored count of seconds back into a DateTime marked Local, the counterpart of the
// UnixSeconds values that the event episode methods write.
engine::DateTime FromLocalClockSeconds(int64_t s) {
  return engine::DateTime::FromUnixSeconds(s, engine::DateTimeKind::Local);
}
// The hook set is looked up at each use and no reference is kept, so the set installed at that
// moment is the one called.
PlayerDataHooks& Hooks() { return PlayerDataHooks::Current(); }

// A stored "LvS"/"LvP" text read as an array of integers; none when it is not one. JSON null
// adds nothing.
std::optional<std::vector<int>> ReadLevelArray(const std::string& text) {
  auto doc = jsonfields::Parse(text);
  if (doc.is_discarded()) return std::nullopt;
  if (doc.is_null()) return std::vector<int>{};
  if (!doc.is_array()) return std::nullopt;
  std::vector<int> out;
  out.reserve(doc.size());
  for (const auto& e : doc) {
    // One bad element rejects the whole array, because dropping it would shift later levels onto
    // the wrong numbers. A fraction, a string or a value such as 3000000000, too large for an int,
    // all count as bad.
    if (!e.is_number_integer() || e.get<int64_t>() < INT32_MIN || e.get<int64_t>() > INT32_MAX) return std::nullopt;
    out.push_back(static_cast<int>(e.get<int64_t>()));
  }
  return out;
}

// Fills the map from a stored array in which position 0 is level 1, so "[300,0,750]" gives 1=300,
// 2=0 and 3=750. With nothing stored, the default "[0]" creates an entry for level 1 with value 0.
// Existing keys are overwritten but not removed, so the caller has to clear the map first.
void LoadLevelMap(const std::string& key, std::map<int, int>& map) {
  std::string text = ObscuredPrefs::GetString(key, "[0]");
  auto values = ReadLevelArray(text);
  if (!values) {
    engine::Log::Warning("[PlayerData] per-level record \"" + key + "\" could not be read; set aside");
    // Keeps the unreadable text under a second key, since the next SaveLocalScoreAndStarPoint
    // writes the main key again from the map and would otherwise destroy it. The map stays as the
    // caller left it.
    ObscuredPrefs::SetString(key + ".corrupt", text);
    return;
  }
  for (size_t i = 0; i < values->size(); ++i) map[static_cast<int>(i) + 1] = (*values)[i];
}

}  // namespace

// ------------------------------------------------------------------ levels

void PlayerDataManager::LoadLocalScoreAndStarPoint() {
  dicPlayedLevelScore.clear();
  dicPlayedLevelStarPoint.clear();
  CurrentLevelNo = std::max(1, ObscuredPrefs::GetInt(KEY_LEVEL, 1));
  AllLevelCleared = ObscuredPrefs::GetBool(KEY_HEADER_ALL_CLEAR_LEVEL_TAG, false);
  LoadLevelMap(KEY_HEADER_LEVEL_SCORE, dicPlayedLevelScore);
  LoadLevelMap(KEY_HEADER_LEVEL_STAR, dicPlayedLevelStarPoint);
}

// Records a result for level gid and moves the player on when gid is the current level. Replaying
// an earlier level can raise its score or stars but leaves progress alone. Everything is saved at
// the end, whichever branch ran.
void PlayerDataManager::UpdateLevelScore(int gid, int score, int starPoint) {
  if (gid >= 1) {
    // Best score and stars per level, kept where the level map and popups read them.
    auto& s = dicPlayedLevelScore[gid];
    // A new entry starts at 0 and a value can only rise: with 1200 stored, a score of 900 leaves
    // 1200. Negative scores count as 0, and stars are held to 0 to 3 in the same way.
    s = std::max(s, std::max(0, score));
    auto& st = dicPlayedLevelStarPoint[gid];
    st = std::max(st, std::clamp(starPoint, 0, 3));
  }
  if (gid == CurrentLevelNo) {
    CurrentLevelNo = gid + 1;
    // The test uses gid + 1 because the next step caps the level number. Clearing level MAX_LEVEL
    // sets AllLevelCleared and CurrentLevelNo returns to MAX_LEVEL, so the flag alone tells a
    // cleared last level from one just reached.
    if (gid + 1 > ServerDataTable::MAX_LEVEL) AllLevelCleared = true;
    CurrentLevelNo = std::min(ServerDataTable::MAX_LEVEL, static_cast<int>(CurrentLevelNo));
    Hooks().push->SendTag("Level", std::to_string(CurrentLevelNo));
    auto it = std::find(kProgressLevels.begin(), kProgressLevels.end(), gid);
    // The step is the position in kProgressLevels plus 2: the first listed level reports step 2,
    // the second step 3. Levels that are not listed report nothing.
    if (it != kProgressLevels.end())
      Hooks().analytics->ReportProgress(static_cast<int>(it - kProgressLevels.begin()) + 2);
  }
  // CurrentLevelNo may have just moved on: after a first clear of level 7 it is 8, so the level
  // just cleared passes this test too.
  if (gid <= CurrentLevelNo) addedStarCount = 0;
  SaveLocalScoreAndStarPoint();
}

// Writes both maps as arrays of equal length, indexed by level minus 1, which is the layout
// LoadLevelMap reads. Levels without an entry are written as 0.
void PlayerDataManager::SaveLocalScoreAndStarPoint() {
  // Loading raises the level to at least 1, so 0 means there is no loaded progress. Going on would
  // replace the stored arrays with empty ones.
  if (CurrentLevelNo == 0) return;
  // Levels below the current one, and also a recorded last level (its score would be cut off
  // when the current level stays at the last level).
  int count = CurrentLevelNo - 1;
  // With current level 5 and records up to 4, count stays 4. With the current level held at the
  // last level N and a record for N, count grows from N - 1 to N. The cap at CurrentLevelNo keeps
  // records beyond the current level out of the arrays.
  if (!dicPlayedLevelScore.empty())
    count = std::max(count, std::min(dicPlayedLevelScore.rbegin()->first, CurrentLevelNo));
  if (!dicPlayedLevelStarPoint.empty())
    count = std::max(count, std::min(dicPlayedLevelStarPoint.rbegin()->first, CurrentLevelNo));
  count = std::max(0, count);
  std::vector<int> scores(static_cast<size_t>(count), 0), stars(static_cast<size_t>(count), 0);
  for (int lv = 1; lv <= count; ++lv) {
    if (auto it = dicPlayedLevelScore.find(lv); it != dicPlayedLevelScore.end())
      scores[static_cast<size_t>(lv - 1)] = it->second;
    if (auto it = dicPlayedLevelStarPoint.find(lv); it != dicPlayedLevelStarPoint.end())
      stars[static_cast<size_t>(lv - 1)] = it->second;
  }
  ObscuredPrefs::SetString(KEY_HEADER_LEVEL_SCORE, nlohmann::json(scores).dump());
  ObscuredPrefs::SetString(KEY_HEADER_LEVEL_STAR, nlohmann::json(stars).dump());
  // SaveCurrentLevel only sets values; the Save call after it covers the arrays, the level and the
  // flag together.
  SaveCurrentLevel();
  ObscuredPrefs::Save();
}

void PlayerDataManager::SaveCurrentLevel() {
  ObscuredPrefs::SetInt(KEY_LEVEL, CurrentLevelNo);
  ObscuredPrefs::SetBool(KEY_HEADER_ALL_CLEAR_LEVEL_TAG, AllLevelCleared);
}

// Uses find so that a lookup adds no entry, which matters because the saved array length depends
// on the highest key in the map. A level without a record scores 0.
int PlayerDataManager::LevelScore(int gid) const {
  auto it = dicPlayedLevelScore.find(gid);
  return it == dicPlayedLevelScore.end() ? 0 : it->second;
}

int PlayerDataManager::LevelStars(int gid) const {
  auto it = dicPlayedLevelStarPoint.find(gid);
  return it == dicPlayedLevelStarPoint.end() ? 0 : it->second;
}

// ------------------------------------------------------------------ episodes

void PlayerDataManager::LoadCurrentEpisodeNo() {
  CurrentEpisodeNo = std::max(1, ObscuredPrefs::GetInt(KEY_CURRENT_EPISODE, 1));
  CurrentEventEpisodeNo = std::max(0, ObscuredPrefs::GetInt(KEY_CURRENT_EVENT_EPISODE, 0));
  AllClearedEpisode = ObscuredPrefs::GetBool(KEY_ALL_CLEARED_EPISODE, false);
  IsPlayingEventEpisode = ObscuredPrefs::GetBool("IsPlayingEventEpisode", false);
  // Missing times default to 24 hours ago (86400 seconds). Without stored values an event
  // therefore counts as past its end, and the wait for the next one as already over.
  int dayAgo = LocalClockSecondsNow() - 86400;
  CurrentEventEpisodeEndDateTime =
      FromLocalClockSeconds(ObscuredPrefs::GetInt("CurrentEventEpisodeEndDateTime", dayAgo));
  NextEventEpisodeStartDateTime = FromLocalClockSeconds(ObscuredPrefs::GetInt("NextEventEpisodeStartDateTime", dayAgo));
  IsShowedEventCoinPack = ObscuredPrefs::GetBool("IsShowedEventCoinPack", false);
  PlayingEpisodeNo =
      IsPlayingEventEpisode ? static_cast<int>(CurrentEventEpisodeNo) : static_cast<int>(CurrentEpisodeNo);
}

// Stores the episode numbers and flags, then passes the same values to the push tags and the crash
// report keys. The event start and end times are not written here; the methods that change them
// store them first.
void PlayerDataManager::SaveCurrentEpisodeNo() {
  ObscuredPrefs::SetInt(KEY_CURRENT_EPISODE, CurrentEpisodeNo);
  ObscuredPrefs::SetInt(KEY_CURRENT_EVENT_EPISODE, CurrentEventEpisodeNo);
  ObscuredPrefs::SetBool(KEY_ALL_CLEARED_EPISODE, AllClearedEpisode);
  ObscuredPrefs::SetBool("IsPlayingEventEpisode", IsPlayingEventEpisode);
  Hooks().push->SendTag("Episode", std::to_string(CurrentEpisodeNo));
  Hooks().push->SendTag("EventEpisode", std::to_string(CurrentEventEpisodeNo));
  Hooks().push->SendTag("AllCleared", AllClearedEpisode ? "True" : "False");
  Utils::SetCustomKeyForCrashReport("Episode", static_cast<int>(CurrentEpisodeNo));
  Utils::SetCustomKeyForCrashReport("EventEpisode", static_cast<int>(CurrentEventEpisodeNo));
  Utils::SetCustomKeyForCrashReport("AllCleared", AllClearedEpisode);
}

// Opens a 96 hour (four day) event window from now. The end time is set before the expiry alarm is
// requested, and the notice announcing a new event is cancelled because the event has begun.
void PlayerDataManager::StartEventEpisode() {
  IsShowedEventCoinPack = false;
  IsPlayingEventEpisode = true;
  CurrentEventEpisodeEndDateTime = LocalNow().AddHours(96);
  ObscuredPrefs::SetInt("CurrentEventEpisodeEndDateTime",
                        static_cast<int32_t>(CurrentEventEpisodeEndDateTime.UnixSeconds()));
  ObscuredPrefs::SetBool("IsShowedEventCoinPack", false);
  SaveCurrentEpisodeNo();
  Hooks().notifications->CancelNewEventEpisodeLocalNotification();
  Hooks().notifications->SetEventEpisodeExpiredAlarmLocalNotification();
}

// With no event running the answer is true, whatever end time is stored. During an event the end
// moment itself still counts as inside the window, as only a later time expires it.
bool PlayerDataManager::IsExpiredEventEpisode() const {
  return !IsPlayingEventEpisode || LocalNow() > CurrentEventEpisodeEndDateTime;
}

// Closes the event and starts a 72 hour wait before the next one. The flag is cleared before
// SaveCurrentEpisodeNo so that the stored copy agrees. The expiry alarm is dropped, and a new
// event is announced only if the flow has a further event episode. The argument is not used.
void PlayerDataManager::EndEventEpisode(bool) {
  IsPlayingEventEpisode = false;
  CurrentEventEpisodeEndDateTime = LocalNow();
  ObscuredPrefs::SetInt("CurrentEventEpisodeEndDateTime",
                        static_cast<int32_t>(CurrentEventEpisodeEndDateTime.UnixSeconds()));
  NextEventEpisodeStartDateTime = LocalNow().AddHours(72);
  ObscuredPrefs::SetInt("NextEventEpisodeStartDateTime",
                        static_cast<int32_t>(NextEventEpisodeStartDateTime.UnixSeconds()));
  SaveCurrentEpisodeNo();
  Hooks().notifications->CancelEventEpisodeExpiredAlarmLocalNotification();
  if (Hooks().flow->ExistNextEventEpisode()) Hooks().notifications->SetNewEventEpisodeLocalNotification();
}

// Needs three things: no event running, the wait set by EndEventEpisode over (its last moment
// counts as over), and a further event episode in the flow.
bool PlayerDataManager::CanPlayNextEpisode() const {
  if (IsPlayingEventEpisode) return false;
  return LocalNow() >= NextEventEpisodeStartDateTime && Hooks().flow->ExistNextEventEpisode();
}

// ------------------------------------------------------------------ identity

std::string PlayerDataManager::GetDeviceID() {
  if (deviceID.empty()) deviceID = Prefs::GetString(KEY_DEVICE_ID, "");
  if (deviceID.empty()) {
    deviceID = engine::Device::UniqueId();
    // An empty id is not stored, so the next call asks the device again.
    if (!deviceID.empty()) {
      Utils::SetCustomKeyForCrashReport("UserId", deviceID);
      Prefs::SetString(KEY_DEVICE_ID, deviceID);
    }
  }
  return deviceID;
}

// Here 0 means not loaded yet. Missing or unparsable text leaves it at 0, and the store is then
// read again on the next call.
int64_t PlayerDataManager::GetUserID() {
  if (UserID == 0) {
    if (auto v = engine::Invariant::ParseInt64(Prefs::GetString(KEY_USER_ID, "0"))) UserID = *v;
  }
  return UserID;
}

void PlayerDataManager::SetUserID(int64_t userID) {
  UserID = userID;
  Prefs::SetString(KEY_USER_ID, StringExtensions::ToInvariantString(userID));
  Prefs::Save();
}

// Keeps the previous login time in memory and then stamps the store with now. Run it once per
// launch: on a new installation a second call would find the fresh stamp and clear
// IsFirstAppInstall.
void PlayerDataManager::LoadLastLoginDateTime() {
  std::string text = Prefs::GetString("LastLoginDateTime", "");
  if (text.empty()) {
    IsFirstAppInstall = true;
    lastLoginDateTime = LocalNow();
  } else {
    IsFirstAppInstall = false;
    IsFirstSession = false;
    auto d = engine::DateTime::Parse(text);
    // Text that cannot be parsed falls back to now, but the player still counts as having been
    // here before.
    lastLoginDateTime = d ? d->WithKind(engine::DateTimeKind::Local) : LocalNow();
  }
  Prefs::SetString("LastLoginDateTime", LocalNow().ToString());
  Prefs::Save();
}

std::string PlayerDataManager::GetSessionStartDateTimeString() { return Prefs::GetString("SessionStartDateTime", ""); }
void PlayerDataManager::SetSessionStartDateTimeString() {
  Prefs::SetString("SessionStartDateTime", LocalNow().ToString());
}
std::string PlayerDataManager::GetSessionEndDateTimeString() { return Prefs::GetString("SessionEndDateTime", ""); }
void PlayerDataManager::SetSessionEndDateTimeString() { Prefs::SetString("SessionEndDateTime", LocalNow().ToString()); }

// Sends the session event on the first check of a local day. The mark is the day of the year, so 0
// can only mean that nothing is stored.
void PlayerDataManager::CheckSingularDailySessionEvent() {
  int stored = Prefs::GetInt("DailySessionForEvent", 0);
  int today = Clock::Current().LocalDayOfYear();
  if (stored == 0 || stored != today) Hooks().analytics->SessionEvent();
  Prefs::SetInt("DailySessionForEvent", today);
}

// Missing or unreadable text counts as a bonus received one day ago.
void PlayerDataManager::LoadLastDailyBonusDate() {
  std::string text = ObscuredPrefs::GetString("LastDailyBonus", "");
  std::optional<engine::DateTime> d;
  if (!text.empty()) d = engine::DateTime::Parse(text);
  lastRecvDailyBonusDateTime = d ? d->WithKind(engine::DateTimeKind::Local) : LocalNow().AddDays(-1);
}

void PlayerDataManager::SetDailyBonusReceived() {
  lastRecvDailyBonusDateTime = LocalNow();
  ObscuredPrefs::SetString("LastDailyBonus", lastRecvDailyBonusDateTime.ToString());
}

// The ordered JSON type keeps insertion order: device id, level, then one entry per booster, keyed
// by the header text plus its index from 0.
std::string PlayerDataManager::GetJsonSaveDataForBackup() const {
  nlohmann::ordered_json j;
  j[KEY_DEVICE_ID] = GetDeviceID();
  j[KEY_LEVEL] = CurrentLevelNo;
  for (size_t i = 0; i < BoosterCount.size(); ++i)
    j[KEY_HEADER_BOOSTER + std::to_string(i)] = static_cast<int>(BoosterCount[i]);
  return j.dump();
}

// Compares the plain store's first-play mark with the obscured store's install date, so the loss
// of either store can be told from a real first play. Only a launch with neither value takes now
// as the install time.
void PlayerDataManager::LoadFirstPlay() {
  IsFirstPlayer = Prefs::GetInt("FirstPlay", 1) == 1;
  int install = ObscuredPrefs::GetInt("InstallDate", 0);
  if (IsFirstPlayer) {
    Prefs::SetInt("FirstPlay", 0);
    if (install != 0) {
      // Only the plain store was lost (reset for damage): the install date it did not hold is
      // still known and is not replaced by now.
      engine::Log::Warning(
          "[PlayerData] first play without the plain store's mark, but an InstallDate is stored; kept");
      Hooks().analytics->InstallTime(FromLocalClockSeconds(install), true);
      // Puts the day-1 mark back to the original install time, which RebuildInstallDate can later
      // use if the obscured store is the one lost.
      Prefs::SetInt("D1CheckDay", install);
      return;
    }
    ObscuredPrefs::SetInt("InstallDate", LocalClockSecondsNow());
    Hooks().analytics->InstallTime(LocalNow(), false);
    Prefs::SetInt("D1CheckDay", LocalClockSecondsNow());
  } else {
    if (install == 0) install = RebuildInstallDate();
    if (install != 0) Hooks().analytics->InstallTime(FromLocalClockSeconds(install), true);
    Hooks().analytics->CheckSingularD1();
  }
}

int PlayerDataManager::RebuildInstallDate() {
  // A player who has played before has an install date; the obscured store lost it (reset for
  // damage). The plain store's day-1 mark was written with the same time at first play; failing
  // that, the first launch tick of step 1 is the earliest time this installation remembers.
  const char* from = "D1CheckDay";
  int v = Prefs::GetInt(from, 0);
  if (v == 0) {
    from = "FirstGameLaunchTick_2";
    v = Prefs::GetInt(from, 0);
  }
  if (v == 0) {
    engine::Log::Warning("[PlayerData] InstallDate is lost and nothing can rebuild it");
    return 0;
  }
  // Written back so that the next launch finds the date without rebuilding it.
  ObscuredPrefs::SetInt("InstallDate", v);
  engine::Log::Warning(std::string("[PlayerData] InstallDate was lost; rebuilt from ") + from);
  return v;
}

// ------------------------------------------------------------------ settings

void PlayerDataManager::LoadOptionSound() {
  IsOnSoundBGM = Prefs::GetInt(KEY_OPTION_SOUND_BGM, 1) == 1;
  IsOnSoundEffect = Prefs::GetInt(KEY_OPTION_SOUND_EFFECT, 1) == 1;
}

void PlayerDataManager::SaveOptionSound() {
  Prefs::SetInt(KEY_OPTION_SOUND_BGM, IsOnSoundBGM ? 1 : 0);
  Prefs::SetInt(KEY_OPTION_SOUND_EFFECT, IsOnSoundEffect ? 1 : 0);
  Hooks().sound->SetMusicVolume(IsOnSoundBGM ? 1.0f : 0.0f);
  Hooks().sound->SetEffectsOff(!IsOnSoundEffect);
}

// Sets up the channel once; later calls return at the first check.
void PlayerDataManager::InitLocalNotification() {
  auto& n = *Hooks().notifications;
  if (n.IsInitialized()) return;
  std::string product = engine::Device::Info().productName.empty() ? "Oakenfield" : engine::Device::Info().productName;
  n.Initialize("GameChannel", product + " Channel", product);
  // Checked again because Initialize may not have succeeded, and old notifications are dismissed
  // only when it has.
  if (n.IsInitialized()) n.DismissAll();
  n.SetRetentionLocalNotification();
}

}  // namespace oak

/*
 * Keeps the player's currencies, hearts, boosters and options in memory, loads them from local
 * prefs, and applies rewards. The currencies share one set of balance methods driven by
 * CurrencyRow tables, and the public coin methods only choose a row. Hearts rest on a count, the
 * start of the running refill interval and the end of the unlimited period, which are stored
 * together. RewardServerItem routes a grant to the code for its item. Currency, booster and heart
 * changes are stored before they are reported through PlayerDataHooks.
 */
#include "data/player_data_manager.h"

#include <algorithm>
#include <limits>

#include "data/localizing_string_manager.h"
#include "data/player_data_hooks.h"
#include "data/season_event_data.h"
#include "data/server_data_table.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "shell/sfx_index.h"
#include "shell/utils.h"

namespace oak {

namespace {

using engine::Clock;
using engine::ObscuredPrefs;
using engine::Prefs;

// Registers the static reset while static objects are set up, before any manager exists.
const bool kResetHook = [] {
  engine::Engine::AddResetHook([] { PlayerDataManager::ResetStatics(); });
  return true;
}();

int64_t UtcNow() { return Clock::Current().UtcNowSeconds(); }
engine::DateTime LocalNow() { return Clock::Current().LocalNow(); }
// Narrowed to int because the prefs entries that use it hold 32-bit values.
int LocalClockSecondsNow() { return static_cast<int>(Clock::Current().LocalClockSeconds()); }
// Turns stored seconds back into a time marked Local, so it can be compared with LocalNow().
engine::DateTime FromLocalClockSeconds(int64_t s) {
  return engine::DateTime::FromUnixSeconds(s, engine::DateTimeKind::Local);
}
// Fetched again at each use, so hooks installed later take effect without the manager being told.
PlayerDataHooks& Hooks() { return PlayerDataHooks::Current(); }
int By(ItemEarnedBy e) { return static_cast<int>(e); }

}  // namespace

// Every date starts at the current time, so nothing counts as running before the load.
// IsUnlimitHeart, for example, asks whether now is before the end, which is false from the start.
PlayerDataManager::PlayerDataManager() {
  (void)kResetHook;
  UnlimitHeartEndDateTime = LocalNow();
  lastLoginDateTime = LocalNow();
  lastRecvDailyBonusDateTime = LocalNow();
  CurrentEventEpisodeEndDateTime = LocalNow();
  NextEventEpisodeStartDateTime = LocalNow();
  starterPackEndDateTime = LocalNow();
}

// The loaded_ test keeps a repeated Awake from loading again over values changed in memory since.
void PlayerDataManager::Awake() {
  MonoSingleton<PlayerDataManager>::Awake();
  if (!loaded_) Initialize();
}

void PlayerDataManager::Initialize() {
  // The first run stores the current time; later runs read that value and write the same one back,
  // so the first launch time stays fixed.
  firstGameLaunchTick = Prefs::GetInt("FirstGameLaunchTick_2", LocalClockSecondsNow());
  Prefs::SetInt("FirstGameLaunchTick_2", static_cast<int32_t>(firstGameLaunchTick));
  LoadCoinData();
  LoadSoftCoinData();
  LoadSeasonEventCoinData();
  LoadHeartData();
  LoadBoosterData();
  LoadPayInfo();
  LoadMigrationInfo();
  LoadLocalScoreAndStarPoint();
  LoadLastLoginDateTime();
  LoadCurrentEpisodeNo();
  LoadPiggyBank();
  LoadSpecialOffer();
  LoadADViewByCoinShop();
  LoadWinningStreakData();
  auto* table = ServerDataTable::Instance();
  // The table object may not exist yet; then the balancing data and the local tables are left out
  // and the rest still loads.
  if (table) table->LoadDynamicBalancingData();
  sequenceWinCount = ObscuredPrefs::GetInt("sequenceWinCount", 0);
  lastLevelStreakFailCount = ObscuredPrefs::GetInt("lastLevelStreakFailCount", 0);
  vipSystem.Load();
  bigSalePackage.Load();
  seriesPack.Load();
  LoadOptionSound();
  LoadFirstPlay();
  // Reads the sound switches, so it has to come after the options are loaded.
  ApplySound();
  if (table) table->LoadTableFromLocalFile();
  // Both lists get one entry per enabled pre-booster, all false, so no choice is carried over from
  // an earlier session.
  markPreBooster.assign(enablePreBoosterIndexes.size(), false);
  runPreBooster.assign(enablePreBoosterIndexes.size(), false);
  Utils::SetCustomKeyForCrashReport("FirstPlayer", IsFirstPlayer);
  Utils::SetCustomKeyForCrashReport("DeviceID", GetDeviceID());
  InitLocalNotification();
  // Set last, so it stands for a complete load.
  loaded_ = true;
}

void PlayerDataManager::ApplySound() {
  // Music is switched through its volume, 1 for on and 0 for off.
  Hooks().sound->SetMusicVolume(IsOnSoundBGM ? 1.0f : 0.0f);
  if (!IsOnSoundEffect) {
    Hooks().sound->StopAllEffects();
    Hooks().sound->SetEffectsOff(true);
  }
}

// ------------------------------------------------------------------ currencies

const PlayerDataManager::CurrencyRow PlayerDataManager::kCoinRow = {
    ServerItemIndex::Coin, "coins", &PlayerDataManager::KEY_COIN, 100, &PlayerDataManager::coin};
// A row ties an item to its log name, its prefs key, the balance of a new player and the member
// that holds it. Key and balance are member pointers, so the shared methods reach them with
// this->*. New players start with 100 coins, 1000 soft coins and no season coins.
const PlayerDataManager::CurrencyRow PlayerDataManager::kSoftCoinRow = {
    ServerItemIndex::SoftCoin, "soft coins", &PlayerDataManager::KEY_SOFT_COIN, 1000, &PlayerDataManager::softCoin};
const PlayerDataManager::CurrencyRow PlayerDataManager::kSeasonEventCoinRow = {
    ServerItemIndex::SeasonEventCoin, "season coins", &PlayerDataManager::KEY_SEASON_EVENT_COIN, 0,
    &PlayerDataManager::seasonEventCoin};

// The default is used only when nothing is stored. A negative value is corrected in memory alone;
// the stored one stays until the next save.
void PlayerDataManager::LoadBalance(const CurrencyRow& c) {
  int v = ObscuredPrefs::GetInt(this->*c.key, c.defaultBalance);
  if (v < 0) {
    engine::Log::Warning(std::string("[PlayerData] stored ") + c.name + " balance " + std::to_string(v) +
                         " is below 0; reading 0");
    v = 0;
  }
  this->*c.balance = v;
}

// The two limits act differently. A change past kMaxBalance is refused and nothing is stored,
// while one below zero stops at 0 and still succeeds: 100 with a delta of -150 becomes 0 and
// returns true. A caller that must not overspend has to check the balance first.
bool PlayerDataManager::ChangeBalance(const CurrencyRow& c, int64_t delta) {
  // Added in 64 bits, since the sum of two ints could overflow before the limit is tested.
  int64_t next = int64_t{this->*c.balance} + delta;
  if (next > kMaxBalance) {
    engine::Log::Warning(std::string("[PlayerData] ") + c.name + ": a change of " + std::to_string(delta) +
                         " would pass the maximum and was refused");
    return false;
  }
  this->*c.balance = static_cast<int>(std::max<int64_t>(0, next));
  SaveBalance(c);
  return true;
}

// Forces any value into 0..kMaxBalance, where ChangeBalance would refuse one that is too high.
void PlayerDataManager::SetBalance(const CurrencyRow& c, int value) {
  this->*c.balance = std::clamp(value, 0, kMaxBalance);
  SaveBalance(c);
}

// Stores and flushes before telling the display, so the number shown is one already handed to the
// prefs.
void PlayerDataManager::SaveBalance(const CurrencyRow& c) {
  ObscuredPrefs::SetInt(this->*c.key, this->*c.balance);
  ObscuredPrefs::Save();
  Hooks().currency->OnBalanceChanged(c.item, this->*c.balance);
}

// Grants through ChangeBalance and returns false, with no report, when the grant is refused. With
// 30 coins a count of -50 is reported as -30. Season coins have no analytics event.
bool PlayerDataManager::RewardCurrency(const CurrencyRow& c, int count, ItemEarnedBy earnedBy, const std::string& at,
                                       const std::string& atDetail, int gid, bool holdOnUpdateCoin) {
  const int before = this->*c.balance;
  if (!ChangeBalance(c, count)) return false;
  const int after = this->*c.balance;
  auto& h = Hooks();
  h.currency->SetHoldOnUpdate(c.item, holdOnUpdateCoin);
  // What really changed is reported: a negative count stops at 0.
  if (c.item == ServerItemIndex::Coin) {
    h.analytics->CoinEarned(gid, before, after - before, after, By(earnedBy));
    h.analytics->HardCurrencyEarned(after - before, at, atDetail);
  } else if (c.item == ServerItemIndex::SoftCoin) {
    h.analytics->SoftCoinEarned(gid, before, after - before, after, By(earnedBy));
    h.analytics->SoftCurrencyEarned(after - before);
  }
  return true;
}

void PlayerDataManager::LoadCoinData() { LoadBalance(kCoinRow); }
void PlayerDataManager::LoadSoftCoinData() { LoadBalance(kSoftCoinRow); }
bool PlayerDataManager::IncreaseCoin(int incCoin) { return ChangeBalance(kCoinRow, incCoin); }
// Widened before the sign is turned, because the lowest int has no positive counterpart. The
// result is not passed on: spending more than there is ends at 0.
void PlayerDataManager::DecreaseCoin(int decCoin) { ChangeBalance(kCoinRow, -int64_t{decCoin}); }
void PlayerDataManager::SetCoin(int value) { SetBalance(kCoinRow, value); }
void PlayerDataManager::SaveCoinData() { SaveBalance(kCoinRow); }
bool PlayerDataManager::IncreaseSoftCoin(int inc) { return ChangeBalance(kSoftCoinRow, inc); }
void PlayerDataManager::DecreaseSoftCoin(int dec) { ChangeBalance(kSoftCoinRow, -int64_t{dec}); }
void PlayerDataManager::SetSoftCoin(int value) { SetBalance(kSoftCoinRow, value); }
void PlayerDataManager::SaveSoftCoinData() { SaveBalance(kSoftCoinRow); }
bool PlayerDataManager::IncreaseSeasonEventCoin(int inc) { return ChangeBalance(kSeasonEventCoinRow, inc); }
void PlayerDataManager::DecreaseSeasonEventCoin(int dec) { ChangeBalance(kSeasonEventCoinRow, -int64_t{dec}); }
void PlayerDataManager::SaveSeasonEventCoinData() { SaveBalance(kSeasonEventCoinRow); }

// ------------------------------------------------------------------ hearts

void PlayerDataManager::LoadHeartData() {
  // Every way to hearts (rewards, the shop, the refill clock) passes IncreaseHeart, which stops at
  // MaxHeartCount, so a stored value outside 0..MaxHeartCount is damage and is brought back in.
  heartCount = std::clamp(ObscuredPrefs::GetInt(KEY_HEART, DefaultHeartCount), 0, MaxHeartCount);
  // The refill clock counts UTC seconds, so a change of time zone or daylight saving neither
  // grants nor delays hearts.
  const int64_t now = UtcNow();
  lastHeartTick = ObscuredPrefs::GetInt(KEY_HEART_TIME, static_cast<int32_t>(now));
  if (now < lastHeartTick) {
    // The clock was set back: restart the interval, refill nothing.
    lastHeartTick = static_cast<int>(now);
  } else {
    RefreshHeartTime(ItemEarnedBy::Timed_Replenish__x__While_Gone, "LifeTime", "LifeTime");
  }
  UnlimitHeartEndDateTime =
      FromLocalClockSeconds(ObscuredPrefs::GetInt(KEY_HEART_UNLIMIT_END_TIME, LocalClockSecondsNow()));
  loadedHeartData = true;
}

// The end itself no longer counts, so an end equal to now means no unlimited hearts.
bool PlayerDataManager::IsUnlimitHeart() const { return LocalNow() < UnlimitHeartEndDateTime; }

// Seconds until the next heart, never below 0. With a refill time of 30 minutes and 400 seconds
// gone, it gives 1400. It also updates heartRemainTimeSpan, which holds the time gone, not the
// time left.
int PlayerDataManager::GetHeartRemainTimeSec() {
  int64_t elapsed = UtcNow() - lastHeartTick;
  heartRemainTimeSpan = engine::TimeSpan::FromSeconds(elapsed);
  return static_cast<int>(std::max<int64_t>(0, int64_t{HeartRefillTimeMin} * 60 - elapsed));
}

void PlayerDataManager::FixedUpdate() {
  // Reads the clock and divides; writes only when a heart is actually added.
  if (!loadedHeartData || heartCount >= MaxHeartCount) return;
  // Time-based refill pauses while hearts are unlimited.
  if (IsUnlimitHeart()) return;
  RefreshHeartTime(ItemEarnedBy::Timed_Replenish__x__While_Playing, "LifeTime", "LifeTime");
}

// Adds one heart per full interval since lastHeartTick. With a 30-minute interval, 3700 seconds
// are 61 whole minutes and give 2 hearts.
void PlayerDataManager::RefreshHeartTime(ItemEarnedBy earnedBy, const std::string& at, const std::string& atDetail) {
  int64_t n = (UtcNow() - lastHeartTick) / 60 / HeartRefillTimeMin;
  if (n <= 0) return;
  // Limited before the cast, so a very long absence cannot overflow int. The final true makes
  // IncreaseHeart restart the interval.
  IncreaseHeart(static_cast<int>(std::min<int64_t>(n, MaxHeartCount)), earnedBy, at, atDetail, true);
  if (Hooks().flow->IsLobbyScene()) Hooks().sound->PlayEffect(static_cast<int>(SFXIndex::GetLife));
}

// Every gain of hearts ends here. With a maximum of 5 and 4 hearts, a request for 5 adds 1, and a
// request for -6 takes 4. autoInc marks a refill by the clock, as opposed to a reward.
void PlayerDataManager::IncreaseHeart(int incHeart, ItemEarnedBy earnedBy, const std::string& at,
                                      const std::string& atDetail, bool autoInc) {
  int current = heartCount;
  // Only what fits is added and reported; a negative amount takes hearts, down to 0.
  incHeart = std::clamp(incHeart, -current, std::max(0, MaxHeartCount - current));
  // Leaving the full state starts the refill clock, as a lost level does.
  if (current >= MaxHeartCount && incHeart < 0) lastHeartTick = static_cast<int>(UtcNow());
  heartCount = current + incHeart;
  // A clock refill restarts the interval, or the next check would pay for the same time again. A
  // reward leaves the running interval alone.
  if (autoInc) lastHeartTick = static_cast<int>(UtcNow());
  SaveHeartData();
  // Reported once the hearts are kept: a report never stands for a grant that was lost.
  Hooks().analytics->HeartEarned(incHeart, By(earnedBy));
  Hooks().analytics->LifeEarned(incHeart, at, atDetail);
}

// Takes one heart for a lost or abandoned level and plans the notification for full hearts. Does
// nothing when there is no heart to take or hearts are unlimited.
void PlayerDataManager::DecreaseHeart(PlayerAction playerAction, int gid) {
  if (heartCount <= 0 || IsUnlimitHeart()) return;
  // No interval runs while hearts are full. Without this restart, the time spent at full would
  // count and the lost heart could come back at once.
  if (heartCount == MaxHeartCount) lastHeartTick = static_cast<int>(UtcNow());
  heartCount -= 1;
  SaveHeartData();
  Hooks().analytics->HeartConsumed(static_cast<int>(playerAction), gid);
  Hooks().analytics->LifeConsumed(1, playerAction != PlayerAction::Game_Over ? "Quit" : "Fail", "-");
  if (heartCount == 0) Hooks().analytics->HeartNoMoreHearts(lastPlayedLevel);
  // The rest of the running interval plus a full one for each further missing heart. With a
  // maximum of 5 and 30 minutes each, falling from 5 to 4 gives 1800 seconds; at 3 hearts it is
  // the rest plus 1800.
  int64_t delay = GetHeartRemainTimeSec() + int64_t{60} * HeartRefillTimeMin * (MaxHeartCount - heartCount - 1);
  Hooks().notifications->Schedule(kNotificationHeartFull, LocalizingStringManager::Lang("LOCAL_PUSH_HEART_FULL_TITLE"),
                                  LocalizingStringManager::Lang("LOCAL_PUSH_HEART_FULL_DESC"),
                                  LocalNow().AddSeconds(delay));
}

// Extends, starts or shortens the unlimited period. A grant during a running period is added to
// its end, so 10 minutes left plus 30 make 40. Only a grant that would pass the ten-year limit
// returns false, and then nothing is changed.
bool PlayerDataManager::SetUnlimitHeart(int64_t timeSec, ItemEarnedBy earnedBy, const std::string& at,
                                        const std::string& atDetail) {
  // At most ten years ahead: a stored end past 2038 would not fit the stored 32-bit seconds.
  constexpr int64_t kMaxSpan = int64_t{10} * 365 * 86400;
  const engine::DateTime now = LocalNow();
  const bool running = IsUnlimitHeart();
  // The seconds still to run; an expired end counts as 0 and not as a negative amount.
  const int64_t left = running ? (UnlimitHeartEndDateTime - now).TotalMilliseconds() / 1000 : 0;
  if (timeSec > 0 && left + timeSec > kMaxSpan) {
    engine::Log::Warning("[PlayerData] unlimited hearts: a grant of " + std::to_string(timeSec) + " s was refused");
    return false;
  }
  if (timeSec < 0) {
    // Taking time back shortens a running period, never past now, and fills nothing.
    if (running) UnlimitHeartEndDateTime = -timeSec >= left ? now : UnlimitHeartEndDateTime.AddSeconds(timeSec);
  } else {
    UnlimitHeartEndDateTime = (running ? UnlimitHeartEndDateTime : now).AddSeconds(timeSec);
    // Asks for the full maximum and lets IncreaseHeart cut it to what fits, so the hearts are full
    // when the period ends.
    if (heartCount < MaxHeartCount) IncreaseHeart(MaxHeartCount, earnedBy, at, atDetail, false);
  }
  SaveHeartData();
  if (Hooks().notifications->IsInitialized()) Hooks().notifications->Cancel(kNotificationHeartFull);
  Hooks().analytics->UnlimitedHeartEarn(
      static_cast<int>(std::clamp<int64_t>(timeSec, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())),
      at, atDetail);
  return true;
}

// Writes count, interval start and unlimited end together, so a later load finds values that
// belong to each other.
void PlayerDataManager::SaveHeartData() {
  ObscuredPrefs::SetInt(KEY_HEART, heartCount);
  ObscuredPrefs::SetInt(KEY_HEART_TIME, lastHeartTick);
  ObscuredPrefs::SetInt(KEY_HEART_UNLIMIT_END_TIME, static_cast<int32_t>(UnlimitHeartEndDateTime.UnixSeconds()));
  Hooks().currency->OnBalanceChanged(ServerItemIndex::Heart, heartCount);
}

// The count is brought up to date first, so yesterday's ads do not block today's.
bool PlayerDataManager::CanWatchHeartAd() {
  UpdateHeartAdCount();
  return ObscuredPrefs::GetInt("TodayHeartAdCount", 0) < kMaxHeartAdsPerDay;
}

void PlayerDataManager::WatchHeartAd() {
  UpdateHeartAdCount();
  int n = ObscuredPrefs::GetInt("TodayHeartAdCount", 0);
  // Stops at the int maximum, since one more would overflow.
  if (n < std::numeric_limits<int>::max()) ObscuredPrefs::SetInt("TodayHeartAdCount", n + 1);
}

// Sets the daily count to 0 once the stored reset time has passed and stores the next one. With
// nothing stored the reset time is 0, so the first call always resets.
void PlayerDataManager::UpdateHeartAdCount() {
  int64_t reset = ObscuredPrefs::GetInt64("TodayHeartAdCountResetTime", 0);
  if (reset >= Clock::Current().UtcNowMs()) return;
  ObscuredPrefs::SetInt("TodayHeartAdCount", 0);
  // The day ends at the player's local midnight, but the stored moment is UTC, because it is
  // compared with UtcNowMs above.
  engine::DateTime nextMidnightUtc =
      Clock::Current().ToUtc(Clock::Current().NextLocalMidnight().WithKind(engine::DateTimeKind::Local));
  ObscuredPrefs::SetInt64("TodayHeartAdCountResetTime", nextMidnightUtc.UnixMs());
}

void PlayerDataManager::SetBuyHeartCharge2HourProduct() {
  ObscuredPrefs::SetInt("HeartChargePackDayOfYear", Clock::Current().LocalDayOfYear());
}

// ------------------------------------------------------------------ boosters

void PlayerDataManager::LoadBoosterData() {
  for (size_t i = 0; i < BoosterCount.size(); ++i) {
    BoosterCount[i] = ObscuredPrefs::GetInt(KEY_HEADER_BOOSTER + std::to_string(i), 0);
  }
}

// Types without a stock slot give 0, so callers may ask about any type without indexing outside
// the array.
int PlayerDataManager::BoosterStock(BoosterType t) const {
  return HasBoosterStock(t) ? static_cast<int>(BoosterCount[static_cast<size_t>(t)]) : 0;
}

// Sets an absolute stock and clamps it to 0..kMaxBoosterStock, whereas IncreaseBoosterData refuses
// a grant that goes too high. The HUD is refreshed only in the level scene.
void PlayerDataManager::UpdateBoosterData(BoosterType boosterType, int count) {
  if (!HasBoosterStock(boosterType)) {
    engine::Log::Warning("[PlayerData] booster type " + std::to_string(static_cast<int>(boosterType)) +
                         " has no stock");
    return;
  }
  BoosterCount[static_cast<size_t>(boosterType)] = std::clamp(count, 0, kMaxBoosterStock);
  SaveBoosterData();
  if (Hooks().flow->IsGameScene()) Hooks().hud->UpdateTextBoosterCount();
}

// Adds to a stock. Returns false and changes nothing for a type without stock or a sum above the
// maximum; the sum is formed in 64 bits so the test itself cannot overflow. From a stock of 2, a
// count of -5 leaves 0 and reports -2.
bool PlayerDataManager::IncreaseBoosterData(BoosterType boosterType, int incValue, ItemEarnedBy earnedBy,
                                            const std::string& at, const std::string& atDetail) {
  if (!HasBoosterStock(boosterType)) {
    engine::Log::Warning("[PlayerData] booster type " + std::to_string(static_cast<int>(boosterType)) +
                         " has no stock");
    return false;
  }
  const int before = BoosterStock(boosterType);
  const int64_t next = int64_t{before} + incValue;
  if (next > kMaxBoosterStock) {
    engine::Log::Warning("[PlayerData] boosters: a grant of " + std::to_string(incValue) +
                         " would pass the maximum and was refused");
    return false;
  }
  // A negative count lowers the stock, down to 0; what really changed is reported.
  const int after = static_cast<int>(std::max<int64_t>(0, next));
  UpdateBoosterData(boosterType, after);  // saves
  Hooks().analytics->InGameItemEarned(boosterType, By(earnedBy), after - before, 0, before);
  Hooks().analytics->BoosterEarn(boosterType, after - before, at, atDetail);
  return true;
}

// Maps the server item to its booster type; an item that maps to a type without stock is refused
// by the overload above.
bool PlayerDataManager::IncreaseBoosterData(ServerItemIndex itemIndex, int incValue, ItemEarnedBy earnedBy,
                                            const std::string& at, const std::string& atDetail) {
  return IncreaseBoosterData(ServerDataTable::GetBoosterTypeFromServerItemIndex(itemIndex), incValue, earnedBy, at,
                             atDetail);
}

// Rewrites every stock, not just the changed one, then flushes once.
void PlayerDataManager::SaveBoosterData() {
  for (size_t i = 0; i < BoosterCount.size(); ++i) {
    ObscuredPrefs::SetInt(KEY_HEADER_BOOSTER + std::to_string(i), BoosterCount[i]);
  }
  ObscuredPrefs::Save();
}

// Any type not listed gives 0, so a result of 0 does not show that the type is a pre-booster.
int PlayerDataManager::GetPreBoosterIndex(BoosterType t) {
  switch (t) {
    case BoosterType::PreHBomb: return 1;
    case BoosterType::PreSimpleBomb: return 2;
    default: return 0;
  }
}

// Each booster is free on exactly one level: Hammer on 13, but not on 14. Types not listed use
// level 6, as CandyPack does.
bool PlayerDataManager::IsBoosterInfinite(BoosterType t) const {
  int level = 6;
  switch (t) {
    case BoosterType::Hammer: level = 13; break;
    case BoosterType::CandyPack: level = 6; break;
    case BoosterType::Shuffle: level = 26; break;
    case BoosterType::HBomb: level = 16; break;
    case BoosterType::VBomb: level = 18; break;
    default: break;
  }
  return CurrentLevelNo == level;
}

// If a type is listed twice, the last position wins. When it is not listed the result is -1, or 0
// if needException is set, which the caller cannot tell from the first position.
int PlayerDataManager::GetBoosterUiIndexesFromBoosterType(BoosterType t, bool needException) const {
  int found = -1;
  for (size_t i = 0; i < enableBoosterIndexes.size(); ++i) {
    if (enableBoosterIndexes[i] == t) found = static_cast<int>(i);
  }
  if (found < 0 && needException) return 0;
  return found;
}

void PlayerDataManager::CheatGetMoreBooster() {
  for (auto& b : BoosterCount) {
    // A stock already at the maximum stays there, as everywhere else.
    if (b < kMaxBoosterStock) b += 1;
  }
  Hooks().hud->UpdateTextBoosterCount();
}

// ------------------------------------------------------------------ rewards

bool PlayerDataManager::RewardServerItem(ServerItemIndex itemIndex, int count, ItemEarnedBy earnedBy,
                                         const std::string& at, const std::string& atDetail, int gid,
                                         bool holdOnUpdateCoin) {
  switch (itemIndex) {
    case ServerItemIndex::Coin:
      // Only the coin item leaves out counts of 0 or less; every other item applies its count.
      if (count <= 0) return true;
      return RewardCurrency(kCoinRow, count, earnedBy, at, atDetail, gid, holdOnUpdateCoin);
    case ServerItemIndex::SoftCoin:
      return RewardCurrency(kSoftCoinRow, count, earnedBy, at, atDetail, gid, holdOnUpdateCoin);
    case ServerItemIndex::SeasonEventCoin:
      return RewardCurrency(kSeasonEventCoinRow, count, earnedBy, at, atDetail, gid, holdOnUpdateCoin);
    case ServerItemIndex::BoosterHammer:
    case ServerItemIndex::BoosterCandyPack:
    case ServerItemIndex::BoosterShuffle:
    case ServerItemIndex::BoosterHBomb:
    case ServerItemIndex::BoosterVBomb:
    case ServerItemIndex::PreBoosterRainbow:
    case ServerItemIndex::PreBoosterHBomb:
    case ServerItemIndex::PreBoosterSimpleBomb: return IncreaseBoosterData(itemIndex, count, earnedBy, at, atDetail);
    // Widened before the multiplication: as an int, a count above 596523 hours would overflow.
    // SetUnlimitHeart then applies its own limit.
    case ServerItemIndex::UnlimitHeartHour: return SetUnlimitHeart(int64_t{count} * 3600, earnedBy, at, atDetail);
    case ServerItemIndex::UnlimitHeartMinute: return SetUnlimitHeart(int64_t{count} * 60, earnedBy, at, atDetail);
    case ServerItemIndex::Heart: IncreaseHeart(count, earnedBy, at, atDetail, false); return true;
    case ServerItemIndex::SpinTicket: return happyAnniversarySaveData.IncreaseSpinTicket(count);
    default: return false;
  }
}

// The label for a reward's amount: 2 hours give "2h", 30 minutes "30m", and 3 of any other item
// "x3".
std::string PlayerDataManager::GetRewardCountValue(ServerItemIndex itemIndex, int count) {
  if (itemIndex == ServerItemIndex::UnlimitHeartHour) return std::to_string(count) + "h";
  if (itemIndex == ServerItemIndex::UnlimitHeartMinute) return std::to_string(count) + "m";
  return "x" + std::to_string(count);
}

engine::Task<> PlayerDataManager::RewardVIPSurvey() {
  // Run by the coroutine host, not by this manager: the manager is read again after the wait.
  const engine::Ref<PlayerDataManager> self(this);
  co_await engine::Seconds(1.0);
  // Get gives null when the manager was destroyed during the wait; using this instead would then
  // touch freed memory.
  PlayerDataManager* p = self.Get();
  if (!p) {
    engine::Log::Warning("[Player] the player data went before the survey reward was given");
    co_return;
  }
  // The same list is granted and then shown, so the popup matches the requested rewards. The 30
  // minutes reach SetUnlimitHeart as 1800 seconds.
  std::vector<RewardItemData> rewards = {{ServerItemIndex::UnlimitHeartMinute, 30},
                                         {ServerItemIndex::PreBoosterHBomb, 1},
                                         {ServerItemIndex::PreBoosterRainbow, 1},
                                         {ServerItemIndex::PreBoosterSimpleBomb, 1}};
  for (const auto& r : rewards) {
    p->RewardServerItem(r.item_index, r.value, ItemEarnedBy::VIP_SURVEY_REWARD, "RewardByVIPSurvey",
                        "RewardByVIPSurvey", -1, false);
  }
  Hooks().flow->OpenRewardItems(rewards);
}

}  // namespace oak

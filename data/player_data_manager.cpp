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

const bool kResetHook = [] {
  engine::Engine::AddResetHook([] { PlayerDataManager::ResetStatics(); });
  return true;
}();

int64_t UtcNow() { return Clock::Current().UtcNowSeconds(); }
engine::DateTime LocalNow() { return Clock::Current().LocalNow(); }
int LocalClockSecondsNow() { return static_cast<int>(Clock::Current().LocalClockSeconds()); }
engine::DateTime FromLocalClockSeconds(int64_t s) {
  return engine::DateTime::FromUnixSeconds(s, engine::DateTimeKind::Local);
}
PlayerDataHooks& Hooks() { return PlayerDataHooks::Current(); }
int By(ItemEarnedBy e) { return static_cast<int>(e); }

}  // namespace

PlayerDataManager::PlayerDataManager() {
  (void)kResetHook;
  UnlimitHeartEndDateTime = LocalNow();
  lastLoginDateTime = LocalNow();
  lastRecvDailyBonusDateTime = LocalNow();
  CurrentEventEpisodeEndDateTime = LocalNow();
  NextEventEpisodeStartDateTime = LocalNow();
  starterPackEndDateTime = LocalNow();
}

void PlayerDataManager::Awake() {
  MonoSingleton<PlayerDataManager>::Awake();
  if (!loaded_) Initialize();
}

void PlayerDataManager::Initialize() {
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
  if (table) table->LoadDynamicBalancingData();
  sequenceWinCount = ObscuredPrefs::GetInt("sequenceWinCount", 0);
  lastLevelStreakFailCount = ObscuredPrefs::GetInt("lastLevelStreakFailCount", 0);
  vipSystem.Load();
  bigSalePackage.Load();
  seriesPack.Load();
  LoadOptionSound();
  LoadFirstPlay();
  ApplySound();
  if (table) table->LoadTableFromLocalFile();
  markPreBooster.assign(enablePreBoosterIndexes.size(), false);
  runPreBooster.assign(enablePreBoosterIndexes.size(), false);
  Utils::SetCustomKeyForCrashReport("FirstPlayer", IsFirstPlayer);
  Utils::SetCustomKeyForCrashReport("DeviceID", GetDeviceID());
  InitLocalNotification();
  loaded_ = true;
}

void PlayerDataManager::ApplySound() {
  Hooks().sound->SetMusicVolume(IsOnSoundBGM ? 1.0f : 0.0f);
  if (!IsOnSoundEffect) {
    Hooks().sound->StopAllEffects();
    Hooks().sound->SetEffectsOff(true);
  }
}

bool PlayerDataManager::CheckGrant(const char* what, int current, int count, int max) const {
  if (count < 0) {
    engine::Log::Warning(std::string("[PlayerData] ") + what + ": a negative grant (" + std::to_string(count) +
                         ") was refused");
    return false;
  }
  if (current > max - count) {
    engine::Log::Warning(std::string("[PlayerData] ") + what + ": a grant of " + std::to_string(count) +
                         " would pass the maximum and was refused");
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ currencies

void PlayerDataManager::LoadCoinData() { coin = ObscuredPrefs::GetInt(KEY_COIN, 100); }
void PlayerDataManager::LoadSoftCoinData() { softCoin = ObscuredPrefs::GetInt(KEY_SOFT_COIN, 1000); }

bool PlayerDataManager::IncreaseCoin(int incCoin) {
  if (!CheckGrant("coins", coin, incCoin, kMaxBalance)) return false;
  coin += incCoin;
  SaveCoinData();
  return true;
}

void PlayerDataManager::DecreaseCoin(int decCoin) {
  if (decCoin < 0) {
    engine::Log::Warning("[PlayerData] coins: a negative spend was refused");
    return;
  }
  coin = std::max(0, static_cast<int>(coin) - decCoin);
  SaveCoinData();
}

void PlayerDataManager::SetCoin(int value) {
  coin = std::clamp(value, 0, kMaxBalance);
  SaveCoinData();
}

void PlayerDataManager::SaveCoinData() {
  ObscuredPrefs::SetInt(KEY_COIN, coin);
  ObscuredPrefs::Save();
  Hooks().currency->OnBalanceChanged(ServerItemIndex::Coin, coin);
}

bool PlayerDataManager::IncreaseSoftCoin(int inc) {
  if (!CheckGrant("soft coins", softCoin, inc, kMaxBalance)) return false;
  softCoin += inc;
  SaveSoftCoinData();
  return true;
}

void PlayerDataManager::DecreaseSoftCoin(int dec) {
  if (dec < 0) {
    engine::Log::Warning("[PlayerData] soft coins: a negative spend was refused");
    return;
  }
  softCoin = std::max(0, static_cast<int>(softCoin) - dec);
  SaveSoftCoinData();
}

void PlayerDataManager::SetSoftCoin(int value) {
  softCoin = std::clamp(value, 0, kMaxBalance);
  SaveSoftCoinData();
}

void PlayerDataManager::SaveSoftCoinData() {
  ObscuredPrefs::SetInt(KEY_SOFT_COIN, softCoin);
  ObscuredPrefs::Save();
  Hooks().currency->OnBalanceChanged(ServerItemIndex::SoftCoin, softCoin);
}

bool PlayerDataManager::IncreaseSeasonEventCoin(int inc) {
  if (!CheckGrant("season coins", seasonEventCoin, inc, kMaxBalance)) return false;
  seasonEventCoin += inc;
  SaveSeasonEventCoinData();
  return true;
}

void PlayerDataManager::DecreaseSeasonEventCoin(int dec) {
  if (dec < 0) {
    engine::Log::Warning("[PlayerData] season coins: a negative spend was refused");
    return;
  }
  seasonEventCoin = std::max(0, static_cast<int>(seasonEventCoin) - dec);
  SaveSeasonEventCoinData();
}

void PlayerDataManager::SaveSeasonEventCoinData() {
  ObscuredPrefs::SetInt(KEY_SEASON_EVENT_COIN, seasonEventCoin);
  ObscuredPrefs::Save();
  Hooks().currency->OnBalanceChanged(ServerItemIndex::SeasonEventCoin, seasonEventCoin);
}

// ------------------------------------------------------------------ hearts

void PlayerDataManager::LoadHeartData() {
  heartCount = std::clamp(ObscuredPrefs::GetInt(KEY_HEART, DefaultHeartCount), 0, MaxHeartCount);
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

bool PlayerDataManager::IsUnlimitHeart() const { return LocalNow() < UnlimitHeartEndDateTime; }

int PlayerDataManager::GetHeartRemainTimeSec() {
  int64_t elapsed = UtcNow() - lastHeartTick;
  heartRemainTimeSpan = engine::TimeSpan::FromSeconds(elapsed);
  return static_cast<int>(std::max<int64_t>(0, int64_t{HeartRefillTimeMin} * 60 - elapsed));
}

void PlayerDataManager::FixedUpdate() {
  // Reads the clock and divides; writes only when a heart is actually added.
  if (!loadedHeartData || heartCount >= MaxHeartCount) return;
  if (IsUnlimitHeart()) return;
  RefreshHeartTime(ItemEarnedBy::Timed_Replenish__x__While_Playing, "LifeTime", "LifeTime");
}

void PlayerDataManager::RefreshHeartTime(ItemEarnedBy earnedBy, const std::string& at, const std::string& atDetail) {
  int64_t n = (UtcNow() - lastHeartTick) / 60 / HeartRefillTimeMin;
  if (n <= 0) return;
  IncreaseHeart(static_cast<int>(std::min<int64_t>(n, MaxHeartCount)), earnedBy, at, atDetail, true);
  if (Hooks().flow->IsLobbyScene()) Hooks().sound->PlayEffect(static_cast<int>(SFXIndex::GetLife));
}

void PlayerDataManager::IncreaseHeart(int incHeart, ItemEarnedBy earnedBy, const std::string& at,
                                      const std::string& atDetail, bool autoInc) {
  int current = heartCount;
  // Only what fits is added and reported; a negative amount adds nothing.
  incHeart = std::clamp(incHeart, 0, std::max(0, MaxHeartCount - current));
  Hooks().analytics->HeartEarned(incHeart, By(earnedBy));
  Hooks().analytics->LifeEarned(incHeart, at, atDetail);
  heartCount = std::min(MaxHeartCount, current + incHeart);
  if (autoInc) lastHeartTick = static_cast<int>(UtcNow());
  SaveHeartData();
}

void PlayerDataManager::DecreaseHeart(PlayerAction playerAction, int gid) {
  if (heartCount <= 0 || IsUnlimitHeart()) return;
  if (heartCount == MaxHeartCount) lastHeartTick = static_cast<int>(UtcNow());
  heartCount -= 1;
  SaveHeartData();
  Hooks().analytics->HeartConsumed(static_cast<int>(playerAction), gid);
  Hooks().analytics->LifeConsumed(1, playerAction != PlayerAction::Game_Over ? "Quit" : "Fail", "-");
  if (heartCount == 0) Hooks().analytics->HeartNoMoreHearts(lastPlayedLevel);
  int64_t delay = GetHeartRemainTimeSec() + int64_t{60} * HeartRefillTimeMin * (MaxHeartCount - heartCount - 1);
  Hooks().notifications->Schedule(kNotificationHeartFull, LocalizingStringManager::Lang("LOCAL_PUSH_HEART_FULL_TITLE"),
                                  LocalizingStringManager::Lang("LOCAL_PUSH_HEART_FULL_DESC"),
                                  LocalNow().AddSeconds(delay));
}

void PlayerDataManager::SetUnlimitHeart(int64_t timeSec, ItemEarnedBy earnedBy, const std::string& at,
                                        const std::string& atDetail) {
  // At most ten years ahead: a stored end past 2038 would not fit the stored 32-bit seconds.
  constexpr int64_t kMaxSpan = int64_t{10} * 365 * 86400;
  engine::DateTime base = IsUnlimitHeart() ? UnlimitHeartEndDateTime : LocalNow();
  if (timeSec < 0 || (base - LocalNow()).TotalMilliseconds() / 1000 + timeSec > kMaxSpan) {
    engine::Log::Warning("[PlayerData] unlimited hearts: a grant of " + std::to_string(timeSec) + " s was refused");
    return;
  }
  UnlimitHeartEndDateTime = base.AddSeconds(timeSec);
  if (heartCount < MaxHeartCount) IncreaseHeart(MaxHeartCount, earnedBy, at, atDetail, false);
  SaveHeartData();
  if (Hooks().notifications->IsInitialized()) Hooks().notifications->Cancel(kNotificationHeartFull);
  Hooks().analytics->UnlimitedHeartEarn(static_cast<int>(timeSec), at, atDetail);
}

void PlayerDataManager::SaveHeartData() {
  ObscuredPrefs::SetInt(KEY_HEART, heartCount);
  ObscuredPrefs::SetInt(KEY_HEART_TIME, lastHeartTick);
  ObscuredPrefs::SetInt(KEY_HEART_UNLIMIT_END_TIME, static_cast<int32_t>(UnlimitHeartEndDateTime.UnixSeconds()));
  Hooks().currency->OnBalanceChanged(ServerItemIndex::Heart, heartCount);
}

bool PlayerDataManager::CanWatchHeartAd() {
  UpdateHeartAdCount();
  return ObscuredPrefs::GetInt("TodayHeartAdCount", 0) < kMaxHeartAdsPerDay;
}

void PlayerDataManager::WatchHeartAd() {
  UpdateHeartAdCount();
  int n = ObscuredPrefs::GetInt("TodayHeartAdCount", 0);
  if (n < std::numeric_limits<int>::max()) ObscuredPrefs::SetInt("TodayHeartAdCount", n + 1);
}

void PlayerDataManager::UpdateHeartAdCount() {
  int64_t reset = ObscuredPrefs::GetInt64("TodayHeartAdCountResetTime", 0);
  if (reset >= Clock::Current().UtcNowMs()) return;
  ObscuredPrefs::SetInt("TodayHeartAdCount", 0);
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

int PlayerDataManager::BoosterStock(BoosterType t) const {
  return HasBoosterStock(t) ? static_cast<int>(BoosterCount[static_cast<size_t>(t)]) : 0;
}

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

bool PlayerDataManager::IncreaseBoosterData(BoosterType boosterType, int incValue, ItemEarnedBy earnedBy,
                                            const std::string& at, const std::string& atDetail) {
  if (!HasBoosterStock(boosterType)) {
    engine::Log::Warning("[PlayerData] booster type " + std::to_string(static_cast<int>(boosterType)) +
                         " has no stock");
    return false;
  }
  int before = BoosterStock(boosterType);
  if (!CheckGrant("boosters", before, incValue, kMaxBoosterStock)) return false;
  Hooks().analytics->InGameItemEarned(boosterType, By(earnedBy), incValue, 0, before);
  Hooks().analytics->BoosterEarn(boosterType, incValue, at, atDetail);
  UpdateBoosterData(boosterType, before + incValue);
  return true;
}

bool PlayerDataManager::IncreaseBoosterData(ServerItemIndex itemIndex, int incValue, ItemEarnedBy earnedBy,
                                            const std::string& at, const std::string& atDetail) {
  return IncreaseBoosterData(ServerDataTable::GetBoosterTypeFromServerItemIndex(itemIndex), incValue, earnedBy, at,
                             atDetail);
}

void PlayerDataManager::SaveBoosterData() {
  for (size_t i = 0; i < BoosterCount.size(); ++i) {
    ObscuredPrefs::SetInt(KEY_HEADER_BOOSTER + std::to_string(i), BoosterCount[i]);
  }
  ObscuredPrefs::Save();
}

int PlayerDataManager::GetPreBoosterIndex(BoosterType t) {
  switch (t) {
    case BoosterType::PreHBomb: return 1;
    case BoosterType::PreSimpleBomb: return 2;
    default: return 0;
  }
}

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
    if (b < kMaxBoosterStock) b += 1;
  }
  Hooks().hud->UpdateTextBoosterCount();
}

// ------------------------------------------------------------------ rewards

bool PlayerDataManager::RewardServerItem(ServerItemIndex itemIndex, int count, ItemEarnedBy earnedBy,
                                         const std::string& at, const std::string& atDetail, int gid,
                                         bool holdOnUpdateCoin) {
  auto& h = Hooks();
  switch (itemIndex) {
    case ServerItemIndex::Coin: {
      if (count == 0) return true;
      if (!IncreaseCoin(count)) return false;
      h.currency->SetHoldOnUpdate(ServerItemIndex::Coin, holdOnUpdateCoin);
      h.analytics->CoinEarned(gid, coin - count, count, coin, By(earnedBy));
      h.analytics->HardCurrencyEarned(count, at, atDetail);
      return true;
    }
    case ServerItemIndex::BoosterHammer:
    case ServerItemIndex::BoosterCandyPack:
    case ServerItemIndex::BoosterShuffle:
    case ServerItemIndex::BoosterHBomb:
    case ServerItemIndex::BoosterVBomb:
    case ServerItemIndex::PreBoosterRainbow:
    case ServerItemIndex::PreBoosterHBomb:
    case ServerItemIndex::PreBoosterSimpleBomb: return IncreaseBoosterData(itemIndex, count, earnedBy, at, atDetail);
    case ServerItemIndex::SoftCoin: {
      if (!IncreaseSoftCoin(count)) return false;
      h.currency->SetHoldOnUpdate(ServerItemIndex::SoftCoin, holdOnUpdateCoin);
      h.analytics->SoftCoinEarned(gid, softCoin - count, count, softCoin, By(earnedBy));
      h.analytics->SoftCurrencyEarned(count);
      return true;
    }
    case ServerItemIndex::UnlimitHeartHour:
    case ServerItemIndex::UnlimitHeartMinute: {
      if (count < 0) {
        engine::Log::Warning("[PlayerData] unlimited hearts: a negative grant was refused");
        return false;
      }
      int64_t unit = itemIndex == ServerItemIndex::UnlimitHeartHour ? 3600 : 60;
      auto before = UnlimitHeartEndDateTime;
      SetUnlimitHeart(int64_t{count} * unit, earnedBy, at, atDetail);
      return count == 0 || UnlimitHeartEndDateTime != before;
    }
    case ServerItemIndex::Heart:
      if (count < 0) {
        engine::Log::Warning("[PlayerData] hearts: a negative grant was refused");
        return false;
      }
      IncreaseHeart(count, earnedBy, at, atDetail, false);
      return true;
    case ServerItemIndex::SeasonEventCoin: {
      if (!IncreaseSeasonEventCoin(count)) return false;
      h.currency->SetHoldOnUpdate(ServerItemIndex::SeasonEventCoin, holdOnUpdateCoin);
      return true;
    }
    case ServerItemIndex::SpinTicket: {
      int before = happyAnniversarySaveData.SpinTicketCount;
      happyAnniversarySaveData.IncreaseSpinTicket(count);
      return count == 0 || happyAnniversarySaveData.SpinTicketCount != before;
    }
    default: return false;
  }
}

std::string PlayerDataManager::GetRewardCountValue(ServerItemIndex itemIndex, int count) {
  if (itemIndex == ServerItemIndex::UnlimitHeartHour) return std::to_string(count) + "h";
  if (itemIndex == ServerItemIndex::UnlimitHeartMinute) return std::to_string(count) + "m";
  return "x" + std::to_string(count);
}

engine::Task<> PlayerDataManager::RewardVIPSurvey() {
  // Run by the coroutine host, not by this manager: the manager is read again after the wait.
  const engine::Ref<PlayerDataManager> self(this);
  co_await engine::Seconds(1.0);
  PlayerDataManager* p = self.Get();
  if (!p) {
    engine::Log::Warning("[Player] the player data went before the survey reward was given");
    co_return;
  }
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

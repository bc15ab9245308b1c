#pragma once
// The player's local state: currencies, hearts and their refill clock, booster stocks, level and
// episode progress, identities, payments, offers, streaks, sound switches and the save records.
// Loaded once when the component first wakes, and each value is written back when it changes
// (currencies, stocks, the level and the migration flag are flushed at once; the rest goes with
// the engine's end-of-frame write). RewardServerItem is the one entry for granting rewards.
//
// Stored times: UTC seconds ("HeartTick"), local-clock seconds ("UnlimitHeartEndTime",
// event-episode times, "InstallDate"), UTC milliseconds ("TodayHeartAdCountResetTime",
// "EnableTimeForDontGiveUp"); daily limits use the local day of year.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/booster_type.h"
#include "data/item_earned_by.h"
#include "data/save_1st_happy_anniversary.h"
#include "data/save_big_sale_package.h"
#include "data/save_series_pack.h"
#include "data/save_user_vip_system.h"
#include "data/server_item_index.h"
#include "engine/platform/date_time.h"
#include "engine/platform/obscured.h"
#include "engine/task/task.h"
#include "shell/mono_singleton.h"

namespace oak {

class PlayerDataManager : public MonoSingleton<PlayerDataManager> {
 public:
  static constexpr int DefaultHeartCount = 5;
  static constexpr int MaxHeartCount = 5;
  static constexpr int HeartRefillTimeMin = 30;
  // Highest balance of a currency and highest booster stock: a change that would pass it is
  // refused (overflow); a change below 0 stops at 0.
  static constexpr int kMaxBalance = 999'999'999;
  static constexpr int kMaxBoosterStock = 999'999;
  static constexpr int kMaxHeartAdsPerDay = 5;
  static constexpr int kNotificationHeartFull = 100;

  const std::string KEY_COIN = "CCC";
  const std::string KEY_SOFT_COIN = "SOFT_CCC";
  const std::string KEY_SEASON_EVENT_COIN = "SEASON_EVENT_CCC";
  const std::string KEY_HEART = "HeartCount";
  const std::string KEY_HEART_TIME = "HeartTick";
  const std::string KEY_HEART_UNLIMIT_END_TIME = "UnlimitHeartEndTime";
  const std::string KEY_HEADER_BOOSTER = "Booster_";
  const std::string KEY_LEVEL = "LocalGid";
  const std::string KEY_HEADER_ALL_CLEAR_LEVEL_TAG = "AllClearedLevel";
  const std::string KEY_HEADER_LEVEL_SCORE = "LvS";
  const std::string KEY_HEADER_LEVEL_STAR = "LvP";
  const std::string KEY_CURRENT_EPISODE = "CurrentEpisode";
  const std::string KEY_CURRENT_EVENT_EPISODE = "CurrentEventEpisode";
  const std::string KEY_ALL_CLEARED_EPISODE = "AllClearedEpisode";
  const std::string KEY_OPTION_SOUND_BGM = "SoundBGM";
  const std::string KEY_OPTION_SOUND_EFFECT = "SoundEffect";
  static constexpr const char* KEY_DEVICE_ID = "Device";
  static constexpr const char* KEY_USER_ID = "UserId";

  PlayerDataManager();

  void Awake() override;
  void FixedUpdate() override;

  // True once the start-up load ran.
  bool loaded() const { return loaded_; }

  // ------------------------------------------------ currencies
  int Coin() const { return coin; }
  void SetCoinInMemory(int v) { coin = v; }
  // The three currencies share one path (CurrencyRow): Increase adds any count, stopping at 0;
  // false (refused, logged, nothing changed) only when the balance would pass kMaxBalance.
  bool IncreaseCoin(int incCoin);
  void DecreaseCoin(int decCoin);
  void SetCoin(int value);
  void SaveCoinData();
  int SoftCoin() const { return softCoin; }
  void SetSoftCoinInMemory(int v) { softCoin = v; }
  bool IncreaseSoftCoin(int incSoftCoin);
  void DecreaseSoftCoin(int decSoftCoin);
  void SetSoftCoin(int value);
  void SaveSoftCoinData();
  int SeasonEventCoin() const { return seasonEventCoin; }
  bool IncreaseSeasonEventCoin(int inc);
  void DecreaseSeasonEventCoin(int dec);
  void SaveSeasonEventCoinData();

  // ------------------------------------------------ hearts
  int HeartCount() const { return heartCount; }
  void SetHeartCountInMemory(int v) { heartCount = v; }
  bool IsUnlimitHeart() const;
  int GetHeartRemainTimeSec();
  void IncreaseHeart(int incHeart, ItemEarnedBy earnedBy, const std::string& at, const std::string& atDetail,
                     bool autoInc);
  void DecreaseHeart(PlayerAction playerAction, int gid);
  // A negative time shortens a running period (never past now) and fills no hearts; false when
  // refused (the end would lie too far ahead).
  bool SetUnlimitHeart(int64_t timeSec, ItemEarnedBy earnedBy, const std::string& at, const std::string& atDetail);
  void RefreshHeartTime(ItemEarnedBy earnedBy, const std::string& at, const std::string& atDetail);
  void SaveHeartData();
  bool CanWatchHeartAd();
  void WatchHeartAd();
  void UpdateHeartAdCount();
  void SetBuyHeartCharge2HourProduct();
  bool CanBuyHeartCharge2HourProduct() const { return false; }

  int lastHeartTick = 0;
  engine::DateTime UnlimitHeartEndDateTime;
  engine::TimeSpan heartRemainTimeSpan;
  bool loadedHeartData = false;

  // ------------------------------------------------ boosters
  std::array<engine::ObscuredInt, 8> BoosterCount;
  std::array<BoosterType, 4> enableBoosterIndexes = {BoosterType::Shuffle, BoosterType::VBomb, BoosterType::HBomb,
                                                     BoosterType::Hammer};
  std::array<BoosterType, 3> enablePreBoosterIndexes = {BoosterType::PreRainbow, BoosterType::PreHBomb,
                                                        BoosterType::PreSimpleBomb};
  std::vector<bool> markPreBooster;
  std::vector<bool> runPreBooster;

  void UpdateBoosterData(BoosterType boosterType, int count);
  bool IncreaseBoosterData(BoosterType boosterType, int incValue, ItemEarnedBy earnedBy, const std::string& at,
                           const std::string& atDetail);
  bool IncreaseBoosterData(ServerItemIndex itemIndex, int incValue, ItemEarnedBy earnedBy, const std::string& at,
                           const std::string& atDetail);
  void SaveBoosterData();
  static int GetPreBoosterIndex(BoosterType boosterType);
  bool IsBoosterInfinite(BoosterType boosterType) const;
  int GetBoosterUiIndexesFromBoosterType(BoosterType boosterType, bool needException) const;
  void CheatGetMoreBooster();
  // The stock of a booster type; 0 for a type without one.
  int BoosterStock(BoosterType t) const;

  // ------------------------------------------------ rewards
  // Grants one reward. Counts are applied as given, also negative ones (a negative booster
  // count lowers the stock), and no balance or stock goes below 0; only a count that would take
  // one past its maximum is refused with a log line (false). Coin with a count of 0 or less does
  // nothing.
  bool RewardServerItem(ServerItemIndex itemIndex, int count, ItemEarnedBy earnedBy, const std::string& at,
                        const std::string& atDetail, int gid, bool holdOnUpdateCoin);
  static std::string GetRewardCountValue(ServerItemIndex itemIndex, int count);

  // ------------------------------------------------ levels
  int CurrentLevelNo = 1;
  bool AllLevelCleared = false;
  std::map<int, int> dicPlayedLevelScore;
  std::map<int, int> dicPlayedLevelStarPoint;
  int addedStarCount = 0;
  int lastPlayedLevel = -1;
  static constexpr std::array<int, 11> kProgressLevels = {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31};

  void LoadLocalScoreAndStarPoint();
  // Records the level's best score and stars, moves the current level on when it was the
  // current one, and saves.
  void UpdateLevelScore(int gid, int score, int starPoint);
  void SaveLocalScoreAndStarPoint();
  void SaveCurrentLevel();
  // Best score / stars recorded for a level (0 when none).
  int LevelScore(int gid) const;
  int LevelStars(int gid) const;

  // ------------------------------------------------ episodes
  engine::ObscuredInt CurrentEpisodeNo = 1;
  engine::ObscuredInt CurrentEventEpisodeNo = 0;
  int PlayingEpisodeNo = 1;
  bool AllClearedEpisode = false;
  bool IsPlayingEventEpisode = false;
  engine::DateTime CurrentEventEpisodeEndDateTime;
  engine::DateTime NextEventEpisodeStartDateTime;
  bool IsShowedEventCoinPack = false;

  void LoadCurrentEpisodeNo();
  void SaveCurrentEpisodeNo();
  void StartEventEpisode();
  bool IsExpiredEventEpisode() const;
  void EndEventEpisode(bool isCleared);
  bool CanPlayNextEpisode() const;

  // ------------------------------------------------ identity and bookkeeping
  static std::string GetDeviceID();
  static int64_t GetUserID();
  static void SetUserID(int64_t userID);
  bool IsNewMember = false;
  bool IsFirstPlayer = true;
  bool IsFirstAppInstall = true;
  bool IsFirstSession = true;
  engine::DateTime lastLoginDateTime;
  engine::DateTime lastRecvDailyBonusDateTime;
  std::map<std::string, int> dicSyncToServerEtc;
  bool IsAccountDeleted = false;
  bool IsIPad = false;
  static inline int64_t firstGameLaunchTick = 0;
  // Test reset: forgets the remembered ids and launch tick.
  static void ResetStatics() {
    deviceID.clear();
    UserID = 0;
    firstGameLaunchTick = 0;
  }

  void LoadLastLoginDateTime();
  static std::string GetSessionStartDateTimeString();
  static void SetSessionStartDateTimeString();
  static std::string GetSessionEndDateTimeString();
  static void SetSessionEndDateTimeString();
  void CheckSingularDailySessionEvent();
  void LoadLastDailyBonusDate();
  void SetDailyBonusReceived();
  void SetIsNewMember(bool v) { IsNewMember = v; }
  std::string GetJsonSaveDataForBackup() const;

  // ------------------------------------------------ settings and notifications
  bool IsOnSoundBGM = true;
  bool IsOnSoundEffect = true;
  void LoadOptionSound();
  void SaveOptionSound();
  void InitLocalNotification();

  // ------------------------------------------------ payments, offers, streaks, ads
  int PayCount = 0;
  float PayTotalDollar = 0;
  int LastPayUnixTimeStamp = 0;
  int StepPackageIndex = 0;
  bool IsReceivedFirstPayReward = false;
  bool WaitReceiveFirstPayReward = false;
  bool IsReceivedUpdateMigrationReward = false;
  int PiggyBankStep = 0;
  int PiggyBankJewel = 0;
  int PiggyBankClearedStageCount = 0;
  bool FirstPiggyBank = true;
  bool FirstPiggyBankFull = true;
  std::array<int, 3> PiggyBankMaxJewelBySteps = {400, 700, 1000};
  bool enableStarterPack = true;
  engine::DateTime starterPackEndDateTime;
  static constexpr int MAX_SPECIAL_OFFER = 0;
  struct SpecialOfferSaveData {
    engine::DateTime EndDateTime;
    int EndTimeStamp = 0;
    bool AlreadyPurchased = false;
    SpecialOfferSaveData();
    void Start();
    void Purchased();
  };
  std::vector<SpecialOfferSaveData> specialOfferSaveDatas;
  int SpecialOfferRestartPlayableLevel = 0;
  int RemainAdViewByCoinShop = 5;
  int adsCount = -1;
  float adsTimer = 0;
  int winningStreakCount = 0;
  int backupWinningStreakCount = 0;
  static constexpr std::array<int, 3> WinningStreakRewardBuffId = {4, 5, 6};
  int sequenceWinCount = 0;
  int lastLevelStreakFailCount = 0;

  void LoadPayInfo();
  void SavePayInfo();
  bool IsPayUser() const { return PayCount > 0; }
  void IncStepPackageIndex();
  void LoadMigrationInfo();
  void SaveMigrationInfo();
  // Off in this build (piggyBankSwitchedOn stays false); never on once the last bank was broken.
  bool IsEnablePiggyBank() const { return piggyBankSwitchedOn && PiggyBankStep >= 0; }
  bool piggyBankSwitchedOn = false;
  void LoadPiggyBank();
  void SavePiggyBank();
  int GetCurrentPiggyBankMaxJewel() const;
  void IncreasePiggyBankJewel(int incValue);
  bool IsPiggyBankFull() const;
  void PiggyBankClearedStage();
  void IncreasePiggyBankStep();
  void LoadSpecialOffer();
  void PurchasedStarterPack();
  bool CanShowStarterPackBanner() const { return CurrentLevelNo >= 9 && enableStarterPack; }
  bool CanShowStarterPackPopup() const { return CurrentLevelNo == 9 && enableStarterPack; }
  bool IsStarterPackAvailable() const { return enableStarterPack; }
  void StartStarterPack();
  int GetAvailableSpecialOfferIndex() const;
  void SaveSpecialOffer() {}
  bool IsDontGiveUpPackAvailable() const;
  void CloseDontGiveUpPackPopup(bool isBuy);
  void LoadADViewByCoinShop();
  void SaveADViewByCoinShop();
  int AdsCount();
  void SetAdsCount(int value);
  void LoadWinningStreakData();
  void SaveWinningStreakData();
  bool IsEnableWinningStreakEvent() const;
  void IncreaseWinningStreakCount();
  void ResetWinningStreakCount();
  void RestoreWinningStreakCount();
  int GetWinningStreakDecreaseMoveCount() const;

  // ------------------------------------------------ season event
  std::vector<bool> listIsBuyedSeasonEventPackage = std::vector<bool>(3, false);
  bool IsReceivedSeasonEventSpecialBonus = false;
  void LoadSeasonEventCoinData();
  void LoadSeasonEventPackageBuyInfo();
  void SaveSeasonEventPackageBuyInfo(bool reset);
  bool IsNewSeasonEvent();

  // ------------------------------------------------ save records
  SaveUserVIPSystem vipSystem;
  SaveBigSalePackage bigSalePackage;
  SaveSeriesPack seriesPack;
  Save1stHappyAnniversary happyAnniversarySaveData;
  engine::Task<> RewardVIPSurvey();

 private:
  void Initialize();
  void LoadCoinData();
  void LoadSoftCoinData();
  void LoadHeartData();
  void LoadBoosterData();
  void LoadFirstPlay();
  // The install date of a player whose obscured store lost it; written back, 0 when none is known.
  int RebuildInstallDate();
  void ApplySound();

  // One row per currency: the coins, soft coins and season coins differ only in these.
  struct CurrencyRow {
    ServerItemIndex item;
    const char* name;  // for log lines
    const std::string PlayerDataManager::*key;
    int defaultBalance;
    engine::ObscuredInt PlayerDataManager::*balance;
  };
  static const CurrencyRow kCoinRow;
  static const CurrencyRow kSoftCoinRow;
  static const CurrencyRow kSeasonEventCoinRow;
  void LoadBalance(const CurrencyRow& c);
  // balance + delta, stopping at 0; false (logged, unchanged) when it would pass kMaxBalance.
  bool ChangeBalance(const CurrencyRow& c, int64_t delta);
  void SetBalance(const CurrencyRow& c, int value);
  void SaveBalance(const CurrencyRow& c);
  bool RewardCurrency(const CurrencyRow& c, int count, ItemEarnedBy earnedBy, const std::string& at,
                      const std::string& atDetail, int gid, bool holdOnUpdateCoin);

  engine::ObscuredInt coin = 0;
  engine::ObscuredInt softCoin = 0;
  engine::ObscuredInt seasonEventCoin = 0;
  engine::ObscuredInt heartCount = 0;
  bool loaded_ = false;

  static inline std::string deviceID;
  static inline int64_t UserID = 0;
};

}  // namespace oak

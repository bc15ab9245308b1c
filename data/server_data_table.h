#pragma once
// The game spec tables from the server apart from the levels: the named options read into
// typed fields, the episodes and event episodes, the episode dialogs and the dynamic-balancing
// rows. Hands the level and board tables to the level model and keeps every downloaded table in
// its cache file. Also keeps the player's balancing counters and fetches the hot-news picture.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/booster_type.h"
#include "data/packet_data_dynamic.h"
#include "data/packet_data_option.h"
#include "data/packet_data_spec_dialog.h"
#include "data/packet_data_spec_episode.h"
#include "data/server_item_index.h"
#include "engine/task/task.h"
#include "online/res_packet_load_game_table.h"
#include "shell/mono_singleton.h"

namespace oak {

class ServerDataTable : public MonoSingleton<ServerDataTable> {
 public:
  static constexpr int PRICE_COIN_CONTINUE_GAME = 90;
  static constexpr int MAX_LOCAL_EPISODE = 3;
  static inline int MAX_LEVEL = 40;
  static inline int MAX_EPISODE = MAX_LOCAL_EPISODE;
  static inline std::string UpdateURL;

  static constexpr const char* KEY_DB_WINNING_STREAK = "DynamicBalancingWinningStreakCount";
  static constexpr const char* KEY_DB_TRY = "DynamicBalancingTryCount";

  ServerDataTable();

  // --- tables ---
  std::map<std::string, std::string> m_dicTableOption;
  std::map<int, PacketDataSpecEpisode> m_dicTableEpisode;
  std::vector<PacketDataSpecDialog> m_listTableEpisodeDialog;
  std::vector<PacketDataDynamicSuc> m_arrayDynamicBalancingSuc;
  std::vector<PacketDataDynamicTry> m_arrayDynamicBalancingTry;

  // --- option fields ---
  int SessionTimeMinute = 10;
  std::array<int, 7> TutorialOpenLevel{};
  std::string EpisodeBundleFilePath;
  std::string EpisodeImageFilePath;
  int InterstitalAdGameLevel = 0;
  int RewardedAdGameLevel = 0;
  int InterstitalAdGameClearCount = 5;
  std::string LowTierCountryList;
  int LowTierCountryInterstitialAdGameClearCount = 0;
  int LowTierCountryInterstitialAdGameLevel = 0;
  int LowTierCountryRewardedAdGameLevel = 0;
  int LowTierCountryInterstitialAdTimeIntervalSec = 0;
  int InterstitialAdGameLevelStep1 = 0, InterstitialAdGameLevelStep2 = 0, InterstitialAdGameLevelStep3 = 0;
  int InterstitialAdGameClearCountStep1 = 0, InterstitialAdGameClearCountStep2 = 0,
      InterstitialAdGameClearCountStep3 = 0;
  int InterstitialAdTimeIntervalSec = 120;
  int InterstitialAdTimeIntervalSecFirstAppInstall = 300;
  bool WinningStreakEventEnabled = false;
  int WinningStreakEventStartLevel = 0;
  int WinningStreakEventDecreaseMoveCount_1 = 0, WinningStreakEventDecreaseMoveCount_2 = 0,
      WinningStreakEventDecreaseMoveCount_3 = 0;
  bool BugSeeEnable = false;
  int StoreUpdateAlarmVersion = 0;
  int TbCrossPromotionStartEpisode = 0;
  int TbCrossPromotionEndEpisode = 0;
  std::string TbCrossPromotionExceptionCountryList;
  bool DynamicBalancingOnOff = false;
  bool EnableFacebookLikeButton = false;
  bool IsEnableABTest = false;
  std::string ABTestName;
  bool EnableSpecialOffer = false;
  bool EnableBigSalePack = false;
  int TbCrossPromotionTrackingType = 0;
  bool HotNewsEnabled = false;
  int HotNewsVersion = 0;
  std::string HotNewsThumbUrl;
  std::string HotNewsLinkUrl;
  int HotNewsRewardCoinValue = 0;
  // Configuration values that no option sets.
  bool EnableIOSInAppRating = true;
  bool EnableFernwickCrossPromotion = false;
  bool EnableAndroidAppQuitCrossPromotionPopup = false;
  // Set by the A/B check: 1 for group B.
  int ABTestGroup = 0;

  // Built on first use by IsEnableLocalPush, from "LOCAL_PUSH_ENABLE_INDEX".
  std::optional<std::vector<int>> listEnabledLocalPushIndex;

  int DynamicBalancingWinningStreakCount = 0;
  int DynamicBalancingTryCount = 0;

  // The hot-news picture's bytes once downloaded.
  std::optional<std::vector<uint8_t>> HotNewsThumbTexture;
  bool IsDownloadingHotNewsImage = false;

  // --- loading ---
  // Applies a downloaded table set, saving each table that came (the others stay as they were).
  void SetTable(const ResPacketLoadGameTable& res);
  // Loads every table from the cache or the built-in copies, without saving.
  void LoadTableFromLocalFile();
  void LoadGameLevelDataFromLocalFile();
  void LoadGameMapDataFromLocalFile();

  // Each does nothing for a missing, non-array or empty array.
  void LoadTableSpecOption(const nlohmann::json& array, bool fileSave);
  void LoadTableSpecGameLevelData(const nlohmann::json& array, bool fileSave);
  void LoadTableSpecGameMapData(const nlohmann::json& array, bool fileSave);
  // Normal and event episodes; either may be null (not sent).
  void LoadTableSpecEpisodeData(const nlohmann::json* normal, const nlohmann::json* event, bool fileSave);
  void LoadTableSpecDialogData(const nlohmann::json& array, bool fileSave);
  void LoadTableDynamicSucData(const nlohmann::json& array, bool fileSave);
  void LoadTableDynamicTryData(const nlohmann::json& array, bool fileSave);

  // The option readers: change the target only when the key is present.
  void SetOptionValue(const std::string& key, int& target) const;
  void SetOptionValue(const std::string& key, std::string& target) const;
  void SetOptionValue(const std::string& key, bool& target) const;

  // --- look-ups ---
  int GetTutorialIndex(int level) const;
  static bool IsLockedLevel(int gid) { return MAX_LEVEL < gid; }
  static int GetLimitLevel() { return MAX_LEVEL; }
  bool IsEnableLocalPush(int index);
  bool IsEnableTbCrossPromotion() const;
  static BoosterType GetBoosterTypeFromServerItemIndex(ServerItemIndex i);
  static ServerItemIndex GetBoosterItemIndex(BoosterType t);
  // The episode stored under the number, or null.
  const PacketDataSpecEpisode* GetEpisode(int episodeNo) const;

  // --- dynamic balancing ---
  int GetDynamicBalancingDecreaseMoveCount(int level) const;
  int GetDynamicBalancingIncreaseMoveCount(int level) const;
  void IncreaseDynamicBalancingWinningStreakCount();
  void IncreaseDynamicBalancingTryCount();
  void LoadDynamicBalancingData();
  void SaveDynamicBalancingData() const;

  // --- hot news ---
  // How the picture is fetched (the HTTP layer installs it): calls back once with the bytes, or
  // none on an error.
  using ImageFetcher =
      std::function<void(const std::string& url, std::function<void(std::optional<std::vector<uint8_t>>)>)>;
  static void SetImageFetcher(ImageFetcher fetcher);
  // The file name of the current hot-news picture ("{version}_{last path segment}"), checked
  // to be a bare file name; none when the address gives no safe name.
  std::optional<std::string> HotNewsImageFileName() const;
  engine::Task<> DownloadHotNewsImage();

  void Awake() override;

 private:
  void ReadOptions();
  void RebuildEpisodeMap();
  std::vector<PacketDataSpecEpisode> normalEpisodes_;
  std::vector<PacketDataSpecEpisode> eventEpisodes_;
};

}  // namespace oak

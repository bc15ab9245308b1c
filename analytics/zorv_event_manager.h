#pragma once
// The maker-analytics facade: every event starts from the 23 common parameters (a snapshot of
// the player's state), adds its own and goes to the maker analytics library, buffered. Nothing
// is reported back. Each call is also traced to the installed analytics sink.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analytics/event_params.h"
#include "data/booster_type.h"
#include "engine/platform/json_record.h"

namespace oak {

class ZorvEventManager {
 public:
  enum class AppEventType : int { MobileAnalytics = 0, Fernwick = 1, All = 2 };
  enum class FunnelStep : int {
    AppLaunched = 0,
    TitleScreenDisplayed = 1,
    CutSceneDisplayed = 2,
    Level1Entered = 3,
    Level1Cleared = 4,
    Ep1Task1Cleared = 5,
    LevelCleared2 = 6,
    LevelCleared3 = 7,
    LevelCleared5 = 8,
    LevelCleared10 = 9,
    LevelCleared15 = 10,
    LevelCleared25 = 11,
    LevelCleared50 = 12,
  };
  static std::string FunnelText(FunnelStep step);

  // What the level events read of the level controller.
  struct LevelEndState {
    int gid = 0;
    bool cleared = false;  // the goals were reached
    int moveCount = 0;     // moves left
    int usedMoveCount = 0;
    int score = 0;
    int goalsLeft = 0;  // sum of the goal counts still open
    int continueCount = 0;
    int usedBoosterCount = 0;
    int initMove = 0;                 // the level's move count
    int initGoals = 0;                // the sum of the level's goal counts
    std::array<int, 8> usedByType{};  // boosters used, by booster type
    // Per goal in goal order: its original count and what is left.
    std::vector<std::pair<int, int>> goals;
  };

  // --- core ---
  static void SendAppEvent(const std::string& name, const ParamMap& dicParam, AppEventType type);
  static void SendFernwickAppEvent(const std::string& name, const ParamMap& dicParam);
  static void SendFernwickPlayCount();
  static void StartTransaction(const std::string& forceTransactionId = {});
  static void EndTransaction();
  static std::string GetTransactionId();
  static void CheckUTC0Time();
  static void SendAppEventFunnel(FunnelStep step);
  // The 23 common parameters, in order.
  static void AddAllCommonParameter(ParamMap& map);

  // --- level ---
  static void SendAppEventIngameItemClick(BoosterType boosterType);
  static void SendAppEventIngameItemUse(const LevelEndState& level, BoosterType boosterType);
  static void SendAppEventAddMove(const LevelEndState& level);
  static void SendAppEventLevelEnd(const LevelEndState& level);
  // A level was started from the lobby ("Lobby") or from the clear popup ("clear").
  static void SendAppEventLevelStart(const std::string& startRoute);
  // "BLOCK_MIXED": sent after each automatic shuffle.
  static void SendAppEventBlockMixed(int gid, int shuffleOccurredCount);

  // --- currencies, hearts, boosters ---
  static void SendAppEventHardCurrencyEarned(int count, const std::string& at, const std::string& atDetail);
  static void SendAppEventHardCurrencyConsumed(int count, const std::string& at, const std::string& atDetail);
  static void SendAppEventSoftCurrencyEarned(int count);
  static void SendAppEventSoftCurrencyConsumed(int count, const std::string& at, const std::string& atDetail);
  static void SendAppEventLifeEarned(int count, const std::string& at, const std::string& atDetail);
  static void SendAppEventLifeConsumed(int count, const std::string& at, const std::string& atDetail);
  static void SendAppEventUnlimitedHeartEarn(int timeSec, const std::string& at, const std::string& atDetail);
  static void SendAppEventBoosterEarn(BoosterType itemType, int amount, const std::string& at,
                                      const std::string& atDetail);
  static void SendAppEventBoosterUse(BoosterType itemType, int amount, const std::string& at,
                                     const std::string& atDetail);
  static void SendAppEventBoosterUse(int boosterType, int amount, const std::string& at, const std::string& atDetail) {
    SendAppEventBoosterUse(static_cast<BoosterType>(boosterType), amount, at, atDetail);
  }

  // --- purchases, popups, shop ---
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  static void SendAppEventBuyButtonClicked(const Pairs& pairs);
  static void SendAppEventInAppPurchase(const Pairs& pairs);
  static void SendAppEventInAppPurchaseFail(const std::string& productID, const std::string& reason,
                                            const Pairs& pairs);
  static void SendAppEventInAppPurchasePopupOpen(const Pairs& pairs);
  static void SendAppEventPopupOpen(const std::string& type, const std::string& route);
  static void SendAppEventShopOpen(const std::string& route, const std::string& routeDetail, int time,
                                   int purchaseCount, double purchasePrice);
  static void SendAppEventLobbyOpen();
  // Boot bookkeeping, in the order the boot scene calls it.
  static void SetUID(long long uid);
  static void ReportProgress(int step);
  // Where the player is: the open popups' route when there is one, else the scene's name; empty
  // without a scene manager.
  static std::string GetRoute();
  // The popup-close hook of every popup.
  static void OnGlobalPopupCloseEvent(int popupType);

  // --- the city and stories ---
  static void SendAppEventEpisode_Open();
  static void SendAppEventEpisode_View(int episode_id);
  static void SendAppEventEpisode_Pass(int star, int deco_step, int prob_id);
  static void SendAppEventRedeco(int epi, int prob);
  static void SendAppEventDialog_Pass(int prob_id, int dailog_id, const std::string& talker, int timer);
  static void SendAppEventDialog_Skip(int prob_id, int dailog_id, int timer);

  // --- session and app ---
  static void SendAppEventHistoryLogin();
  static void SendAppEventHistoryStateInfo();
  static void SendAppEventOnApplicationPause();
  static void SendAppEventCSButtonClicked();
  static void SendAppEventAttPopup(bool res);
  static void SendAppEventLaunched();
  static void SendAppEventSessionConnect();
  static void SendAppEventSessionTime();
  static void SendAppEventSkipPopup(const std::string& skip);
  static void TestAppEvent();

  // --- adverts ---
  static void SendAppEventADStartButtonClicked(int idx);
  static void SendAppEventRewardADStart(int idx);
  // An interstitial advert started; `idx` says from where (1 clear, 2 fail, 3 exit, 4 next).
  static void SendAppEventInterstitialADStart(int idx);
  // "AD_INTERSTITIAL_END": the app came back from an interstitial.
  static void SendAppEventInterstitialADEnd();
};

// The persistent analytics user record: play time, visits, sessions, dates, funnel steps sent.
class ZorvEventDataManager {
 public:
  static constexpr const char* kKeyNew = "AppEventUserData_New";
  struct AppEventUserData {
    int pay_count = 0;
    double pay_amount = 0;
    int total_play_time = 0;
    int daily_visit_count = 0;
    int64_t register_date = 0;
    int64_t last_login_date = 0;
    int total_session_count = 0;
    int play_button_click = 0;
    int daily_start_level = 0;
    int64_t offline_last_level_clear_Date = 0;
    std::vector<int> sendedStep;
    static constexpr auto Fields() {
      using engine::jsonrec::Field;
      using R = AppEventUserData;
      return std::make_tuple(
          Field("pay_count", &R::pay_count), Field("pay_amount", &R::pay_amount),
          Field("total_play_time", &R::total_play_time), Field("daily_visit_count", &R::daily_visit_count),
          Field("register_date", &R::register_date), Field("last_login_date", &R::last_login_date),
          Field("total_session_count", &R::total_session_count), Field("play_button_click", &R::play_button_click),
          Field("daily_start_level", &R::daily_start_level),
          Field("offline_last_level_clear_Date", &R::offline_last_level_clear_Date),
          Field("sendedStep", &R::sendedStep));
    }
  };
  static AppEventUserData& Data();
  static void LoadData();
  static void SaveData();
  // Also counts the login days: the stored count rises once per local calendar day the app starts.
  static void LocalLoginSuccess();
  static int LoginDayCount();
  static void CountLoginDay();
  static void StartTickEvent();
  // The one-second tick: a minute of play after 61 ticks, then every 60.
  static void Tick();
  static int GetSinceJoinDate();
  static bool IsSentStep(ZorvEventManager::FunnelStep step);
  static void AddSentStep(ZorvEventManager::FunnelStep step);
  static void AddPlayCount() { Data().play_button_click += 1; }
};

}  // namespace oak

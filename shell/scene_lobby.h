#pragma once
// The lobby: the city of the playing episode in the middle (the city build-up draws it; until
// it does, the backdrop's village stands in), the currency bar on top, the play button with the
// level number at the bottom, and two columns of side buttons (settings, shop and event offers)
// whose states follow the player data and the server table. At every show it decides which
// popups open by themselves and in what order; the first show of a run also asks for the
// support desk's gifts. The back key asks whether to quit.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/platform/date_time.h"
#include "engine/ui/text.h"
#include "online/res_packets.h"
#include "shell/popup_type.h"
#include "shell/scene_class.h"
#include "shell/ui_effects.h"

namespace oak {

class Popup;

class SceneLobby : public SceneClass {
 public:
  static constexpr const char* kSceneName = "Lobby";
  // The lobby music (a connection of the sound list).
  static constexpr const char* kMusic = "Lobby_1";

  // --- run-wide state ---
  // The lobby has not been shown yet in this run; cleared at the end of the first show.
  static inline bool firstLobby = true;
  static inline bool showedStarterPack = false;
  // Its day of the month decides the daily table refresh on later shows.
  static inline engine::DateTime lastCheckDataDateTime;
  static inline bool AlarmFreeSeasonEventSaleNotification = true;

  // --- the screen's objects ---
  engine::Ref<engine::Text> TextCurrentLevel;
  engine::Ref<engine::GameObject> ObjPlayButton;
  // Shown by its icon view while the maker's cross promotion runs.
  engine::Ref<engine::GameObject> ObjCrossPromotionButton;
  engine::Ref<engine::GameObject> ObjSettingsButton;
  engine::Ref<engine::GameObject> ObjPiggyBankButtonNormal, ObjPiggyBankButtonFull;
  engine::Ref<engine::Text> TextPiggyBankJewelCount;
  engine::Ref<engine::GameObject> ObjSpecialOfferButton;
  engine::Ref<engine::Text> TextSpecialOfferRemainTime;
  engine::Ref<engine::GameObject> ObjStarterPackButton;
  engine::Ref<engine::GameObject> ObjFacebookLifeButton, ObjRewardLikeFanPage;
  engine::Ref<engine::GameObject> ObjCoinShopButton;
  engine::Ref<engine::GameObject> ObjSeasonEventShop, ObjSeasonEventSale, ObjSeasonEventSaleNotiIcon;
  engine::Ref<engine::GameObject> ObjBigSalePackageButton;
  engine::Ref<engine::Text> TextBigSaleRemainTime;
  engine::Ref<engine::GameObject> ObjFirstPayRewardInfo, ObjFirstPayRewardNotiIcon;
  engine::Ref<engine::GameObject> ObjSeriesPack, ObjSeriesPackNotiIcon;
  engine::Ref<engine::Text> TextSeriesPackRemainTime;
  engine::Ref<engine::GameObject> Obj1stHappAnniversaryButton, Obj1stHappAnniversaryNotiIcon;
  engine::Ref<engine::Text> Text1stHappAnniversaryRemainTime;
  engine::Ref<engine::GameObject> ObjHotNews, ObjHotNewsNotiIcon;
  engine::Ref<engine::GameObject> ObjSelectEpisodeButton, ObjBlueprintButton;
  // The side columns, top first; the shown buttons stack without gaps.
  std::vector<engine::Ref<engine::GameObject>> leftColumn, rightColumn;
  void LayoutColumns();

  static void Register();
  static void Build();

  void Start() override;
  void Update() override;
  bool crossPromotionShown_ = false;
  void OnDestroy() override;
  // The lobby tutorial's step (0: the play button, 1: the anniversary button) on or off.
  void SetTutorial(int step, bool active);
  engine::Ref<RunUITotorial> tutorial;
  engine::Task<> OnSceneShow() override;
  void OnSceneHideStart() override {}
  void OnSceneHideEnd() override;

  // The level the play button starts (the player's current level, within the built-in levels).
  static int LevelToPlay();
  // The start popup of a level (straight into the level when there is no such popup); false
  // when there is no such level.
  static bool OpenStartPopup(int level);

  void UpdatePiggyBankButtonState();
  void UpdateSpecialProductButtonState();
  // Every offer button (and badge) as the offers say, then the columns closed up.
  void RefreshOfferButtons();
  void OnWaitFirstPayReward();
  void OnFirstPayRewarded();
  void OnBigSalePackagePurchased();

  // --- buttons ---
  void OnPressStartLevel();
  void OnPressSettings();
  void OnPressSelectEpisode();
  void OnPressShowBlueprint();
  void OnPressEnterEventEpisode();
  void OnPressExitEventEpisode();
  void OnPressPiggyBank();
  void OnPressStarterPack();
  void OnPressSpecialOffer();
  void OnPressLikeFanPage();
  void OnPressSeasonEventShop();
  void OnPressSeasonEventSale();
  void OnPressShopCoin();
  void OnPressBigSalePackage();
  void OnPressFirstPayReward();
  void OnPressSeriesPack();
  void OnPress1stHappyAnniversary();
  void OnPressHotNews();
  void OnPressCrossPromotion();
  // The older name of the play button's action.
  void OnPressPlay() { OnPressStartLevel(); }

  // The reply handler of the support-gift request: the gifts run as a task of the UI manager
  // (it outlives the lobby), one reward popup at a time.
  static void WaitNetworkUserCSReward(std::optional<ResPacketUserCSReward> reply);

  // Creates and opens a popup of a type (BaseOpen); none, with a log line, when the type has no
  // template in this build.
  static engine::Ref<Popup> OpenPopup(PopupType type);
  // Opens an event-episode info popup (the new event, or the expired one) for the episode.
  static void OpenEventEpisodeInfo(PopupType type, int episode, std::function<void()> onOK);

 private:
  uint64_t languageToken_ = 0;
  int64_t lastTimerSecond_ = -1;
};

}  // namespace oak

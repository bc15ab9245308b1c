#pragma once
// What every screen shares, kept by one persistent component of the boot scene: the modal loading
// indicator, the top currency bar (hearts, coins, soft coins, season coins) and the fly effects
// that carry won coins into it, the input dispatcher's switch, the device back key, the main
// characters shown in popups and the lobby, the icons of reward items, the event that cancels an
// armed booster, and the local notifications the app plans.
//
// Input locks are tokens: each fly effect (and DisableEventSystem) holds its own, so input comes
// back only when the last holder lets go, and a lock lapses with the manager.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/server_item_index.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/platform/date_time.h"
#include "engine/task/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "shell/mono_singleton.h"

namespace engine {
class Button;
class Camera;
class Canvas;
class GameObject;
class SkeletonAnimation;
class Transform;
}  // namespace engine

namespace oak {

class UIModalLoading;
class UpdateCoin;
class UpdateSoftCoin;
class UpdateSeasonEventCoin;
class UpdateHeart;

enum class LocalNotificationID : int {
  HeartFull = 100,
  RetentionD1 = 101,
  RetentionD3 = 102,
  RetentionD7 = 103,
  EventEpisodeStart = 104,
  EventEpisodeExpiredAlarm = 105,
};

class UIManager : public MonoSingleton<UIManager> {
 public:
  // Camera depths of the currency bar: under popups, or over them while coins fly in; and the
  // sorting orders its overlay canvas takes for them, round the popups' overlay canvas.
  static constexpr float kBarDepthUnderPopups = 1;
  static constexpr float kBarDepthOverPopups = 13;
  static constexpr int kBarOrderUnderPopups = 50;
  static constexpr int kBarOrderOverPopups = 1300;
  // Anchored y of the bar's panel when shown and when slid away.
  static constexpr float kBarShownY = -50;
  static constexpr float kBarHiddenY = 80;

  // --- the loading indicator ---
  engine::Ref<UIModalLoading> modalLoading;
  bool IsModalLoading = false;

  // --- the currency bar ---
  engine::Ref<UpdateCoin> updateCoin;
  engine::Ref<UpdateSoftCoin> updateSoftCoin;
  engine::Ref<UpdateSeasonEventCoin> updateSeasonEventCoin;
  // The bar's camera; its depth is the bar's layer (the popup camera's depth, 10, lies between
  // the two). It draws nothing itself: the bar's overlay canvas sorts by the layer.
  engine::Ref<engine::Camera> CoinCurrencyCamera;
  engine::Ref<engine::Button> ButtonCoin;
  engine::Ref<engine::GameObject> ObjSoftCoin;
  engine::Ref<engine::GameObject> ObjSeasonEventCoin;
  engine::Ref<engine::GameObject> ObjCoinCurrencyPanel;
  engine::Ref<UpdateHeart> ObjTopBarHeart;
  bool isActiveCoinCurrencyMenuLayer = true;
  engine::Ref<engine::Button> buttonAddCoin;
  engine::Ref<engine::GameObject> ObjAdViewByCoinShopTag;

  // --- shared pieces ---
  engine::Event<> eventCancelBooster;
  // Icon sprite of ServerItemIndex value i at entry i - 1.
  std::vector<std::string> SpriteRewardItemType;
  std::string FontDefault = "default";
  // Templates of the fly effects: burst at the source, flying coin, landing flash.
  std::string coinEffectTemplates[3] = {"CoinEffect1", "CoinEffect2", "CoinEffect3"};
  std::string softCoinEffectTemplates[3] = {"SoftCoinEffect1", "SoftCoinEffect2", "SoftCoinEffect3"};
  std::string seasonCoinEffectTemplates[3] = {"SeasonCoinEffect1", "SeasonCoinEffect2", "SeasonCoinEffect3"};
  engine::Ref<engine::EventSystem> currentEventSystem;
  static inline bool holdOnUpdateCoin = false;
  static inline bool holdOnUpdateSoftCoin = false;
  static inline bool holdOnUpdateSeasonEventCoin = false;
  bool shakeSelectedBooster = false;
  std::string spriteBGMaskPortrait;

  // --- app services (notifications) ---
  bool IsInit = false;
  bool IsAppPause = false;
  engine::DateTime appPauseLastTime;
  static inline std::string StoreURL = "https://play.google.com/store/apps/details?id=com.oakenfield.game";

  UIManager();

  // Makes the manager with its currency bar, indicator and effect templates under `parent` (or
  // as a root of the scene being built).
  static UIManager* Create(engine::GameObject* parent = nullptr);
  // The fly-effect templates and the main characters' templates (idempotent).
  static void RegisterTemplates();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

  // --- loading indicator: not counted, one hide undoes any number of shows ---
  void ShowLoading();
  void HideLoading();

  // --- currency bar ---
  // Shows the bar (over popups when asked); nothing right after the level editor.
  void SetCoinCurrencyMenuLayer(bool isPopupOverLayer);
  void HideCoinCurrencyMenuLayer(bool tween);
  bool IsActiveCoinCurrencyMenuLayer() const { return isActiveCoinCurrencyMenuLayer; }
  bool IsCoinCurrencyMenuLayerOverPopup() const;
  // The bar's canvas (tests read its draw depth).
  engine::Canvas* CurrencyCanvas() const;

  // --- input ---
  void DisableEventSystem();
  void EnableEventSystem();
  // Input locks held by running fly effects.
  int flyLocks() const { return static_cast<int>(flyTokens_.size()); }

  // --- fly effects into the bar: with an amount of 0 the callback runs at once ---
  void ShowGetCoinEffect(engine::Transform* parentTransform, engine::Vector2 offset, std::function<void()> callback,
                         int getCoin);
  void ShowGetSoftCoinEffect(engine::Transform* parentTransform, engine::Vector2 offset, std::function<void()> callback,
                             int getSoftCoin);
  void ShowGetSeasonEventCoinEffect(engine::Transform* parentTransform, engine::Vector2 offset,
                                    std::function<void()> callback, int getSeasonEventCoin);
  // Coins jumping between two viewport points of a canvas; the callback runs once per coin.
  void ShowGetCoinEffectToTarget(bool isSoftCoin, int effectCount, engine::Vector3 fromViewPointPosition,
                                 engine::Vector3 toViewPointPosition, engine::Canvas* targetCanvas, float jumpPower,
                                 engine::GameObject* targetTweenObject, bool enableEndSound,
                                 std::function<void()> callback);
  // Number of coins that fly for an amount.
  static int FlyingCoinCount(ServerItemIndex currency, int amount);

  // --- shops ---
  void OnPopupShopCoin(engine::Button* addButton);
  // Runs `open` once the store is up: at once when it is; otherwise the store is started again
  // under the loading layer and `open` runs when it is up within 15 s, else `failed` runs and
  // the connection-lost popup opens. A request while one waits is dropped (the wait's own
  // opening serves it).
  void OpenWhenStoreIsUp(std::function<void()> open, std::function<void()> failed = nullptr);
  bool WaitingForStore() const { return waitingForStore_; }
  void OffPopupShopCoin();
  void StarterPackCloseEventAfterShopCoinButtonPress();
  void OnPressHeartShop();

  // --- icons, font, heart shake, booster ---
  // The icon sprite of a reward item; none (logged) for a value outside the icon table.
  std::optional<std::string> GetServerRewardItemTypeSprite(ServerItemIndex itemIndex) const;
  const std::string& GetLocalizeFont() const { return FontDefault; }
  void ShakeStartTopBarHeartIcon();
  void ShakeStopTopBarHeartIcon();
  void CancelBooster();
  static bool IsNotchScreen() { return false; }

  // --- the device back key (checked each frame) ---
  void HandleBackKey();
  // The level's option button: what the back key does in a level with no popup open.
  void OnPressLevelOptions();

  // --- main characters ---
  engine::Ref<engine::GameObject> GetSpawnedMainChar(int charNo);
  engine::Transform* SetMainChar(int charNo, engine::Transform* parent, const std::string& expression);
  void SetMainCharAnimation(int charNo, engine::SkeletonAnimation* view, const std::string& expression);

  // --- local notifications ---
  void SetLocalNotification(LocalNotificationID id, const std::string& title, const std::string& body,
                            engine::DateTime delivery, bool reschedule);
  void SetRetentionLocalNotification();
  void CancelRetentionLocalNotification();
  void SetNewEventEpisodeLocalNotification();
  void CancelNewEventEpisodeLocalNotification();
  void SetEventEpisodeExpiredAlarmLocalNotification();
  void CancelEventEpisodeExpiredAlarmLocalNotification();

  // --- outside services (start-up, country, store version) ---
  // The start of the push, crash-report, analytics, advert, review and attribution services,
  // in that order (each stand-in records its call in the data folder's sdk_calls.jsonl).
  void StartAppServices();
  // The player's country: the stored one, else a lookup at the geolocation service.
  void CheckCountryCode();
  void CheckCountryCompleted(const std::string& code);
  // Exact match of `code` with one entry of a comma-separated list (blanks around entries
  // ignored, case kept); false for an empty list.
  static bool ContainsCountryList(const std::string& code, const std::string& list);
  // A country code as the geolocation service gives it: two ASCII letters.
  static bool IsCountryCode(const std::string& code);
  // The geolocation request's address; "" when the service or its key is not set.
  static std::string GeolocationRequestUrl();
  void UpdateStoreVersionCheck();
  // The store's in-app review: ready once the review service granted its ticket at start. This
  // build has no review SDK; its stand-in grants the ticket and records the launch.
  bool IsEnableAndroidInAppReview() const { return playReviewInfo; }
  void LaunchAndroidInAppReview();
  bool playReviewInfo = false;

 private:
  bool waitingForStore_ = false;
  struct FlyKind;
  static const FlyKind& Kind(ServerItemIndex currency);
  void StartFlyEffect(ServerItemIndex currency, engine::Transform* parentTransform, engine::Vector2 offset,
                      std::function<void()> callback, int amount);
  static engine::Task<> FlyEffect(engine::Ref<UIManager> self, ServerItemIndex currency,
                                  engine::Ref<engine::Transform> parent, engine::Vector2 offset,
                                  std::function<void()> callback, int amount);
  static engine::Task<> CoinFlight(engine::Ref<UIManager> self, ServerItemIndex currency,
                                   engine::Ref<engine::Transform> parent, engine::Vector2 offset);
  static engine::Task<> CoinsToTarget(engine::Ref<UIManager> self, bool isSoftCoin, int effectCount,
                                      engine::Vector3 from, engine::Vector3 to, engine::Ref<engine::Canvas> canvas,
                                      float jumpPower, engine::Ref<engine::GameObject> target, bool enableEndSound,
                                      std::function<void()> callback);
  void OpenShopCoin();
  // The level's options on the back key.
  void OpenLevelOptions();
  engine::GameObject* LandingParent(ServerItemIndex currency) const;
  void BuildCurrencyBar(engine::GameObject* root);
  void InstallDataHooks();
  void InstallNotificationHooks();
  // What the popups ask of the bar, the fly effects and the icons.
  void InstallPopupHooks();

  engine::EventSystem::Token ownToken_ = 0;
  std::vector<engine::EventSystem::Token> flyTokens_;
  engine::Ref<engine::EventSystem> flyEventSystem_;
  // The bar as the first of the running fly effects found it, restored by the last.
  int flyRunning_ = 0;
  int flyRunningOf_[3] = {0, 0, 0};
  bool flyBarWasShown_ = false;
  bool flyBarWasOver_ = false;
  engine::Tween barTween_;
  engine::Ref<engine::Canvas> barCanvas_;
};

}  // namespace oak

/*
 * Runs the shared shell UI: it moves the currency bar between its two layers, opens the coin shop
 * and routes the device back key. Start installs the callbacks through which player data and
 * popups reach the manager. A coin shop request goes through a network check and a store check,
 * sometimes a waiting task, and ends in a popup whose close event gives the add button back.
 * waitingForStore_ keeps this to one wait at a time. The back key goes down a fixed chain: loading
 * indicator, current popup, then whatever the scene does with it.
 */
#include "shell/ui_manager.h"

#include <algorithm>
#include <utility>

#include "analytics/app_event_manager.h"
#include "buildup/build_up_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_hooks.h"
#include "data/season_event_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/clock.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "level/game_main.h"
#include "online/facebook_manager.h"
#include "online/online_popups.h"
#include "shell/game_flow_hooks.h"
#include "shell/interstitial_ads.h"
#include "shell/irv_manager.h"
#include "shell/popup_common.h"
#include "shell/popup_hooks.h"
#include "shell/popup_manager.h"
#include "shell/popup_setting.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_loading.h"
#include "shell/sound_sfx.h"
#include "shell/ui_effects.h"
#include "shell/ui_modal_loading.h"
#include "shell/ui_style.h"
#include "shell/update_heart.h"
#include "shop/iap_manager.h"

namespace oak {

static_assert(UIManager::kBarOrderUnderPopups < PopupManager::kCanvasSortingOrder &&
                  PopupManager::kCanvasSortingOrder < UIManager::kBarOrderOverPopups,
              "the currency bar's two layers lie round the popups' canvas");

namespace {

// The constant exists only so that its initializer registers the hook before the engine runs. The
// three holds are static and outlive any one manager, so a hold left on would otherwise carry over
// an engine reset and keep its counter frozen.
const bool kResetHook = [] {
  engine::Engine::AddResetHook([] {
    UIManager::holdOnUpdateCoin = false;
    UIManager::holdOnUpdateSoftCoin = false;
    UIManager::holdOnUpdateSeasonEventCoin = false;
  });
  return true;
}();

// The player data's view of the bar: its holds are the bar's.
class BarHolds final : public ICurrencyDisplay {
 public:
  void OnBalanceChanged(ServerItemIndex, int) override {}  // the counters poll
  // Only the three currencies with a hold flag are handled; any other item index is ignored.
  void SetHoldOnUpdate(ServerItemIndex currency, bool hold) override {
    switch (currency) {
      case ServerItemIndex::Coin: UIManager::holdOnUpdateCoin = hold; break;
      case ServerItemIndex::SoftCoin: UIManager::holdOnUpdateSoftCoin = hold; break;
      case ServerItemIndex::SeasonEventCoin: UIManager::holdOnUpdateSeasonEventCoin = hold; break;
      default: break;
    }
  }
};

// May be null, for instance before the popup manager is made, so callers test the result before
// using it.
PopupManager* Popups() { return PopupManager::Existing(); }

}  // namespace

// The loop starts at 1 and stops before Max, and adds an entry even when the sprite is empty. That
// keeps index i at entry i - 1: index 3 is read from entry 2. Skipping an empty one would shift
// every later icon.
UIManager::UIManager() {
  appPauseLastTime = engine::Clock::Current().LocalNow();
  // Icons by ServerItemIndex - 1, from the look's icon table ("" where an index has no item).
  for (int i = 1; i < static_cast<int>(ServerItemIndex::Max); ++i)
    SpriteRewardItemType.emplace_back(ui::ItemIconSprite(static_cast<ServerItemIndex>(i)));
}

void UIManager::Awake() {
  MonoSingleton<UIManager>::Awake();
  // The token is taken once and kept, so a repeated Awake cannot orphan a lock already held under
  // the old one.
  if (ownToken_ == 0) ownToken_ = engine::EventSystem::NewToken();
}

void UIManager::Start() {
  IsInit = true;
  InstallDataHooks();
  InstallPopupHooks();
  StartAppServices();
}

void UIManager::OnDestroy() {
  // Locks are released on the dispatcher they were taken on, which need not be the current one.
  // Without this, input could stay off after the manager is gone.
  if (engine::EventSystem* es = currentEventSystem.Get()) es->Enable(ownToken_);
  if (engine::EventSystem* es = flyEventSystem_.Get()) {
    for (auto t : flyTokens_) es->Enable(t);
  }
  flyTokens_.clear();
}

// The popup side calls the manager only through these hooks. The lambdas that need the instance
// capture a Ref rather than `this`, because the hooks are global and can be called after the
// manager is destroyed; they then do nothing, or answer with an empty string or false.
void UIManager::InstallPopupHooks() {
  engine::Ref<UIManager> self(this);
  PopupUiHooks& h = PopupUiHooks::Current();
  h.setCoinCurrencyMenuLayer = [self](bool over) {
    if (UIManager* m = self.Get()) m->SetCoinCurrencyMenuLayer(over);
  };
  h.setHoldOnUpdateCoin = [](bool hold) { holdOnUpdateCoin = hold; };
  // Popups give only a source and an amount; the offset is zero and no completion callback is
  // passed on.
  h.showGetCoinEffect = [self](engine::Transform* from, int amount) {
    if (UIManager* m = self.Get()) m->ShowGetCoinEffect(from, {0, 0}, nullptr, amount);
  };
  h.showGetSoftCoinEffect = [self](engine::Transform* from, int amount) {
    if (UIManager* m = self.Get()) m->ShowGetSoftCoinEffect(from, {0, 0}, nullptr, amount);
  };
  h.rewardItemSprite = [self](ServerItemIndex index) {
    UIManager* m = self.Get();
    // The hook returns a plain string, so a missing icon reaches the popup as "" instead of an
    // empty optional.
    return m ? m->GetServerRewardItemTypeSprite(index).value_or("") : std::string();
  };
  // The scene is looked up on each call, so the answer follows scene changes; without a flow
  // manager it is false.
  PopupManager::isGameScene = [] {
    SceneControlManager* flow = SceneControlManager::Existing();
    return flow && flow->CurrentSceneType == SceneType::Game;
  };
  // A second way to give the add button back, beside the close event set in OpenShopCoin. Both may
  // run for one closing, since enabling the button twice changes nothing.
  PopupManager::onShopCoinClosed = [self] {
    if (UIManager* m = self.Get()) m->OffPopupShopCoin();
  };
  ChangeSpriteSeasonEventCoin::seasonEventCoinSprite = [self] {
    UIManager* m = self.Get();
    return m ? m->GetServerRewardItemTypeSprite(ServerItemIndex::SeasonEventCoin).value_or("") : std::string();
  };
  FacebookManager::hideLoading = [self] {
    if (UIManager* m = self.Get()) m->HideLoading();
  };
  PopupRating::isEnableAndroidInAppReview = [self] {
    UIManager* m = self.Get();
    return m && m->IsEnableAndroidInAppReview();
  };
  PopupRating::launchAndroidInAppReview = [self] {
    if (UIManager* m = self.Get()) m->LaunchAndroidInAppReview();
  };
}

void UIManager::InstallDataHooks() {
  // Starts from a copy of the installed hooks and replaces only the currency display, so hooks set
  // by others survive the reinstall.
  PlayerDataHooks hooks = PlayerDataHooks::Current();
  hooks.currency = std::make_shared<BarHolds>();
  PlayerDataHooks::Install(std::move(hooks));
  InstallGameFlowHooks();
  InstallNotificationHooks();
}

// ------------------------------------------------------------------ loading indicator

void UIManager::ShowLoading() {
  // The flag makes repeated shows harmless: only a change from hidden to shown starts a fade.
  // HideLoading mirrors this.
  if (IsModalLoading) return;
  IsModalLoading = true;
  if (UIModalLoading* m = modalLoading.Get()) m->FadeIn(nullptr);
}

void UIManager::HideLoading() {
  if (!IsModalLoading) return;
  IsModalLoading = false;
  if (UIModalLoading* m = modalLoading.Get()) m->FadeOut(nullptr);
}

// ------------------------------------------------------------------ currency bar

engine::Canvas* UIManager::CurrencyCanvas() const { return barCanvas_.Get(); }

void UIManager::SetCoinCurrencyMenuLayer(bool isPopupOverLayer) {
  SceneControlManager* flow = SceneControlManager::Existing();
  if (flow && flow->OldSceneType == SceneType::MapTool) return;
  engine::Camera* cam = CoinCurrencyCamera.Get();
  // The camera's parent is the root of the whole bar layer, canvas included, so this brings the
  // bar back if the layer was switched off.
  if (cam && cam->gameObject()->parent()) cam->gameObject()->parent()->SetActive(true);
  isActiveCoinCurrencyMenuLayer = true;
  // Camera depth and canvas order must change together: the order decides what is drawn on top,
  // while IsCoinCurrencyMenuLayerOverPopup reads the depth.
  if (cam) cam->SetDepth(isPopupOverLayer ? kBarDepthOverPopups : kBarDepthUnderPopups);
  if (engine::Canvas* canvas = barCanvas_.Get())
    canvas->SetSortingOrder(isPopupOverLayer ? kBarOrderOverPopups : kBarOrderUnderPopups);
  if (engine::GameObject* season = ObjSeasonEventCoin.Get()) {
    // ObjSeasonEventCoin is the counter's icon, so its parent, the whole counter, is switched.
    // NotChecked counts as no season, which keeps the counter hidden until the season is known.
    const SeasonEventType running = SeasonEventData::CurrentSeasonEvent();
    if (season->parent())
      season->parent()->SetActive(running != SeasonEventType::None && running != SeasonEventType::NotChecked);
  }
  engine::GameObject* panel = ObjCoinCurrencyPanel.Get();
  if (!panel) return;
  panel->SetActive(true);
  auto* rt = static_cast<engine::RectTransform*>(panel->transform());
  // A slide still running from an earlier show or hide would go on writing the same y and fight
  // the new one.
  barTween_.Kill();
  // Slides from wherever the panel is now, at most from 80 down to -50 after a full hide. Unscaled
  // time keeps it moving while the game's time scale is zero.
  barTween_ = engine::Tweens::AnchorPosY(rt, kBarShownY, 0.5f).SetEase(engine::Ease::OutQuad).SetUnscaled();
}

void UIManager::HideCoinCurrencyMenuLayer(bool tween) {
  // A second hide returns here, so it neither restarts the slide nor, with tween false, cuts short
  // one that is running.
  if (!isActiveCoinCurrencyMenuLayer) return;
  isActiveCoinCurrencyMenuLayer = false;
  engine::GameObject* panel = ObjCoinCurrencyPanel.Get();
  if (!panel) return;
  auto* rt = static_cast<engine::RectTransform*>(panel->transform());
  barTween_.Kill();
  if (!tween) {
    rt->SetAnchoredPositionY(kBarHiddenY);
    return;
  }
  barTween_ = engine::Tweens::AnchorPosY(rt, kBarHiddenY, 0.5f).SetEase(engine::Ease::InQuad).SetUnscaled();
}

bool UIManager::IsCoinCurrencyMenuLayerOverPopup() const {
  engine::Camera* cam = CoinCurrencyCamera.Get();
  // Exact float comparison works because the depth is set from this same constant.
  return cam && cam->depth() == kBarDepthOverPopups;
}

// ------------------------------------------------------------------ input

void UIManager::DisableEventSystem() {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) return;
  // Remembered so that EnableEventSystem releases the lock on this dispatcher even if another has
  // become current by then.
  currentEventSystem = es;
  es->Disable(ownToken_, gameObject());
}

void UIManager::EnableEventSystem() {
  if (engine::EventSystem* es = currentEventSystem.Get()) es->Enable(ownToken_);
}

// ------------------------------------------------------------------ shops

namespace {
constexpr double kStoreStartWaitSeconds = 15;

// Waits in three steps: start the store if it is idle, poll until it settles or time runs out,
// then run exactly one of the callbacks. `self` is a Ref and is looked up again after the wait,
// since the manager may be destroyed meanwhile.
engine::Task<> OpenWhenStoreStarts(engine::Ref<UIManager> self, std::function<void()> open,
                                   std::function<void()> failed) {
  // A store that has not started (or failed to) is started again; the opening runs once it is
  // up, and after 15 s without an answer the player hears the connection is lost instead of
  // seeing a shop without prices.
  if (UIManager* m = self.Get()) m->ShowLoading();
  // A start already under way is left alone and only waited for.
  if (IAPManager* iap = IAPManager::Instance(); iap && !iap->Initializing) {
    engine::Log::Info("[Shop] the store is not started; starting it before the coin shop opens");
    iap->Initialize();
  }
  // Real time, so the limit also runs out while the game is paused by its time scale.
  const double until = engine::Time::realtimeSinceStartup() + kStoreStartWaitSeconds;
  // The wait ends when the store manager is gone, its start has finished either way, or the
  // deadline has passed. Which of these happened is worked out below from the store's own flags.
  co_await engine::Until([until] {
    const IAPManager* iap = IAPManager::Existing();
    return !iap || !iap->Initializing || engine::Time::realtimeSinceStartup() >= until;
  });
  UIManager* m = self.Get();
  // With the manager gone neither callback runs; the waiting flag and the indicator belonged to
  // it.
  if (!m) co_return;
  m->HideLoading();
  const IAPManager* iap = IAPManager::Existing();
  // Finishing the start is not enough: the store must be initialized and not marked as failed. A
  // timeout normally ends up in the failure branch too.
  if (iap && iap->IsStoreInitialized && !iap->IsStoreInitFailed) {
    if (open) open();
    co_return;
  }
  engine::Log::Warning("[Shop] the store did not start; the coin shop stays closed");
  if (failed) failed();
  if (PopupManager* pm = PopupManager::Existing())
    if (Popup* p = pm->Create(PopupType::PopupConnectionLost).Get()) p->BaseOpen();
}
}  // namespace

void UIManager::OnPopupShopCoin(engine::Button* addButton) {
  PopupManager* pm = Popups();
  // Either variant of the coin shop already being open makes the press a no-op, before the click
  // sound.
  if (pm && (pm->CurrentPopupType == PopupType::PopupShopCoin || pm->CurrentPopupType == PopupType::PopupShopCoinB))
    return;
  SoundSFX::Play(SFXIndex::ButtonClick);
  // A status of 0 is handled as no connection. This comes before the button is disabled, so
  // nothing has to be undone on this path.
  if (IRVManager::CurrentNetStatus() == 0) {
    if (pm) {
      if (Popup* p = pm->Create(PopupType::PopupConnectionLost).Get()) p->BaseOpen();
    }
    return;
  }
  // Must come before buttonAddCoin is overwritten: the running wait still has to re-enable the
  // button it disabled.
  if (waitingForStore_) return;
  buttonAddCoin = addButton;
  if (addButton) {
    AppEventManager::m_TempBox.ShopAccessWay = "Currency btn";
    // Stays disabled through the wait and while the shop is open; OffPopupShopCoin turns it back
    // on when the shop closes or the store fails to start.
    addButton->SetInteractable(false);
  }
  engine::Ref<UIManager> self(this);
  OpenWhenStoreIsUp(
      [self] {
        if (UIManager* m = self.Get()) m->StarterPackCloseEventAfterShopCoinButtonPress();  // opens the coin shop
      },
      [self] {
        if (UIManager* m = self.Get()) m->OffPopupShopCoin();
      });
}

void UIManager::OpenWhenStoreIsUp(std::function<void()> open, std::function<void()> failed) {
  const IAPManager* iap = IAPManager::Instance();
  // With no store manager there is nothing to wait for, so the opening runs at once, as it does
  // for a store that is up.
  if (!iap || iap->IsStoreInitialized) {
    if (open) open();
    return;
  }
  if (waitingForStore_) {
    engine::Log::Info("[Shop] already waiting for the store; this opening is left to that wait");
    return;
  }
  waitingForStore_ = true;
  engine::Ref<UIManager> self(this);
  // Clears the flag before running the callback, so the callback may itself ask for another
  // opening without being dropped. Both outcomes go through here; otherwise one failed wait would
  // block the coin shop for good.
  auto done = [self](const std::function<void()>& next) {
    if (UIManager* m = self.Get()) m->waitingForStore_ = false;
    if (next) next();
  };
  StartTask(OpenWhenStoreStarts(
      self, [done, next = std::move(open)] { done(next); }, [done, next = std::move(failed)] { done(next); }));
}

void UIManager::OpenShopCoin() {
  AppEventManager::m_TempBox.coinCategory = CoinCategory::Null;
  AppEventManager::m_TempBox.adAccessedBy = AdAccessedBy::Coin_Store_Popup;
  PopupManager* pm = Popups();
  Popup* p = pm ? pm->Create(PopupType::PopupShopCoin).Get() : nullptr;
  if (!p) {
    // No coin shop yet: the add button must not stay dead.
    OffPopupShopCoin();
    return;
  }
  engine::Ref<UIManager> self(this);
  p->SetCloseEvent([self] {
     if (UIManager* m = self.Get()) m->OffPopupShopCoin();
   }).BaseOpen();
}

void UIManager::OffPopupShopCoin() {
  // The Ref is empty if the button was destroyed with its screen, or if the shop was opened
  // without one.
  if (engine::Button* b = buttonAddCoin.Get()) b->SetInteractable(true);
}

void UIManager::StarterPackCloseEventAfterShopCoinButtonPress() { OpenShopCoin(); }

void UIManager::OnPressHeartShop() {
  if (PopupManager* pm = Popups()) {
    if (Popup* p = pm->Create(PopupType::PopupShopHeart).Get()) p->BaseOpen();
  }
}

// ------------------------------------------------------------------ icons, heart, booster

std::optional<std::string> UIManager::GetServerRewardItemTypeSprite(ServerItemIndex itemIndex) const {
  if (itemIndex == ServerItemIndex::SeasonEventCoin) {
    // The running season's coin; none outside a season.
    const SeasonEventType season = SeasonEventData::CurrentSeasonEvent();
    if (season == SeasonEventType::None || season == SeasonEventType::NotChecked) return std::nullopt;
    return std::string("icon_season_coin");
  }
  const int i = static_cast<int>(itemIndex);
  // Checks the range before reading the entry: 0 and negative values fail the first test, values
  // beyond the table the second, and an index without an icon the third.
  if (i < 1 || i > static_cast<int>(SpriteRewardItemType.size()) || SpriteRewardItemType[i - 1].empty()) {
    engine::Log::Warning("[UI] no reward icon for item index " + std::to_string(i));
    return std::nullopt;
  }
  return SpriteRewardItemType[i - 1];
}

void UIManager::ShakeStartTopBarHeartIcon() {
  if (UpdateHeart* h = ObjTopBarHeart.Get()) h->ShakeStartIcon();
}

void UIManager::ShakeStopTopBarHeartIcon() {
  if (UpdateHeart* h = ObjTopBarHeart.Get()) h->ShakeStopIcon();
}

void UIManager::CancelBooster() {
  if (!eventCancelBooster.Empty()) eventCancelBooster.Invoke();
}

// ------------------------------------------------------------------ back key

void UIManager::Update() { HandleBackKey(); }

void UIManager::HandleBackKey() {
  if (!engine::Input::BackKeyUp()) return;
  PopupManager* pm = Popups();
  // While loading, the press is ignored but not marked as used.
  if (IsModalLoading) return;
  // A current popup takes the key (closing unless it disabled the key; the episode dialog keeps it).
  if (pm && pm->HandleBackKey()) {
    engine::Input::UseBackKey();
    return;
  }
  SceneControlManager* flow = SceneControlManager::Existing();
  // During a scene change the key does nothing, as the scene it would act on is being replaced.
  if (!flow || flow->IsLoadingScene) return;
  if (flow->CurrentSceneType == SceneType::Lobby) {
    engine::Input::UseBackKey();
    // An open build button or variant menu of the city closes first.
    if (BuildUpManager* city = BuildUpManager::Existing(); city && city->HandleBackKey()) return;
    if (!pm) return;
    engine::Ref<PopupCommon> quit =
        pm->OpenCommonPopup(PopupType::PopupCommonYesNo, LocalizingStringManager::Lang("POPUP_ANDROID_GAME_QUIT_TITLE"),
                            LocalizingStringManager::Lang("POPUP_ANDROID_GAME_QUIT_DESC"));
    if (PopupCommon* q = quit.Get()) {
      q->SetOKEvent([] {
        if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
      });
    }
    // Its Yes quits the game: the danger button.
    if (PopupCommonYesNo* yn = quit.As<PopupCommonYesNo>().Get()) {
      engine::Text* yes = yn->TextButtonYes.Get();
      engine::GameObject* b = yes ? yes->gameObject()->parent() : nullptr;
      if (b) ui::SetButtonKind({b->Get<engine::Button>(), b->Get<engine::Image>(), yes}, ui::ButtonKind::Danger);
    }
    return;
  }
  if (flow->CurrentSceneType == SceneType::Game) {
    GameMain* gm = GameMain::main.Get();
    // The options open only in a level that is in play, outside bonus time, and when the board can
    // wait. The key is marked as used only after these tests pass.
    if (!gm || gm->life.isBonusTime || gm->life.outOfGame || !gm->CanIWait()) return;
    engine::Input::UseBackKey();
    // Disarms a selected booster first, so it is not still armed when the player returns from the
    // options.
    CancelBooster();
    OpenLevelOptions();
  }
}

void UIManager::OnPressLevelOptions() {
  GameMain* gm = GameMain::main.Get();
  // The same tests as the back key's level branch; keep the two in step. The popup check below is
  // needed here because a button press does not pass through PopupManager::HandleBackKey first.
  if (!gm || gm->life.isBonusTime || gm->life.outOfGame || !gm->CanIWait()) return;
  SceneControlManager* flow = SceneControlManager::Existing();
  if (flow && flow->IsLoadingScene) return;
  PopupManager* pm = Popups();
  if (pm && pm->CurrentPopup) return;
  CancelBooster();
  OpenLevelOptions();
}

void UIManager::OpenLevelOptions() {
  PopupManager* pm = Popups();
  if (!pm) return;
  // The level's variant: Quit instead of Home, with the id and version lines filled.
  engine::Ref<Popup> created = pm->Create(PopupType::PopupSetting);
  // Only the real settings layout can be opened in its Game form. The fallbacks go from any popup
  // made from the template to the level's exit button.
  if (PopupSetting* settings = created.As<PopupSetting>().Get()) {
    settings->Open(UIOptionButton::OptionMenuType::Game);
    return;
  }
  if (Popup* other = created.Get()) {  // a template without the settings layout still opens
    other->BaseOpen();
    return;
  }
  // Until the settings popup exists, the level's back key is its quit button: it asks whether to
  // leave once a move was played, and leaving then costs a heart.
  if (GameMain* gm = GameMain::main.Get()) gm->OnPressButtonExit();
}

}  // namespace oak

#include "shell/ui_manager.h"

#include <algorithm>

#include "analytics/app_event_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_hooks.h"
#include "data/season_event_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/clock.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "level/game_main.h"
#include "shell/irv_manager.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_loading.h"
#include "shell/sound_sfx.h"
#include "shell/ui_modal_loading.h"
#include "shell/update_heart.h"

namespace oak {

namespace {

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
  void SetHoldOnUpdate(ServerItemIndex currency, bool hold) override {
    switch (currency) {
      case ServerItemIndex::Coin: UIManager::holdOnUpdateCoin = hold; break;
      case ServerItemIndex::SoftCoin: UIManager::holdOnUpdateSoftCoin = hold; break;
      case ServerItemIndex::SeasonEventCoin: UIManager::holdOnUpdateSeasonEventCoin = hold; break;
      default: break;
    }
  }
};

PopupManager* Popups() { return PopupManager::Existing(); }

}  // namespace

UIManager::UIManager() {
  appPauseLastTime = engine::Clock::Current().LocalNow();
  // Icons by ServerItemIndex - 1; values without an item of their own show the coin.
  SpriteRewardItemType = {
      "icon_coin",           "icon_coin",           "icon_coin",          "icon_coin",          "icon_coin",
      "icon_coin",           "icon_booster_hammer", "icon_booster_candy", "icon_coin",          "icon_coin",
      "icon_coin",           "icon_coin",           "icon_coin",          "icon_coin",          "icon_coin",
      "icon_booster_shuffle", "icon_booster_hbomb",  "icon_booster_vbomb", "icon_pre_rainbow",   "icon_pre_hbomb",
      "icon_pre_bomb",       "icon_soft_coin",      "icon_heart_infinite", "icon_heart",        "icon_heart_infinite",
      "icon_season_coin",    "icon_spin_ticket",
  };
}

void UIManager::Awake() {
  MonoSingleton<UIManager>::Awake();
  if (ownToken_ == 0) ownToken_ = engine::EventSystem::NewToken();
}

void UIManager::Start() {
  IsInit = true;
  InstallDataHooks();
  // The bar starts away; screens that want it call SetCoinCurrencyMenuLayer.
  if (engine::GameObject* panel = ObjCoinCurrencyPanel.Get()) panel->SetActive(false);
  HideCoinCurrencyMenuLayer(false);
  if (engine::GameObject* tag = ObjAdViewByCoinShopTag.Get()) tag->SetActive(false);
}

void UIManager::OnDestroy() {
  if (engine::EventSystem* es = currentEventSystem.Get()) es->Enable(ownToken_);
  if (engine::EventSystem* es = flyEventSystem_.Get()) {
    for (auto t : flyTokens_) es->Enable(t);
  }
  flyTokens_.clear();
}

void UIManager::InstallDataHooks() {
  PlayerDataHooks hooks = PlayerDataHooks::Current();
  hooks.currency = std::make_shared<BarHolds>();
  PlayerDataHooks::Install(std::move(hooks));
  InstallNotificationHooks();
}

// ------------------------------------------------------------------ loading indicator

void UIManager::ShowLoading() {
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
  engine::Canvas* canvas = barCanvas_.Get();
  if (canvas) canvas->gameObject()->SetActive(true);
  isActiveCoinCurrencyMenuLayer = true;
  coinCurrencyDepth = isPopupOverLayer ? kBarDepthOverPopups : kBarDepthUnderPopups;
  if (canvas) canvas->SetSortingOrder(static_cast<int>(coinCurrencyDepth) * kSortingPerDepth);
  if (engine::GameObject* season = ObjSeasonEventCoin.Get()) {
    const SeasonEventType running = SeasonEventData::CurrentSeasonEvent();
    if (season->parent()) season->parent()->SetActive(running != SeasonEventType::None && running != SeasonEventType::NotChecked);
  }
  engine::GameObject* panel = ObjCoinCurrencyPanel.Get();
  if (!panel) return;
  panel->SetActive(true);
  auto* rt = static_cast<engine::RectTransform*>(panel->transform());
  barTween_.Kill();
  barTween_ = engine::Tweens::AnchorPosY(rt, kBarShownY, 0.5f).SetEase(engine::Ease::OutQuad).SetUnscaled();
}

void UIManager::HideCoinCurrencyMenuLayer(bool tween) {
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

bool UIManager::IsCoinCurrencyMenuLayerOverPopup() const { return coinCurrencyDepth == kBarDepthOverPopups; }

// ------------------------------------------------------------------ input

void UIManager::DisableEventSystem() {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) return;
  currentEventSystem = es;
  es->Disable(ownToken_, gameObject());
}

void UIManager::EnableEventSystem() {
  if (engine::EventSystem* es = currentEventSystem.Get()) es->Enable(ownToken_);
}

// ------------------------------------------------------------------ shops

void UIManager::OnPopupShopCoin(engine::Button* addButton) {
  PopupManager* pm = Popups();
  if (pm && (pm->CurrentPopupType == PopupType::PopupShopCoin || pm->CurrentPopupType == PopupType::PopupShopCoinB))
    return;
  SoundSFX::Play(SFXIndex::ButtonClick);
  if (IRVManager::CurrentNetStatus() == 0) {
    if (pm) {
      if (Popup* p = pm->Create(PopupType::PopupConnectionLost)) p->BaseOpen();
    }
    return;
  }
  buttonAddCoin = addButton;
  if (addButton) addButton->SetInteractable(false);
  // The store stand-in is always ready, so the store wait is never needed here.
  OpenShopCoin();
}

void UIManager::OpenShopCoin() {
  PopupManager* pm = Popups();
  Popup* p = pm ? pm->Create(PopupType::PopupShopCoin) : nullptr;
  if (!p) {
    // No coin shop yet: the add button must not stay dead.
    OffPopupShopCoin();
    return;
  }
  engine::Ref<UIManager> self(this);
  p->SetCloseEvent([self] {
     if (UIManager* m = self.Get()) m->OffPopupShopCoin();
   })
      .BaseOpen();
}

void UIManager::OffPopupShopCoin() {
  if (engine::Button* b = buttonAddCoin.Get()) b->SetInteractable(true);
}

void UIManager::StarterPackCloseEventAfterShopCoinButtonPress() { OpenShopCoin(); }

void UIManager::OnPressHeartShop() {
  if (PopupManager* pm = Popups()) {
    if (Popup* p = pm->Create(PopupType::PopupShopHeart)) p->BaseOpen();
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
  if (i < 1 || i > static_cast<int>(SpriteRewardItemType.size())) {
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
  if (IsModalLoading) return;
  PopupManager* pm = Popups();
  if (pm && pm->CurrentPopupType == PopupType::PopupEpisodeDialog) return;
  if (pm && pm->CurrentPopupType != PopupType::PopupNone) {
    if (Popup* top = pm->CurrentPopup.Get()) {
      engine::Input::UseBackKey();
      if (!top->DisableBackKey) top->OnEventClose();
      return;
    }
  }
  SceneControlManager* flow = SceneControlManager::Existing();
  if (!flow || flow->IsLoadingScene) return;
  if (flow->CurrentSceneType == SceneType::Lobby) {
    engine::Input::UseBackKey();
    if (!pm) return;
    Popup* quit = pm->OpenCommonPopup(PopupType::PopupCommonYesNo,
                                      LocalizingStringManager::Lang("POPUP_ANDROID_GAME_QUIT_TITLE"),
                                      LocalizingStringManager::Lang("POPUP_ANDROID_GAME_QUIT_DESC"));
    if (quit) {
      quit->SetOKEvent([] {
        if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
      });
    }
    return;
  }
  if (flow->CurrentSceneType == SceneType::Game) {
    GameMain* gm = GameMain::main.Get();
    if (!gm || gm->isBonusTime || gm->outOfGame || !gm->CanIWait()) return;
    engine::Input::UseBackKey();
    CancelBooster();
    OpenLevelOptions();
  }
}

void UIManager::OpenLevelOptions() {
  PopupManager* pm = Popups();
  if (!pm) return;
  if (Popup* settings = pm->Create(PopupType::PopupSetting)) {
    settings->BaseOpen();
    return;
  }
  // Until the settings popup exists, the level's back key asks whether to leave the level.
  Popup* quit = pm->OpenCommonPopup(PopupType::PopupCommonYesNo, LocalizingStringManager::Lang("POPUP_GAME_QUIT_TITLE"),
                                    LocalizingStringManager::Lang("POPUP_GAME_QUIT_DESC"));
  if (!quit) return;
  quit->SetOKEvent([] {
    SceneLoading::GoToNextScene(SceneType::Lobby, SceneChangeEffect::Color, AdAccessedBy::Game_Exit);
  });
}

}  // namespace oak

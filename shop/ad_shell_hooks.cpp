/*
 * Supplies the ad facade's default hooks from the UI and popup managers. Each default looks its
 * manager up when it is called, so hooks made before the managers exist work once they do. Current
 * builds the one shared set at first use, and Reset assigns new defaults into that same object, so
 * a held reference stays valid while installed replacements are lost.
 */
#include "shop/ad_shell_hooks.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "shell/popup.h"
#include "shell/popup_manager.h"
#include "shell/ui_manager.h"

namespace oak {

namespace {

Popup* CurrentPopup() {
  PopupManager* pm = PopupManager::Existing();
  if (!pm || !pm->CurrentPopup.IsLive()) return nullptr;
  return pm->CurrentPopup.Get();
}

bool OpenAdLoadingPopup(std::function<void()> onReady, std::function<void()> onCancel) {
  PopupManager* pm = PopupManager::Instance();
  engine::Ref<Popup> p = pm ? pm->Create(PopupType::PopupAdLoading) : engine::Ref<Popup>();
  // Leaves before either callback is stored, so on false neither of them ever runs and the caller
  // has to answer its request itself.
  if (!p) return false;
  p->SetOKEvent(std::move(onReady)).SetCloseEvent(std::move(onCancel)).BaseOpen();
  return true;
}

AdShellHooks Defaults() {
  AdShellHooks h;
  h.showLoading = [] {
    if (UIManager* ui = UIManager::Existing()) ui->ShowLoading();
  };
  h.hideLoading = [] {
    if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
  };
  h.openAdLoadingPopup = &OpenAdLoadingPopup;
  h.currentPopupIsShopCoinB = [] {
    Popup* p = CurrentPopup();
    return p && p->popupType == PopupType::PopupShopCoinB;
  };
  h.currentPopupSellsInAppPurchase = [] {
    Popup* p = CurrentPopup();
    return p && std::any_of(p->iapAppEventDataList.begin(), p->iapAppEventDataList.end(), [](const auto& d) {
             return d.appEventPopupType == PopupTypeForIAPAppEvent::HasInAppPurchase;
           });
  };
  return h;
}

}  // namespace

AdShellHooks& AdShellHooks::Current() {
  static AdShellHooks hooks = [] {
    engine::Engine::AddResetHook([] { AdShellHooks::Reset(); });
    return Defaults();
  }();
  return hooks;
}

void AdShellHooks::Reset() { Current() = Defaults(); }

}  // namespace oak

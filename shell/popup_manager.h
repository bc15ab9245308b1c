#pragma once
// The only factory of popups and the keeper of the open ones.
//
// Create(type) makes the popup of a type from the template list (inactive), BaseOpen pushes it
// on the stack; only the top popup shows its main view, with the dimmed blocker directly behind
// it. Close() destroys the top popup and reopens the one below (its show sound and opening
// animation play again); closing the last one fades the blocker out and switches it off.
//
// The manager builds its own canvas on first use: an overlay canvas on the 720 x 1280 reference
// with sorting order kCanvasSortingOrder, so popups draw above every scene's canvases, and
// under it the popup group that holds the blocker and every popup object. Layers that must show
// above popups (the currency bar while a reward popup shows, the overlay effects) are overlay
// canvases of a higher order. PopupCamera (depth 10, drawing nothing) is kept for the Parts
// that place effects by it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/hook.h"
#include "engine/core/object.h"
#include "shell/mono_singleton.h"
#include "shell/popup.h"
#include "shell/popup_common.h"
#include "shell/popup_type.h"

namespace engine {
class Camera;
class Canvas;
class CanvasScaler;
class EventTrigger;
class Image;
}  // namespace engine

namespace oak {

// Two parallel lists, the type and the template name of each popup; the map is built from them,
// entry by entry in list order, when the component is created.
class PopupList : public engine::Component {
 public:
  std::vector<PopupType> listPopupType;
  std::vector<std::string> listPopupObject;
  std::map<PopupType, std::string> dicPopupList;

  // Builds dicPopupList. A duplicate type is logged and ends the building: the entries after it
  // are not entered.
  void Awake() override;
  // The template name of a type, "" when it has none.
  std::string GetPopup(PopupType type) const;
};

class PopupManager : public MonoSingleton<PopupManager> {
 public:
  static constexpr int kCanvasSortingOrder = 100;
  // The template of the popup list the manager instantiates.
  static constexpr const char* kPopupListTemplate = "PopupList";

  bool IsActive = false;
  std::string PrefabPopupList = kPopupListTemplate;
  engine::Ref<PopupList> m_PopupList;
  PopupType CurrentPopupType = PopupType::PopupNone;
  engine::Ref<Popup> CurrentPopup;
  engine::Ref<engine::Camera> PopupCamera;
  engine::Ref<engine::Canvas> popupCanvas;
  engine::Ref<engine::GameObject> ObjBackBlocking;
  engine::Ref<engine::EventTrigger> EventTriggerBackBlocking;
  engine::Ref<engine::GameObject> ParentPopupGroup;
  // The stack, bottom first.
  std::vector<engine::Ref<Popup>> listOpenedPopupObject;
  engine::Ref<engine::CanvasScaler> popupCanvasScaler;
  engine::Ref<engine::Image> imageBackBlocking;
  std::vector<engine::Ref<Popup>> listPriorityPopupAtLobby;
  static inline std::vector<std::string> appEventNeedPrevRoutePopupName;

  // The popup of a type (none for a type without a template). Asking for the current popup's type
  // gives the current popup; PopupStarterPack and PopupShopCoin give their B variants.
  engine::Ref<Popup> Create(PopupType type);
  template <class T>
  engine::Ref<T> Create(PopupType type) {
    return Create(type).As<T>();
  }
  // Closes the top popup (without its callbacks) and reopens the one below.
  void Close();
  // Closes `popup` and no other: Close() when it is the top one; a lower one is taken off the
  // stack and destroyed with the popups above it left as they are; nothing when it is not open.
  void ClosePopup(Popup* popup);
  // Closes every open popup; with UseCloseEvent each one's eventClose runs after its close.
  void CloseAllPopup(bool UseCloseEvent);
  void SetBlocking(Popup* popup, bool touchBlock, bool show);
  // The blocker's tap listener on or off.
  void EnableBackCloseEvent();
  void DisableBackCloseEvent();
  bool backCloseEventEnabled() const { return backCloseEnabled_; }
  // The blocker's tap: closes the current popup when it allows that.
  void OnPressBlocker();
  // Create, then PopupCommon::Open(title, message); none (the popup left created) when the
  // type's popup is not a PopupCommon.
  engine::Ref<PopupCommon> OpenCommonPopup(PopupType type, const std::string& title, const std::string& message);
  // The coin shop, once the store is up (see UIManager::OpenWhenStoreIsUp).
  void OpenPopupShopCoin();
  // The names of the popups below the top one that lead to it, joined by "/".
  bool TryGetPreviousRoute(std::string& route) const;
  static void AddPopupNameNeedPrevRoute(const std::vector<std::string>& names);
  // Pushes the popup (an open one moves to the top) and makes it current.
  void AddOpenedPopup(Popup* popup);
  // Keeps the most important of the lobby's automatic popups and destroys the rest.
  void ShowArrangedPopupAtLobby();

  // The device back key for popups: false when there is no current popup (the scene decides);
  // true when a popup is current, having called its OnEventClose unless it disabled the back key.
  bool HandleBackKey();

  // Hooks the manager leaves to other layers (scene flow, UI manager); none: the defaults.
  // The current scene is the game scene (default: the active scene is named "Game").
  static inline engine::Hook<bool()> isGameScene{"PopupManager::isGameScene"};
  // Called when the shop popup's close returns the currency bar's add-coin button.
  static inline engine::Hook<void()> onShopCoinClosed{"PopupManager::onShopCoinClosed"};

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void CreateShopCoin();
  void BuildCanvas();
  void FadeOutBlocker();
  void ResetCurrent();
  bool backCloseEnabled_ = true;
};

}  // namespace oak

/*
 * Builds popups from templates and keeps the open ones as a stack under its own canvas, with one
 * shared blocker that moves to sit behind the top popup. Create prepares a popup and hides the
 * current one's main view; the popup's BaseOpen then puts it on the stack, and Close destroys the
 * top one and reopens the next live one. CurrentPopup, CurrentPopupType and the stack have to
 * change together, since the back key, the blocker tap and the closing code read them. Popups are
 * held by Ref throughout, because one can be destroyed while it is still listed.
 */
#include "shell/popup_manager.h"

#include <algorithm>
#include <optional>

#include "analytics/app_event_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/pool/templates.h"
#include "engine/render/camera.h"
#include "engine/render/layer_mask.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_common.h"
#include "shell/ui_manager.h"

namespace oak {
namespace {

constexpr float kBlockerAlpha = 0.8f;
constexpr float kBlockerFadeIn = 0.2f;
constexpr float kBlockerFadeOut = 0.3f;
constexpr float kPopupCameraDepth = 10;

// With the anchors in the parent's opposite corners, a zero size delta makes the rect exactly as
// large as the parent, and it follows when the parent is resized.
void Stretch(engine::RectTransform* rt) {
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}

// These statics outlive any one manager, so an engine reset has to empty them. isGameScene may be
// left null here because the next Awake fills in the default again.
void ResetStatics() {
  PopupManager::appEventNeedPrevRoutePopupName.clear();
  PopupManager::isGameScene = nullptr;
  PopupManager::onShopCoinClosed = nullptr;
}

// Gives false when there is no engine or no active scene.
bool DefaultIsGameScene() {
  engine::Engine* e = engine::Engine::Current();
  engine::Scene* s = e ? e->scenes().activeScene() : nullptr;
  return s && s->name() == "Game";
}

}  // namespace

// ---- PopupList ----

void PopupList::Awake() {
  dicPopupList.clear();
  size_t n = std::min(listPopupType.size(), listPopupObject.size());
  if (listPopupType.size() != listPopupObject.size())
    engine::Log::Warning("[Popup] the popup list's two lists differ in length; the extra entries are left out");
  for (size_t i = 0; i < n; ++i) {
    // emplace keeps the first entry of a type. With the types A, B, A, C the map ends up holding
    // the first A and B; C is left out because building stops at the second A.
    if (!dicPopupList.emplace(listPopupType[i], listPopupObject[i]).second) {
      engine::Log::Error("[Popup] popup list: " + std::string(PopupTypeName(listPopupType[i])) +
                         " is listed twice; the entries from there on are left out");
      return;
    }
  }
}

std::string PopupList::GetPopup(PopupType type) const {
  auto it = dicPopupList.find(type);
  return it == dicPopupList.end() ? std::string() : it->second;
}

// ---- PopupManager: creation ----

void PopupManager::Awake() {
  // The flag is static because Awake runs for each new manager, while the reset hook needs adding
  // just once.
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::Engine::AddResetHook(ResetStatics);
  }
  // A hook that another layer installed before the manager existed is kept; the default fills an
  // empty one.
  if (!isGameScene) isGameScene = DefaultIsGameScene;
  BuildCanvas();
  if (!engine::Templates::Has(PrefabPopupList)) {
    engine::Log::Warning("[Popup] no template '" + PrefabPopupList + "': no popup can be made");
  } else if (engine::Ref<engine::GameObject> list =
                 engine::Templates::Instantiate(PrefabPopupList, gameObject(), true)) {
    m_PopupList = list->GetInChildren<PopupList>(true);
    if (!m_PopupList) engine::Log::Error("[Popup] the template '" + PrefabPopupList + "' has no popup list");
  }
  MonoSingleton<PopupManager>::Awake();
}

void PopupManager::Start() {
  if (ObjBackBlocking) imageBackBlocking = ObjBackBlocking->Get<engine::Image>();
}

void PopupManager::OnDestroy() {}

void PopupManager::BuildCanvas() {
  engine::GameObject* root = gameObject();
  engine::GameObject* camGo = engine::GameObject::Create("PopupCamera", root);
  auto* cam = camGo->Add<engine::Camera>();
  cam->SetDepth(kPopupCameraDepth);
  cam->SetClearFlags(engine::CameraClearFlags::Depth);
  cam->SetCullingMask(0);  // draws nothing itself: it anchors the popup layer for other layers
  cam->SetOrthographicSize(6.4f);
  PopupCamera = cam;

  engine::GameObject* canvasGo = engine::CreateUIObject("PopupCanvas", root);
  auto* canvas = canvasGo->Add<engine::Canvas>();
  canvas->SetSortingOrder(kCanvasSortingOrder);
  auto* scaler = canvasGo->Add<engine::CanvasScaler>();
  scaler->SetReferenceResolution({720, 1280});
  canvasGo->Add<engine::GraphicRaycaster>();
  popupCanvas = canvas;
  popupCanvasScaler = scaler;

  engine::GameObject* group = engine::CreateUIObject("PopupGroup", canvasGo);
  Stretch(static_cast<engine::RectTransform*>(group->transform()));
  ParentPopupGroup = group;

  // The blocker shares the group with the popups, so its sibling index alone decides which of them
  // it covers.
  engine::GameObject* blocker = engine::CreateUIObject("BackBlocking", group);
  Stretch(static_cast<engine::RectTransform*>(blocker->transform()));
  auto* img = blocker->Add<engine::Image>();
  // Starts fully transparent, so the first fade in SetBlocking rises from nothing.
  img->SetColor({0, 0, 0, 0});
  auto* trigger = blocker->Add<engine::EventTrigger>();
  engine::Ref<PopupManager> self(this);
  // The flag is read at the moment of the tap, so turning the back close on or off never has to
  // add or remove this listener.
  trigger->AddListener(engine::EventTriggerType::PointerClick, [self](engine::PointerEventData&) {
    if (PopupManager* pm = self.Get(); pm && pm->backCloseEnabled_) pm->OnPressBlocker();
  });
  ObjBackBlocking = blocker;
  EventTriggerBackBlocking = trigger;
  imageBackBlocking = img;
  // Off from the start rather than at the first frame: a popup made in the frame the manager
  // is made has already switched it on.
  blocker->SetActive(false);
}

engine::Ref<Popup> PopupManager::Create(PopupType type) {
  // Asking for the open type gives the open popup; compared before the B variants replace it.
  if (type == CurrentPopupType && CurrentPopup.IsLive()) return CurrentPopup;
  if (type == PopupType::PopupStarterPack) type = PopupType::PopupStarterPackB;
  if (type == PopupType::PopupShopCoin) type = PopupType::PopupShopCoinB;

  std::string templateName = m_PopupList ? m_PopupList->GetPopup(type) : std::string();
  // An empty name covers both a missing popup list and a type the list does not hold. Returning
  // here leaves the open popup untouched.
  if (templateName.empty()) {
    engine::Log::Warning("[Popup] no template for " + std::string(PopupTypeName(type)));
    return {};
  }

  // The current popup may still be in the middle of an OK or close animation; its pending events
  // are run now, before another popup takes its place. The first call can destroy the popup, so it
  // is looked up again through the Ref before the second.
  if (Popup* cur = CurrentPopup.Get(); cur && (cur->doingOKEventAnimate || cur->doingCloseAnimate)) {
    engine::Ref<Popup> pending(cur);
    cur->CheckAnimateOKEvent();
    if (Popup* p = pending.Get()) p->CheckAnimateCloseEvent();
  }
  // Made straight under the group, inactive until BaseOpen, so the blocker can be placed
  // directly behind it.
  engine::Ref<engine::GameObject> go = engine::Templates::Instantiate(templateName, ParentPopupGroup.Get(), false);
  if (!go) return {};
  go->SetActive(false);
  Popup* popup = go->Get<Popup>();
  if (!popup) {
    engine::Log::Warning("[Popup] the template '" + templateName + "' has no popup component");
    engine::GameObject::Destroy(go.Get());
    return {};
  }
  // Hidden only once the new popup exists: a failed Create leaves the open one showing.
  if (Popup* cur = CurrentPopup.Get(); cur && cur->MainView) cur->MainView->SetActive(false);
  if (popupCanvasScaler) {
    popupCanvasScaler->SetEnabled(false);
    popupCanvasScaler->SetEnabled(true);
  }
  // Both flags start as true for a new popup. A caller that wants something else calls SetBlocking
  // again after Create.
  SetBlocking(popup, true, true);
  popup->transform()->SetLocalPosition({0, 0, 0});
  // This is the type after the B replacement, and AddOpenedPopup copies it to CurrentPopupType. A
  // request for PopupShopCoin is therefore recorded as PopupShopCoinB.
  popup->popupType = type;
  if (popup->ImportantPriorityAtLobby) listPriorityPopupAtLobby.emplace_back(popup);
  return engine::Ref<Popup>(popup);
}

void PopupManager::AddOpenedPopup(Popup* popup) {
  CurrentPopup = popup;
  CurrentPopupType = popup ? popup->popupType : PopupType::PopupNone;
  // A popup opened again (its Open called twice) moves to the top instead of standing on the
  // stack twice, where its own close would reopen it.
  engine::Ref<Popup> ref(popup);
  std::erase(listOpenedPopupObject, ref);
  listOpenedPopupObject.push_back(ref);
}

// ---- closing ----

void PopupManager::Close() {
  if (Popup* cur = CurrentPopup.Get(); cur && !cur->IsPendingDestroy()) {
    // Sent to the bottom of the group. If a popup remains, SetBlocking below moves it up again; if
    // none does, it fades out from there.
    if (ObjBackBlocking) ObjBackBlocking->SetSiblingIndex(0);
    cur->SoundPlayHide();
    engine::Log::Info("[Popup] close " + cur->PopupName() + " (frame " + std::to_string(engine::Time::frameCount()) +
                      ")");
    engine::GameObject::Destroy(cur->gameObject());
  }
  if (!listOpenedPopupObject.empty()) {
    // A copy of the Ref, so the comparison also finds the entry of a popup that is already
    // destroyed.
    engine::Ref<Popup> cur = CurrentPopup;
    std::erase_if(listOpenedPopupObject, [&](const engine::Ref<Popup>& p) { return p == cur; });
  }
  // The next live popup down the stack opens again; entries destroyed meanwhile are dropped.
  while (!listOpenedPopupObject.empty()) {
    engine::Ref<Popup> top = listOpenedPopupObject.back();
    Popup* p = top.Get();
    // Uses the flags stored on this popup, so it gets back its own blocker settings and not those
    // of the popup just closed.
    if (p && !p->IsPendingDestroy()) SetBlocking(p, p->enabledTouchBlock, p->enabledBackBlocking);
    // Taken off before BaseOpen, which pushes it again. With A and B open, closing B empties the
    // stack for a moment, and reopening A leaves just A on it.
    listOpenedPopupObject.pop_back();
    if (p && !p->IsPendingDestroy()) {
      if (popupCanvasScaler) {
        popupCanvasScaler->SetEnabled(false);
        popupCanvasScaler->SetEnabled(true);
      }
      p->BaseOpen();
      return;
    }
  }
  IsActive = false;
  FadeOutBlocker();
  ResetCurrent();
}

void PopupManager::ClosePopup(Popup* popup) {
  if (!popup) return;
  engine::Ref<Popup> ref(popup);
  if (ref == CurrentPopup) {
    Close();
    return;
  }
  auto it = std::find(listOpenedPopupObject.begin(), listOpenedPopupObject.end(), ref);
  if (it == listOpenedPopupObject.end()) return;
  // The current popup and the blocker belong to the top of the stack, so neither is changed when a
  // lower popup goes.
  listOpenedPopupObject.erase(it);
  popup->SoundPlayHide();
  engine::GameObject::Destroy(popup->gameObject());
}

void PopupManager::FadeOutBlocker() {
  engine::Image* img = imageBackBlocking.Get();
  if (!img) {
    if (ObjBackBlocking) ObjBackBlocking->SetActive(false);
    return;
  }
  // A fade-in that is still running would pull the alpha against this fade.
  engine::Tweens::Kill(img);
  // Nothing is left to block: the fading shade lets the taps through to the screen under it.
  img->SetRaycastTarget(false);
  engine::Ref<engine::GameObject> blocker = ObjBackBlocking;
  // The callback holds a Ref because the blocker may be destroyed before the fade ends. A popup
  // opened during the fade keeps its shade: SetBlocking kills this tween before it switches the
  // blocker on.
  engine::Tweens::Fade(img, 0, kBlockerFadeOut).SetEase(engine::Ease::Linear).SetUnscaled().OnComplete([blocker] {
    if (blocker) blocker->SetActive(false);
  });
}

// HandleBackKey returns false from here on, which hands the key back to the scene.
void PopupManager::ResetCurrent() {
  CurrentPopupType = PopupType::PopupNone;
  CurrentPopup.Reset();
}

void PopupManager::CloseAllPopup(bool UseCloseEvent) {
  for (int i = static_cast<int>(listOpenedPopupObject.size()) - 1; i >= 0; --i) {
    // One Close can shorten the stack by more than one, since it also drops dead entries. With A,
    // a dead entry and C, closing C at index 2 leaves only A; index 1 is skipped and index 0
    // closes A.
    if (i >= static_cast<int>(listOpenedPopupObject.size())) continue;
    // Taken before Close removes the entry from the list, so that its eventClose can still be
    // reached afterwards.
    engine::Ref<Popup> p = listOpenedPopupObject[static_cast<size_t>(i)];
    engine::SafeCall("PopupManager.CloseAllPopup", [&] {
      Close();
      if (UseCloseEvent) {
        if (Popup* pp = p.Get(); pp && pp->eventClose) pp->eventClose();
      }
    });
  }
  // Done even when the loop had nothing to close, so the manager always ends in the state of no
  // open popup.
  listOpenedPopupObject.clear();
  IsActive = false;
  FadeOutBlocker();
  ResetCurrent();
}

// ---- blocker ----

void PopupManager::SetBlocking(Popup* popup, bool touchBlock, bool show) {
  if (!popup || !popup->gameObject()) return;
  // Stored on the popup because Close and ShowArrangedPopupAtLobby apply the same settings when it
  // becomes the top one again. The tap flag itself belongs to the manager, so the latest call
  // decides it.
  popup->enabledTouchBlock = touchBlock;
  popup->enabledBackBlocking = show;
  if (touchBlock)
    EnableBackCloseEvent();
  else
    DisableBackCloseEvent();
  engine::GameObject* blocker = ObjBackBlocking.Get();
  if (!blocker) return;
  engine::GameObject* pgo = popup->gameObject();
  // Sibling indices can be compared only under the same parent.
  if (pgo->parent() == blocker->parent()) {
    // Moving the blocker shifts its siblings, hence the two cases. Blocker at 0 and popup at 3:
    // taking the blocker out drops the popup to 2, and inserting at 2 puts it back at 3. Blocker
    // at 4 and popup at 2: inserting at 2 pushes the popup to 3.
    int pi = pgo->GetSiblingIndex();
    int bi = blocker->GetSiblingIndex();
    // Directly behind the popup, from either side.
    blocker->SetSiblingIndex(bi < pi ? pi - 1 : pi);
  }
  engine::Image* img = imageBackBlocking.Get();
  if (img) engine::Tweens::Kill(img);
  if (show) {
    blocker->SetActive(true);
    // FadeOutBlocker turned this off, so a reused blocker would otherwise let taps through.
    if (img) img->SetRaycastTarget(true);
    if (img) engine::Tweens::Fade(img, kBlockerAlpha, kBlockerFadeIn).SetEase(engine::Ease::Linear).SetUnscaled();
  } else {
    blocker->SetActive(false);
  }
}

void PopupManager::EnableBackCloseEvent() { backCloseEnabled_ = true; }
void PopupManager::DisableBackCloseEvent() { backCloseEnabled_ = false; }

// Goes through the popup's own OnEventClose rather than Close, which runs no callbacks.
void PopupManager::OnPressBlocker() {
  Popup* cur = CurrentPopup.Get();
  if (cur && !cur->IsPendingDestroy() && cur->UseClosingByBlocker) cur->OnEventClose();
}

// True means the key is used up, even if the popup stays open. The episode dialog swallows it
// without being told.
bool PopupManager::HandleBackKey() {
  Popup* cur = CurrentPopup.Get();
  if (CurrentPopupType == PopupType::PopupNone || !cur || cur->IsPendingDestroy()) return false;
  if (CurrentPopupType == PopupType::PopupEpisodeDialog) return true;
  if (!cur->DisableBackKey)
    cur->OnEventClose();
  else
    cur->OnBackKeyDisabled();
  return true;
}

// ---- helpers ----

engine::Ref<PopupCommon> PopupManager::OpenCommonPopup(PopupType type, const std::string& title,
                                                       const std::string& message) {
  engine::Ref<Popup> p = Create(type);
  engine::Ref<PopupCommon> common = p.As<PopupCommon>();
  if (!common) return {};
  common->Open(title, message, std::string());
  return common;
}

void PopupManager::OpenPopupShopCoin() {
  // Other ways into the shop keep the access way that was set before.
  if (AppEventManager::m_TempBox.adAccessedBy == AdAccessedBy::Coin_Store_Automatic_Popup)
    AppEventManager::m_TempBox.ShopAccessWay = "Lack of coins";
  // A store that is not up is started first (the shop never shows without its prices).
  if (UIManager* ui = UIManager::Existing()) {
    // The callback may run later, when this manager could be gone, so it captures a Ref and not
    // the bare pointer.
    engine::Ref<PopupManager> self(this);
    ui->OpenWhenStoreIsUp([self] {
      if (PopupManager* pm = self.Get()) pm->CreateShopCoin();
    });
    return;
  }
  CreateShopCoin();
}

void PopupManager::CreateShopCoin() {
  engine::Ref<Popup> p = Create(PopupType::PopupShopCoin);
  if (!p) return;
  // The hook is looked up when the shop closes, so one installed after this point is still called.
  p->eventClose = [] {
    if (onShopCoinClosed) onShopCoinClosed();
  };
  p->BaseOpen();
}

bool PopupManager::TryGetPreviousRoute(std::string& route) const {
  route.clear();
  if (listOpenedPopupObject.size() < 2) return false;
  std::vector<std::string> names;
  // Starts just below the top and goes on down while the name found is one that needs its own
  // previous route. With A, B, C open and B registered, B is taken, then A, and the route is
  // "A/B"; without B registered it is just "B".
  int i = static_cast<int>(listOpenedPopupObject.size()) - 2;
  for (; i >= 0; --i) {
    const Popup* p = listOpenedPopupObject[static_cast<size_t>(i)].Get();
    std::string name = p ? p->PopupName() : std::string();
    names.insert(names.begin(), name);
    bool more = std::find(appEventNeedPrevRoutePopupName.begin(), appEventNeedPrevRoutePopupName.end(), name) !=
                appEventNeedPrevRoutePopupName.end();
    if (!more) break;
  }
  for (size_t k = 0; k < names.size(); ++k) {
    if (k) route += "/";
    route += names[k];
  }
  return true;
}

// Duplicates do no harm, as the list is only searched for whether a name is present.
void PopupManager::AddPopupNameNeedPrevRoute(const std::vector<std::string>& names) {
  appEventNeedPrevRoutePopupName.insert(appEventNeedPrevRoutePopupName.end(), names.begin(), names.end());
}

void PopupManager::ShowArrangedPopupAtLobby() {
  auto dead = [](const engine::Ref<Popup>& p) { return !p.IsLive(); };
  // Has to come first: the sort and the loops below dereference each entry without a check.
  std::erase_if(listPriorityPopupAtLobby, dead);
  if (listPriorityPopupAtLobby.empty()) return;
  std::vector<engine::Ref<Popup>> sorted = listPriorityPopupAtLobby;
  // Lower numbers come first, and equal ones keep their order in the list.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a->PriorityAtLobby < b->PriorityAtLobby; });
  std::vector<engine::Ref<Popup>> shown;
  for (auto& p : sorted) {
    if (p->ImportantPriorityAtLobby) shown.push_back(p);
  }
  // Important popups are all kept, however many there are; others only fill up to two. One
  // important popup of priority 5 beside others of 1, 2 and 3 keeps 5 and 1, and destroys 2 and 3.
  if (shown.size() < 2) {
    for (auto& p : sorted) {
      if (shown.size() >= 2) break;
      if (!p->ImportantPriorityAtLobby) shown.push_back(p);
    }
  }
  for (auto& p : sorted) {
    if (std::find(shown.begin(), shown.end(), p) != shown.end()) continue;
    std::erase(listOpenedPopupObject, p);
    engine::GameObject::Destroy(p->gameObject());
  }
  // Leaves only live entries, so the top can be used below without a null check.
  std::erase_if(listOpenedPopupObject, dead);
  if (listOpenedPopupObject.empty()) {
    // Nothing left to show: the state of a closed last popup.
    IsActive = false;
    FadeOutBlocker();
    ResetCurrent();
  } else {
    Popup* top = listOpenedPopupObject.back().Get();
    CurrentPopup = top;
    CurrentPopupType = top->popupType;
    // Create hid this view when a later popup was made. It is switched on directly because the
    // popup is already on the stack.
    if (top->MainView) top->MainView->SetActive(true);
    SetBlocking(top, top->enabledTouchBlock, top->enabledBackBlocking);
  }
  listPriorityPopupAtLobby.clear();
}

}  // namespace oak

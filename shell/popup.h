#pragma once
// Base of every dialog. A popup sits on an object made from its template by PopupManager::Create
// (inactive until BaseOpen) and is destroyed by PopupManager::Close. Callers configure it with
// the chained setters and open it with BaseOpen:
//
//   if (auto p = PopupManager::Instance()->Create(PopupType::PopupCommonInfo))
//     p->SetOKEvent([] { ... }).SetCloseEvent([] { ... }).BaseOpen();
//
// Opening slides the popup up from y -720 and pops its listed objects in one after another;
// the OK and close actions slide it out and close it when the slide ends. A close action runs at
// most once: the doing...Animate flags are cleared by whichever comes first, the end of the
// slide or a Create that forces the pending close. Tweens are bound to the popup's own objects,
// so a popup destroyed mid-slide gets no completion.
//
// Callbacks run after the manager has closed the popup: the static OnCloseEvent first, then the
// popup's own callback. The popup is handed over as a Ref: it still reads in that frame (its
// object is destroyed at the end of the frame) and reads as none afterwards.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/platform/date_time.h"
#include "engine/tween/tween.h"
#include "shell/popup_type.h"

namespace oak {

class Popup;

// An object that pops in with its own delay and duration when the popup opens.
struct TweeningPopupObject {
  float delay = 0.25f;
  float duration = 0.26f;
  engine::Ref<engine::GameObject> obj;
};

struct PopupVector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct PopupLayout {
  engine::Ref<engine::GameObject> obj;
  PopupVector4 posAndScale;  // x, y: local position; z, w: size
  LayoutType type = LayoutType::None;
};

class Popup : public engine::Component {
 public:
  using Callback = std::function<void()>;
  // Handlers get the closed popup; read it at once, it reads as none after this frame.
  using CloseEvent = engine::Event<engine::Ref<Popup>>;

  struct PopupIAPAppEventData {
    PopupTypeForIAPAppEvent appEventPopupType = PopupTypeForIAPAppEvent::None;
    std::string imageNameHash;
    std::string productId;
  };

  Popup();
  ~Popup() override;

  // Fields (templates set them after adding the component).
  int PriorityAtLobby = 0;
  bool ImportantPriorityAtLobby = true;
  engine::Ref<engine::GameObject> MainView;
  std::vector<engine::Ref<engine::GameObject>> CloseTweeningButtons;
  std::vector<engine::Ref<engine::GameObject>> DefaultTweeningButtons;
  // The scale each tweened object had the first time it was tweened.
  std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Vector3>> dicTweeningBaseScale;
  bool DoBackBlur = true;
  bool UseClosingByBlocker = true;
  Callback eventClose;
  Callback eventNegative;
  Callback eventOK;
  std::vector<engine::Ref<engine::GameObject>> layoutObjects;
  std::vector<PopupLayout> layouts;
  std::vector<engine::Ref<engine::GameObject>> ListTweenObjects;
  float listTweenObjectsDelay = 0;
  PopupType popupType = PopupType::PopupNone;
  engine::DateTime PopupOpenDateTime;
  bool ShowOpenCloseTweenEffect = true;
  float tweeningMaxDelay = 0;
  std::vector<TweeningPopupObject> tweeningObjects;
  float tweenTimeToOpen = 0.5f;
  float tweenTimeToClose = 0.25f;
  bool DisableBackKey = false;
  bool enabledTouchBlock = true;
  bool enabledBackBlocking = true;
  bool enableOpenCloseSound = true;
  bool doingCloseAnimate = false;
  bool doingOKEventAnimate = false;
  std::string popupName;
  float openTime = 0;
  std::vector<PopupIAPAppEventData> iapAppEventDataList;

  // Run after any popup is closed by an OK, negative or close action.
  static CloseEvent& OnCloseEvent();
  // Run at every opening (analytics hears of it here).
  using OpenEvent = engine::Event<engine::Ref<Popup>>;
  static OpenEvent& OnOpenEvent();

  // Opens the popup: on the stack, active, main view on, opening animation and sounds.
  virtual void BaseOpen();
  virtual void SoundPlayShow();
  virtual void SoundPlayHide() {}
  // The three ways out; bound to the template's buttons.
  virtual void OnEventOK();
  virtual void OnEventNegative();
  virtual void OnEventClose();
  // The back key while this popup is on top and has it disabled (the clear popup speeds up).
  virtual void OnBackKeyDisabled() {}

  Popup& SetOKEvent(Callback fn);
  Popup& SetCloseEvent(Callback fn);
  Popup& SetNegativeEvent(Callback fn);
  Popup& SetBlocking(bool touchBlock, bool show);
  Popup& SetDisableBackKey();

  // popupName when set, else the type's enumerator name.
  std::string PopupName() const;

  void SetLayout(LayoutType type, engine::GameObject* obj, PopupVector4 posAndScale);
  void ChangeLayout(LayoutType type);

  // The deferred part of the OK and close actions; each acts once per action.
  void CheckAnimateOKEvent();
  void CheckAnimateCloseEvent();

  // Test view of the running slide (inactive when none).
  engine::Tween slideTween() const { return slide_; }
  // An OK, negative or close action has closed the popup, or one is sliding it out.
  bool ActionPending() const;

 protected:
  // The opening animation (slide and scale-ins); BaseOpen runs it.
  void StartPopupTween();
  void TweenScaleObject(engine::GameObject* obj, float duration, float delay);

 private:
  enum class Pending { OK, Close };
  void StartCloseSlide(Pending which);
  // Closes through the manager and runs the static event and then `callback`.
  void FinishAction(const Callback& callback);

  engine::Tween slide_;
  float restY_ = 0;
  bool restKnown_ = false;
  bool closed_ = false;
};

}  // namespace oak

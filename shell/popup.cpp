/*
 * Carries a dialog from opening to closing. BaseOpen hands the popup to the manager, switches its
 * objects on and starts the slide and the staggered scale-ins. A button then reaches one of the
 * OnEvent methods, which either goes straight to FinishAction or starts a closing slide whose
 * completion leads there. closed_ and the two doing flags are the state these steps share: while
 * one of them is set, a further action is ignored, and a reopened popup needs closed_ cleared
 * first.
 */
#include "shell/popup.h"

#include <algorithm>

#include "analytics/zorv_event_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/clock.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "shell/global_setting.h"
#include "shell/popup_manager.h"
#include "shell/sound_sfx.h"
#include "shell/ui_tween_list.h"

namespace oak {
namespace {

// Local y where the opening slide starts and the closing slide ends, so the popup leaves the way
// it came.
constexpr float kSlideFromY = -720;
constexpr float kButtonScaleTime = 0.3f;
constexpr float kSlideDelay = 0.2f;  // scale-ins wait for the slide to get going

// isGameScene is a hook that may be unset; the popup then counts as outside the game, and the
// frame rate is not lowered after a slide.
bool InGameScene() { return PopupManager::isGameScene ? PopupManager::isGameScene() : false; }

// One instance of a sound at a time: the cap is the clip itself.
void PlaySingle(SFXIndex index) { SoundSFX::PlayCap(index, std::string(SoundSFX::ClipName(index))); }

// Sounds of the opening wait on the popup itself, so a popup closed early stays silent.
void PlayCapAfter(Popup* host, float delay, SFXIndex index) {
  if (delay <= 0) {
    PlaySingle(index);
    return;
  }
  // Unscaled like the scale-ins, so sound and picture keep the same clock when the game's time
  // scale changes.
  engine::Tweens::DelayedCall(host, delay, [index] { PlaySingle(index); }).SetUnscaled();
}

// The reference is tested first, as an empty one has no state to ask for. Entries that a layout
// has switched off thus get no scale-in.
bool PresentAndActive(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }

}  // namespace

// The first call also registers the reset hook, which drops the listeners; the flag keeps later
// calls from registering it again.
Popup::CloseEvent& Popup::OnCloseEvent() {
  static CloseEvent event;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::Engine::AddResetHook([] { event.Clear(); });
  }
  return event;
}

Popup::OpenEvent& Popup::OnOpenEvent() {
  static OpenEvent event;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::Engine::AddResetHook([] { event.Clear(); });
  }
  return event;
}

Popup::Popup() : PopupOpenDateTime(engine::Clock::Current().LocalNow()) {}
Popup::~Popup() = default;

void Popup::BaseOpen() {
  PopupManager* pm = PopupManager::Instance();
  if (!pm || !gameObject()) return;
  // A popup that was closed and is opened again would otherwise refuse its OK, close and negative
  // actions, since ActionPending would stay true.
  closed_ = false;
  // The purchase-analytics report at the close counts the seconds from here.
  openTime = static_cast<float>(engine::Time::realtimeSinceStartup());
  pm->IsActive = true;
  SoundPlayShow();
  pm->AddOpenedPopup(this);
  engine::Log::Info("[Popup] open " + PopupName() + " (" + std::to_string(pm->listOpenedPopupObject.size()) +
                    " open, frame " + std::to_string(engine::Time::frameCount()) + ")");
  gameObject()->SetActive(true);
  // Switched on before StartPopupTween, which passes over listed objects that are inactive.
  if (MainView) MainView->SetActive(true);
  StartPopupTween();
  if (auto* list = gameObject()->Get<UITweenList>()) list->PlayTweenListOpen();
  // Listeners run after the tweens are set up: the popup may already stand at its slide start and
  // its buttons at scale zero, so neither is a resting value here.
  OnOpenEvent().Invoke(engine::Ref<Popup>(this));
  ZorvEventManager::OnPopupOpenCheck();
}

void Popup::SoundPlayShow() {
  if (enableOpenCloseSound) SoundSFX::Play(SFXIndex::ZoomPopupShow);
}

void Popup::StartPopupTween() {
  // Replaces the time taken in the constructor, because a popup can be created earlier than it is
  // opened, or opened more than once.
  PopupOpenDateTime = engine::Clock::Current().LocalNow();
  engine::Transform* tr = transform();
  if (ShowOpenCloseTweenEffect && tr) {
    engine::Time::SetTargetFrameRate(GlobalSetting::FPS);
    // The resting place is taken once: a reopen while a slide still runs must not start from
    // wherever the popup is at that moment.
    if (!restKnown_) {
      restY_ = tr->localPosition().y;
      restKnown_ = true;
    }
    // A slide left from an earlier open or close would go on writing the same position as the new
    // one.
    slide_.Kill();
    engine::Vector3 p = tr->localPosition();
    p.y = kSlideFromY;
    tr->SetLocalPosition(p);
    // OutBack overshoots restY_ a little before settling on it. Unscaled time lets the slide run
    // while the game is paused through its time scale.
    slide_ = engine::Tweens::LocalMoveY(tr, restY_, tweenTimeToOpen)
                 .SetEase(engine::Ease::OutBack)
                 .SetUnscaled()
                 .OnComplete([] {
                   if (InGameScene()) engine::Time::SetTargetFrameRate(GlobalSetting::LOW_FPS);
                 });
  }

  // Worked out afresh at each opening from the entries that will really show. With delays 0.25 and
  // 0.4 the result is 0.4; if the second object is inactive it is 0.25, and what follows starts
  // sooner.
  tweeningMaxDelay = 0;
  for (const auto& t : tweeningObjects) {
    if (PresentAndActive(t.obj)) tweeningMaxDelay = std::max(tweeningMaxDelay, t.delay);
  }

  // Tested for presence only, unlike the lists below, so a button that is switched off is shrunk
  // and tweened too.
  for (const auto& o : DefaultTweeningButtons) {
    if (o) TweenScaleObject(o.Get(), kButtonScaleTime, 0);
  }
  if (!DefaultTweeningButtons.empty()) PlaySingle(SFXIndex::PopupOpenEffectLow);

  for (const auto& t : tweeningObjects) {
    if (PresentAndActive(t.obj)) TweenScaleObject(t.obj.Get(), t.duration, t.delay);
  }
  // The sound follows the delay of the first entry, whichever entry has the shortest one.
  if (!tweeningObjects.empty()) PlayCapAfter(this, tweeningObjects.front().delay, SFXIndex::PopupOpenEffectMid);

  // Close buttons come after the last of tweeningObjects has started: with a maximum delay of 0.4
  // they get 0.5, and their sound 0.6.
  for (const auto& o : CloseTweeningButtons) {
    if (PresentAndActive(o)) TweenScaleObject(o.Get(), kButtonScaleTime, tweeningMaxDelay + 0.1f);
  }
  if (!CloseTweeningButtons.empty()) PlayCapAfter(this, tweeningMaxDelay + 0.2f, SFXIndex::PopupOpenEffectHigh);

  // The list starts level with the close buttons unless listTweenObjectsDelay pushes it back. With
  // a maximum of 0.4 and no extra delay, three objects get 0.5, 0.6 and 0.7.
  float delay = tweeningMaxDelay + 0.1f + listTweenObjectsDelay;
  for (size_t i = 0; i < ListTweenObjects.size(); ++i) {
    const auto& o = ListTweenObjects[i];
    // Skipped without advancing the delay, so no gap is left: with the second of three switched
    // off, the first and third start 0.1 seconds apart.
    if (!PresentAndActive(o)) continue;
    TweenScaleObject(o.Get(), kButtonScaleTime, delay);
    bool last = i + 1 == ListTweenObjects.size();
    PlayCapAfter(this, delay, last ? SFXIndex::PopupOpenEffectLow : SFXIndex::PopupOpenEffectHigh);
    delay += 0.1f;
  }
}

// Shrinks the object to nothing and grows it back to its remembered scale. That scale is stored at
// the first call, because at a reopen the object may be at zero or halfway through a tween, and
// reading it then would make the object smaller for good. An object in two lists follows the later
// call, which kills the earlier tween.
void Popup::TweenScaleObject(engine::GameObject* obj, float duration, float delay) {
  if (!obj) return;
  engine::Transform* tr = obj->transform();
  engine::Ref<engine::GameObject> ref(obj);
  auto it = std::find_if(dicTweeningBaseScale.begin(), dicTweeningBaseScale.end(),
                         [&](const auto& e) { return e.first == ref; });
  if (it == dicTweeningBaseScale.end()) {
    dicTweeningBaseScale.emplace_back(ref, tr->localScale());
    // emplace_back can move the vector's storage, which makes the old iterator invalid, so it is
    // taken again.
    it = dicTweeningBaseScale.end() - 1;
  }
  engine::Vector3 base = it->second;
  engine::Tweens::Kill(tr);
  // Set now and not when the delay ends, so the object stays unseen while it waits its turn.
  tr->SetLocalScale({0, 0, 0});
  // With the slide effect on, a delay of 0.5 becomes 0.7; with it off there is no slide to wait
  // for and 0.5 stands.
  engine::Tweens::Scale(tr, base, duration)
      .SetEase(engine::Ease::OutBack)
      .SetDelay(delay + (ShowOpenCloseTweenEffect ? kSlideDelay : 0))
      .SetUnscaled();
}

// With the slide effect on this returns at once and eventOK runs when the slide ends; with it off
// the popup is closed and eventOK called before this returns.
void Popup::OnEventOK() {
  if (ActionPending()) return;
  if (ShowOpenCloseTweenEffect) {
    StartCloseSlide(Pending::OK);
    return;
  }
  FinishAction(eventOK);
}

void Popup::OnEventClose() {
  if (ActionPending()) return;
  // Played before the choice below, so the sound is heard with or without a slide.
  if (enableOpenCloseSound) SoundSFX::Play(SFXIndex::PopupHideAfterClick);
  if (ShowOpenCloseTweenEffect) {
    StartCloseSlide(Pending::Close);
    return;
  }
  FinishAction(eventClose);
}

// Closes within the call even when ShowOpenCloseTweenEffect is on, so it sets no doing flag.
void Popup::OnEventNegative() {
  if (ActionPending()) return;
  FinishAction(eventNegative);
}

bool Popup::ActionPending() const { return closed_ || doingOKEventAnimate || doingCloseAnimate; }

void Popup::StartCloseSlide(Pending which) {
  engine::Transform* tr = transform();
  // Checked before a doing flag is set: a flag with no slide to clear it would block the popup's
  // ways out.
  if (!tr) return;
  engine::Time::SetTargetFrameRate(GlobalSetting::FPS);
  (which == Pending::OK ? doingOKEventAnimate : doingCloseAnimate) = true;
  // The player may close while the opening slide still runs; the closing one then goes on from the
  // current height.
  slide_.Kill();
  engine::Ref<Popup> self(this);
  slide_ = engine::Tweens::LocalMoveY(tr, kSlideFromY, tweenTimeToClose)
               .SetEase(engine::Ease::OutQuint)
               .SetUnscaled()
               .OnComplete([self, which] {
                 // Done before the popup is looked up, so lowering the rate does not depend on the
                 // popup still being there.
                 if (InGameScene()) engine::Time::SetTargetFrameRate(GlobalSetting::LOW_FPS);
                 Popup* p = self.Get();
                 if (!p) return;
                 if (which == Pending::OK)
                   p->CheckAnimateOKEvent();
                 else
                   p->CheckAnimateCloseEvent();
               });
}

void Popup::CheckAnimateOKEvent() {
  // FinishAction clears the flag, so a call that comes after the popup has closed does nothing.
  if (!doingOKEventAnimate) return;
  FinishAction(eventOK);
}

void Popup::CheckAnimateCloseEvent() {
  if (!doingCloseAnimate) return;
  FinishAction(eventClose);
}

// The common end of the three actions. The state is settled before the manager, the listeners or
// the callback run, so if one of them triggers another action on this popup, ActionPending turns
// it away.
void Popup::FinishAction(const Callback& callback) {
  if (closed_) return;
  // One close per popup: whichever action finishes first clears every pending one.
  closed_ = true;
  doingOKEventAnimate = false;
  doingCloseAnimate = false;
  Callback fn = callback;  // the popup's fields go with it at the end of the frame
  engine::Ref<Popup> self(this);
  if (PopupManager* pm = PopupManager::Instance()) pm->ClosePopup(this);
  // fn is already copied, so a listener that replaces the popup's own events here does not change
  // what runs next.
  engine::SafeCall("Popup.OnCloseEvent", [&] { OnCloseEvent().Invoke(self); });
  if (fn) engine::SafeCall("Popup callback", fn);
}

// Each of these setters replaces the earlier handler and does not add to it; an empty function
// means nothing runs after the close.
Popup& Popup::SetOKEvent(Callback fn) {
  eventOK = std::move(fn);
  return *this;
}
Popup& Popup::SetCloseEvent(Callback fn) {
  eventClose = std::move(fn);
  return *this;
}
Popup& Popup::SetNegativeEvent(Callback fn) {
  eventNegative = std::move(fn);
  return *this;
}
Popup& Popup::SetBlocking(bool touchBlock, bool show) {
  // Blocking is handed to the manager; with no manager the chain simply goes on.
  if (PopupManager* pm = PopupManager::Instance()) pm->SetBlocking(this, touchBlock, show);
  return *this;
}
Popup& Popup::SetDisableBackKey() {
  DisableBackKey = true;
  return *this;
}

std::string Popup::PopupName() const {
  if (!popupName.empty()) return popupName;
  return std::string(PopupTypeName(popupType));
}

void Popup::SetLayout(LayoutType type, engine::GameObject* obj, PopupVector4 posAndScale) {
  layouts.push_back({engine::Ref<engine::GameObject>(obj), posAndScale, type});
}

// Two passes, so an object that is in layoutObjects and also belongs to the chosen layout ends up
// on. A type without entries leaves the layoutObjects hidden.
void Popup::ChangeLayout(LayoutType type) {
  for (auto& o : layoutObjects) {
    if (o) o->SetActive(false);
  }
  for (auto& l : layouts) {
    if (l.type != type || !l.obj) continue;
    l.obj->SetActive(true);
    const PopupVector4& v = l.posAndScale;
    // Four values near zero mean that the object keeps its present place and size. {0, 0, 200,
    // 100} passes the test and puts it at the origin with that size.
    if (v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w < 1e-10f) continue;
    l.obj->transform()->SetLocalPosition({v.x, v.y, 0});
    // Size exists only on a RectTransform; for another transform z and w are ignored.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(l.obj->transform())) rt->SetSizeDelta({v.z, v.w});
  }
}

std::string_view PopupTypeName(PopupType type) {
  // Indexed by the enumerator's value, so the order must be that of PopupType.
  static constexpr std::string_view kNames[] = {"PopupCommonYesNo",
                                                "PopupCommonInfo",
                                                "PopupGameStart",
                                                "PopupGameMessageStart",
                                                "PopupInAppPurchaseFailed",
                                                "PopupGameOver",
                                                "PopupGameOverAdView",
                                                "PopupGameQuit",
                                                "PopupShopCoin",
                                                "PopupInGameItemStore",
                                                "PopupConnectionLost",
                                                "PopupSetting",
                                                "PopupStarterPack",
                                                "PopupRewardItems",
                                                "PopupLiteTutorial",
                                                "PopupGameClear",
                                                "PopupEpisodeDialog",
                                                "PopupSelectEpisode",
                                                "PopupShopHeart",
                                                "PopupRating",
                                                "PopupPiggyBank",
                                                "PopupPiggyBankInfo",
                                                "PopupCrossPromotion",
                                                "PopupSpecialOffer",
                                                "PopupLikeFanPage",
                                                "PopupAdLoading",
                                                "PopupWinningStreakInfo",
                                                "PopupWinningStreakGameOver",
                                                "PopupHeartCharge2Hour",
                                                "PopupEventEpisodeCoinPack",
                                                "PopupEventEpisodeInfoEnter",
                                                "PopupEventEpisodeInfoExpired",
                                                "PopupSeasonEventOpenAlarm",
                                                "PopupSeasonEventInfo",
                                                "PopupSeasonEventShop",
                                                "PopupSeasonEventPackageSale",
                                                "PopupStarterPackB",
                                                "PopupShopCoinB",
                                                "PopupUserVIPWelcome",
                                                "PopupUserVIPDailyReward",
                                                "PopupBigSalePackage",
                                                "PopupFirstPayRewardInfo",
                                                "PopupFirstPayRewardCompleted",
                                                "PopupSeriesPack",
                                                "Popup1stHappyAnniversaryDailyBonus",
                                                "Popup1stHappyAnniversarySpin",
                                                "Popup1stHappyAnniversarySpinTutorial",
                                                "PopupHotNews",
                                                "PopupPurchaseBooster",
                                                "PopupDontGiveUp",
                                                "PopupUpdateMigration",
                                                "PopupDeleteAccount"};
  // Catches a missing or extra name, but not two names in the wrong order.
  static_assert(std::size(kNames) == static_cast<size_t>(PopupType::Max));
  int i = static_cast<int>(type);
  if (type == PopupType::PopupNone) return "PopupNone";
  // Max equals the table's length, so it is answered before the range check, which would give an
  // empty name.
  if (type == PopupType::Max) return "Max";
  if (i < 0 || i >= static_cast<int>(std::size(kNames))) return {};
  return kNames[i];
}

}  // namespace oak

// The popup stack: Create with its aliasing, opening and closing, the blocker, deferred and
// doubled close actions, callback order, routes, the lobby arrangement and the back key.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/recording_audio_backend.h"
#include "shell/sound_sfx.h"
#include "tests/shell/popup_fixture.h"

using oak::Popup;
using oak::PopupType;
using T = oak::PopupType;

namespace {

// Uses the fixture unchanged. Half a second is 30 frames here, so RunFrames(30) outlasts the
// blocker's 0.3 s fade and Settle() covers 1.5 s.
class PopupManagerTest : public oaktest::PopupTest {};

// Each case makes a popup over an optional open one and checks its type, whether the open one was
// handed back, and what Create has already done before BaseOpen.
TEST_F(PopupManagerTest, CreateAliasesTheBVariantsAndReturnsTheOpenPopupOfTheAskedType) {
  struct Case {
    PopupType asked;
    PopupType openBefore;  // PopupNone: nothing open
    PopupType madeType;
    bool sameAsOpen;
  };
  const Case cases[] = {
      {T::PopupShopCoin, T::PopupNone, T::PopupShopCoinB, false},
      {T::PopupStarterPack, T::PopupNone, T::PopupStarterPackB, false},
      {T::PopupCommonInfo, T::PopupNone, T::PopupCommonInfo, false},
      // The open type is compared before the replacement: ShopCoin over an open ShopCoinB is new.
      {T::PopupShopCoin, T::PopupShopCoin, T::PopupShopCoinB, false},
      {T::PopupShopCoinB, T::PopupShopCoin, T::PopupShopCoinB, true},
      {T::PopupStarterPackB, T::PopupStarterPack, T::PopupStarterPackB, true},
      {T::PopupCommonInfo, T::PopupCommonInfo, T::PopupCommonInfo, true},
      {T::PopupCommonYesNo, T::PopupCommonInfo, T::PopupCommonYesNo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(oak::PopupTypeName(c.asked)) + " over " + std::string(oak::PopupTypeName(c.openBefore)));
    engine::Ref<Popup> open;
    // Open() goes through Create as well, so the popup underneath is aliased too: a case with
    // PopupShopCoin open really has a PopupShopCoinB on the stack.
    if (c.openBefore != T::PopupNone) open = Open(c.openBefore);
    engine::Ref<Popup> p = pm()->Create(c.asked);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->popupType, c.madeType);
    // With nothing open, the empty reference differs from the new popup, so those cases expect
    // false.
    EXPECT_EQ(p == open, c.sameAsOpen);
    // Fails just for a new popup that is already active; one that was handed back is open and may
    // well be active.
    EXPECT_FALSE(p->gameObject()->activeSelf() && !c.sameAsOpen) << "made inactive until BaseOpen";
    if (!c.sameAsOpen) {
      EXPECT_EQ(p->gameObject()->parent(), pm()->ParentPopupGroup.Get());
      if (open) { EXPECT_FALSE(open->MainView->activeSelf()) << "the covered popup hides its main view"; }
    }
    pm()->CloseAllPopup(false);
    // A popup that was created but not opened is not on the stack, so CloseAllPopup does not reach
    // it and it has to be destroyed here. One that was handed back has already been closed.
    if (p && !(p == open)) engine::GameObject::Destroy(p->gameObject());
    RunFrames(30);
  }
  EXPECT_EQ(oak::PopupTypeName(T::PopupShopCoinB), "PopupShopCoinB");
  EXPECT_EQ(oak::PopupTypeName(T::PopupNone), "PopupNone");
}

// Covers both ways a Create can fail, with a popup open so that any change to the stack or to the
// shown view would be noticed.
TEST_F(PopupManagerTest, TypesWithoutAPopupTemplateMakeNothingAndChangeNothing) {
  engine::Ref<Popup> a = Open(T::PopupCommonInfo);
  Settle();
  EXPECT_FALSE(pm()->Create(T::PopupSelectEpisode)) << "no template";
  EXPECT_FALSE(pm()->Create(T::PopupSetting)) << "template without a popup";
  // The helper must pass the failed Create on as an empty reference instead of filling in a title
  // and message on nothing.
  EXPECT_FALSE(pm()->OpenCommonPopup(T::PopupSelectEpisode, "t", "m"));
  EXPECT_EQ(pm()->CurrentPopup, a);
  // A failed Create leaves the open popup showing.
  EXPECT_TRUE(a->MainView->activeSelf());
  EXPECT_EQ(Stack().size(), 1u);
}

TEST_F(PopupManagerTest, ClosingTheTopReopensTheOneBelowAndClosingTheLastFadesTheBlockerOut) {
  engine::Ref<Popup> a = Open(T::PopupCommonInfo);
  Settle();
  EXPECT_TRUE(pm()->IsActive);
  EXPECT_TRUE(BlockerOn());
  EXPECT_NEAR(BlockerAlpha(), 0.8f, 1e-3f);
  engine::Ref<Popup> b = Open(T::PopupCommonYesNo);
  Settle();
  ASSERT_EQ(Stack().size(), 2u);
  EXPECT_EQ(pm()->CurrentPopup, b);
  EXPECT_FALSE(a->MainView->activeSelf());
  // The blocker lies directly behind the top popup.
  EXPECT_EQ(pm()->ObjBackBlocking->GetSiblingIndex() + 1, b->gameObject()->GetSiblingIndex());
  // The two openings have already played this sound, so the reopening is measured as one more than
  // the count so far.
  int showsBefore = Plays(std::string(oak::SoundSFX::ClipName(oak::SFXIndex::ZoomPopupShow)));

  pm()->Close();
  // The closed popup's object goes at the end of the frame, so right after Close() it may still be
  // there but marked for destruction.
  EXPECT_TRUE(b.Get() == nullptr || b->IsPendingDestroy());
  EXPECT_EQ(pm()->CurrentPopup, a);
  EXPECT_EQ(pm()->CurrentPopupType, T::PopupCommonInfo);
  ASSERT_EQ(Stack().size(), 1u);
  EXPECT_TRUE(a->MainView->activeSelf());
  EXPECT_EQ(Plays(std::string(oak::SoundSFX::ClipName(oak::SFXIndex::ZoomPopupShow))), showsBefore + 1)
      << "the reopened popup plays its show sound again";
  EXPECT_TRUE(a->slideTween().IsActive()) << "and slides in again";
  // No frame has run since Close(), so the reopened popup still stands at the start of its slide,
  // 720 units below its resting place.
  EXPECT_NEAR(a->transform()->localPosition().y, -720, 1);
  Settle();
  EXPECT_NEAR(a->transform()->localPosition().y, 0, 1e-3f);
  EXPECT_NEAR(BlockerAlpha(), 0.8f, 1e-3f) << "the blocker stays behind the reopened popup";
  EXPECT_FALSE(b);

  pm()->Close();
  // The manager's state is reset at once and only the picture lags behind: code that asks for the
  // current popup must not wait for the fade.
  EXPECT_EQ(pm()->CurrentPopupType, T::PopupNone) << "at once";
  EXPECT_FALSE(pm()->CurrentPopup);
  EXPECT_TRUE(Stack().empty());
  EXPECT_FALSE(pm()->IsActive);
  EXPECT_TRUE(BlockerOn()) << "the blocker fades for 0.3 s first";
  // 12 frames are 0.2 s, inside the 0.3 s fade; the 8 more below make 20 frames, about 0.33 s,
  // which is past its end.
  RunFrames(12);
  EXPECT_TRUE(BlockerOn());
  EXPECT_LT(BlockerAlpha(), 0.8f);
  RunFrames(8);
  EXPECT_FALSE(BlockerOn());
  EXPECT_NEAR(BlockerAlpha(), 0, 1e-3f);
  // Close with an empty stack only fades the blocker again.
  pm()->Close();
  EXPECT_EQ(pm()->CurrentPopupType, T::PopupNone);
}

// Fault: opening a popup twice put it on the stack twice, and its close reopened it.
TEST_F(PopupManagerTest, APopupOpenedTwiceStandsOnTheStackOnce) {
  engine::Ref<Popup> a = Open(T::PopupCommonInfo);
  engine::Ref<Popup> b = Open(T::PopupCommonYesNo);
  // The stack goes from a, b to b, a: opening a popup that is already on it moves it to the top
  // instead of adding a second entry.
  a->BaseOpen();  // brought up again
  ASSERT_EQ(Stack().size(), 2u);
  EXPECT_EQ(pm()->CurrentPopup, a);
  // The first call brings b back to the top and the second finds it there already; both must leave
  // two entries.
  b->BaseOpen();
  b->BaseOpen();
  ASSERT_EQ(Stack().size(), 2u);
  pm()->Close();
  EXPECT_EQ(pm()->CurrentPopup, a);
  pm()->Close();
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(pm()->CurrentPopupType, T::PopupNone);
}

// OnEventOK starts the slide-out and holds back both the close and the callback until the slide
// ends; with the tween effect off, both happen inside the call.
TEST_F(PopupManagerTest, OkSlidesOutFirstAndRunsItsCallbackWhenTheSlideEnds) {
  engine::Ref<Popup> a = Open(T::PopupCommonInfo);
  Settle();
  int ok = 0;
  a->SetOKEvent([&] { ++ok; });
  a->OnEventOK();
  EXPECT_TRUE(a->doingOKEventAnimate);
  // 5 of the slide's 15 frames. With the 15 below, 20 frames have run, so the slide is surely
  // over.
  RunFrames(5);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(pm()->CurrentPopup, a) << "still current while it slides out";
  EXPECT_LT(a->transform()->localPosition().y, 0);
  RunFrames(15);  // 0.25 s slide
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(Stack().empty());
  EXPECT_FALSE(a.IsLive());

  // Without the effect the close and its callback are immediate.
  engine::Ref<Popup> b = pm()->Create(T::PopupCommonInfo);
  // Set between Create and BaseOpen, so that neither the opening nor the closing slides and the
  // counter can be checked without running a frame.
  b->ShowOpenCloseTweenEffect = false;
  int closed = 0;
  b->SetCloseEvent([&] { ++closed; }).BaseOpen();
  b->OnEventClose();
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(Stack().empty());
}

// Create must not stack a new popup on one that is on its way out, so it first completes the
// pending close together with its callback.
TEST_F(PopupManagerTest, CreateDuringASlideOutFinishesThatCloseFirst) {
  engine::Ref<Popup> a = Open(T::PopupCommonInfo);
  Settle();
  std::vector<std::string> log;
  a->SetOKEvent([&] { log.push_back("ok:stack=" + std::to_string(Stack().size())); });
  a->OnEventOK();
  // 3 frames are 0.05 s of the 0.25 s slide, so the OK is still pending when Create is called.
  RunFrames(3);
  engine::Ref<Popup> b = pm()->Create(T::PopupCommonYesNo);
  ASSERT_EQ(log.size(), 1u) << "the pending OK ran inside Create";
  EXPECT_EQ(log[0], "ok:stack=0") << "after the first popup was closed, before the new one opened";
  ASSERT_TRUE(b);
  b->BaseOpen();
  Settle();
  EXPECT_EQ(log.size(), 1u) << "the slide's own end does not run it again";
  EXPECT_EQ(Stack().size(), 1u);
  EXPECT_EQ(pm()->CurrentPopup, b);
}

// Fault: an OK and a close pending together (or a doubled OK) ran Close() twice, and the second
// one closed the popup underneath.
TEST_F(PopupManagerTest, APopupClosesOnceAndNeverTakesThePopupUnderneathWithIt) {
  struct Case {
    const char* what;
    bool forceWithCreate;  // else the slides run to their end
    bool secondIsClose;
  };
  const Case cases[] = {{"OK then close, slides end", false, true},
                        {"OK then close, forced by Create", true, true},
                        {"OK twice, slides end", false, false},
                        {"OK twice, forced by Create", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Ref<Popup> under = Open(T::PopupCommonInfo);
    Settle();
    engine::Ref<Popup> top = Open(T::PopupCommonYesNo);
    Settle();
    int ok = 0, closed = 0, anyClose = 0;
    // Counts closes of any popup, so an unwanted close of the one underneath would show up as 2
    // even if the stack looked right afterwards.
    auto token = Popup::OnCloseEvent().Add([&](engine::Ref<Popup>) { ++anyClose; });
    top->SetOKEvent([&] { ++ok; }).SetCloseEvent([&] { ++closed; });
    top->OnEventOK();
    // Two frames keep the first slide running, so the second action arrives while the first is
    // still pending.
    RunFrames(2);
    if (c.secondIsClose)
      top->OnEventClose();
    else
      top->OnEventOK();
    if (c.forceWithCreate) {
      // This popup exists just to force the pending close; it is not opened, so it stays off the
      // stack and is destroyed again straight away.
      engine::Ref<Popup> third = pm()->Create(T::PopupGameStart);
      ASSERT_TRUE(third);
      engine::GameObject::Destroy(third->gameObject());
    }
    Settle();
    // The first action wins: OK runs once, and a close asked for during the slide does not run its
    // own callback.
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(anyClose, 1);
    EXPECT_TRUE(under.IsLive()) << "the popup underneath stays open";
    EXPECT_EQ(pm()->CurrentPopup, under);
    EXPECT_EQ(Stack().size(), 1u);
    // The event is static and the handler refers to a counter local to this pass, so it has to be
    // removed before the pass ends.
    Popup::OnCloseEvent().Remove(token);
    pm()->CloseAllPopup(false);
    RunFrames(30);
  }
}

TEST_F(PopupManagerTest, CallbacksRunAfterTheCloseStaticEventFirstAndTheClosedPopupReadsAsNoneLater) {
  engine::Ref<Popup> below = Open(T::PopupCommonInfo);
  Settle();
  engine::Ref<Popup> p = pm()->Create(T::PopupCommonYesNo);
  // Without the slide the whole close runs inside OnEventNegative, so the order of the callbacks
  // can be compared without running a frame.
  p->ShowOpenCloseTweenEffect = false;
  // An explicit name takes the place of the type's name, which is why the handler below logs
  // QuitQuestion and not PopupCommonYesNo.
  p->popupName = "QuitQuestion";
  p->BaseOpen();
  std::vector<std::string> order;
  engine::Ref<Popup> handed;
  auto token = Popup::OnCloseEvent().Add([&](engine::Ref<Popup> closed) {
    handed = closed;
    // Readable in the frame it closed, already off the stack.
    order.push_back("static:" + (closed ? closed->PopupName() : std::string("none")) +
                    ":current=" + (pm()->CurrentPopup == below ? "below" : "other"));
  });
  p->SetNegativeEvent([&] { order.push_back("negative"); });
  p->OnEventNegative();
  EXPECT_EQ(order, (std::vector<std::string>{"static:QuitQuestion:current=below", "negative"}));
  // Get() still reaches the object until the frame ends, while IsLive() already denies it:
  // handlers may read the closed popup but must not treat it as open.
  EXPECT_TRUE(handed.Get() != nullptr);
  EXPECT_FALSE(handed.IsLive());
  p->OnEventNegative();  // a second action in the same frame does nothing
  EXPECT_EQ(order.size(), 2u);
  EXPECT_EQ(pm()->CurrentPopup, below) << "and does not close the one below";
  RunFrames(1);
  EXPECT_FALSE(handed) << "a handler that kept the popup reads it as none after the frame";
  Popup::OnCloseEvent().Remove(token);
}

TEST_F(PopupManagerTest, APopupDestroyedMidSlideGetsNoCompletionAndDropsOffTheStack) {
  engine::Ref<Popup> below = Open(T::PopupCommonInfo);
  Settle();
  engine::Ref<Popup> p = Open(T::PopupCommonYesNo);
  Settle();
  int ok = 0;
  p->SetOKEvent([&] { ++ok; });
  p->OnEventOK();
  RunFrames(3);
  // Destroying the object skips the normal close, so the running slide must end without calling
  // the OK handler, even after Settle() has outlasted it.
  engine::GameObject::Destroy(p->gameObject());
  Settle();
  EXPECT_EQ(ok, 0);
  // The opening of a popup destroyed at once: its scale-ins and delayed sounds die with it.
  engine::Ref<Popup> q = Open(T::PopupCommonYesNo);
  engine::GameObject::Destroy(q->gameObject());
  Settle();
  pm()->Close();  // the dead top is skipped; the live one below opens again
  EXPECT_EQ(pm()->CurrentPopup, below);
}

TEST_F(PopupManagerTest, TheBlockerTapClosesUnlessThePopupOrTheBlockingSaysNo) {
  engine::Ref<Popup> a = Open(T::PopupCommonInfo);
  Settle();
  int closed = 0;
  a->SetCloseEvent([&] { ++closed; });
  a->UseClosingByBlocker = false;
  // A point near the corner, away from the 400 by 300 main view, so the tap lands on the blocker.
  oaktest::Tap({20, 20});
  Settle();
  EXPECT_EQ(closed, 0);
  // Allowed again on the popup itself, so that in the next step only the blocking setting can stop
  // the tap.
  a->UseClosingByBlocker = true;
  a->SetBlocking(false, true);  // no tap close, blocker still shown
  EXPECT_FALSE(pm()->backCloseEventEnabled());
  oaktest::Tap({20, 20});
  Settle();
  EXPECT_EQ(closed, 0);
  a->SetBlocking(true, true);
  oaktest::Tap({20, 20});
  Settle();
  EXPECT_EQ(closed, 1);
}

TEST_F(PopupManagerTest, TheBackKeyClosesTheTopPopupUnlessItIsDisabled) {
  EXPECT_FALSE(pm()->HandleBackKey()) << "no popup: the scene decides";
  engine::Ref<Popup> a = Open(T::PopupCommonInfo);
  Settle();
  engine::Ref<Popup> b = Open(T::PopupCommonYesNo);
  Settle();
  b->SetDisableBackKey();
  // The key counts as handled although nothing closes. Returning false would hand it to the scene
  // while a popup is still in front.
  EXPECT_TRUE(pm()->HandleBackKey());
  Settle();
  EXPECT_EQ(pm()->CurrentPopup, b);
  b->DisableBackKey = false;
  EXPECT_TRUE(pm()->HandleBackKey());
  Settle();
  EXPECT_EQ(pm()->CurrentPopup, a) << "only the top one closes";
  EXPECT_TRUE(pm()->HandleBackKey());
  Settle();
  EXPECT_TRUE(Stack().empty());
  // The episode dialog ignores the key.
  engine::Ref<Popup> d = Open(T::PopupEpisodeDialog);
  Settle();
  EXPECT_TRUE(pm()->HandleBackKey());
  Settle();
  EXPECT_EQ(pm()->CurrentPopup, d);
}

TEST_F(PopupManagerTest, CloseAllClosesEveryPopupAndRunsCloseEventsOnlyWhenAsked) {
  // The pass without close events must leave the counter at 0, the other must reach 3, which shows
  // that covered popups get their event as well as the top one.
  for (bool useClose : {false, true}) {
    SCOPED_TRACE(useClose);
    int closes = 0;
    for (T t : {T::PopupCommonInfo, T::PopupCommonYesNo, T::PopupGameStart}) {
      engine::Ref<Popup> p = Open(t);
      p->SetCloseEvent([&] { ++closes; });
    }
    Settle();
    pm()->CloseAllPopup(useClose);
    // Checked before any frame runs: closing all of them empties the stack at once, without
    // waiting for slides.
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(pm()->CurrentPopupType, T::PopupNone);
    EXPECT_FALSE(pm()->IsActive);
    EXPECT_EQ(closes, useClose ? 3 : 0);
    RunFrames(30);
    EXPECT_FALSE(BlockerOn());
  }
}

TEST_F(PopupManagerTest, RoutesNameThePopupBelowTheTop) {
  // Starts with a value so that the failing call can be seen to clear the string and not just
  // leave it alone.
  std::string route = "x";
  Open(T::PopupCommonInfo);
  EXPECT_FALSE(pm()->TryGetPreviousRoute(route));
  EXPECT_EQ(route, "");
  engine::Ref<Popup> b = Open(T::PopupCommonYesNo);
  Open(T::PopupGameStart);
  EXPECT_TRUE(pm()->TryGetPreviousRoute(route));
  EXPECT_EQ(route, "PopupCommonYesNo");
  // Renames the middle popup, so the route must use the set name, and the list of names is matched
  // against it too. Routes read from the bottom up.
  b->popupName = "Shop";
  oak::PopupManager::AddPopupNameNeedPrevRoute({"Shop"});
  EXPECT_TRUE(pm()->TryGetPreviousRoute(route));
  EXPECT_EQ(route, "PopupCommonInfo/Shop") << "a listed name pulls in the one below it";
}

TEST_F(PopupManagerTest, TheLobbyArrangementKeepsTheImportantPopupsAndFillsToTwo) {
  // Three flagged candidates: all are kept.
  std::vector<engine::Ref<Popup>> made;
  for (T t : {T::PopupCommonInfo, T::PopupCommonYesNo, T::PopupGameStart}) made.push_back(Open(t));
  // The numbers deliberately disagree with the stacking order: the last one opened stays on top
  // although the second has the lowest number.
  made[0]->PriorityAtLobby = 3;
  made[1]->PriorityAtLobby = 1;
  made[2]->PriorityAtLobby = 2;
  pm()->ShowArrangedPopupAtLobby();
  EXPECT_EQ(Stack().size(), 3u);
  EXPECT_EQ(pm()->CurrentPopup, made[2]);
  EXPECT_TRUE(made[2]->MainView->activeSelf());
  EXPECT_TRUE(pm()->listPriorityPopupAtLobby.empty());

  // Candidates already closed: nothing is touched.
  pm()->CloseAllPopup(false);
  RunFrames(30);
  engine::Ref<Popup> keep = Open(T::PopupCommonInfo);
  // Leaves the popup opened next as the sole candidate. It is closed and gone by the time of the
  // arrangement, so the one kept here must stay untouched.
  pm()->listPriorityPopupAtLobby.clear();
  Open(T::PopupCommonYesNo);
  pm()->Close();
  RunFrames(1);
  pm()->ShowArrangedPopupAtLobby();
  EXPECT_EQ(Stack().size(), 1u);
  EXPECT_EQ(pm()->CurrentPopup, keep);

  // One flagged and three unflagged: the flagged one and the first unflagged by priority stay.
  pm()->CloseAllPopup(false);
  RunFrames(30);
  // Starts the candidates afresh, so that the four popups opened next are the ones being arranged.
  pm()->listPriorityPopupAtLobby.clear();
  std::vector<engine::Ref<Popup>> c;
  for (T t : {T::PopupCommonInfo, T::PopupCommonYesNo, T::PopupGameStart, T::PopupRewardItems}) c.push_back(Open(t));
  for (int i = 1; i < 4; ++i) c[static_cast<size_t>(i)]->ImportantPriorityAtLobby = false;
  // A lower number comes first: of 5, 4 and 6 the popup with 4 fills the second place. The flagged
  // one stays despite its 9, since flagged popups are kept whatever their number.
  c[1]->PriorityAtLobby = 5;
  c[2]->PriorityAtLobby = 4;
  c[3]->PriorityAtLobby = 6;
  c[0]->PriorityAtLobby = 9;
  pm()->ShowArrangedPopupAtLobby();
  // Trimmed popups are destroyed at the end of the frame; their references read as empty after
  // that.
  RunFrames(1);
  EXPECT_TRUE(c[0]);
  EXPECT_TRUE(c[2]);
  EXPECT_FALSE(c[1]);
  EXPECT_FALSE(c[3]);
  EXPECT_EQ(Stack().size(), 2u);
  EXPECT_EQ(pm()->CurrentPopup, c[2]) << "the top of what is left";

  // Everything trimmed away: the manager is left as after its last close.
  pm()->CloseAllPopup(false);
  RunFrames(30);
  pm()->listPriorityPopupAtLobby.clear();
  engine::Ref<Popup> lone = Open(T::PopupCommonInfo);
  engine::Ref<Popup> other = Open(T::PopupCommonYesNo);
  lone->ImportantPriorityAtLobby = false;
  other->ImportantPriorityAtLobby = false;
  // Takes the second popup out by hand from the candidates, the stack (index 1, as it was opened
  // second) and the scene, so one unflagged candidate is left.
  std::erase(pm()->listPriorityPopupAtLobby, other);
  pm()->listOpenedPopupObject.erase(pm()->listOpenedPopupObject.begin() + 1);
  engine::GameObject::Destroy(other->gameObject());
  pm()->ShowArrangedPopupAtLobby();
  EXPECT_EQ(Stack().size(), 1u) << "an unflagged one fills the shown set";
}

TEST_F(PopupManagerTest, OpeningPlaysItsSoundsAndScaleInsOnTheirTimes) {
  auto clip = [](oak::SFXIndex i) { return std::string(oak::SoundSFX::ClipName(i)); };
  auto* rec = engine::SoundManager::Instance()->recording();
  ASSERT_NE(rec, nullptr);
  for (auto i : {oak::SFXIndex::ZoomPopupShow, oak::SFXIndex::PopupOpenEffectLow, oak::SFXIndex::PopupOpenEffectMid,
                 oak::SFXIndex::PopupOpenEffectHigh, oak::SFXIndex::PopupHideAfterClick})
    rec->AddClip(clip(i), 0.05);
  // Finds the first frame at or after the given one in which the clip was played, or -1. Events of
  // earlier passes stay in the log, so the start frame keeps them out.
  auto firstFrame = [&](oak::SFXIndex i, int after) {
    for (auto& e : engine::SoundManager::Instance()->Events())
      if (e.kind == engine::SoundEventKind::Play && e.clip == clip(i) && e.frame >= after) return e.frame;
    return -1;
  };

  for (bool effect : {true, false}) {
    SCOPED_TRACE(effect);
    engine::Ref<Popup> p = pm()->Create(T::PopupCommonInfo);
    p->ShowOpenCloseTweenEffect = effect;
    engine::GameObject* mid = engine::CreateUIObject("Mid", p->MainView.Get());
    engine::GameObject* list1 = engine::CreateUIObject("L1", p->MainView.Get());
    engine::GameObject* list2 = engine::CreateUIObject("L2", p->MainView.Get());
    // The objects are added before BaseOpen, which shrinks them to zero and schedules their
    // scale-ins and sounds.
    p->tweeningObjects.push_back({0.5f, 0.26f, mid});
    p->ListTweenObjects = {list1, list2};
    int start = engine::Time::frameCount();
    p->BaseOpen();
    EXPECT_EQ(firstFrame(oak::SFXIndex::ZoomPopupShow, start), start);
    EXPECT_EQ(mid->transform()->localScale().x, 0);
    // Mid after its entry's delay (0.5 s = 30 frames), high after max delay + 0.2 s.
    RunFrames(60);
    int midAt = firstFrame(oak::SFXIndex::PopupOpenEffectMid, start) - start;
    // The close button's sound comes first: 0.5 s of maximum delay plus 0.1 s is 0.6 s, or 36
    // frames. The list's follows at 0.7 s, frame 42, and is not what is found here.
    int highAt = firstFrame(oak::SFXIndex::PopupOpenEffectHigh, start) - start;
    EXPECT_NEAR(midAt, 30, 1);
    EXPECT_NEAR(highAt, 36, 1) << "the close button's sound, then the list's";
    Settle();
    EXPECT_NEAR(mid->transform()->localScale().x, 1, 1e-4f);
    EXPECT_NEAR(list2->transform()->localScale().x, 1, 1e-4f);
    EXPECT_NEAR(p->tweeningMaxDelay, 0.5f, 1e-6f);
    pm()->CloseAllPopup(false);
    RunFrames(30);
  }
  // An empty middle list plays no middle sound; scale-ins start 0.2 s later with the slide.
  engine::SoundManager::Instance()->ClearEvents();
  for (bool effect : {true, false}) {
    engine::Ref<Popup> p = pm()->Create(T::PopupCommonInfo);
    p->ShowOpenCloseTweenEffect = effect;
    engine::GameObject* close = p->CloseTweeningButtons.front().Get();
    p->BaseOpen();
    // With no entries the maximum delay is 0, so the button starts at 0.1 s (6 frames) without the
    // slide and at 0.3 s (18 frames) with it; frame 7 falls between the two.
    RunFrames(7);  // 0.1 s + a frame: the close button starts at once without the slide
    float s = close->transform()->localScale().x;
    if (effect)
      EXPECT_EQ(s, 0) << "waits for max delay + 0.1 + 0.2";
    else
      EXPECT_GT(s, 0);
    pm()->CloseAllPopup(false);
    RunFrames(30);
  }
  EXPECT_EQ(firstFrame(oak::SFXIndex::PopupOpenEffectMid, 0), -1);
}

}  // namespace

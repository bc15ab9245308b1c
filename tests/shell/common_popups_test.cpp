// The common popups on their real templates: texts, the reward grid, the reward popup's start,
// the advert wait, account deletion, the floating alert and the fireworks overlay.
#include <gtest/gtest.h>

#include "data/player_data_manager.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_common.h"
#include "shell/popup_delete_account.h"
#include "shell/popup_hooks.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/popup_templates.h"
#include "shell/simple_alert.h"
#include "shell/ui_overlay_effect_manager.h"
#include "shell/ui_tween_list.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/input_helpers.h"

using oak::PopupType;
using oak::RewardItemData;
using oak::ServerItemIndex;
using I = oak::ServerItemIndex;

namespace {

// Each test makes a popup or effect through its manager, calls its methods or a button's click
// event, steps frames, and then reads the widgets' state directly. Popups come from templates
// registered in SetUp, on top of the engine fixture and an event system. Where a popup reaches
// outside itself, the test replaces a function in the shared hook object with a lambda that
// captures locals by reference, so hooks must be set before the popup opens. Frames count as 1/60
// s, so the frame numbers in the timing tests stand for exact moments, and changing one shifts
// every later check in that test.
class CommonPopupsTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::EventSystem::EnsureExists();
    oak::RegisterCommonPopupTemplates();
  }
  oak::PopupManager* pm() { return oak::PopupManager::Instance(); }
  engine::Ref<oak::PopupRewardItems> Reward() {
    return pm()->Create<oak::PopupRewardItems>(PopupType::PopupRewardItems);
  }
  // The counts run 1 to n, so a slot's count tells which array entry it holds: with Items(5), the
  // entry at index 3 carries count 4.
  static std::vector<RewardItemData> Items(int n) {
    std::vector<RewardItemData> v;
    for (int i = 0; i < n; ++i) v.push_back({I::BoosterHammer, i + 1});
    return v;
  }
  // Counts the slots from first up to first + count by their own active flag. A hidden row object
  // does not lower the result, so row visibility is checked separately through group1 and group2.
  static int Shown(const oak::PopupRewardItems& p, int first, int count) {
    int n = 0;
    for (int i = first; i < first + count; ++i) n += p.rewardItemViews[i]->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(CommonPopupsTest, CommonTextsKeepTheTemplateWhereEmptyAndYesNoTakesTheLocalisedButtons) {
  auto info = pm()->OpenCommonPopup(PopupType::PopupCommonInfo, "", "Hello");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->TextTitle->text(), "Notice") << "the template's title stays";
  EXPECT_EQ(info->TextMessage->text(), "Hello");
  EXPECT_EQ(info->TextButton->text(), "OK");
  RunFrames(60);
  auto yesNo = pm()->Create<oak::PopupCommonYesNo>(PopupType::PopupCommonYesNo);
  ASSERT_TRUE(yesNo);
  // Overwrites the template's label first, so that the "Yes" expected below can only come from
  // Open filling in the text for an empty argument.
  yesNo->TextButtonYes->SetText("?");
  yesNo->Open("Quit", "Really?", "", "");
  EXPECT_EQ(yesNo->TextTitle->text(), "Quit");
  EXPECT_EQ(yesNo->TextButtonYes->text(), "Yes");
  EXPECT_EQ(yesNo->TextButtonNo->text(), "No");
  yesNo->Open("Quit", "Really?", "Leave", "Stay");
  EXPECT_EQ(yesNo->TextButtonYes->text(), "Leave");
  EXPECT_EQ(yesNo->TextButtonNo->text(), "Stay");
  // The yes button is the OK action, the no button the close action.
  int ok = 0, closed = 0;
  yesNo->SetOKEvent([&] { ++ok; }).SetCloseEvent([&] { ++closed; });
  engine::GameObject* no = yesNo->MainView->Find("Panel/ButtonNo");
  ASSERT_TRUE(no);
  no->Get<engine::Button>()->onClick.Invoke();
  // Gives the popup time to finish closing before the close action is counted; the OK action must
  // not fire along with it.
  RunFrames(30);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ok, 0);
  // With the yes/no popup closed, the info popup opened before it is the current one again.
  EXPECT_EQ(pm()->CurrentPopup, engine::Ref<oak::Popup>(info.Get()));
  // A type whose popup is no PopupCommon: made, not opened, none returned.
  EXPECT_FALSE(pm()->OpenCommonPopup(PopupType::PopupRewardItems, "t", "m"));
}

TEST_F(CommonPopupsTest, RewardsSpreadOverTheTwoRows) {
  struct Case {
    int n, first, second;
  };
  // Up to four items stay in one row. Above that the first row takes the larger half, up to six: 5
  // gives 3 + 2 and 11 gives 6 + 5. Twelve slots are the limit, so of 15 items the last three are
  // not shown.
  const Case cases[] = {{1, 1, 0}, {4, 4, 0}, {5, 3, 2}, {8, 4, 4}, {11, 6, 5}, {12, 6, 6}, {15, 6, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    auto p = Reward();
    ASSERT_TRUE(p);
    p->Open(Items(c.n));
    EXPECT_EQ(Shown(*p, 0, 6), c.first);
    // The second row begins at slot 6 however few slots the first row uses, so with five items
    // slots 3 to 5 stay off and slots 6 and 7 are on.
    EXPECT_EQ(Shown(*p, 6, 6), c.second);
    EXPECT_TRUE(p->group1->activeSelf());
    EXPECT_EQ(p->group2->activeSelf(), c.second > 0);
    EXPECT_FALSE(p->ObjUserCSRewardPanel->activeSelf());
    // In array order: the second row goes on from where the first stopped.
    if (c.second > 0) { EXPECT_EQ(p->rewardCount[6], c.first + 1); }
    // Closes this round's popup and runs some frames before the next case creates its own.
    pm()->CloseAllPopup(false);
    RunFrames(20);
  }
}

TEST_F(CommonPopupsTest, OneItemAfterManyShowsOnlySlotZeroAndSupportRewardsKeepTheRest) {
  auto p = Reward();
  p->Open(Items(9));
  // The same popup is reused on purpose: nine slots are on from the call before, and opening with
  // a single item has to switch off the other eight and the second row.
  p->Open(I::Coin, 300);
  EXPECT_EQ(Shown(*p, 0, 12), 1);
  EXPECT_EQ(p->rewardItemViews[0]->rewardCount->text(), "x300");
  EXPECT_FALSE(p->group2->activeSelf());
  p->Open(Items(9));
  // Unlike the single-item Open, this writes slot 0 and turns on the message panel but leaves the
  // other slots alone, so nine are still on afterwards.
  p->OpenUserCSReward(I::UnlimitHeartHour, 2, "Sorry for the trouble!");
  EXPECT_TRUE(p->ObjUserCSRewardPanel->activeSelf());
  EXPECT_EQ(p->TextUserCSRewardMessage->text(), "Sorry for the trouble!");
  EXPECT_EQ(p->rewardItemViews[0]->rewardCount->text(), "2h");
  EXPECT_EQ(Shown(*p, 0, 12), 9) << "the other slots keep what they held";
}

TEST_F(CommonPopupsTest, AnItemWithoutAnIconShowsItsCountAndNoIcon) {
  auto p = Reward();
  // Four items fit the first row, so slots 0 to 3 match the list order. The two in the middle have
  // no icon, and the last one shows that an entry without an icon does not stop the entries after
  // it.
  p->Open({{I::UnlimitHeartMinute, 30}, {static_cast<ServerItemIndex>(99), 4}, {I::Max, 1}, {I::SoftCoin, 5}});
  ASSERT_EQ(Shown(*p, 0, 6), 4);
  EXPECT_EQ(p->rewardItemViews[0]->rewardCount->text(), "30m");
  EXPECT_EQ(p->rewardItemViews[0]->rewardIcon->sprite(), "icon_heart_unlimited");
  for (int slot : {1, 2}) {
    EXPECT_FALSE(p->rewardItemViews[slot]->rewardIcon->gameObject()->activeSelf());
    EXPECT_TRUE(p->rewardItemViews[slot]->gameObject()->activeSelf());
  }
  EXPECT_EQ(p->rewardItemViews[1]->rewardCount->text(), "x4");
  EXPECT_TRUE(p->rewardItemViews[3]->rewardIcon->gameObject()->activeSelf());
  RunFrames(60);  // drawn and started without a crash
  EXPECT_TRUE(p.IsLive());
}

TEST_F(CommonPopupsTest, TheRewardPopupStartsWithItsOwnSoundTheBarAndFlyEffectsForCoinsOnly) {
  // One shared list for all hooks, so the comparison below checks the order of calls across the
  // bar, the hold flag and both coin effects, not just that each happened.
  std::vector<std::string> calls;
  auto& h = oak::PopupUiHooks::Current();
  h.setCoinCurrencyMenuLayer = [&](bool over) { calls.push_back(over ? "bar:over" : "bar:hide"); };
  h.setHoldOnUpdateCoin = [&](bool hold) { calls.push_back(hold ? "hold:on" : "hold:off"); };
  h.showGetCoinEffect = [&](engine::Transform* from, int n) {
    // The suffix makes the comparison fail if the popup passes no source transform for the coins
    // to fly from.
    calls.push_back("coin:" + std::to_string(n) + (from ? "" : ":nowhere"));
  };
  h.showGetSoftCoinEffect = [&](engine::Transform* from, int n) { calls.push_back("soft:" + std::to_string(n)); };
  auto p = Reward();
  // The booster produces no call, while the two coin entries produce one each with their own
  // amounts instead of a sum.
  p->Open({{I::Coin, 100}, {I::BoosterShuffle, 1}, {I::SoftCoin, 7}, {I::Coin, 5}});
  EXPECT_TRUE(p->enableOpenCloseSound);
  EXPECT_TRUE(calls.empty()) << "the start step runs on the next frame";
  RunFrames(1);
  // The flag is on after Open and goes off in the start step.
  EXPECT_FALSE(p->enableOpenCloseSound);
  EXPECT_EQ(calls, (std::vector<std::string>{"bar:over", "coin:100", "soft:7", "coin:5"}));
  auto* fx = oak::UIOverlayEffectManager::Existing();
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->showObjCount, 1) << "the ribbon fireworks play";
  calls.clear();
  p->OnPressClaim();
  // Long enough for the claim to close the popup. By then the hold on coin updates is released
  // first and the bar hidden second, and the reference no longer finds a popup.
  RunFrames(30);
  EXPECT_EQ(calls, (std::vector<std::string>{"hold:off", "bar:hide"}));
  EXPECT_FALSE(p);
}

TEST_F(CommonPopupsTest, TheAdWaitClosesOnceWhenTheVideoIsReady) {
  bool ready = false;
  oak::PopupUiHooks::Current().isRewardedVideoReady = [&] { return ready; };
  auto p = pm()->Create(PopupType::PopupAdLoading);
  ASSERT_TRUE(p);
  int ok = 0;
  // The popup has no button press here; its OK action can come only from the video check, so it
  // must not fire while the hook answers false.
  p->SetOKEvent([&] { ++ok; }).BaseOpen();
  RunFrames(60);
  EXPECT_EQ(ok, 0);
  ready = true;
  RunFrames(60);  // asked every frame of the slide-out too
  EXPECT_EQ(ok, 1);
  EXPECT_FALSE(p);
}

TEST_F(CommonPopupsTest, AccountDeletionNeedsTheExactWordThenEmptiesTheStoresAndQuits) {
  bool quit = false;
  oak::PopupUiHooks::Current().quitApplication = [&] { quit = true; };
  // One key in each store, since the deletion has to empty both the plain and the obscured
  // preferences.
  engine::Prefs::SetInt("kept", 1);
  engine::ObscuredPrefs::SetInt("coins", 500);
  auto p = pm()->Create<oak::PopupDeleteAccount>(PopupType::PopupDeleteAccount);
  ASSERT_TRUE(p);
  p->BaseOpen();
  RunFrames(1);
  // Returns the index of the active step node, or -1 if none is active. Should several be active,
  // the highest index wins.
  auto shownStep = [&] {
    int s = -1;
    for (size_t i = 0; i < p->stepNodes.size(); ++i)
      if (p->stepNodes[i]->activeSelf()) s = static_cast<int>(i);
    return s;
  };
  EXPECT_EQ(shownStep(), 0);
  EXPECT_TRUE(p->step2YesDimBtn->activeSelf());
  EXPECT_FALSE(p->step2YesBtn->activeSelf());
  p->OnClickNextStep_1();
  EXPECT_EQ(shownStep(), 1);
  // Lower case does not arm it, and says why.
  p->inputField->SetText("delete");
  // The handler is called by hand after each SetText, and it is this call that compares the word
  // and switches between the dim and the live button.
  p->OnEndEditInputField();
  EXPECT_FALSE(p->isDeleteReady);
  EXPECT_TRUE(p->step2YesDimBtn->activeSelf());
  EXPECT_TRUE(engine::GameObject::FindFirstActive<oak::UIAlert>());
  // Pressing on without the word accepted must leave the second step showing, so the step method
  // checks readiness itself and does not rely on the button being hidden.
  p->OnClickNextStep_2();
  EXPECT_EQ(shownStep(), 1);
  p->inputField->SetText("DELETE");
  p->OnEndEditInputField();
  EXPECT_TRUE(p->isDeleteReady);
  EXPECT_TRUE(p->step2YesBtn->activeSelf());
  EXPECT_FALSE(p->step2YesDimBtn->activeSelf());
  p->OnClickNextStep_2();
  EXPECT_EQ(shownStep(), 2);
  // Reaching the third step has not quit anything yet; the deletion and the quit follow from the
  // next call.
  EXPECT_FALSE(quit);
  p->OnClickNextStep_3();
  EXPECT_TRUE(quit);
  EXPECT_TRUE(oak::PlayerDataManager::Instance()->IsAccountDeleted);
  EXPECT_FALSE(engine::Prefs::HasKey("kept"));
  EXPECT_FALSE(engine::ObscuredPrefs::HasKey("coins"));
}

TEST_F(CommonPopupsTest, AlertsRiseAndFadeIndependentlyAndGoAfterTheirTime) {
  auto p = pm()->OpenCommonPopup(PopupType::PopupCommonInfo, "", "x");
  ASSERT_TRUE(p);
  auto* alerts = oak::SimpleAlert::Instance();
  engine::Ref<oak::UIAlert> a = alerts->ShowAlert(p->transform(), "first", 20);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->gameObject()->parent(), pm()->popupCanvas->gameObject()) << "under the nearest canvas";
  EXPECT_EQ(a->txtDesc->text(), "first");
  // Puts half a second between the two alerts, so their alpha and height can be compared at
  // different ages.
  RunFrames(30);
  engine::Ref<oak::UIAlert> b = alerts->ShowAlert(p->transform(), "second", 20);
  RunFrames(30);  // a at 1.0 s, b at 0.5 s
  EXPECT_LT(a->cg->alpha(), 0.5f);
  EXPECT_NEAR(b->cg->alpha(), 1, 0.05f);
  // Both rise from the same parent, so the older alert has to be the higher one.
  EXPECT_GT(a->transform()->localPosition().y, b->transform()->localPosition().y);
  // The first alert is now 83 frames old, about 1.38 s, and gone; the second is 53 frames old,
  // about 0.88 s, and must survive it.
  RunFrames(23);  // a past 1.35 s
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  RunFrames(30);
  EXPECT_FALSE(b);
  EXPECT_FALSE(alerts->ShowAlert(nullptr, "nowhere", 20)) << "no canvas: nothing shown";
}

TEST_F(CommonPopupsTest, OverlappingFireworksKeepTheOverlayOnUntilTheLastEnds) {
  auto* fx = oak::UIOverlayEffectManager::Instance();
  fx->ShowEffectRibbonFireworks();
  EXPECT_TRUE(fx->posParent->activeSelf());
  RunFrames(60);
  fx->ShowEffectRibbonFireworks();
  // The second effect is only 2.33 s old here, so the count has dropped from two to one and the
  // overlay must stay on.
  RunFrames(60 * 2 + 20);  // 3.33 s after the first
  EXPECT_EQ(fx->showObjCount, 1);
  EXPECT_TRUE(fx->posParent->activeSelf());
  // The second effect is now 3.23 s old and has ended too, which takes the count to zero and
  // switches the overlay off.
  RunFrames(54);  // 4.23 s
  EXPECT_EQ(fx->showObjCount, 0);
  EXPECT_FALSE(fx->posParent->activeSelf());
  // An extra end call with nothing playing must leave the count at zero, or the next effect would
  // start from a negative count.
  fx->EndEffect();
  EXPECT_EQ(fx->showObjCount, 0) << "never below zero";
}

TEST_F(CommonPopupsTest, TweenListsSortByDelayStartOffAndPlayWhenThePopupOpens) {
  auto p = pm()->Create(PopupType::PopupCommonInfo);
  ASSERT_TRUE(p);
  auto* list = p->gameObject()->Add<oak::UITweenList>();
  std::vector<engine::TweenScale*> tweens;
  // The delays are given out of order so that the sort has work to do. The tweens vector keeps
  // this creation order, so tweens[0] has the 0.1 s delay whatever the list does.
  for (float delay : {0.1f, 0.3f, 0.2f}) {
    auto* t = engine::CreateUIObject("t", p->MainView.Get())->Add<engine::TweenScale>();
    t->from = {0, 0, 0};
    t->to = {1, 1, 1};
    t->delay = delay;
    t->duration = 0.1f;
    tweens.push_back(t);
    list->m_listTweenOpen.push_back(t);
  }
  auto* closing = engine::CreateUIObject("c", p->MainView.Get())->Add<engine::TweenScale>();
  list->m_listTweenClose.push_back(closing);
  // Called by hand once both lists are filled: after it the open list runs from the longest delay
  // to the shortest and the tweens of both lists are disabled.
  list->Awake();
  ASSERT_EQ(list->listTweenOpen().size(), 3u);
  EXPECT_EQ(list->listTweenOpen()[0]->delay, 0.3f);
  EXPECT_EQ(list->listTweenOpen()[2]->delay, 0.1f);
  for (auto* t : tweens) EXPECT_FALSE(t->enabled());
  EXPECT_FALSE(closing->enabled());
  p->BaseOpen();
  for (auto* t : tweens) EXPECT_TRUE(t->enabled());
  EXPECT_FALSE(closing->enabled()) << "only the open list plays";
  // Ten frames are about 0.17 s. The 0.1 s tween is then some two thirds through its 0.1 s run,
  // while the 0.3 s one still holds its start scale of zero.
  RunFrames(10);
  EXPECT_GT(tweens[0]->transform()->localScale().x, 0.5f) << "0.1 s delay passed";
  EXPECT_EQ(tweens[1]->transform()->localScale().x, 0) << "0.3 s not yet";
  // Forty frames in all, about 0.67 s, which is past the latest end at 0.3 + 0.1 s.
  RunFrames(30);
  for (auto* t : tweens) EXPECT_EQ(t->transform()->localScale().x, 1);
}

}  // namespace

// The UI manager in the booted shell: the device back key's chain, fly effects that overlap
// (input comes back when the last one ends), the counters held while coins fly, the loading
// indicator, reward icons and banners.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/player_data_manager.h"
#include "engine/input/input.h"
#include "engine/pool/templates.h"
#include "engine/ui/text.h"
#include "level/game_main.h"
#include "shell/banner_manager.h"
#include "shell/ui_modal_loading.h"
#include "shell/ui_style.h"
#include "shell/update_coin.h"
#include "tests/shell/shell_fixture.h"

using oak::PopupType;
using oak::SceneType;
using oak::ServerItemIndex;

namespace {

// Drives the booted shell by running frames and then reading the UI manager's state. Timed checks
// count frames: 30 of them stand for half a second, so the 40 that Open and Settle run are about
// 0.67 s.
class UIManagerTest : public oaktest::ShellTest {
 protected:
  // Gives back an empty reference when Create yields no popup, so a caller that needs one has to
  // assert it. The key is disabled before BaseOpen, so the popup never slides in with the key
  // still working.
  engine::Ref<oak::Popup> Open(PopupType t, bool disableBackKey = false) {
    engine::Ref<oak::Popup> p = popups()->Create(t);
    if (!p) return p;
    if (disableBackKey) p->SetDisableBackKey();
    p->BaseOpen();
    RunFrames(40);  // the slide-in ends
    return p;
  }
  // Until no popup slides.
  void Settle() { RunFrames(40); }
  // The "?" stands for a missing counter or text. It matches no formatted number, so the
  // comparison fails instead of the test crashing on a null pointer.
  std::string CoinLabel() {
    oak::UpdateCoin* c = ui()->updateCoin.Get();
    return c && c->text ? c->text->text() : "?";
  }
};

// Each row starts in the lobby with popups closed and loading hidden, runs its setup, presses back
// once and looks at which popup is left on top.
TEST_F(UIManagerTest, TheBackKeyClosesTheTopPopupOrAsksTheSceneWhatToDo) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    PopupType topAfter;
    bool closedTheOpenOne;
  };
  // Shared with the setup lambdas by reference. It becomes empty when its popup is destroyed,
  // which is how a row learns whether the key closed it.
  engine::Ref<oak::Popup> open;
  const Case cases[] = {
      {"a popup closes", [&] { open = Open(PopupType::PopupCommonInfo); }, PopupType::PopupNone, true},
      {"a popup that disabled the key stays", [&] { open = Open(PopupType::PopupCommonInfo, true); },
       PopupType::PopupCommonInfo, false},
      {"the episode dialog keeps the key", [&] { open = Open(PopupType::PopupEpisodeDialog); },
       PopupType::PopupEpisodeDialog, false},
      {"the lobby asks whether to quit", [&] { open = {}; }, PopupType::PopupCommonYesNo, false},
      {"nothing while loading",
       [&] {
         // Emptied so that wasOpen is false and the check on the opened popup is skipped for this
         // row.
         open = {};
         ui()->ShowLoading();
       },
       PopupType::PopupNone, false},
      {"nothing during a scene change",
       [&] {
         open = {};
         // This row has to stay last: it leaves for the Game scene, and the loop asserts the lobby
         // at the start of each row.
         flow()->LoadScene(SceneType::Game, oak::SceneChangeEffect::Color, {0, 0, 0, 0});
       },
       PopupType::PopupNone, false},
  };
  ASSERT_TRUE(oak::LevelScene::LoadBuiltInLevelAsMain(1));
  BootToLobby();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes what the row before left behind, such as a popup that refused the key or the loading
    // indicator. Settle then lets the closing slides end before the next setup.
    popups()->CloseAllPopup(false);
    ui()->HideLoading();
    Settle();
    ASSERT_EQ(flow()->CurrentSceneType, SceneType::Lobby);
    c.setup();
    // Read before the key press, because the press itself may empty the reference.
    const bool wasOpen = static_cast<bool>(open);
    oaktest::Back();
    Settle();
    EXPECT_EQ(popups()->CurrentPopupType, c.topAfter);
    if (wasOpen) { EXPECT_EQ(!open, c.closedTheOpenOne); }
    // Holds for the lobby row too: the key only opens the question, and quitting needs its OK.
    EXPECT_FALSE(engine::Engine::Current()->quitRequested());
  }
}

TEST_F(UIManagerTest, TheQuitQuestionsOkQuitsTheApp) {
  BootToLobby();
  oaktest::Back();
  Settle();
  engine::Ref<oak::Popup> quit = popups()->CurrentPopup;
  ASSERT_TRUE(quit);
  ASSERT_EQ(quit->popupType, PopupType::PopupCommonYesNo);
  // Calls the OK handler directly, so the test depends on the popup's answer and not on where its
  // button lies.
  quit->OnEventOK();
  Settle();
  EXPECT_TRUE(engine::Engine::Current()->quitRequested());
}

// One press has to do two things when the board is idle: raise the cancel event and open the
// options. The counter catches a press that raises the event too often or at the wrong time.
TEST_F(UIManagerTest, InALevelTheBackKeyCancelsAnArmedBoosterAndOpensTheOptionsWhenTheBoardWaits) {
  BootToLevel(1);
  // The board must be in play first; otherwise a refused key could come from the level still
  // starting and not from the busy counter set below.
  ASSERT_TRUE(RunUntil([] { return oak::GameMain::main && oak::GameMain::main->life.isPlaying; }, 10));
  int cancelled = 0;
  ui()->eventCancelBooster.Add([&] { ++cancelled; });

  oak::GameMain::main->busy.animate = 1;  // a busy board: the key waits
  oaktest::Back();
  Settle();
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(popups()->CurrentPopupType, PopupType::PopupNone);

  oak::GameMain::main->busy.animate = 0;
  // The press made while the board was busy was dropped, not stored: after this one the count is
  // 1, not 2.
  oaktest::Back();
  Settle();
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(popups()->CurrentPopupType, PopupType::PopupSetting);

  // The next press closes the options again.
  oaktest::Back();
  Settle();
  EXPECT_EQ(popups()->CurrentPopupType, PopupType::PopupNone);
  // With the options open the popup takes the key, so the press does not reach the booster event
  // again.
  EXPECT_EQ(cancelled, 1);
}

TEST_F(UIManagerTest, TheBackKeyIsAnAndroidKey) {
  BootToLobby();
  engine::Input::SetAndroid(false);
  oaktest::Back();
  Settle();
  EXPECT_EQ(popups()->CurrentPopupType, PopupType::PopupNone);
  // Put back because the other tests here press the same key. The check above is an EXPECT, which
  // does not leave the function, so this line is reached even when it fails.
  engine::Input::SetAndroid(true);
}

// The rows fit one flying coin per 30 coins, per 100 soft coins and per single season coin,
// rounded down, with at least 1 for a positive amount and at most 10. So 60 coins give 2, 250 soft
// coins give 2, and 1000 coins would give 33 but stop at 10.
TEST_F(UIManagerTest, FlyingCoinCountsFollowTheAmount) {
  struct Case {
    ServerItemIndex currency;
    int amount, coins;
  };
  const Case cases[] = {
      {ServerItemIndex::Coin, 0, 0},
      {ServerItemIndex::Coin, 29, 1},
      {ServerItemIndex::Coin, 30, 1},
      {ServerItemIndex::Coin, 60, 2},
      {ServerItemIndex::Coin, 1000, 10},
      {ServerItemIndex::SoftCoin, 99, 1},
      {ServerItemIndex::SoftCoin, 250, 2},
      {ServerItemIndex::SoftCoin, 5000, 10},
      {ServerItemIndex::SeasonEventCoin, 3, 3},
      {ServerItemIndex::SeasonEventCoin, 25, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(oak::UIManager::FlyingCoinCount(c.currency, c.amount), c.coins)
        << static_cast<int>(c.currency) << " x " << c.amount;
  }
}

// Each running effect holds one lock on input, and input returns only when the count is back at
// zero. The first effect ends near 2.417 s and the second near 3.317 s, so for about 0.9 s one
// lock alone must keep input stopped.
TEST_F(UIManagerTest, OverlappingFlyEffectsGiveInputBackWhenTheLastEnds) {
  BootToLobby();
  oak::UIManager* m = ui();
  ASSERT_TRUE(InputFlows());
  ASSERT_FALSE(m->IsCoinCurrencyMenuLayerOverPopup());
  engine::Transform* from = popups()->ParentPopupGroup->transform();
  std::vector<std::string> done;

  // Coins (3 fly: 0.817 + 0.6 + 1 s), and half a second later soft coins (5 fly: 3.317 s in all).
  m->ShowGetCoinEffect(
      from, {0, 0}, [&] { done.push_back("coin"); }, 100);
  EXPECT_FALSE(InputFlows());
  EXPECT_TRUE(m->IsCoinCurrencyMenuLayerOverPopup());
  RunFrames(30);
  m->ShowGetSoftCoinEffect(
      from, {0, 0}, [&] { done.push_back("soft"); }, 500);
  // Two effects run at once, so there are two locks; a plain on/off flag would lose the second
  // when the first ends.
  EXPECT_EQ(m->flyLocks(), 2);

  int framesLocked = 0;
  bool flowedEarly = false;
  // Starts at 0.5 for the 30 frames already run since the first effect began.
  double t = 0.5;
  // The limit of 6 s ends the loop when a callback never comes; the assertion on done then reports
  // it.
  while (done.size() < 2 && t < 6) {
    RunFrames(1);
    t += engine::Engine::kFixedStep;
    // Looks only at the stretch between the two callbacks, where a release by the first effect
    // would show.
    if (done.size() == 1 && InputFlows()) flowedEarly = true;
    framesLocked += InputFlows() ? 0 : 1;
  }
  ASSERT_EQ(done, (std::vector<std::string>{"coin", "soft"}));
  EXPECT_FALSE(flowedEarly) << "the first effect's end gave input back while coins still flew";
  // 100 coins make 3 fly and 500 soft coins make 5. At 0.2 s each the soft effect takes 0.817 +
  // 1.0 + 1 = 2.817 s, and it started 0.5 s late. The tolerance is about three frames.
  EXPECT_NEAR(t, 3.317, 0.05);
  EXPECT_TRUE(InputFlows());
  EXPECT_EQ(m->flyLocks(), 0);
  EXPECT_FALSE(m->IsCoinCurrencyMenuLayerOverPopup()) << "the bar went back under popups";
  EXPECT_TRUE(m->IsActiveCoinCurrencyMenuLayer());

  // Nothing to fly: the callback runs at once and input never stops.
  bool ran = false;
  // An amount of 0 gives no flying coins. No frame runs before the checks, so the callback must
  // come from inside this call.
  m->ShowGetCoinEffect(
      from, {0, 0}, [&] { ran = true; }, 0);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(InputFlows());
}

// If the effect waited for scaled time or for its source, its lock would never be released and
// input would stay stopped.
TEST_F(UIManagerTest, AFlyEffectEndsEvenWhenItsSourceAndTheGameClockStop) {
  BootToLobby();
  engine::Ref<oak::Popup> p = Open(PopupType::PopupRewardItems);
  ASSERT_TRUE(p);
  bool done = false;
  ui()->ShowGetCoinEffect(
      p->transform(), {0, 0}, [&] { done = true; }, 90);
  engine::Time::SetTimeScale(0);
  RunFrames(20);
  // By now 20 frames have run, about a third of a second, so the coins are still on their way when
  // their source closes.
  popups()->Close();  // the popup the coins came from goes
  EXPECT_TRUE(RunUntil([&] { return done; }, 4));
  EXPECT_TRUE(InputFlows());
}

// The balance and the label part on purpose: the grant changes the balance at once, while a static
// hold flag keeps the old number on the label until the effect lets go.
TEST_F(UIManagerTest, AHeldCounterKeepsItsNumberUntilTheCoinsLand) {
  BootToLobby();
  oak::PlayerDataManager* player = oak::PlayerDataManager::Instance();
  RunFrames(2);
  const int before = player->Coin();
  ASSERT_EQ(CoinLabel(), oak::ui::FormatNumber(before));
  // Granted and saved first, shown when the coins land.
  ASSERT_TRUE(player->RewardServerItem(ServerItemIndex::Coin, 1200, oak::ItemEarnedBy::Level_Clear_Reward, "test", "-",
                                       1, true));
  EXPECT_EQ(player->Coin(), before + 1200);
  EXPECT_TRUE(oak::UIManager::holdOnUpdateCoin);
  bool done = false;
  ui()->ShowGetCoinEffect(
      popups()->ParentPopupGroup->transform(), {0, 0}, [&] { done = true; }, 1200);
  RunFrames(30);
  EXPECT_EQ(CoinLabel(), oak::ui::FormatNumber(before)) << "held while the coins burst out";
  // The number only ever counts up, and ends on the balance.
  int shown = before;
  // Latches: once the label has shown a smaller number than the frame before, it stays true, so a
  // brief drop is not missed.
  bool fell = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        const int now = oak::CurrencyCounter::ParseShown(CoinLabel());
        fell = fell || now < shown;
        shown = now;
        // Waits for both, because the callback and the end of the counting need not fall on the
        // same frame.
        return done && now == before + 1200;
      },
      6));
  EXPECT_FALSE(fell);
  EXPECT_FALSE(oak::UIManager::holdOnUpdateCoin);
  RunFrames(30);
  EXPECT_EQ(CoinLabel(), oak::ui::FormatNumber(before + 1200));
}

TEST_F(UIManagerTest, TheLoadingIndicatorIsNotCountedAndFadesOnUnscaledTime) {
  BootToLobby();
  oak::UIModalLoading* loading = ui()->modalLoading.Get();
  ASSERT_NE(loading, nullptr);
  // With the game clock stopped, a fade on scaled time would never move, and the alpha check below
  // would fail.
  engine::Time::SetTimeScale(0);
  ui()->ShowLoading();
  ui()->ShowLoading();
  RunFrames(30);
  EXPECT_FLOAT_EQ(loading->alpha(), 1);
  ui()->HideLoading();
  RunFrames(30);
  EXPECT_FALSE(ui()->IsModalLoading);
  EXPECT_FALSE(loading->gameObject()->activeSelf()) << "one hide undoes two shows";

  // A fade-in started during a fade-out starts from clear, and only its own callback runs.
  std::vector<std::string> calls;
  loading->FadeIn([&] { calls.push_back("in"); });
  RunFrames(30);
  loading->FadeOut([&] { calls.push_back("out"); });
  RunFrames(5);
  loading->FadeIn([&] { calls.push_back("in2"); });
  // Checked before another frame runs: the new fade resets alpha itself and does not go on from
  // the half-faded value. The callback of the broken-off fade-out is dropped.
  EXPECT_FLOAT_EQ(loading->alpha(), 0);
  RunFrames(30);
  EXPECT_EQ(calls, (std::vector<std::string>{"in", "in2"}));
}

TEST_F(UIManagerTest, RewardIconsOutsideTheTableShowNothing) {
  BootToLobby();
  struct Case {
    int index;
    bool icon;
  };
  // The numbers are cast to the enum unchecked, so negative ones, gaps and ones past the end reach
  // the lookup. Each of those must give an empty optional, not some default icon.
  for (Case c : {Case{1, true}, Case{24, true}, Case{7, true}, Case{2, false}, Case{0, false}, Case{-5, false},
                 Case{28, false}, Case{99, false}, Case{26, false}}) {
    EXPECT_EQ(ui()->GetServerRewardItemTypeSprite(static_cast<ServerItemIndex>(c.index)).has_value(), c.icon)
        << c.index;
  }
  EXPECT_EQ(*ui()->GetServerRewardItemTypeSprite(ServerItemIndex::Coin), "icon_coin");
}

TEST_F(UIManagerTest, ABannerTypeWithoutATemplateOpensNothing) {
  BootToLobby();
  oak::BannerManager* banners = oak::BannerManager::Existing();
  ASSERT_NE(banners, nullptr);
  // Taken before the attempts, so a banner object created and then abandoned would show as an
  // extra child.
  const int children = banners->ParentPopupGroup->childCount();
  for (oak::BannerType t :
       {oak::BannerType::CompleteQuest, oak::BannerType::GettingToken, oak::BannerType::BannerNone}) {
    EXPECT_FALSE(banners->Open(t));
    EXPECT_EQ(banners->OpenedBannerCount, 0);
    EXPECT_EQ(banners->ParentPopupGroup->childCount(), children);
  }

  // A banner with a template slides in, shows 2 s, slides out and closes itself.
  engine::Ref<oak::Banner> update = banners->Open(oak::BannerType::BannerUpdate);
  ASSERT_TRUE(update);
  EXPECT_EQ(banners->OpenedBannerCount, 1);
  RunFrames(30);
  EXPECT_TRUE(update->isShowing);
  // The reference turns empty once the banner is destroyed, so this waits for the whole slide-out
  // and not just for the end of showing.
  EXPECT_TRUE(RunUntil([&] { return !update; }, 4));
  EXPECT_EQ(banners->OpenedBannerCount, 0);

  // Kept by stopShowDelay: still there and counted after its showing time.
  engine::Ref<oak::Banner> kept = banners->Open(oak::BannerType::BannerUpdate);
  ASSERT_TRUE(kept);
  kept->stopShowDelay = true;
  // Five seconds of frames, well past the 2 s a banner is normally shown.
  RunFrames(60 * 5);
  EXPECT_TRUE(kept);
  EXPECT_EQ(banners->OpenedBannerCount, 1);
}

}  // namespace

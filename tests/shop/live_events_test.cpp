// The gifts and live events through their popups on a fixture player and clock: the VIP and
// first-purchase gifts, the anniversary calendar and wheel, the season shop and packs, and the
// lobby's view of the offers in this build's configuration.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/random.h"
#include "engine/platform/obscured_prefs.h"
#include "shop/offer_lobby.h"
#include "shop/offer_rules.h"
#include "shop/popup_anniversary.h"
#include "shop/popup_season_event.h"
#include "shop/popup_vip.h"
#include "tests/shop/offer_run.h"
#include "tests/support/temp_dir.h"

namespace {

using oak::BoosterType;
using oak::PopupType;
using oaktest::LocalDay;
using oaktest::OfferRun;
using S = oak::ServerItemIndex;

// Two runs share one directory. The first ends with its block before the second starts there, so
// what the second finds is what was saved.
TEST(LiveEvents, VipWelcomeOnceDailyOncePerDayWithTheYear) {
  oaktest::TempDir dir;
  {
    OfferRun run(dir.str(), LocalDay(2024, 5, 4));
    ASSERT_TRUE(run.Start());
    auto& p = run.player();
    p.vipSystem.ServerValueVIP = true;  // the server's flag
    p.vipSystem.SetVIP(true);
    ASSERT_TRUE(p.vipSystem.IsFirstVIP);
    const int hammers = p.BoosterStock(BoosterType::Hammer);
    // Closed without its OK: nothing granted, still pending.
    auto welcome = run.Open<oak::PopupVIPWelcome>(PopupType::PopupUserVIPWelcome);
    welcome->OnEventClose();
    run.Frames(40);
    EXPECT_EQ(p.BoosterStock(BoosterType::Hammer), hammers);
    EXPECT_TRUE(p.vipSystem.IsFirstVIP);
    // The result is the number of popups the visit opened, and the argument tells whether this is
    // the first lobby of the run.
    EXPECT_EQ(oak::OfferLobby::OnLobbyShow(true), 1) << "opens again on the next run's first lobby";
    ASSERT_EQ(run.Top(), PopupType::PopupUserVIPWelcome);
    run.popups().CurrentPopup->OnEventOK();
    EXPECT_EQ(p.BoosterStock(BoosterType::Hammer), hammers + 1) << "granted at the OK, before the reward popup";
    EXPECT_FALSE(p.vipSystem.IsFirstVIP);
    // Goes to whichever popup is current now. Another OK must not grant the gift a second time.
    run.popups().CurrentPopup->OnEventOK();
    run.Frames(40);
    EXPECT_EQ(p.BoosterStock(BoosterType::Hammer), hammers + 1) << "once";
  }
  OfferRun next(dir.str(), LocalDay(2024, 5, 5));
  ASSERT_TRUE(next.Start());
  auto& p = next.player();
  p.vipSystem.ServerValueVIP = true;
  // The server flag is set by hand in each run, but this one comes from the save: the welcome was
  // taken in the first run.
  EXPECT_FALSE(p.vipSystem.IsFirstVIP);
  // The daily gift: once a calendar day; the 15th shows text 1 again.
  p.vipSystem.RecvRewardCount = 14;
  auto daily = next.Open<oak::PopupVIPDailyReward>(PopupType::PopupUserVIPDailyReward);
  EXPECT_EQ(daily->TextDesc->text(), oak::LocalizingStringManager::Lang(std::string("VIP_POP_UP_DESC_1")));
  daily->OnEventOK();
  next.Frames(40);
  EXPECT_EQ(p.vipSystem.RecvRewardCount, 15);
  EXPECT_TRUE(p.IsUnlimitHeart());
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 0) << "a second visit the same day opens nothing";
  // The popup can be opened directly even after today's gift, so the OK itself has to check the
  // day.
  auto again = next.Open<oak::PopupVIPDailyReward>(PopupType::PopupUserVIPDailyReward);
  again->OnEventOK();
  next.Frames(40);
  EXPECT_EQ(p.vipSystem.RecvRewardCount, 15) << "checked in code: today's gift was taken";
  // The same day of the year a year later is another day.
  next.clock().SetLocal(LocalDay(2025, 5, 5));
  EXPECT_TRUE(p.vipSystem.CanRecvDailyReward());
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 1);
}

// The button opens the information until a purchase sets WaitReceiveFirstPayReward, and the gift
// after that. Taking the gift clears the flag, and a later purchase does not set it again.
TEST(LiveEvents, FirstPurchaseGiftOnceAndNotAfterASecondPurchase) {
  oaktest::TempDir dir;
  OfferRun run(dir.str());
  ASSERT_TRUE(run.Start());
  auto& p = run.player();
  EXPECT_TRUE(oak::OfferLobby::OpenFromButton(oak::OfferLobby::Button::FirstPay));
  EXPECT_EQ(run.Top(), PopupType::PopupFirstPayRewardInfo) << "before a purchase: the information";
  run.CloseTop();
  ASSERT_TRUE(run.iap().BuyProduct(0, {}, nullptr, nullptr));
  // The purchase result arrives during these frames, so the flag cannot be checked right after
  // BuyProduct.
  run.Frames(3);
  ASSERT_TRUE(p.WaitReceiveFirstPayReward);
  const int rainbow = p.BoosterStock(BoosterType::PreRainbow);
  EXPECT_TRUE(oak::OfferLobby::OpenFromButton(oak::OfferLobby::Button::FirstPay));
  ASSERT_EQ(run.Top(), PopupType::PopupFirstPayRewardCompleted);
  run.popups().CurrentPopup->OnEventOK();
  run.Frames(40);
  EXPECT_EQ(p.BoosterStock(BoosterType::PreRainbow), rainbow + 1);
  EXPECT_FALSE(p.WaitReceiveFirstPayReward);
  // Opened past the button, which would no longer offer it, to reach the check behind the OK.
  auto late = run.Open<oak::PopupFirstPayRewardCompleted>(PopupType::PopupFirstPayRewardCompleted);
  late->OnEventOK();
  run.Frames(40);
  EXPECT_EQ(p.BoosterStock(BoosterType::PreRainbow), rainbow + 1) << "checked in code";
  ASSERT_TRUE(run.iap().BuyProduct(0, {}, nullptr, nullptr));
  run.Frames(3);
  EXPECT_FALSE(p.WaitReceiveFirstPayReward) << "a second purchase brings no second gift";
}

TEST(LiveEvents, CalendarGivesOneDayAtATimeAndClosesOnce) {
  oaktest::TempDir dir;
  OfferRun run(dir.str(), LocalDay(2021, 8, 20));
  ASSERT_TRUE(run.Start());
  auto& p = run.player();
  auto& e = p.happyAnniversarySaveData;
  ASSERT_TRUE(e.IsStartedEvent());
  int closes = 0;
  // The close event is shared by all popups, so the handler filters by type. It captures a local
  // counter by reference and has to be removed before the test returns.
  auto onClose = oak::Popup::OnCloseEvent().Add([&](engine::Ref<oak::Popup> popup) {
    if (popup && popup->popupType == PopupType::Popup1stHappyAnniversaryDailyBonus) ++closes;
  });
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 1);
  ASSERT_EQ(run.Top(), PopupType::Popup1stHappyAnniversaryDailyBonus);
  auto* cal = run.popups().CurrentPopup.Get();
  EXPECT_TRUE(cal->DisableBackKey);
  const int tickets = e.SpinTicketCount;
  cal->OnEventOK();
  // Pressed twice with no frame between, as a fast double tap would; the second press must not
  // grant or close again.
  cal->OnEventOK();
  EXPECT_EQ(e.SpinTicketCount, tickets + 1) << "day 1: a ticket, granted once, before the reward popup";
  EXPECT_TRUE(p.IsUnlimitHeart());
  EXPECT_EQ(e.BonusIndex, 1);
  run.Frames(40);
  ASSERT_EQ(run.Top(), PopupType::PopupRewardItems);
  run.CloseTop();
  EXPECT_EQ(closes, 1) << "the calendar closes once";
  EXPECT_TRUE(e.ViewedTutorial);
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 0) << "one gift a day";
  // Days skipped are not lost: the next visit gives the next day. After the first day the
  // wheel follows while tickets wait.
  run.clock().SetLocal(LocalDay(2021, 8, 24));
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 1);
  run.popups().CurrentPopup->OnEventOK();
  run.Frames(40);
  run.CloseTop();
  // Four calendar days have passed, yet the index moves only from 1 to 2: it counts gifts taken,
  // not days since the start.
  EXPECT_EQ(e.BonusIndex, 2);
  EXPECT_EQ(run.Top(), PopupType::Popup1stHappyAnniversarySpin);
  EXPECT_TRUE(oak::OfferLobby::IsButtonShown(oak::OfferLobby::Button::AnniversaryNotice));
  run.CloseTop();
  // Takes the five remaining gifts straight from the save data, without the popup; 2 and 5 make 7.
  for (int day = 3; day <= 7; ++day) {
    run.clock().Advance(engine::TimeSpan::FromDays(1));
    EXPECT_TRUE(e.CanRecvDailyBonus());
    e.RecvTodayBonus();
  }
  // One more day, so that the refusal below cannot come from today's gift having been taken
  // already.
  run.clock().Advance(engine::TimeSpan::FromDays(1));
  EXPECT_EQ(e.BonusIndex, 7);
  EXPECT_FALSE(e.CanRecvDailyBonus()) << "the seventh gift was the last";
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 0);
  oak::Popup::OnCloseEvent().Remove(onClose);
}

// The slot the next spin draws with the global source as it stands.
int NextSlot() {
  // Rolls on a copy, so the global source does not advance and the wheel's own draw gives the same
  // number.
  engine::Random copy = engine::Random::Global();
  return oak::offer_rules::WheelSlotForRoll(copy.Next(oak::offer_rules::WheelTotalWeight()));
}

TEST(LiveEvents, WheelPaysDrawsAndGrantsAtThePressThenTurns) {
  oaktest::TempDir dir;
  OfferRun run(dir.str(), LocalDay(2021, 8, 20));
  ASSERT_TRUE(run.Start());
  auto& p = run.player();
  auto& e = p.happyAnniversarySaveData;
  // No ticket and 49 coins: the coin shop, the wheel does not move.
  e.SpinTicketCount = 0;
  // One coin short of the price of a spin.
  p.SetCoin(49);
  auto wheel = run.Open<oak::Popup1stHappyAnniversarySpin>(PopupType::Popup1stHappyAnniversarySpin);
  ASSERT_TRUE(wheel);
  EXPECT_FALSE(wheel->OnPressSpin());
  EXPECT_EQ(run.Top(), PopupType::PopupShopCoinB);
  EXPECT_EQ(p.Coin(), 49);
  EXPECT_EQ(wheel->WheelAngle(), 0);
  run.CloseTop();
  // With a ticket: the ticket and the prize in one save at the press.
  e.IncreaseSpinTicket(1);
  // Seeded right before the prediction. The forecast holds only if nothing else draws from the
  // global source until the press.
  engine::Random::Global().Seed(7);
  const int slot = NextSlot();
  const auto prize = oak::Popup1stHappyAnniversarySpin::itemData()[static_cast<size_t>(slot)];
  // Read before the press, because the prize is credited inside it and not when the wheel stops.
  const int soft = p.SoftCoin(), coin = p.Coin(), hammer = p.BoosterStock(BoosterType::Hammer);
  ASSERT_TRUE(wheel->OnPressSpin());
  EXPECT_EQ(e.SpinTicketCount, 0);
  EXPECT_EQ(wheel->selectedRewardItemDataIndex, slot);
  if (prize.rewardIndex == S::SoftCoin) { EXPECT_EQ(p.SoftCoin(), soft + prize.rewardCount); }
  if (prize.rewardIndex == S::Coin) { EXPECT_EQ(p.Coin(), coin + prize.rewardCount); }
  if (prize.rewardIndex == S::BoosterHammer) { EXPECT_EQ(p.BoosterStock(BoosterType::Hammer), hammer + 1); }
  EXPECT_FALSE(wheel->OnPressSpin()) << "nothing while it turns";
  run.Frames(90);
  EXPECT_NE(wheel->WheelAngle(), 0) << "mid-spin";
  // A close during the turn is ignored, so the reference must still be valid two frames later.
  wheel->OnEventClose();
  run.Frames(2);
  EXPECT_TRUE(wheel) << "no way out while the wheel turns";
  ASSERT_TRUE(run.Until([&] { return wheel->enableButton; }, 600));
  // The whole turns are taken off first. Slots lie 45 degrees apart, so slot 3 has to stop at 135.
  EXPECT_NEAR(std::fmod(wheel->WheelAngle(), 360.0f), static_cast<float>(slot * 45 % 360), 0.5f)
      << "stops on the prize's slot";
  EXPECT_EQ(run.Top(), PopupType::PopupRewardItems);
  run.CloseTop();
  // For 50 coins without a ticket.
  p.SetCoin(120);
  ASSERT_TRUE(wheel->OnPressSpin());
  EXPECT_TRUE(wheel->spinByCoin);
  // 120 less 50 leaves 70. It can be more, because the prize is credited at the same press and may
  // be coins.
  EXPECT_GE(p.Coin(), 70);
  ASSERT_TRUE(run.Until([&] { return wheel->enableButton; }, 600));
}

// The wheel's sounds: its own music while it is open (the lobby's back when it closes), the
// ratchet looping through the warm-up and stopped when the final turn's end sound starts, and
// no loop left after a wheel destroyed mid-spin.
TEST(LiveEvents, TheWheelLoopsItsRatchetWhileWarmingUpAndGivesTheMusicBack) {
  oaktest::TempDir dir;
  OfferRun run(dir.str(), LocalDay(2021, 8, 20));
  ASSERT_TRUE(run.Start());
  engine::SoundManager* sm = engine::SoundManager::Instance();
  ASSERT_TRUE(sm && sm->recording());
  // The recording backend gets a length for each clip. Half a second for the ratchet is shorter
  // than the wait below, so a clip played once would have ended by then.
  for (const char* clip : {"MG_Lobby_wheel_loop", "MG_Lobby_wheel_end", "zv_sfx_spin_get_reward_oneyear"})
    sm->recording()->AddClip(clip, 0.5);
  sm->recording()->AddClip("tb_lobby_bgm_1", 20);
  sm->recording()->AddClip("tb_title_bgm_anniversary", 20);
  // Something must be playing before the wheel opens, or there would be no lobby music to give
  // back.
  ASSERT_TRUE(sm->PlayConnection("Lobby_1"));
  auto& e = run.player().happyAnniversarySaveData;
  // One ticket for each of the two spins in this test.
  e.IncreaseSpinTicket(2);
  auto wheel = run.Open<oak::Popup1stHappyAnniversarySpin>(PopupType::Popup1stHappyAnniversarySpin);
  ASSERT_TRUE(wheel);
  EXPECT_EQ(sm->recording()->music(), "tb_title_bgm_anniversary") << "the event's music";
  ASSERT_TRUE(wheel->OnPressSpin());
  run.Frames(45);  // 0.75 s: past the clip's own length
  EXPECT_TRUE(sm->IsPlaying(wheel->loopSound)) << "looped through the warm-up";
  // A single play event together with a sound that still runs means one looping sound, not a clip
  // started again and again.
  EXPECT_EQ(sm->CountEvents(engine::SoundEventKind::Play, "MG_Lobby_wheel_loop"), 1);
  EXPECT_EQ(sm->CountEvents(engine::SoundEventKind::Play, "MG_Lobby_wheel_end"), 0);
  // 75 frames since the press, or 1.25 s; the warm-up ends somewhere between the two checks.
  run.Frames(30);
  EXPECT_FALSE(sm->IsPlaying(wheel->loopSound)) << "stopped for the final turn";
  EXPECT_EQ(sm->CountEvents(engine::SoundEventKind::Play, "MG_Lobby_wheel_end"), 1);
  ASSERT_TRUE(run.Until([&] { return wheel->enableButton; }, 600));
  run.CloseTop();  // the prize
  wheel->OnEventClose();
  run.Frames(40);
  EXPECT_EQ(sm->recording()->music(), "tb_lobby_bgm_1") << "the lobby's music again";
  // A second wheel destroyed while it warms up leaves no ratchet playing.
  auto again = run.Open<oak::Popup1stHappyAnniversarySpin>(PopupType::Popup1stHappyAnniversarySpin);
  ASSERT_TRUE(again && again->OnPressSpin());
  run.Frames(10);
  // Copied out first, since the popup that holds the handle is about to be destroyed.
  const engine::SoundHandle loop = again->loopSound;
  ASSERT_TRUE(sm->IsPlaying(loop));
  // Destroyed without OnEventClose, so the loop has to be stopped by the teardown and cannot rely
  // on the normal close.
  engine::GameObject::Destroy(again->gameObject());
  run.Frames(2);
  EXPECT_FALSE(sm->IsPlaying(loop));
}

TEST(LiveEvents, ClearRewardsAreCheckedInCodeAndResetWithTheDay) {
  oaktest::TempDir dir;
  // Eight in the evening on the last day of a month, so the next reset falls in another month.
  OfferRun run(dir.str(), LocalDay(2021, 8, 31, 20));
  ASSERT_TRUE(run.Start());
  auto& e = run.player().happyAnniversarySaveData;
  e.SpinTicketCount = 0;
  auto wheel = run.Open<oak::Popup1stHappyAnniversarySpin>(PopupType::Popup1stHappyAnniversarySpin);
  for (int i = 0; i < 2; ++i) e.OnGameCleared();
  EXPECT_FALSE(wheel->OnPressClaimGameClearReward(0)) << "two clears: not reachable";
  EXPECT_EQ(e.SpinTicketCount, 0);
  // Brings the count to 20, enough for all three rewards, which give 6 tickets together.
  for (int i = 0; i < 18; ++i) e.OnGameCleared();
  for (int r = 0; r < 3; ++r) EXPECT_TRUE(wheel->OnPressClaimGameClearReward(r));
  run.Frames(40);
  EXPECT_EQ(e.SpinTicketCount, 6);
  EXPECT_FALSE(wheel->OnPressClaimGameClearReward(2)) << "once a day";
  EXPECT_EQ(e.SpinTicketCount, 6);
  // The countdown runs to midnight of the first of the next month.
  EXPECT_EQ(wheel->nextDay, LocalDay(2021, 9, 1, 0));
  run.clock().SetLocal(LocalDay(2021, 9, 1, 8));
  // The reset takes place in this check once the date has changed. With the count back at 0, even
  // the first reward is out of reach.
  e.CheckGameClearRewardReset();
  EXPECT_EQ(e.GameClearCount, 0);
  EXPECT_FALSE(e.CanRecvSpinTicketReward(0));
}

// A spin killed mid-turn: the ticket it used and the prize it drew are both kept.
TEST(LiveEvents, WheelKilledMidSpinLosesNothing) {
  oaktest::TempDir dir;
  // Kept outside the runs: the parent's run has to end before a child opens the same directory,
  // but its balances are still needed for comparison.
  int coin = 0, soft = 0, hammer = 0, preH = 0, preBomb = 0, slot = 0;
  engine::DateTime hearts;
  {
    OfferRun run(dir.str(), LocalDay(2021, 8, 20));
    ASSERT_TRUE(run.Start());
    auto& p = run.player();
    p.happyAnniversarySaveData.SpinTicketCount = 1;
    p.happyAnniversarySaveData.Save();
    // Written out before the run ends, so the child starts from these values.
    engine::ObscuredPrefs::Save();
    coin = p.Coin();
    soft = p.SoftCoin();
    hammer = p.BoosterStock(BoosterType::Hammer);
    preH = p.BoosterStock(BoosterType::PreHBomb);
    preBomb = p.BoosterStock(BoosterType::PreSimpleBomb);
    // Unlimited hearts that have already run out count from the present, as a new grant would. An
    // old end time would make the gain look too large.
    hearts = std::max(p.UnlimitHeartEndDateTime, LocalDay(2021, 8, 20));
  }
  for (uint64_t seed : {3u, 11u, 40u}) {
    engine::Random probe(seed);
    // A generator with the child's seed foretells its slot. The bound must stay equal to
    // WheelTotalWeight(), or the child draws a different one.
    slot = oak::offer_rules::WheelSlotForRoll(probe.Next(1000));
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves only through _exit or the signal. Returning would run the rest of the test
    // a second time and destroy the parent's objects, the temporary directory among them.
    if (pid == 0) {
      OfferRun run(dir.str(), LocalDay(2021, 8, 20));
      if (!run.Start()) ::_exit(2);
      run.player().happyAnniversarySaveData.SpinTicketCount = 1;
      auto wheel = run.Open<oak::Popup1stHappyAnniversarySpin>(PopupType::Popup1stHappyAnniversarySpin);
      // Seeded after the popup has opened, so that nothing done while starting up can shift the
      // draw.
      engine::Random::Global().Seed(seed);
      if (!wheel || !wheel->OnPressSpin()) ::_exit(3);
      // Two seconds at 60 frames each. SIGKILL cannot be handled, so no destructor or late save
      // runs, and only what was stored at the press survives.
      run.Frames(120);  // the final turn is under way
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // An exit code of 2 means the run did not start, and 3 that the wheel did not open or refused
    // the press.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited " << WEXITSTATUS(status);
    OfferRun after(dir.str(), LocalDay(2021, 8, 20));
    after.Frames(2);
    auto& p = after.player();
    const auto prize = oak::Popup1stHappyAnniversarySpin::itemData()[static_cast<size_t>(slot)];
    SCOPED_TRACE(testing::Message() << "seed " << seed << " slot " << slot);
    EXPECT_EQ(p.happyAnniversarySaveData.SpinTicketCount, 0) << "the ticket was used";
    // Adds up the change in everything a slot can pay. Only the prize drawn differs from the
    // balances before, so the sum is its count. Unlimited hearts are measured in minutes: an end
    // time 1800000 ms later counts as 30.
    const int gained =
        (p.Coin() - coin) + (p.SoftCoin() - soft) + (p.BoosterStock(BoosterType::Hammer) - hammer) +
        (p.BoosterStock(BoosterType::PreHBomb) - preH) + (p.BoosterStock(BoosterType::PreSimpleBomb) - preBomb) +
        static_cast<int>((std::max(p.UnlimitHeartEndDateTime, LocalDay(2021, 8, 20)) - hearts).TotalMilliseconds() /
                         60000);
    EXPECT_EQ(gained, prize.rewardCount) << "and its prize kept";
    // The directory is carried over to the next seed, so the balances reached here are its
    // starting point.
    coin = p.Coin();
    soft = p.SoftCoin();
    hammer = p.BoosterStock(BoosterType::Hammer);
    preH = p.BoosterStock(BoosterType::PreHBomb);
    preBomb = p.BoosterStock(BoosterType::PreSimpleBomb);
    hearts = std::max(p.UnlimitHeartEndDateTime, LocalDay(2021, 8, 20));
  }
}

// OnPressBuyItem takes the row number from 1 while listObjItems counts from 0, so row 8 is
// listObjItems[7].
TEST(LiveEvents, SeasonShopLimitsFreeItemAndDaysWithTheYear) {
  oaktest::TempDir dir;
  OfferRun run(dir.str(), LocalDay(2024, 10, 31));
  ASSERT_TRUE(run.Start());
  auto& p = run.player();
  p.IncreaseSeasonEventCoin(9);
  auto shop = run.Open<oak::PopupSeasonEventShop>(PopupType::PopupSeasonEventShop);
  ASSERT_TRUE(shop);
  ASSERT_EQ(shop->listObjItems.size(), 8u);
  run.CloseTop();  // the info popup, opened the first time
  // With 9 coins only the free item: rows priced 10 show a buy button that does nothing.
  EXPECT_TRUE(shop->listObjItems[0]->ObjButtonFree->activeSelf());
  EXPECT_TRUE(shop->listObjItems[2]->ObjButtonBuy->activeSelf());
  EXPECT_FALSE(shop->listObjItems[2]->buttonBuy->interactable());
  EXPECT_FALSE(shop->OnPressBuyItem(3));
  EXPECT_EQ(p.SeasonEventCoin(), 9);
  // The same press serves both offers of row 1: the free one first, then the paid one at 15 coins.
  ASSERT_TRUE(shop->OnPressBuyItem(1));
  run.CloseTop();
  EXPECT_TRUE(p.IsUnlimitHeart());
  EXPECT_EQ(p.SeasonEventCoin(), 9) << "the free item costs nothing";
  EXPECT_FALSE(shop->listObjItems[0]->ObjButtonFree->activeSelf()) << "once a day";
  // Row 8 once a day; row 1 still three times after the free item.
  p.IncreaseSeasonEventCoin(50 + 3 * 15 - 9);
  ASSERT_TRUE(shop->OnPressBuyItem(8));
  run.CloseTop();
  EXPECT_TRUE(shop->listObjItems[7]->ObjButtonSoldOut->activeSelf());
  EXPECT_FALSE(shop->OnPressBuyItem(8)) << "the limit is checked in code";
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(shop->OnPressBuyItem(1));
    run.CloseTop();
  }
  EXPECT_FALSE(shop->OnPressBuyItem(1));
  EXPECT_EQ(p.SeasonEventCoin(), 0);
  // Shows what is left of the limit. The free item did not count towards it, as three paid ones
  // still went through.
  EXPECT_EQ(shop->listObjItems[0]->textExchange->text(), "0/3");
  shop->OnEventClose();
  run.Frames(40);
  // The next day every row starts again; so does the same day a year later.
  for (engine::DateTime day : {LocalDay(2024, 11, 1), LocalDay(2025, 11, 1)}) {
    run.clock().SetLocal(day);
    shop = run.Open<oak::PopupSeasonEventShop>(PopupType::PopupSeasonEventShop);
    EXPECT_EQ(shop->listObjItems[7]->textExchange->text(), "1/1");
    EXPECT_TRUE(shop->listObjItems[0]->ObjButtonFree->activeSelf());
    // Exactly the price of row 8, which can be bought again only if its limit was reset.
    p.IncreaseSeasonEventCoin(50);
    ASSERT_TRUE(shop->OnPressBuyItem(8));
    run.CloseTop();
    shop->OnEventClose();
    run.Frames(40);
  }
  // The reference empties by itself once the closed popup has been destroyed.
  EXPECT_EQ(shop.Get(), nullptr);
}

TEST(LiveEvents, SeasonPacksAndTheirBonusOnce) {
  oaktest::TempDir dir;
  OfferRun run(dir.str(), LocalDay(2024, 10, 31));
  ASSERT_TRUE(run.Start());
  auto& p = run.player();
  auto sale = run.popups().Create<oak::PopupSeasonEventPackageShop>(PopupType::PopupSeasonEventPackageSale);
  ASSERT_TRUE(sale);
  sale->Open();
  run.Frames(2);
  EXPECT_FALSE(sale->ButtonSpecialBonus->interactable());
  // Called directly, past the disabled button, so the method has to check the packs itself.
  EXPECT_FALSE(sale->OnPressSpecialBonus()) << "needs all three packs";
  const int coin = p.Coin(), season = p.SeasonEventCoin();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(sale->packageItems[static_cast<size_t>(i)]->OnEventPressBuy());
    // The store answers during these frames. Only then is the pack marked as sold and its content
    // granted.
    run.Frames(4);
    EXPECT_FALSE(sale->packageItems[static_cast<size_t>(i)]->OnEventPressBuy()) << "sold once";
  }
  EXPECT_EQ(p.Coin(), coin + 200 + 500 + 1200);
  EXPECT_EQ(p.SeasonEventCoin(), season + 20 + 50 + 120);
  EXPECT_TRUE(sale->ButtonSpecialBonus->interactable());
  ASSERT_TRUE(sale->OnPressSpecialBonus());
  EXPECT_FALSE(sale->OnPressSpecialBonus());
  // The packs bring 200, 500 and 1200 coins, 1900 in all, and the bonus adds 500 once despite the
  // second press.
  EXPECT_EQ(p.Coin(), coin + 1900 + 500);
  EXPECT_TRUE(p.IsReceivedSeasonEventSpecialBonus);
  // One transaction per pack. The bonus is granted without the store, and the refused presses
  // started no purchase.
  EXPECT_EQ(run.store().TransactionCount(), 3u);
}

TEST(LiveEvents, ThisBuildKeepsTheSwitchedOffOffersOff) {
  oaktest::TempDir dir;
  OfferRun run(dir.str(), LocalDay(2024, 10, 31));
  ASSERT_TRUE(run.Start());
  auto& p = run.player();
  using B = oak::OfferLobby::Button;
  for (B b : {B::SpecialOffer, B::PiggyBank, B::PiggyBankFull, B::SeriesPack, B::SeasonShop, B::SeasonPackageSale,
              B::Anniversary}) {
    EXPECT_FALSE(oak::OfferLobby::IsButtonShown(b)) << static_cast<int>(b);
    // A hidden button must refuse when called directly too, so an offer that is switched off
    // cannot be reached from code.
    EXPECT_FALSE(oak::OfferLobby::OpenFromButton(b));
  }
  EXPECT_EQ(p.GetAvailableSpecialOfferIndex(), -1);
  EXPECT_FALSE(p.IsEnablePiggyBank());
  // The season tests above use this same date but open their popups directly, which does not
  // depend on the lobby's offers.
  EXPECT_EQ(oak::SeasonEventData::CurrentSeasonEvent(), oak::SeasonEventType::None);
  EXPECT_EQ(run.Top(), PopupType::PopupNone);
  // The starter pack's automatic popup: not at the run's first lobby, then once at level 9.
  p.CurrentLevelNo = 9;
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(true), 0);
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 1);
  EXPECT_EQ(run.Top(), PopupType::PopupStarterPackB);
  run.CloseTop();
  // The automatic popup has had its one showing at this level, so a further visit opens nothing.
  EXPECT_EQ(oak::OfferLobby::OnLobbyShow(false), 0);
  p.CurrentLevelNo = 10;
  EXPECT_TRUE(oak::OfferLobby::IsButtonShown(B::StarterPack)) << "the lobby button still offers it";
}

}  // namespace

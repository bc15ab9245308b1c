/*
 * Runs the anniversary calendar and its prize wheel on one shared record, the player data's
 * happyAnniversarySaveData. The calendar grants the day's gift, closes, and from the reward
 * popup's follow-up leads to the tutorial or to the wheel. On the wheel, OnPressSpin settles
 * payment and prize first and then starts SpinShow, which only animates towards the slot already
 * drawn. enableButton ties the two together: it is false from the press until the show ends, and
 * both spinning and closing check it.
 */
#include "shop/popup_anniversary.h"

#include <algorithm>

#include "analytics/app_event_manager.h"
#include "analytics/zorv_event_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/clock.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_manager.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/utils.h"
#include "shop/offer_lobby.h"
#include "shop/offer_popup_util.h"
#include "shop/offer_products.h"
#include "shop/offer_rules.h"

namespace oak {

namespace U = offer_ui;
using S = ServerItemIndex;

namespace {

// Points into the player data and is null while no manager exists, so each caller tests it. Fetch
// it anew in callbacks instead of keeping the pointer.
Save1stHappyAnniversary* Event() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  return pd ? &pd->happyAnniversarySaveData : nullptr;
}

void SetZ(engine::GameObject* o, float z) {
  if (o) o->transform()->SetLocalEulerAngles({0, 0, z});
}

}  // namespace

// ------------------------------------------------------------------ calendar

const std::vector<std::vector<RewardItemData>>& Popup1stHappyAnniversaryDailyBonus::listRewardItemDatas() {
  // One entry per calendar day, indexed by BonusIndex from 0. OnEventOK indexes it without a
  // bounds check of its own, relying on CanRecvDailyBonus having agreed first.
  static const std::vector<std::vector<RewardItemData>> days = {
      {{S::UnlimitHeartMinute, 30}, {S::SpinTicket, 1}},
      {{S::Coin, 100}, {S::PreBoosterHBomb, 1}, {S::PreBoosterSimpleBomb, 1}, {S::BoosterShuffle, 1}},
      {{S::SoftCoin, 1000}},
      {{S::UnlimitHeartHour, 1}, {S::SpinTicket, 1}},
      {{S::BoosterCandyPack, 2}},
      {{S::BoosterHBomb, 3}},
      {{S::Coin, 200}, {S::BoosterHammer, 1}, {S::PreBoosterSimpleBomb, 1}, {S::SpinTicket, 1}},
  };
  return days;
}

void Popup1stHappyAnniversaryDailyBonus::Start() {
  Popup::Start();
  Save1stHappyAnniversary* e = Event();
  // With BonusIndex 2, days 0 and 1 get the claim cover, day 2 the today cover, and later days
  // neither.
  const int today = e ? e->BonusIndex : 0;
  for (size_t i = 0; i < ObjDailyRewardItems.size(); ++i) {
    engine::GameObject* day = ObjDailyRewardItems[i].Get();
    if (!day) continue;
    if (engine::GameObject* c = day->Find("TodayCover")) c->SetActive(static_cast<int>(i) == today);
    if (engine::GameObject* c = day->Find("ClaimCover")) c->SetActive(static_cast<int>(i) < today);
  }
}

void Popup1stHappyAnniversaryDailyBonus::Update() {
  Save1stHappyAnniversary* e = Event();
  if (!e) return;
  // Cut to whole seconds so that the text is rebuilt once a second, not on every frame.
  const int64_t s = (e->eventEndDateTime - engine::Clock::Current().LocalNow()).TotalMilliseconds() / 1000;
  if (s == shownSeconds_) return;
  shownSeconds_ = s;
  U::SetText(TextRemainTime, e->GetEventRemainTimeString());
}

void Popup1stHappyAnniversaryDailyBonus::OnEventOK() {
  // Set before the checks, so a second press while the popup closes can neither grant again nor
  // close it again.
  if (taken) return;
  taken = true;
  PlayerDataManager* pd = PlayerDataManager::Existing();
  Save1stHappyAnniversary* e = Event();
  // Checked here: the event runs and today's gift is still due.
  if (!pd || !e || !e->IsStartedEvent() || !e->CanRecvDailyBonus()) {
    engine::Log::Info("[Offers] no calendar gift is due today");
    Popup::OnEventOK();
    return;
  }
  // Copied before RecvTodayBonus records the claim, so the popup shows exactly the gift that was
  // granted, whatever BonusIndex is by then.
  const std::vector<RewardItemData> day = listRewardItemDatas()[static_cast<size_t>(e->BonusIndex)];
  {
    // The inner braces end the batch, and with it the save of gifts and claim, before any popup
    // closes or opens.
    SaveBatch batch;
    for (const auto& r : day)
      pd->RewardServerItem(r.item_index, r.value, ItemEarnedBy::FirstHappyAnniversaryDailyReward, "Calendar",
                           "Calendar", -1, false);
    e->RecvTodayBonus();
  }
  // The calendar closes here, once; the reward popup's follow-up does not close it again.
  Popup::OnEventOK();
  // The callback captures nothing, because this calendar has already been closed when it runs; it
  // looks the event record up again.
  U::ShowRewards(day, [] {
    Save1stHappyAnniversary* ev = Event();
    if (!ev) return;
    // The first claim leads to the tutorial instead of the wheel. The flag is saved at once, so
    // the tutorial is not started from here a second time.
    if (!ev->ViewedTutorial) {
      ev->ViewedTutorial = true;
      ev->Save();
      OfferLobby::SetTutorial(1, true);
      return;
    }
    // The wheel opens by itself only if there is something to do there: a ticket to spin or a
    // clear reward that still remains.
    if (ev->SpinTicketCount > 0 || ev->RemainSpinTicketReward()) {
      OfferLobby::anniversaryNoticeShown = true;
      OfferLobby::Refresh();
      if (PopupManager* pm = PopupManager::Instance()) {
        if (auto wheel = pm->Create<Popup1stHappyAnniversarySpin>(PopupType::Popup1stHappyAnniversarySpin)) {
          wheel->fromAutomaticCalendar = true;
          wheel->BaseOpen();
        }
      }
    }
  });
}

void Popup1stHappyAnniversaryDailyBonus::OnPress1stBoxInfo() {
  // Pressing the same button again hides its box, and opening one box hides the other, so the two
  // are not shown together.
  const bool show = Obj1stBoxInfo && !Obj1stBoxInfo->activeSelf();
  U::SetActive(Obj1stBoxInfo, show);
  U::SetActive(Obj2ndBoxInfo, false);
}

void Popup1stHappyAnniversaryDailyBonus::OnPress2ndBoxInfo() {
  const bool show = Obj2ndBoxInfo && !Obj2ndBoxInfo->activeSelf();
  U::SetActive(Obj2ndBoxInfo, show);
  U::SetActive(Obj1stBoxInfo, false);
}

// ------------------------------------------------------------------ wheel

const std::array<Popup1stHappyAnniversarySpin::dailySpinItemData, Popup1stHappyAnniversarySpin::MaxItem>&
Popup1stHappyAnniversarySpin::itemData() {
  // The position in this list is the slot number. The draw goes by offer_rules::WheelWeights(), so
  // both lists must keep the same order and the same numbers, and the wheel's picture must match
  // at 45 degrees a slot.
  static const std::array<dailySpinItemData, MaxItem> items = {{{S::Coin, 300, 1},
                                                                {S::PreBoosterHBomb, 1, 180},
                                                                {S::SoftCoin, 500, 160},
                                                                {S::BoosterHammer, 1, 130},
                                                                {S::Coin, 100, 59},
                                                                {S::PreBoosterSimpleBomb, 1, 195},
                                                                {S::SoftCoin, 1000, 60},
                                                                {S::UnlimitHeartMinute, 30, 215}}};
  return items;
}

void Popup1stHappyAnniversarySpin::Start() {
  Popup::Start();
  // Comes before the refreshes below, so that they draw the clear count and claims as they stand
  // after the daily reset check.
  if (Save1stHappyAnniversary* e = Event()) e->CheckGameClearRewardReset();
  nextDay = engine::Clock::Current().NextLocalMidnight();
  U::SetText(textCoinPrice, "x " + std::to_string(RetryCoinCount));
  RefreshSpinButtons();
  RefreshClearRewards();
  if (engine::SoundManager* sound = engine::SoundManager::Instance()) {
    // Must be read before the event music starts, or closing the wheel would have only the event
    // music to go back to.
    prevSoundConnection = sound->CurrentConnection();
    sound->PlayConnection(kEventMusic);
  }
}

void Popup1stHappyAnniversarySpin::OnDestroy() {
  // Gone mid-spin (a scene change): the loop must not outlive the wheel.
  loopSound.Stop();
  Popup::OnDestroy();
}

void Popup1stHappyAnniversarySpin::RefreshSpinButtons() {
  Save1stHappyAnniversary* e = Event();
  // Without an event record the count is taken as 0, which shows the coin button.
  const int tickets = e ? e->SpinTicketCount : 0;
  U::SetText(textTicket, std::to_string(tickets));
  U::SetActive(ObjsSpinButton[0], tickets > 0);
  U::SetActive(ObjsSpinButton[1], tickets <= 0);
}

void Popup1stHappyAnniversarySpin::RefreshClearRewards() {
  Save1stHappyAnniversary* e = Event();
  const int count = e ? e->GameClearCount : 0;
  // The full bar is 400 wide at 20 clears, so 5 clears give 100; further clears do not widen it.
  if (engine::GameObject* slider = SliderGameClearCount.Get()) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(slider->transform()))
      rt->SetSizeDelta({400.0f * static_cast<float>(std::min(count, 20)) / 20.0f, rt->sizeDelta().y});
  }
  for (size_t i = 0; i < ObjsGameClearReward.size(); ++i) {
    engine::GameObject* o = ObjsGameClearReward[i].Get();
    if (!o) continue;
    if (engine::GameObject* t = o->Find("Reward/iconTicket/TextNum"))
      if (auto* text = t->Get<engine::Text>()) text->SetText("x" + std::to_string(static_cast<int>(i) + 1));
    // Every state part is switched off first, since this runs again after a claim and a row would
    // otherwise keep its old claim button.
    for (const char* name : {"ClearBg", "Reward/ClaimOnBg", "Reward/BtnClaim", "Reward/ClaimedBg"})
      if (engine::GameObject* c = o->Find(name)) c->SetActive(false);
    if (!e) continue;
    // Claimed is tested before reachable: a claimed row normally still has enough clears and would
    // otherwise offer its button again. A row that is neither keeps all four parts hidden.
    const bool claimed = e->IsRewardedSpinTicket[i];
    const bool reachable = count >= Save1stHappyAnniversary::kClearCountForReward[i];
    auto show = [o](const char* name) {
      if (engine::GameObject* c = o->Find(name)) c->SetActive(true);
    };
    if (claimed) {
      show("Reward/ClaimedBg");
      show("ClearBg");
    } else if (reachable) {
      show("Reward/BtnClaim");
      show("Reward/ClaimOnBg");
      show("ClearBg");
    }
  }
  U::SetText(textClearCount, "<color=#ffd800>" + std::to_string(std::min(count, 20)) + "</color>/20");
}

void Popup1stHappyAnniversarySpin::Update() {
  Save1stHappyAnniversary* e = Event();
  const engine::DateTime now = engine::Clock::Current().LocalNow();
  // This one countdown paces the whole method, so the ticket count and the event time are also
  // rewritten only when its second changes.
  const int64_t toMidnight = (nextDay - now).TotalMilliseconds() / 1000;
  if (toMidnight == shownSeconds_) return;
  shownSeconds_ = toMidnight;
  if (e) {
    U::SetText(textTicket, std::to_string(e->SpinTicketCount));
    U::SetText(textEventTime, e->GetEventRemainTimeString());
  }
  const std::string key = LocalizingStringManager::Lang("EVENT_SPIN_REWARD_TIME_DESC");
  // Capped at 86399 seconds, 23:59:59, so a full day left does not read as 24 hours; at zero or
  // below the fixed text is used.
  U::SetText(textClearRewardTime,
             toMidnight > 0 ? key + " " + Utils::ConvertToTimeFormatString(std::min<int64_t>(toMidnight, 86399), false)
                            : key + " 00:00:00");
}

bool Popup1stHappyAnniversarySpin::OnPressSpin() {
  // False while an earlier spin is still being shown, so a fast second press pays nothing.
  if (!enableButton) return false;
  PlayerDataManager* pd = PlayerDataManager::Existing();
  Save1stHappyAnniversary* e = Event();
  if (!pd || !e) return false;
  spinByCoin = false;
  // Taken before the payment, because the spin report at the end compares it with the balance
  // after the prize.
  beforeCoin = pd->Coin();
  const int ticketsBefore = e->SpinTicketCount;
  const offer_rules::SpinPayment pay = offer_rules::ChooseSpinPayment(e->SpinTicketCount, pd->Coin());
  // Leaves before anything is paid or locked, so the wheel can be pressed again once the coin shop
  // is closed.
  if (pay == offer_rules::SpinPayment::CoinShop) {
    AppEventManager::m_TempBox.coinCategory = CoinCategory::DailySpin;
    AppEventManager::m_TempBox.adAccessedBy = AdAccessedBy::Coin_Store_Automatic_Popup;
    if (PopupManager* pm = PopupManager::Instance()) pm->OpenPopupShopCoin();
    return false;
  }
  // Pay, draw and grant in one save: the turning below only shows the prize. The spin is
  // reported here, with its grant, so a spin whose show is cut short is still reported once.
  const int slot = offer_rules::WheelSlotForRoll(engine::Random::Global().Next(offer_rules::WheelTotalWeight()));
  // The roll is below the total weight, so the slot is 0 to 7. The reference points into a static
  // table and stays valid throughout.
  const dailySpinItemData& prize = itemData()[static_cast<size_t>(slot)];
  {
    // Payment and prize must both stay inside this scope; moving either out would allow a save
    // that holds one without the other.
    SaveBatch batch;
    if (pay == offer_rules::SpinPayment::Coins) {
      pd->DecreaseCoin(RetryCoinCount);
      spinByCoin = true;
      ZorvEventManager::SendAppEventHardCurrencyConsumed(RetryCoinCount, PopupName(), PopupName());
    } else {
      e->DecreaseSpinTicket();
    }
    // Reads the balance after the payment and before the prize.
    AppEventManager::SendAppEventDailySpinBonusCollected(AppEventManager::m_TempBox.AutoDailyRewardPopup, slot + 1,
                                                         static_cast<int>(prize.rewardIndex), prize.rewardCount,
                                                         spinByCoin);
    pd->RewardServerItem(prize.rewardIndex, prize.rewardCount, ItemEarnedBy::Daily_Spin_Bonus, "PurchaseBySpin",
                         "PurchaseBySpin", -1, prize.rewardIndex == S::Coin);
  }
  // Sent after the batch, so the second balance includes both the price and a coin prize: 120
  // coins, 50 paid and 100 won report 120 and 170.
  AppEventManager::SendAppEventSpinInfo(!spinByCoin, slot + 1, beforeCoin, pd->Coin());
  selectedRewardItemDataIndex = slot;
  RefreshSpinButtons();
  // From here to the start of the show every way out is locked: the back event, the back key, the
  // close button and the spin itself. SpinShow undoes all of them at its end, so a lock added here
  // needs its release there.
  if (PopupManager* pm = PopupManager::Instance()) pm->DisableBackCloseEvent();
  DisableBackKey = true;
  U::SetActive(objCloseButton, false);
  enableButton = false;
  StartTask(SpinShow(engine::Ref<Popup1stHappyAnniversarySpin>(this), slot, ticketsBefore));
  return true;
}

// Static and holding a Ref, because the wheel can be destroyed while the task waits. After each
// wait p is fetched again, and the task ends if the wheel is gone.
engine::Task<> Popup1stHappyAnniversarySpin::SpinShow(engine::Ref<Popup1stHappyAnniversarySpin> self, int slot,
                                                      int ticketsBefore) {
  Popup1stHappyAnniversarySpin* p = self.Get();
  if (!p) co_return;
  engine::GameObject* body = p->rouletteBody.Get();
  engine::GameObject* bar = p->selectBar.Get();
  // The tween callbacks hold Refs to the objects they turn, not p, and SetZ ignores null, so a
  // late tick after destruction does nothing.
  engine::Ref<engine::GameObject> bodyRef = p->rouletteBody;
  // Warm-up: 2880 degrees in 1 s, the pointer swinging.
  if (body) {
    // Added to the running value so that the wheel starts from where the last spin left it,
    // without a jump.
    const float start = body->transform()->localEulerAngles().z;
    p->tweenBody =
        engine::Tweens::Value(body, 0, 2880, 1.0f, [bodyRef, start](float v) { SetZ(bodyRef.Get(), start + v); })
            .SetEase(engine::Ease::Linear)
            .SetDelay(0.01f);
  }
  if (bar) {
    engine::Ref<engine::GameObject> barRef = p->selectBar;
    p->tweenSelectBar =
        engine::Tweens::Value(bar, 0, 64, 1.0f,
                              [barRef](float v) {
                                // The fraction of v makes a triangle wave: 3.25 gives -18 degrees,
                                // 3.5 gives -36, and 4 is back at 0. From 0 to 64 that is 64
                                // swings.
                                const float phase = v - static_cast<float>(static_cast<int>(v));
                                SetZ(barRef.Get(), -36.0f * (phase < 0.5f ? phase * 2 : (1 - phase) * 2));
                              })
            .SetEase(engine::Ease::Linear)
            .SetDelay(0.01f);
  }
  p->loopSound.Stop();
  p->loopSound = SoundSFX::Play(kLoopSound, true);
  // Covers the tween's 0.01 s delay and its 1 s run, so the final turn does not start while the
  // warm-up still sets angles.
  co_await engine::Seconds(1.01);
  if (!(p = self.Get())) co_return;
  // The end sound carries the slowing ticks of the final turn.
  p->loopSound.Stop();
  // The final turn to the prize's slot.
  SetZ(p->rouletteBody.Get(), 0);
  SetZ(p->selectBar.Get(), 0);
  // Whole turns plus the slot's own angle: slot 3 gives 10 * 360 + 3 * 45 = 3735, which comes to
  // rest at 135. It is measured from 0, hence the reset above.
  const float total = static_cast<float>(p->numOfRotation * 360 + slot * offer_rules::kWheelSlotDegrees);
  if (engine::GameObject* b = p->rouletteBody.Get()) {
    engine::Ref<engine::GameObject> ref = p->rouletteBody;
    p->tweenBody = engine::Tweens::Value(b, 0, total, p->duration, [ref](float v) {
                     SetZ(ref.Get(), v);
                   }).SetEase(engine::Ease::OutCirc);
  }
  if (engine::GameObject* s = p->selectBar.Get()) {
    engine::Ref<engine::GameObject> ref = p->selectBar;
    // A whole number, so the last swing ends at phase 0; a higher slot turns further and gets one
    // more swing per step.
    const float swings = static_cast<float>(slot + 80);
    p->tweenSelectBar = engine::Tweens::Value(s, 0, swings, p->duration, [ref](float v) {
                          const float phase = v - static_cast<float>(static_cast<int>(v));
                          SetZ(ref.Get(), -36.0f * (phase < 0.5f ? phase * 2 : (1 - phase) * 2));
                        }).SetEase(engine::Ease::OutCirc);
  }
  SoundSFX::Play("MG_Lobby_wheel_end");
  // Waits for the final turn, whose length is set by duration, and half a second more on the
  // stopped wheel.
  co_await engine::Seconds(p->duration + 0.5);
  if (!(p = self.Get())) co_return;
  SetZ(p->selectBar.Get(), 36);
  p->DisableBackKey = false;
  if (PopupManager* pm = PopupManager::Instance()) pm->EnableBackCloseEvent();
  // Looked up again from the slot drawn at the press. This is display only; granting here would
  // give the prize twice.
  const dailySpinItemData& prize = itemData()[static_cast<size_t>(slot)];
  U::ShowRewards({{prize.rewardIndex, prize.rewardCount}}, nullptr);
  // Checked again after the reward popup has been opened, before the wheel's members are touched.
  if (!(p = self.Get())) co_return;
  p->RefreshSpinButtons();
  U::SetActive(p->objCloseButton, true);
  SoundSFX::Play("zv_sfx_spin_get_reward_oneyear");
  (void)ticketsBefore;
  // Released last, when buttons and close button are back in place; from here a new spin or a
  // close is accepted.
  p->enableButton = true;
}

float Popup1stHappyAnniversarySpin::WheelAngle() const {
  const engine::GameObject* b = rouletteBody.Get();
  // The transform's own local angle, or 0 when the wheel has no body object.
  return b ? b->transform()->localEulerAngles().z : 0;
}

bool Popup1stHappyAnniversarySpin::OnPressClaimGameClearReward(int rewardIndex) {
  SoundSFX::Play(SFXIndex::ButtonClick);
  Save1stHappyAnniversary* e = Event();
  // The event record decides, not the button's visibility, so a press on a row already claimed or
  // not yet reached grants nothing.
  if (!e || !e->CanRecvSpinTicketReward(rewardIndex)) {
    engine::Log::Info("[Offers] clear reward " + std::to_string(rewardIndex) + " is not claimable");
    return false;
  }
  // Hands out the tickets and returns how many. Both refreshes follow it, since the new tickets
  // can switch the spin button from coins to ticket and the row turns to claimed.
  const int tickets = e->OnRewardSpinTicketByGameClearCount(rewardIndex);
  RefreshSpinButtons();
  RefreshClearRewards();
  U::ShowRewards({{S::SpinTicket, tickets}}, nullptr);
  return tickets > 0;
}

void Popup1stHappyAnniversarySpin::OnPressTutorial() {
  if (PopupManager* pm = PopupManager::Instance())
    if (auto t = pm->Create(PopupType::Popup1stHappyAnniversarySpinTutorial)) t->BaseOpen();
}

void Popup1stHappyAnniversarySpin::OnEventClose() {
  // No way out while the wheel turns.
  if (!enableButton) return;
  loopSound.Stop();
  Popup::OnEventClose();
  // The earlier music returns only if one was noted and the event music is still playing, so music
  // started by something else meanwhile is left alone.
  if (engine::SoundManager* sound = engine::SoundManager::Existing())
    if (!prevSoundConnection.empty() && sound->CurrentConnection() == kEventMusic)
      sound->PlayConnection(prevSoundConnection);
  Save1stHappyAnniversary* e = Event();
  // The lobby notice goes away only when no ticket is left and no clear reward remains; otherwise
  // it stays as it was.
  if (e && e->SpinTicketCount <= 0 && !e->RemainSpinTicketReward()) {
    OfferLobby::anniversaryNoticeShown = false;
    OfferLobby::Refresh();
  }
}

}  // namespace oak

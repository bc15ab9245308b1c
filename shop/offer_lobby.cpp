/*
 * Decides which offer buttons the lobby shows, opens the popup behind a pressed button, and opens
 * the automatic offer popups of a lobby showing. The decisions read the player data and the
 * server's switches afresh at each call, so little is kept here: three handlers installed by the
 * lobby, a few static flags, and the mark that the debug offer was applied. A press goes through
 * IsButtonShown() again before anything opens. ApplyDebugOffer() works on the same data, so the
 * ordinary checks then find the offer running.
 */
#include "shop/offer_lobby.h"

#include <algorithm>
#include <string>

#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "data/server_data_table.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "shell/popup_manager.h"
#include "shell/ui_effects.h"
#include "shop/popup_anniversary.h"
#include "shop/popup_season_event.h"
#include "shop/popup_timed_offers.h"

namespace oak {

namespace {

struct Handlers {
  std::function<void()> refresh;
  std::function<void(int, bool)> tutorial;
  std::function<bool()> calendarGate;
};

// The handlers are made on the first call, and the same step adds the engine hook that later runs
// Reset(). Being inside the static's initialiser, the hook is added once, however often H() is
// used.
Handlers& H() {
  static Handlers h = [] {
    engine::Engine::AddResetHook([] { OfferLobby::Reset(); });
    return Handlers{};
  }();
  return h;
}

// True means that the popup was created and told to open. A missing manager or a failed Create
// gives false, which the callers use to leave the popup out of their count.
bool Open(PopupType type) {
  PopupManager* pm = PopupManager::Instance();
  engine::Ref<Popup> p = pm ? pm->Create(type) : nullptr;
  if (!p) return false;
  p->BaseOpen();
  return true;
}

bool EnableBigSale() {
  ServerDataTable* t = ServerDataTable::Existing();
  return t && t->EnableBigSalePack;
}

bool EnableSpecialOffer() {
  ServerDataTable* t = ServerDataTable::Existing();
  return t && t->EnableSpecialOffer;
}

}  // namespace

namespace {
constexpr const char* kDebugOffers[] = {"special", "starter", "piggybank", "piggyfull", "bigsale", "seriespack"};
bool debugApplied = false;
}  // namespace

// Drops the lobby's handlers along with the flags, so a lobby that lives on after a reset has to
// install them again. debugOffer keeps its name, and with debugApplied cleared the same offer can
// be applied once more.
void OfferLobby::Reset() {
  H() = Handlers{};
  anniversaryNoticeShown = false;
  piggyBankAskedByClear = false;
  RunUITotorial::IsActiveTutorial = false;
  debugApplied = false;
}

bool OfferLobby::IsDebugOffer(const std::string& name) {
  for (const char* n : kDebugOffers)
    if (name == n) return true;
  return false;
}

bool OfferLobby::ApplyDebugOffer() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (debugOffer.empty() || debugApplied || !pd || !IsDebugOffer(debugOffer)) return false;
  // Marked before the work starts, so a second call in the same run returns false and does not
  // restart the offer or its end time.
  debugApplied = true;
  engine::Log::Info("[Offers] debug start: the offer '" + debugOffer + "' is switched on");
  ServerDataTable* t = ServerDataTable::Instance();
  const std::string& o = debugOffer;
  if (o == "special") {
    if (t) t->EnableSpecialOffer = true;
    // The special offer's button gives way to the starter pack's banner, so the pack is switched
    // off for this one to be seen.
    pd->enableStarterPack = false;
    // Replaces the whole list by one fresh slot, so slot 0 exists when its end time is set on the
    // next line.
    pd->specialOfferSaveDatas.assign(1, PlayerDataManager::SpecialOfferSaveData());
    pd->specialOfferSaveDatas[0].EndDateTime = engine::Clock::Current().LocalNow().AddHours(12);
  } else if (o == "starter") {
    pd->enableStarterPack = true;
    // The level is only ever raised: level 3 becomes 9, while level 40 stays 40. The big sale
    // below does the same with 101.
    pd->CurrentLevelNo = std::max(pd->CurrentLevelNo, 9);
  } else if (o == "piggybank" || o == "piggyfull") {
    pd->piggyBankSwitchedOn = true;
    // A negative step is lifted to 0 before the bank's maximum is asked for, so "piggyfull" fills
    // the bank for a valid step. A step already at 0 or more is kept.
    if (pd->PiggyBankStep < 0) pd->PiggyBankStep = 0;
    if (o == "piggyfull") pd->PiggyBankJewel = pd->GetCurrentPiggyBankMaxJewel();
  } else if (o == "bigsale") {
    if (t) t->EnableBigSalePack = true;
    pd->CurrentLevelNo = std::max(pd->CurrentLevelNo, 101);
  } else if (o == "seriespack") {
    pd->seriesPack.eventSwitchedOn = true;
  }
  return true;
}

void OfferLobby::SetRefreshHandler(std::function<void()> refresh) { H().refresh = std::move(refresh); }
void OfferLobby::Refresh() {
  if (H().refresh) H().refresh();
}
void OfferLobby::SetTutorialHandler(std::function<void(int, bool)> tutorial) { H().tutorial = std::move(tutorial); }
void OfferLobby::SetTutorial(int step, bool active) {
  // The flag is the lobby's test for the tutorial; a lobby without its overlay still keeps it.
  RunUITotorial::IsActiveTutorial = active;
  if (H().tutorial) H().tutorial(step, active);
}
bool OfferLobby::TutorialActive() { return RunUITotorial::IsActiveTutorial; }
void OfferLobby::SetCalendarGate(std::function<bool()> gate) { H().calendarGate = std::move(gate); }

bool OfferLobby::IsButtonShown(Button button) {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd) return false;
  switch (button) {
    case Button::StarterPack: return pd->CanShowStarterPackBanner();
    case Button::SpecialOffer:
      // The starter pack and the special offer never show together; the pack wins. An index of -1
      // means that no slot is available.
      return !pd->CanShowStarterPackBanner() && EnableSpecialOffer() && pd->GetAvailableSpecialOfferIndex() != -1;
    case Button::PiggyBank: return pd->IsEnablePiggyBank() && !pd->IsPiggyBankFull();
    case Button::PiggyBankFull: return pd->IsEnablePiggyBank() && pd->IsPiggyBankFull();
    case Button::BigSale: return EnableBigSale() && pd->bigSalePackage.IsPlaying && !pd->bigSalePackage.IsEnded;
    // Shown until its gift is taken: before a purchase it explains the gift, after it gives it.
    case Button::FirstPay: return pd->WaitReceiveFirstPayReward || !pd->IsReceivedFirstPayReward;
    case Button::FirstPayBadge: return pd->WaitReceiveFirstPayReward;
    case Button::SeriesPack: return pd->seriesPack.IsEventRunning() && !pd->seriesPack.IsAllPurchased();
    case Button::Anniversary: return pd->happyAnniversarySaveData.IsStartedEvent();
    case Button::AnniversaryNotice:
      return pd->happyAnniversarySaveData.IsStartedEvent() &&
             (anniversaryNoticeShown || pd->happyAnniversarySaveData.SpinTicketCount > 0 ||
              pd->happyAnniversarySaveData.RemainSpinTicketReward());
    case Button::SeasonShop:
    case Button::SeasonPackageSale: return SeasonEventData::CurrentSeasonEvent() != SeasonEventType::None;
  }
  return false;
}

bool OfferLobby::OpenFromButton(Button button) {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  PopupManager* pm = PopupManager::Instance();
  if (!pd || !pm) return false;
  // The offer may have ended since the buttons were last drawn, so a press is checked against the
  // present state. The branches below rely on this: the special offer's index, for one, is known
  // not to be -1.
  if (!IsButtonShown(button)) {
    engine::Log::Info("[Offers] that offer is not shown now");
    return false;
  }
  switch (button) {
    case Button::StarterPack: return Open(PopupType::PopupStarterPack);
    case Button::SpecialOffer: {
      auto p = pm->Create<PopupSpecialOffer>(PopupType::PopupSpecialOffer);
      return p && p->Open(pd->GetAvailableSpecialOfferIndex());
    }
    case Button::PiggyBank:
    case Button::PiggyBankFull: return Open(PopupType::PopupPiggyBank);
    case Button::BigSale: return Open(PopupType::PopupBigSalePackage);
    case Button::FirstPay:
    case Button::FirstPayBadge:
      // The button and its badge open the same popup, and the waiting gift decides which: the one
      // that gives it, or the one that explains it.
      return Open(pd->WaitReceiveFirstPayReward ? PopupType::PopupFirstPayRewardCompleted
                                                : PopupType::PopupFirstPayRewardInfo);
    case Button::SeriesPack: pd->seriesPack.RedDot = false; return Open(PopupType::PopupSeriesPack);
    case Button::Anniversary:
    case Button::AnniversaryNotice: {
      if (!TutorialActive()) return Open(PopupType::Popup1stHappyAnniversarySpin);
      // During the lobby's tutorial the wheel's explanation comes first; its close opens the wheel.
      SetTutorial(1, false);
      engine::Ref<Popup> tutorial = pm->Create(PopupType::Popup1stHappyAnniversarySpinTutorial);
      // If the explanation cannot be created the wheel opens at once. The tutorial step is already
      // switched off by then, so the next press goes straight to the wheel too.
      if (!tutorial) return Open(PopupType::Popup1stHappyAnniversarySpin);
      tutorial->SetCloseEvent([] { Open(PopupType::Popup1stHappyAnniversarySpin); });
      tutorial->BaseOpen();
      return true;
    }
    case Button::SeasonShop: return Open(PopupType::PopupSeasonEventShop);
    case Button::SeasonPackageSale: {
      auto p = pm->Create<PopupSeasonEventPackageShop>(PopupType::PopupSeasonEventPackageSale);
      if (p) p->Open();
      return static_cast<bool>(p);
    }
  }
  return false;
}

int OfferLobby::OnLobbyShow(bool firstVisitOfRun) {
  return OnLobbyShow(ShowPhase::BeforeLobbyPopups, firstVisitOfRun) +
         OnLobbyShow(ShowPhase::AfterLobbyPopups, firstVisitOfRun);
}

int OfferLobby::OnLobbyShow(ShowPhase phase, bool firstVisitOfRun) {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  PopupManager* pm = PopupManager::Instance();
  if (!pd || !pm) return 0;
  int opened = 0;
  if (phase == ShowPhase::BeforeLobbyPopups) {
    // A clear asks on a later visit; the flag does not outlive the run.
    if (!firstVisitOfRun && piggyBankAskedByClear) {
      // The request is used up before the bank is checked. If the bank is switched off at this
      // moment the request is dropped, not kept for another visit.
      piggyBankAskedByClear = false;
      if (pd->IsEnablePiggyBank() && Open(PopupType::PopupPiggyBank)) ++opened;
    }
    IAPManager* iap = IAPManager::Existing();
    if (!firstVisitOfRun && !engine::ObscuredPrefs::GetBool("ShownStarterPack", false) &&
        pd->CanShowStarterPackPopup() && iap &&
        iap->AvailableToPurchaseProduct(static_cast<int>(IAPManager::StoreProductType::StarterPack))) {
      // Stored before opening, so the pack offers itself once. The other conditions are tested
      // first: a product the store cannot sell yet leaves the mark unset, and a later visit can
      // still show the pack.
      engine::ObscuredPrefs::SetBool("ShownStarterPack", true);
      if (Open(PopupType::PopupStarterPack)) ++opened;
    }
    return opened;
  }
  if (pd->IsNewSeasonEvent() && Open(PopupType::PopupSeasonEventOpenAlarm)) ++opened;
  if (firstVisitOfRun) {
    // The server's VIP value is taken over before the VIP tests below read IsVIP, and only on the
    // run's first visit.
    pd->vipSystem.SetVIP(pd->vipSystem.ServerValueVIP);
    if (pd->vipSystem.IsVIP && pd->vipSystem.IsFirstVIP && Open(PopupType::PopupUserVIPWelcome)) ++opened;
  }
  // The daily gift is held back while IsFirstVIP is set, since the welcome gift belongs to that
  // state.
  if (pd->vipSystem.IsVIP && !pd->vipSystem.IsFirstVIP && pd->vipSystem.CanRecvDailyReward() &&
      Open(PopupType::PopupUserVIPDailyReward))
    ++opened;
  if (EnableBigSale()) {
    SaveBigSalePackage& sale = pd->bigSalePackage;
    sale.CheckEventStart();
    if (sale.IsPlaying && !sale.IsEnded && !sale.ShowedAutoPopup) {
      // Marked and saved before the popup is created, so a sale does not open itself again on the
      // next visit even if this opening fails.
      sale.ShowedAutoPopup = true;
      sale.Save();
      if (Open(PopupType::PopupBigSalePackage)) ++opened;
    }
  }
  // While the city's tutorial runs the calendar waits for a later visit.
  Save1stHappyAnniversary& event = pd->happyAnniversarySaveData;
  // The gate counts only on a run's first visit. There a gate answering false holds the calendar
  // back; a later visit, or a lobby without a gate, passes.
  const bool cityReady = !firstVisitOfRun || !H().calendarGate || H().calendarGate();
  if (event.IsStartedEvent() && event.CanRecvDailyBonus() && cityReady) {
    if (auto cal = pm->Create(PopupType::Popup1stHappyAnniversaryDailyBonus)) {
      // Set before opening. The calendar's frame has no close button either, which leaves its
      // claim button as the way out.
      cal->SetDisableBackKey();
      cal->BaseOpen();
      ++opened;
    }
  }
  // Redraws the buttons last, after the VIP and sale state may have changed. The earlier phase
  // returns without doing this.
  Refresh();
  return opened;
}

}  // namespace oak

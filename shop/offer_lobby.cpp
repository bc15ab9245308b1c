#include "shop/offer_lobby.h"

#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "data/server_data_table.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/obscured_prefs.h"
#include "shell/popup_manager.h"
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

Handlers& H() {
  static Handlers h = [] {
    engine::Engine::AddResetHook([] { OfferLobby::Reset(); });
    return Handlers{};
  }();
  return h;
}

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

void OfferLobby::Reset() {
  H() = Handlers{};
  anniversaryNoticeShown = false;
  piggyBankAskedByClear = false;
}

void OfferLobby::SetRefreshHandler(std::function<void()> refresh) { H().refresh = std::move(refresh); }
void OfferLobby::Refresh() {
  if (H().refresh) H().refresh();
}
void OfferLobby::SetTutorialHandler(std::function<void(int, bool)> tutorial) { H().tutorial = std::move(tutorial); }
void OfferLobby::SetTutorial(int step, bool active) {
  if (H().tutorial) H().tutorial(step, active);
}
void OfferLobby::SetCalendarGate(std::function<bool()> gate) { H().calendarGate = std::move(gate); }

bool OfferLobby::IsButtonShown(Button button) {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd) return false;
  switch (button) {
    case Button::StarterPack: return pd->CanShowStarterPackBanner();
    case Button::SpecialOffer:
      return !pd->CanShowStarterPackBanner() && EnableSpecialOffer() && pd->GetAvailableSpecialOfferIndex() != -1;
    case Button::PiggyBank: return pd->IsEnablePiggyBank() && !pd->IsPiggyBankFull();
    case Button::PiggyBankFull: return pd->IsEnablePiggyBank() && pd->IsPiggyBankFull();
    case Button::BigSale: return EnableBigSale() && pd->bigSalePackage.IsPlaying && !pd->bigSalePackage.IsEnded;
    case Button::FirstPay: return true;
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
      return Open(pd->WaitReceiveFirstPayReward ? PopupType::PopupFirstPayRewardCompleted
                                                : PopupType::PopupFirstPayRewardInfo);
    case Button::SeriesPack: pd->seriesPack.RedDot = false; return Open(PopupType::PopupSeriesPack);
    case Button::Anniversary:
    case Button::AnniversaryNotice:
      return Open(pd->happyAnniversarySaveData.ViewedTutorial ? PopupType::Popup1stHappyAnniversarySpin
                                                              : PopupType::Popup1stHappyAnniversarySpinTutorial);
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
  PlayerDataManager* pd = PlayerDataManager::Existing();
  PopupManager* pm = PopupManager::Instance();
  if (!pd || !pm) return 0;
  int opened = 0;
  if (piggyBankAskedByClear) {
    piggyBankAskedByClear = false;
    if (pd->IsEnablePiggyBank() && Open(PopupType::PopupPiggyBank)) ++opened;
  }
  IAPManager* iap = IAPManager::Existing();
  if (!firstVisitOfRun && !engine::ObscuredPrefs::GetBool("ShownStarterPack", false) && pd->CanShowStarterPackPopup() &&
      iap && iap->AvailableToPurchaseProduct(static_cast<int>(IAPManager::StoreProductType::StarterPack))) {
    engine::ObscuredPrefs::SetBool("ShownStarterPack", true);
    if (Open(PopupType::PopupStarterPack)) ++opened;
  }
  if (pd->IsNewSeasonEvent() && Open(PopupType::PopupSeasonEventOpenAlarm)) ++opened;
  if (firstVisitOfRun) {
    pd->vipSystem.SetVIP(pd->vipSystem.ServerValueVIP);
    if (pd->vipSystem.IsVIP && pd->vipSystem.IsFirstVIP && Open(PopupType::PopupUserVIPWelcome)) ++opened;
  }
  if (pd->vipSystem.IsVIP && !pd->vipSystem.IsFirstVIP && pd->vipSystem.CanRecvDailyReward() &&
      Open(PopupType::PopupUserVIPDailyReward))
    ++opened;
  if (EnableBigSale()) {
    SaveBigSalePackage& sale = pd->bigSalePackage;
    sale.CheckEventStart();
    if (sale.IsPlaying && !sale.IsEnded && !sale.ShowedAutoPopup) {
      sale.ShowedAutoPopup = true;
      sale.Save();
      if (Open(PopupType::PopupBigSalePackage)) ++opened;
    }
  }
  Save1stHappyAnniversary& event = pd->happyAnniversarySaveData;
  const bool cityReady = !H().calendarGate || H().calendarGate();
  if (event.IsStartedEvent() && event.CanRecvDailyBonus() && cityReady) {
    if (auto cal = pm->Create(PopupType::Popup1stHappyAnniversaryDailyBonus)) {
      cal->SetDisableBackKey();
      cal->BaseOpen();
      ++opened;
    }
  }
  Refresh();
  return opened;
}

}  // namespace oak

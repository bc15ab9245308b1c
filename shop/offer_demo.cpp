/*
 * Opens an offer popup by its short name, first forcing the player data or the clock into a state
 * in which that popup has something to show. Names() lists the accepted words, IsKnown() searches
 * that list, and Open() tests the word before it changes anything, then runs one branch for it.
 * Popups that need no more than BaseOpen() go through OpenType(); the others are created by class
 * so that their own opening or spin method can be called.
 */
#include "shop/offer_demo.h"

#include <algorithm>

#include "data/player_data_manager.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "shell/popup_manager.h"
#include "shop/popup_anniversary.h"
#include "shop/popup_season_event.h"
#include "shop/popup_timed_offers.h"

namespace oak::offer_demo {

namespace {

// Reports whether a popup was created. With no manager, or when Create gives nothing, the answer
// is false and nothing opens.
bool OpenType(PopupType type) {
  PopupManager* pm = PopupManager::Instance();
  auto p = pm ? pm->Create(type) : nullptr;
  if (p) p->BaseOpen();
  return static_cast<bool>(p);
}

void InsideAnniversary() {
  // 2021-08-20 12:00 local: the event runs, the calendar's day is due.
  engine::Clock::UseManual(1629460800000LL, 0);
  // The clock is moved first so that this check runs against the demo day. Its answer is not used
  // here.
  if (PlayerDataManager* pd = PlayerDataManager::Existing()) pd->happyAnniversarySaveData.IsStartedEvent();
}

}  // namespace

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = {
      "special",   "starter",   "bigsale",    "dontgiveup",  "eventcoinpack", "seriespack",
      "piggybank", "piggyinfo", "vipwelcome", "vipdaily",    "firstpay",      "calendar",
      "wheel",     "wheelspin", "seasonshop", "seasonpacks", "seasoninfo",    "seasonalarm"};
  return names;
}

bool IsKnown(std::string_view name) {
  const auto& n = Names();
  return std::find(n.begin(), n.end(), name) != n.end();
}

bool Open(std::string_view name) {
  PlayerDataManager* pd = PlayerDataManager::Instance();
  PopupManager* pm = PopupManager::Instance();
  // An unknown name stops here, before any branch has written to the player data.
  if (!pd || !pm || !IsKnown(name)) return false;
  if (name == "special") {
    auto p = pm->Create<PopupSpecialOffer>(PopupType::PopupSpecialOffer);
    return p && p->Open(1);
  }
  if (name == "starter") return OpenType(PopupType::PopupStarterPack);
  if (name == "bigsale") {
    pd->bigSalePackage.endDateTime = engine::Clock::Current().LocalNow().AddDays(6).AddHours(5);
    return OpenType(PopupType::PopupBigSalePackage);
  }
  if (name == "dontgiveup") return OpenType(PopupType::PopupDontGiveUp);
  if (name == "eventcoinpack") return OpenType(PopupType::PopupEventEpisodeCoinPack);
  if (name == "seriespack") return OpenType(PopupType::PopupSeriesPack);
  if (name == "piggybank") {
    pd->PiggyBankStep = 1;
    pd->PiggyBankJewel = 700;
    return OpenType(PopupType::PopupPiggyBank);
  }
  if (name == "piggyinfo") return OpenType(PopupType::PopupPiggyBankInfo);
  if (name == "vipwelcome") return OpenType(PopupType::PopupUserVIPWelcome);
  if (name == "vipdaily") {
    pd->vipSystem.RecvRewardCount = 4;
    return OpenType(PopupType::PopupUserVIPDailyReward);
  }
  if (name == "firstpay") return OpenType(PopupType::PopupFirstPayRewardCompleted);
  if (name == "calendar") {
    InsideAnniversary();
    pd->happyAnniversarySaveData.BonusIndex = 3;
    return OpenType(PopupType::Popup1stHappyAnniversaryDailyBonus);
  }
  if (name == "wheel" || name == "wheelspin") {
    InsideAnniversary();
    auto& e = pd->happyAnniversarySaveData;
    // This runs before the three demo values are written, so whatever it changes in them is
    // overwritten below.
    e.CheckGameClearRewardReset();
    e.SpinTicketCount = 2;
    // With rewards at 3, 10 and 20 clears, a count of 12 shows one of each case: the first reached
    // and already taken, the second reached and not taken, the third not reached.
    e.GameClearCount = 12;
    e.IsRewardedSpinTicket = {true, false, false};
    auto wheel = pm->Create<Popup1stHappyAnniversarySpin>(PopupType::Popup1stHappyAnniversarySpin);
    if (!wheel) return false;
    wheel->BaseOpen();
    // The spin is pressed only after BaseOpen(), and its outcome does not change the returned
    // true.
    if (name == "wheelspin") wheel->OnPressSpin();
    return true;
  }
  if (name == "seasonshop") {
    // The shop itself, not its first-time info on top (the flag is set again at every load
    // while no season runs).
    engine::ObscuredPrefs::SetBool("FirstSeasonEvent", false);
    pd->IncreaseSeasonEventCoin(0);
    return OpenType(PopupType::PopupSeasonEventShop);
  }
  if (name == "seasonpacks") {
    auto p = pm->Create<PopupSeasonEventPackageShop>(PopupType::PopupSeasonEventPackageSale);
    if (p) p->Open();
    return static_cast<bool>(p);
  }
  if (name == "seasoninfo") return OpenType(PopupType::PopupSeasonEventInfo);
  if (name == "seasonalarm") return OpenType(PopupType::PopupSeasonEventOpenAlarm);
  return false;
}

}  // namespace oak::offer_demo

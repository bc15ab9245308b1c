// Player data: payments, the migration reward, the piggy bank, starter pack, special offers,
// the don't-give-up pack, ad counters, the winning streak and the season-event values.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "data/player_data_hooks.h"
#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "data/server_data_table.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"

namespace oak {

namespace {

using engine::Clock;
using engine::ObscuredPrefs;
using engine::Prefs;

engine::DateTime LocalNow() { return Clock::Current().LocalNow(); }
PlayerDataHooks& Hooks() { return PlayerDataHooks::Current(); }
// Day of the year without the year. The coin-shop ad counter needs it only to tell whether the
// stored day is still today.
int Today() { return Clock::Current().LocalDayOfYear(); }

}  // namespace

// ------------------------------------------------------------------ payments

namespace {

// The pay state also travels in the obscuring store, written with a purchase's goods in one
// write; the plain keys are its copy. A kill between the two files, or a plain write that held
// when the goods' did not, is mended from this copy at the next start.
constexpr const char* kPayStateKey = "PayState";

// One snapshot of the three pay values, held in the store as text joined by bars. For example,
// three payments totalling 14.97 read "3|14.97|" followed by the time of the last one.
struct PayState {
  int count = 0;
  float total = 0;
  int lastPay = 0;
};

// Gives nothing both when the key was never written and when the text can't be trusted, so
// LoadPayInfo keeps the plain values in either case. Only the second case is logged.
std::optional<PayState> ReadPayState() {
  const std::string text = ObscuredPrefs::GetString(kPayStateKey);
  if (text.empty()) return std::nullopt;
  PayState s;
  char tail = 0;
  // The final %c is there to catch trailing text: a well-formed string fills exactly three fields,
  // while "3|14.97|100x" fills four and a cut-off "3|14.97" fills two, and both are refused. The
  // finite check matters because %f also accepts "nan" and "inf", and a NaN total would never
  // compare equal in LoadPayInfo.
  if (std::sscanf(text.c_str(), "%d|%f|%d%c", &s.count, &s.total, &s.lastPay, &tail) != 3 || s.count < 0 ||
      !std::isfinite(s.total)) {
    engine::Log::Warning("[PlayerData] the stored pay state \"" + text + "\" is unreadable; the plain copy is used");
    return std::nullopt;
  }
  return s;
}

}  // namespace

// Reads the plain keys first, then lets the obscured snapshot overrule them as a whole when any of
// the three values differs. The values are never mixed between the two sources.
void PlayerDataManager::LoadPayInfo() {
  PayCount = std::max(0, Prefs::GetInt("P_Count", 0));
  PayTotalDollar = Prefs::GetFloat("P_Total", 0.0f);
  LastPayUnixTimeStamp = Prefs::GetInt("P_Date", 0);
  if (const std::optional<PayState> s = ReadPayState()) {
    if (s->count != PayCount || s->total != PayTotalDollar || s->lastPay != LastPayUnixTimeStamp) {
      engine::Log::Warning("[PlayerData] the pay count " + std::to_string(PayCount) + " disagrees with the " +
                           std::to_string(s->count) + " saved with the goods; the plain copy is written again");
      PayCount = s->count;
      PayTotalDollar = s->total;
      LastPayUnixTimeStamp = s->lastPay;
      Prefs::SetInt("P_Count", PayCount);
      Prefs::SetFloat("P_Total", PayTotalDollar);
      Prefs::SetInt("P_Date", LastPayUnixTimeStamp);
    }
  }
  StepPackageIndex = std::clamp(Prefs::GetInt("StepP_Index", 0), 0, 4);
  IsReceivedFirstPayReward = ObscuredPrefs::GetBool("FirstPayReward", false);
  WaitReceiveFirstPayReward = ObscuredPrefs::GetBool("WaitRecvFirstPayReward", false);
  // Has to follow both the merge above and the flag's own read: a player with any payment counts
  // as having had the first-pay reward, even if the stored flag says otherwise. Only memory
  // changes here; SavePayInfo writes the flag.
  if (PayCount > 0) IsReceivedFirstPayReward = true;
}

void PlayerDataManager::SavePayInfo() {
  Prefs::SetInt("P_Count", PayCount);
  Prefs::SetFloat("P_Total", PayTotalDollar);
  Prefs::SetInt("P_Date", LastPayUnixTimeStamp);
  char state[64];
  // Nine significant digits bring a 32-bit float back exactly. With fewer, the exact comparison in
  // LoadPayInfo could see a difference after an ordinary save and rewrite the plain keys. The
  // longest text, two ints and a float in exponent form, stays well under 64 bytes.
  std::snprintf(state, sizeof state, "%d|%.9g|%d", PayCount, static_cast<double>(PayTotalDollar), LastPayUnixTimeStamp);
  ObscuredPrefs::SetString(kPayStateKey, state);
  Hooks().push->SendTag("PayCount", std::to_string(PayCount));
  double whole = std::trunc(static_cast<double>(PayTotalDollar));
  // The tag carries whole dollars, so 14.97 is sent as "14". Converting a double outside the range
  // of long long is undefined, hence the clamp before the cast; a NaN or infinite total is sent as
  // 0.
  long long dollars = std::isfinite(whole) ? static_cast<long long>(std::clamp(whole, -9e15, 9e15)) : 0;
  Hooks().push->SendTag("PayTotalDollar", std::to_string(dollars));
  ObscuredPrefs::SetBool("FirstPayReward", IsReceivedFirstPayReward);
  ObscuredPrefs::SetBool("WaitRecvFirstPayReward", WaitReceiveFirstPayReward);
}

// Stops at 4, the same upper bound LoadPayInfo clamps to, so further calls just store 4 again.
void PlayerDataManager::IncStepPackageIndex() {
  StepPackageIndex = std::min(4, StepPackageIndex + 1);
  Prefs::SetInt("StepP_Index", StepPackageIndex);
}

void PlayerDataManager::LoadMigrationInfo() {
  IsReceivedUpdateMigrationReward = ObscuredPrefs::GetBool("IsReceivedUpdateMigrationReward", false);
}

void PlayerDataManager::SaveMigrationInfo() {
  ObscuredPrefs::SetBool("IsReceivedUpdateMigrationReward", IsReceivedUpdateMigrationReward);
  ObscuredPrefs::Save();
}

// ------------------------------------------------------------------ piggy bank

void PlayerDataManager::LoadPiggyBank() {
  PiggyBankStep = ObscuredPrefs::GetInt("PiggyBankStep", 0);
  if (PiggyBankStep < -1 || PiggyBankStep > 2) {
    engine::Log::Warning("[PlayerData] piggy-bank step " + std::to_string(PiggyBankStep) +
                         " is out of range; read as finished");
    // An unknown step such as 3 becomes -1, which keeps IsEnablePiggyBank false, rather than 0,
    // which would hand the player the first bank again.
    PiggyBankStep = -1;
  }
  PiggyBankJewel = std::max(0, ObscuredPrefs::GetInt("PiggyBankJewel", 0));
  PiggyBankClearedStageCount = std::max(0, ObscuredPrefs::GetInt("PiggyBankClearedStage", 0));
  FirstPiggyBank = ObscuredPrefs::GetBool("FirstPiggyBank", true);
  FirstPiggyBankFull = ObscuredPrefs::GetBool("FirstPiggyBankFull", true);
}

void PlayerDataManager::SavePiggyBank() {
  ObscuredPrefs::SetInt("PiggyBankStep", PiggyBankStep);
  ObscuredPrefs::SetInt("PiggyBankJewel", PiggyBankJewel);
  ObscuredPrefs::SetInt("PiggyBankClearedStage", PiggyBankClearedStageCount);
  ObscuredPrefs::SetBool("FirstPiggyBank", FirstPiggyBank);
  ObscuredPrefs::SetBool("FirstPiggyBankFull", FirstPiggyBankFull);
}

int PlayerDataManager::GetCurrentPiggyBankMaxJewel() const {
  // Step -1 (finished) reads as the last step's capacity instead of outside the table.
  return PiggyBankMaxJewelBySteps[static_cast<size_t>(std::clamp(PiggyBankStep, 0, 2))];
}

// Fills the current bank up to its capacity and drops the rest: at step 1, 650 jewels plus 100
// gives 700. The sum is made in 64 bits so that a huge amount can't overflow before the minimum is
// taken.
void PlayerDataManager::IncreasePiggyBankJewel(int incValue) {
  if (incValue < 0) {
    engine::Log::Warning("[PlayerData] piggy bank: a negative amount was refused");
    return;
  }
  PiggyBankJewel =
      static_cast<int>(std::min<int64_t>(GetCurrentPiggyBankMaxJewel(), int64_t{PiggyBankJewel} + incValue));
  SavePiggyBank();
}

bool PlayerDataManager::IsPiggyBankFull() const { return PiggyBankJewel >= GetCurrentPiggyBankMaxJewel(); }

void PlayerDataManager::PiggyBankClearedStage() {
  if (PiggyBankClearedStageCount < std::numeric_limits<int>::max()) PiggyBankClearedStageCount += 1;
  SavePiggyBank();
}

// Empties the bank and its stage count before moving on, since both belong to one bank. Steps run
// 0, 1, 2 and then -1 for finished.
void PlayerDataManager::IncreasePiggyBankStep() {
  PiggyBankJewel = 0;
  PiggyBankClearedStageCount = 0;
  PiggyBankStep = PiggyBankStep + 1 > 2 ? -1 : PiggyBankStep + 1;
  SavePiggyBank();
}

// ------------------------------------------------------------------ offers

PlayerDataManager::SpecialOfferSaveData::SpecialOfferSaveData() : EndDateTime(LocalNow()) {}

// Opens the offer for 12 hours and sets the restart level 30 above the current one, so a start at
// level 40 gives 70. A purchase sets it again, to only 20 above. Without a live manager the level
// is left alone.
void PlayerDataManager::SpecialOfferSaveData::Start() {
  AlreadyPurchased = false;
  EndDateTime = LocalNow().AddHours(12);
  EndTimeStamp = static_cast<int>(EndDateTime.UnixSeconds());
  if (auto* p = PlayerDataManager::Existing()) p->SpecialOfferRestartPlayableLevel = p->CurrentLevelNo + 30;
}

void PlayerDataManager::SpecialOfferSaveData::Purchased() {
  AlreadyPurchased = true;
  if (auto* p = PlayerDataManager::Existing()) p->SpecialOfferRestartPlayableLevel = p->CurrentLevelNo + 20;
}

void PlayerDataManager::LoadSpecialOffer() {
  enableStarterPack = ObscuredPrefs::GetBool("EnableNewStarterPack", true);
  // With MAX_SPECIAL_OFFER at 0 the list ends up empty, so GetAvailableSpecialOfferIndex returns
  // -1. Records added by a higher maximum would begin with an end time of now and stay unavailable
  // until Start.
  specialOfferSaveDatas.assign(MAX_SPECIAL_OFFER, SpecialOfferSaveData());
}

void PlayerDataManager::PurchasedStarterPack() {
  enableStarterPack = false;
  ObscuredPrefs::SetBool("EnableNewStarterPack", false);
}

// Sets only the end time, seven days ahead, in memory and in the store. Whether the pack is on
// offer depends on enableStarterPack, which this doesn't touch.
void PlayerDataManager::StartStarterPack() {
  starterPackEndDateTime = LocalNow().AddDays(7);
  ObscuredPrefs::SetInt("StarterPackEndTime", static_cast<int32_t>(starterPackEndDateTime.UnixSeconds()));
}

// Special offers wait for the starter pack: while that is still enabled the answer is -1. After
// that the first offer that is neither bought nor past its end wins.
int PlayerDataManager::GetAvailableSpecialOfferIndex() const {
  if (enableStarterPack) return -1;
  for (size_t i = 0; i < specialOfferSaveDatas.size(); ++i) {
    if (!specialOfferSaveDatas[i].AlreadyPurchased && specialOfferSaveDatas[i].EndDateTime > LocalNow())
      return static_cast<int>(i);
  }
  return -1;
}

bool PlayerDataManager::IsDontGiveUpPackAvailable() const {
  // A missing key reads as 0, so a player who has never closed the popup gets the pack as soon as
  // level 15 is reached.
  return CurrentLevelNo >= 15 && ObscuredPrefs::GetInt64("EnableTimeForDontGiveUp", 0) < Clock::Current().UtcNowMs();
}

// Starts the pause before the pack may show again: three hours after a purchase, a quarter of an
// hour otherwise. Fifteen minutes become 900,000 ms, the unit IsDontGiveUpPackAvailable compares
// in.
void PlayerDataManager::CloseDontGiveUpPackPopup(bool isBuy) {
  int64_t minutes = isBuy ? 180 : 15;
  ObscuredPrefs::SetInt64("EnableTimeForDontGiveUp", Clock::Current().UtcNowMs() + minutes * 60000);
}

// ------------------------------------------------------------------ ad counters

void PlayerDataManager::LoadADViewByCoinShop() {
  // The stored day must be read before the next line overwrites it. The default of yesterday makes
  // a first run look like a new day, which grants the full 5 views.
  int d = ObscuredPrefs::GetInt("PrevDayOfYearAdViewByCoinShop", Today() - 1);
  ObscuredPrefs::SetInt("PrevDayOfYearAdViewByCoinShop", Today());
  RemainAdViewByCoinShop = d == Today() ? std::clamp(ObscuredPrefs::GetInt("RemainCountAdViewByCoinShop", 5), 0, 5) : 5;
  // Writes the count straight back because the stored day has already moved to today. Otherwise a
  // second load on the same day would pick up the count left from the earlier day.
  SaveADViewByCoinShop();
}

void PlayerDataManager::SaveADViewByCoinShop() {
  ObscuredPrefs::SetInt("RemainCountAdViewByCoinShop", RemainAdViewByCoinShop);
}

int PlayerDataManager::AdsCount() {
  // -1 marks a count not read yet, so the store is read on first use and memory answers from then
  // on. SetAdsCount keeps the two in step.
  if (adsCount == -1) adsCount = ObscuredPrefs::GetInt("rewardAdWatchingCount", 0);
  return adsCount;
}

void PlayerDataManager::SetAdsCount(int value) {
  adsCount = value;
  ObscuredPrefs::SetInt("rewardAdWatchingCount", value);
}

// ------------------------------------------------------------------ winning streak

void PlayerDataManager::LoadWinningStreakData() {
  winningStreakCount = std::clamp(ObscuredPrefs::GetInt("WinningStreakCount", 0), 0, 3);
}

void PlayerDataManager::SaveWinningStreakData() { ObscuredPrefs::SetInt("WinningStreakCount", winningStreakCount); }

// Without a server table the event counts as off. GetWinningStreakDecreaseMoveCount relies on this
// and uses the table with no null test of its own.
bool PlayerDataManager::IsEnableWinningStreakEvent() const {
  auto* t = ServerDataTable::Existing();
  return t && t->WinningStreakEventEnabled && CurrentLevelNo >= t->WinningStreakEventStartLevel;
}

// The streak tops out at 3, the last value with a move count of its own. While the event is off
// nothing is counted or saved.
void PlayerDataManager::IncreaseWinningStreakCount() {
  if (!IsEnableWinningStreakEvent()) return;
  winningStreakCount = std::min(winningStreakCount + 1, 3);
  SaveWinningStreakData();
}

void PlayerDataManager::ResetWinningStreakCount() {
  // The backup lives only in memory and holds one value. RestoreWinningStreakCount must therefore
  // come before another reset, which would back up 0, and before the game restarts.
  backupWinningStreakCount = winningStreakCount;
  winningStreakCount = 0;
  SaveWinningStreakData();
}

void PlayerDataManager::RestoreWinningStreakCount() {
  winningStreakCount = backupWinningStreakCount;
  SaveWinningStreakData();
}

int PlayerDataManager::GetWinningStreakDecreaseMoveCount() const {
  if (!IsEnableWinningStreakEvent()) return 0;
  auto* t = ServerDataTable::Existing();
  switch (winningStreakCount) {
    case 1: return t->WinningStreakEventDecreaseMoveCount_1;
    case 2: return t->WinningStreakEventDecreaseMoveCount_2;
    case 3: return t->WinningStreakEventDecreaseMoveCount_3;
    default: return 0;
  }
}

// ------------------------------------------------------------------ season event

void PlayerDataManager::LoadSeasonEventCoinData() {
  LoadBalance(kSeasonEventCoinRow);
  LoadSeasonEventPackageBuyInfo();
  if (SeasonEventData::CurrentSeasonEvent() == SeasonEventType::None) {
    seasonEventCoin = 0;
    ObscuredPrefs::SetBool("FirstSeasonEvent", true);
    SaveSeasonEventPackageBuyInfo(true);
  }
  SaveSeasonEventCoinData();
}

void PlayerDataManager::LoadSeasonEventPackageBuyInfo() {
  IsReceivedSeasonEventSpecialBonus = ObscuredPrefs::GetBool("IsReceivedSeasonEventSpecialBonus", false);
  listIsBuyedSeasonEventPackage.clear();
  for (int n = 1; n <= 3; ++n) {
    listIsBuyedSeasonEventPackage.push_back(
        ObscuredPrefs::GetBool("SeasonEventPackageBuyChecker_" + std::to_string(n), false));
  }
}

void PlayerDataManager::SaveSeasonEventPackageBuyInfo(bool reset) {
  // The list is a public member and may have another length, so it is brought to three entries
  // before the loop indexes it. Keys count from 1 and the list from 0, so key 3 takes entry 2.
  listIsBuyedSeasonEventPackage.resize(3, false);
  if (reset) {
    listIsBuyedSeasonEventPackage.assign(3, false);
    IsReceivedSeasonEventSpecialBonus = false;
  }
  for (int n = 1; n <= 3; ++n) {
    ObscuredPrefs::SetBool("SeasonEventPackageBuyChecker_" + std::to_string(n),
                           listIsBuyedSeasonEventPackage[static_cast<size_t>(n - 1)]);
  }
  ObscuredPrefs::SetBool("IsReceivedSeasonEventSpecialBonus", IsReceivedSeasonEventSpecialBonus);
}

// Asking also records the answer: the current event is stored on each call, so a new event gives
// true once and false on the next call. With 2 stored and event 3 running, the first call returns
// true and stores 3.
bool PlayerDataManager::IsNewSeasonEvent() {
  int prev = ObscuredPrefs::GetInt("KEY_PREV_SEASON_EVENT", 0);
  SeasonEventType current = SeasonEventData::CurrentSeasonEvent();
  ObscuredPrefs::SetInt("KEY_PREV_SEASON_EVENT", static_cast<int>(current));
  return current != SeasonEventType::None && static_cast<int>(current) != prev;
}

}  // namespace oak

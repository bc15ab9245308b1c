/*
 * Builds the game's analytics events and keeps the user record they draw on. A typical sender
 * first delivers a short trace to AnalyticsSink, then fills a map with the common parameters, adds
 * its own, and passes it through SendAppEvent to the Fernwick reporter. The transaction id, the
 * last LOGIN moment, the tick counter and the user record share one state object that an engine
 * reset clears. LoadData should run before events are sent, since it replaces the record in
 * memory, and changes to the record last beyond the run only after SaveData.
 */
#include "analytics/zorv_event_manager.h"

#include <algorithm>
#include <array>

#include "analytics/analytics_sink.h"
#include "analytics/app_event_enums.h"
#include "analytics/app_event_manager.h"
#include "analytics/fernwick_analytics.h"
#include "data/player_data_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/clock.h"
#include "engine/platform/entropy.h"
#include "engine/platform/invariant.h"
#include "engine/platform/obscured_prefs.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/utils.h"

namespace oak {

namespace {

namespace FA = FernWick::Analytics;

// Everything the two classes here share. Only data is written out by SaveData; the transaction id,
// oldTime and the tick counter start anew with each run or engine reset.
struct FacadeState {
  std::string transactionId;
  engine::DateTime oldTime;  // the UTC moment LOGIN was last sent
  ZorvEventDataManager::AppEventUserData data;
  int tickSecond = 0;
};

// The hook is registered on first use and assigns a fresh state into the same static object, so
// references to it stay valid over a reset but their contents do not survive.
FacadeState& S() {
  static FacadeState s = [] {
    engine::Engine::AddResetHook([] { S() = FacadeState{}; });
    return FacadeState{};
  }();
  return s;
}

std::string Str(int v) { return engine::Invariant::ToString(static_cast<int32_t>(v)); }

// Goes to the local sink only. The trace name and parameters may differ from those of the event
// sent after it, so changing one does not change the other.
void Trace(const char* name, std::vector<std::pair<std::string, std::string>> params = {}) {
  AnalyticsSink::Deliver(AnalyticsReport{name, std::move(params)});
}

// May be null while no player manager exists; every use below falls back to zero or skips the step
// in that case.
PlayerDataManager* Player() { return PlayerDataManager::Existing(); }

// A fresh map with the common parameters.
ParamMap Common() {
  ParamMap m;
  ZorvEventManager::AddAllCommonParameter(m);
  return m;
}

// The default type is All. Senders that pass Fernwick reach the same reporter, as SendAppEvent
// accepts both.
void Send(const char* name, const ParamMap& m,
          ZorvEventManager::AppEventType type = ZorvEventManager::AppEventType::All) {
  ZorvEventManager::SendAppEvent(name, m, type);
}

void Flush() { FA::ZorvEvent::FlushBuffer(); }

// HasBoosterStock is asked before the enum value is used as an index, so types without a stock
// entry give 0 rather than reading outside BoosterCount.
int BoosterCount(BoosterType t) {
  const PlayerDataManager* p = Player();
  return p && HasBoosterStock(t) ? static_cast<int>(p->BoosterCount[static_cast<size_t>(t)]) : 0;
}

// Sixteen random bytes written as a lower-case version 4 GUID.
std::string NewGuid() {
  std::array<uint8_t, 16> b{};
  engine::Entropy::Fill(b.data(), b.size());
  // The high four bits of byte 6 hold the version and the top two bits of byte 8 the variant. For
  // example 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);
  static const char* kHex = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < b.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += kHex[b[i] >> 4];
    s += kHex[b[i] & 0x0f];
  }
  return s;
}

// The level state of the in-level events, in its fixed order.
void LevelState(ParamMap& m, const ZorvEventManager::LevelEndState& l) {
  const AppEventTempBox& box = AppEventManager::m_TempBox;
  const PlayerDataManager* p = Player();
  m.Set("continue_count", box.gameContinueCount);
  m.Set("stage_booster", box.stagePreBoosterInfo);
  // Only a flag for a running streak, not its length; the length goes out as winning_event_step in
  // the common parameters.
  m.Set("state_gift_step", p && p->winningStreakCount > 0 ? 1 : 0);
  m.Set("left_move", l.moveCount);
  m.Set("left_ccc", l.goalsLeft);
}

// Adds what is left of each real goal. Goals with an origin of 0 are skipped without using up a
// number, so origins 10, 0, 5 with 3, 0, 2 left give condition1_count 3 and condition2_count 2.
void Conditions(ParamMap& m, const ZorvEventManager::LevelEndState& l) {
  int n = 0;
  for (const auto& [origin, left] : l.goals) {
    if (origin > 0) m.Set("condition" + Str(++n) + "_count", left);
  }
}

// The attempt now being played: failures in a row so far plus one, so 2 failures give 3 and a
// missing player gives 1.
int TryCount() {
  const PlayerDataManager* p = Player();
  return (p ? p->lastLevelStreakFailCount : 0) + 1;
}

int UnlimitedState() {
  const PlayerDataManager* p = Player();
  return p && p->IsUnlimitHeart() ? 1 : 0;
}

// A missing scene manager and any scene type not listed both give "None". The texts are sent as
// event values, so renaming one changes the reported data.
std::string SceneName() {
  const SceneControlManager* scm = SceneControlManager::Existing();
  switch (scm ? scm->CurrentSceneType : SceneType::None) {
    case SceneType::FirstLoad: return "FirstLoad";
    case SceneType::Title: return "Title";
    case SceneType::Lobby: return "Lobby";
    case SceneType::Game: return "Game";
    case SceneType::MapTool: return "MapTool";
    case SceneType::LevelTestTool: return "LevelTestTool";
    case SceneType::Loading: return "Loading";
    default: return "None";
  }
}

// The four parameters shared by the currency and heart events; the caller adds the balance as
// property, and order_id where the event carries one.
void CurrencyPairs(ParamMap& m, int count, const char* type, const std::string& at, const std::string& atDetail) {
  m.Set("amount", count);
  m.Set("type", type);
  m.Set("at", at);
  m.Set("at_detail", atDetail);
}

}  // namespace

// The texts are indexed by the numeric value of the step, so their order must match FunnelStep.
// Values outside 0 to 12 give an empty text.
std::string ZorvEventManager::FunnelText(FunnelStep step) {
  static const std::array<const char*, 13> kTexts = {
      "0-1. App Launched",     "0-2. Title Screen Displayed", "1-0. Cut Scene Displayed", "1-1. Level 1 Entered",
      "1-2. Level 1 Cleared",  "1-3. Ep1 Task 1 Cleared",     "1-4. Level 2 Cleared",     "1-5. Level 3 Cleared",
      "1-6. Level 5 Cleared",  "1-7. Level 10 Cleared",       "1-8. Level 15 Cleared",    "1-9. Level 25 Cleared",
      "1-10. Level 50 Cleared"};
  int i = static_cast<int>(step);
  return i >= 0 && i < static_cast<int>(kTexts.size()) ? kTexts[i] : "";
}

// Adds the block of parameters that Common() puts at the head of each event. Without a player, the
// values taken from it become 0, while those from the user record are still filled in.
void ZorvEventManager::AddAllCommonParameter(ParamMap& m) {
  const PlayerDataManager* p = Player();
  const ZorvEventDataManager::AppEventUserData& d = ZorvEventDataManager::Data();
  m.Set("user_id", engine::Invariant::ToString(static_cast<int64_t>(PlayerDataManager::GetUserID())));
  m.Set("pay_count", p ? p->PayCount : 0);
  m.Set("pay_amount", engine::Invariant::UpToDecimals(p ? p->PayTotalDollar : 0.0f, 2));
  m.Set("total_play_time", d.total_play_time);
  m.Set("daily_visit_count", d.daily_visit_count);
  m.Set("since_join_date", ZorvEventDataManager::GetSinceJoinDate());
  m.Set("total_session_count", d.total_session_count);
  m.Set("user_level", p ? p->lastPlayedLevel : 0);
  m.Set("state_heart_infinity", UnlimitedState());
  // One signed number for the current run: 3 wins in a row give 3, no wins and 2 failures give -2,
  // neither gives 0. A win count of 1 or more takes precedence over the failure count.
  int winning = 0;
  if (p && p->sequenceWinCount >= 1) {
    winning = p->sequenceWinCount;
  } else if (p && p->lastLevelStreakFailCount >= 1) {
    winning = -p->lastLevelStreakFailCount;
  }
  m.Set("winning", winning);
  m.Set("winning_event_step", p ? p->winningStreakCount : 0);
  m.Set("best_episode", p ? static_cast<int>(p->CurrentEpisodeNo) : 0);
  m.Set("current_hard_currency", p ? p->Coin() : 0);
  m.Set("user_gold_amount", p ? p->SoftCoin() : 0);
  m.Set("user_heart_amount", p ? p->HeartCount() : 0);
  m.Set("user_shuffle_amount", BoosterCount(BoosterType::Shuffle));
  m.Set("user_drill_amount", BoosterCount(BoosterType::VBomb));
  m.Set("user_dart_amount", BoosterCount(BoosterType::HBomb));
  m.Set("user_jewelbomb_amount", BoosterCount(BoosterType::CandyPack));
  m.Set("user_hammer_amount", BoosterCount(BoosterType::Hammer));
  m.Set("user_rainbow_amount", BoosterCount(BoosterType::PreRainbow));
  m.Set("user_rocket_amount", BoosterCount(BoosterType::PreHBomb));
  m.Set("user_bombs_amount", BoosterCount(BoosterType::PreSimpleBomb));
}

// Types other than Fernwick and All are dropped here without a trace or a log line.
void ZorvEventManager::SendAppEvent(const std::string& name, const ParamMap& dicParam, AppEventType type) {
  if (type == AppEventType::Fernwick || type == AppEventType::All) SendFernwickAppEvent(name, dicParam);
}

void ZorvEventManager::SendFernwickAppEvent(const std::string& name, const ParamMap& dicParam) {
  FA::ZorvEvent::ReportCustom(name, dicParam);
}

void ZorvEventManager::SendFernwickPlayCount() { FA::ZorvEvent::ReportPlayCount("Default"); }

// Opens a transaction so that the events sent until EndTransaction share one order_id. An empty
// argument makes a new id, and a second start replaces the one that is open.
void ZorvEventManager::StartTransaction(const std::string& forceTransactionId) {
  S().transactionId = forceTransactionId.empty() ? NewGuid() : forceTransactionId;
}
void ZorvEventManager::EndTransaction() { S().transactionId.clear(); }
// With no transaction open each call returns a new id and does not store it, so two events sent
// that way cannot be joined by order_id.
std::string ZorvEventManager::GetTransactionId() { return S().transactionId.empty() ? NewGuid() : S().transactionId; }

// Sends LOGIN when the UTC day number differs from that of the last LOGIN sent here. Tick calls it
// about once per 60 ticks, and the stored moment is kept in memory only.
void ZorvEventManager::CheckUTC0Time() {
  Trace("CheckUTC0Time");
  engine::DateTime now = engine::Clock::Current().UtcNow();
  if (now.Day() == S().oldTime.Day()) return;
  // Stored before the send, so the next check on the same UTC day returns early.
  S().oldTime = now;
  SendAppEventHistoryLogin();
}

void ZorvEventManager::SendAppEventFunnel(FunnelStep step) {
  Trace("SendAppEventFunnel", {{"step", Str(static_cast<int>(step))}});
  // A step goes out once per user record. The trace above is still delivered for repeats, so the
  // sink may show a step more often than the reporter receives it.
  if (ZorvEventDataManager::IsSentStep(step)) return;
  ParamMap m = Common();
  m.Set("step", Str(static_cast<int>(step)));
  m.Set("step_desc", FunnelText(step));
  m.Set("device_id", PlayerDataManager::GetDeviceID());
  // Marked as sent in memory only; unless SaveData runs afterwards, the step can be sent again
  // after the next LoadData.
  ZorvEventDataManager::AddSentStep(step);
  FA::ZorvEvent::ReportProgress(static_cast<int>(step), true);
  Send("LAUNCH_FUNNEL", m);
}

// ------------------------------------------------------------------ level

void ZorvEventManager::SendAppEventIngameItemClick(BoosterType boosterType) {
  Trace("SendAppEventIngameItemClick");
  ParamMap m = Common();
  m.Set("type", EnumName(boosterType));
  Send("INGAME_ITEM_CLICK", m, AppEventType::Fernwick);
}

void ZorvEventManager::SendAppEventIngameItemUse(const LevelEndState& level, BoosterType boosterType) {
  Trace("SendAppEventIngameItemUse");
  ParamMap m = Common();
  m.Set("type", EnumName(boosterType));
  LevelState(m, level);
  Conditions(m, level);
  // The stock as it stands at this call, so whether it already excludes the used item depends on
  // when the caller deducts it.
  m.Set("property", BoosterCount(boosterType));
  m.Set("amount", 1);
  m.Set("at", "Game");
  m.Set("at_detail", "Game");
  Send("INGAME_ITEM_USED", m, AppEventType::Fernwick);
}

void ZorvEventManager::SendAppEventAddMove(const LevelEndState& c) {
  // gid and the continue count of the level state go to the trace only; the event takes its
  // continue_count from the shared temp box through LevelState.
  Trace("ADD_MOVE", {{"gid", Str(c.gid)}, {"moveLeft", Str(c.moveCount)}, {"continue", Str(c.continueCount)}});
  ParamMap m = Common();
  m.Set("try_count", TryCount());
  LevelState(m, c);
  Conditions(m, c);
  Send("MOVE_ADD_USED", m, AppEventType::Fernwick);
}

void ZorvEventManager::SendAppEventLevelEnd(const LevelEndState& c) {
  // Clearing is tested first, so a win on the last move is "clear". An uncleared level is "fail"
  // with 0 moves left and "exit" with, say, 4 left.
  const char* result = c.cleared ? "clear" : c.moveCount <= 0 ? "fail" : "exit";
  Trace("SendAppEventLevelEnd", {{"gid", Str(c.gid)},
                                 {"result", result},
                                 {"moveLeft", Str(c.moveCount)},
                                 {"usedMove", Str(c.usedMoveCount)},
                                 {"score", Str(c.score)},
                                 {"goalLeft", Str(c.goalsLeft)},
                                 {"continue", Str(c.continueCount)},
                                 {"booster", Str(c.usedBoosterCount)}});
  const AppEventTempBox& box = AppEventManager::m_TempBox;
  // dateTimeGameStart must be set in UTC milliseconds when the level begins, since it is
  // subtracted as it stands. The play time is cut to whole seconds: 90500 ms is sent as 90.
  const int64_t ms = engine::Clock::Current().UtcNowMs() - box.dateTimeGameStart;
  ParamMap m = Common();
  m.Set("try_count", TryCount());
  m.Set("result", result);
  m.Set("play_time", static_cast<int>(ms / 1000));
  m.Set("continue_count", box.gameContinueCount);
  m.Set("stage_booster", box.stagePreBoosterInfo);
  const PlayerDataManager* p = Player();
  m.Set("state_gift_step", p && p->winningStreakCount > 0 ? 1 : 0);
  m.Set("init_move", c.initMove);
  m.Set("init_ccc", c.initGoals);
  m.Set("left_move", c.moveCount);
  m.Set("left_ccc", c.goalsLeft);
  // The numbers 1 to 4 follow this fixed list and not the enum order; usedByType itself is indexed
  // by the enum value.
  m.Set("ingame1_item_use", c.usedByType[static_cast<size_t>(BoosterType::Hammer)]);
  m.Set("ingame2_item_use", c.usedByType[static_cast<size_t>(BoosterType::HBomb)]);
  m.Set("ingame3_item_use", c.usedByType[static_cast<size_t>(BoosterType::VBomb)]);
  m.Set("ingame4_item_use", c.usedByType[static_cast<size_t>(BoosterType::Shuffle)]);
  Conditions(m, c);
  Send("LEVEL_END", m, AppEventType::Fernwick);
}

void ZorvEventManager::SendAppEventLevelStart(const std::string& startRoute) {
  Trace("LEVEL_START", {{"from", startRoute}});
  ParamMap m = Common();
  m.Set("route", startRoute);
  Send("LEVEL_START", m);
}

// The level and the shuffle count appear only in the trace; the event itself carries nothing
// beyond the common parameters.
void ZorvEventManager::SendAppEventBlockMixed(int gid, int shuffleOccurredCount) {
  Trace("BLOCK_MIXED", {{"gid", Str(gid)}, {"count", Str(shuffleOccurredCount)}});
  Send("BLOCK_MIXED", Common());
}

// ------------------------------------------------------------------ currencies, hearts, boosters

void ZorvEventManager::SendAppEventHardCurrencyEarned(int count, const std::string& at, const std::string& atDetail) {
  Trace("HARD_CURRENCY_EARNED");
  ParamMap m = Common();
  CurrencyPairs(m, count, "jewel", at, atDetail);
  // Uses the open transaction, so a reward of several parts shares one id when the caller wraps it
  // in StartTransaction and EndTransaction.
  m.Set("order_id", GetTransactionId());
  const PlayerDataManager* p = Player();
  // The balance at the moment of sending; call this after the player's coins have been updated if
  // property is to include the change.
  m.Set("property", p ? p->Coin() : 0);
  Send("HARD_CURRENCY_EARNED", m);
}

void ZorvEventManager::SendAppEventHardCurrencyConsumed(int count, const std::string& at, const std::string& atDetail) {
  // The trace says CONSUMED while the reported event is named HARD_CURRENCY_SPENT, so search the
  // sink and the reporter under different names.
  Trace("HARD_CURRENCY_CONSUMED", {{"amount", Str(count)}, {"where", at}, {"detail", atDetail}});
  ParamMap m = Common();
  CurrencyPairs(m, count, "jewel", at, atDetail);
  m.Set("order_id", GetTransactionId());
  const PlayerDataManager* p = Player();
  m.Set("property", p ? p->Coin() : 0);
  Send("HARD_CURRENCY_SPENT", m);
}

void ZorvEventManager::SendAppEventSoftCurrencyEarned(int count) {
  Trace("SOFT_CURRENCY_EARNED", {{"amount", Str(count)}});
  const PlayerDataManager* p = Player();
  ParamMap m = Common();
  // Soft currency is always reported here as a level reward, with the current level number as the
  // detail, or 0 without a player.
  CurrencyPairs(m, count, "gold", "level_clear", Str(p ? p->CurrentLevelNo : 0));
  m.Set("property", p ? p->SoftCoin() : 0);
  Send("SOFT_CURRENCY_EARNED", m);
}

void ZorvEventManager::SendAppEventSoftCurrencyConsumed(int count, const std::string& at, const std::string& atDetail) {
  Trace("SOFT_CURRENCY_SPENT");
  const PlayerDataManager* p = Player();
  ParamMap m = Common();
  CurrencyPairs(m, count, "gold", at, atDetail);
  m.Set("property", p ? p->SoftCoin() : 0);
  Send("SOFT_CURRENCY_SPENT", m);
}

void ZorvEventManager::SendAppEventLifeEarned(int count, const std::string& at, const std::string& atDetail) {
  Trace("PLAYING_TICKET_EARNED");
  const PlayerDataManager* p = Player();
  ParamMap m = Common();
  CurrencyPairs(m, count, "heart", at, atDetail);
  m.Set("order_id", GetTransactionId());
  m.Set("property", p ? p->HeartCount() : 0);
  Send("PLAYING_TICKET_EARNED", m);
}

// Unlike the earned event, this one has no order_id, so it cannot be tied to a transaction.
void ZorvEventManager::SendAppEventLifeConsumed(int count, const std::string& at, const std::string& atDetail) {
  Trace("PLAYING_TICKET_SPENT");
  const PlayerDataManager* p = Player();
  ParamMap m = Common();
  CurrencyPairs(m, count, "heart", at, atDetail);
  m.Set("property", p ? p->HeartCount() : 0);
  Send("PLAYING_TICKET_SPENT", m);
}

// Shares its event name with SendAppEventLifeEarned; the type "UnlimitedHeart" and state_infinity
// 1 tell them apart. Here amount is a duration in seconds, not a number of hearts.
void ZorvEventManager::SendAppEventUnlimitedHeartEarn(int timeSec, const std::string& at, const std::string& atDetail) {
  Trace("PLAYING_TICKET_EARNED");
  const PlayerDataManager* p = Player();
  int left = 0;
  // Seconds until the unlimited period ends, cut to a whole number. The end is compared with local
  // time, so it must be kept in local time too. With the end 30 minutes away property is 1800, so
  // extend the period before calling.
  if (p) left = static_cast<int>((p->UnlimitHeartEndDateTime - engine::Clock::Current().LocalNow()).TotalSeconds());
  ParamMap m = Common();
  m.Set("amount", timeSec);
  m.Set("at", at);
  m.Set("at_detail", atDetail);
  m.Set("order_id", GetTransactionId());
  m.Set("property", left);
  m.Set("type", "UnlimitedHeart");
  m.Set("state_infinity", 1);
  Send("PLAYING_TICKET_EARNED", m);
}

void ZorvEventManager::SendAppEventBoosterEarn(BoosterType itemType, int amount, const std::string& at,
                                               const std::string& atDetail) {
  Trace("SendAppEventBoosterEarn");
  const std::string name = EnumName(itemType);
  ParamMap m = Common();
  m.Set("amount", amount);
  m.Set("at", at);
  m.Set("at_detail", atDetail);
  m.Set("order_id", GetTransactionId());
  m.Set("property", BoosterCount(itemType));
  m.Set("type", name);
  // Timed boosters are recognised by "UnlimitedSec" in their enum name, so renaming such an enum
  // value changes this flag.
  m.Set("state_infinity", name.find("UnlimitedSec") != std::string::npos ? 1 : 0);
  const int t = static_cast<int>(itemType);
  // The event name depends on the numeric enum value: 0 to 4 are reported as in-game items, 5 and
  // above as boosters. Reordering BoosterType would move items between the two events.
  Send(t >= 0 && t <= 4 ? "INGAME_ITEM_EARNED" : "BOOSTER_ITEM_EARNED", m);
}

void ZorvEventManager::SendAppEventBoosterUse(BoosterType itemType, int amount, const std::string& at,
                                              const std::string& atDetail) {
  Trace("BOOSTER_USE",
        {{"type", Str(static_cast<int>(itemType))}, {"count", Str(amount)}, {"where", at}, {"detail", atDetail}});
  const std::string name = EnumName(itemType);
  ParamMap m = Common();
  m.Set("amount", amount);
  m.Set("at", at);
  m.Set("at_detail", atDetail);
  m.Set("order_id", GetTransactionId());
  m.Set("property", BoosterCount(itemType));
  m.Set("type", name);
  m.Set("state_infinity", name.find("UnlimitedSec") != std::string::npos ? "1" : "0");
  Send("BOOSTER_ITEM_SPENT", m);
}

// ------------------------------------------------------------------ purchases, popups, shop

namespace {
// The caller's pairs are added after the common parameters, in the order given.
ParamMap WithPairs(const ZorvEventManager::Pairs& pairs) {
  ParamMap m = Common();
  for (const auto& [k, v] : pairs) m.Set(k, v);
  return m;
}
}  // namespace

void ZorvEventManager::SendAppEventBuyButtonClicked(const Pairs& pairs) {
  Trace("SendAppEventBuyButtonClicked");
  Send("PURCHASE_BUTTON_CLICKED", WithPairs(pairs));
}

void ZorvEventManager::SendAppEventInAppPurchase(const Pairs& pairs) {
  Trace("SendAppEventInAppPurchase");
  ParamMap m = Common();
  // The order id is set before the caller's pairs are added, and comes from the open transaction
  // if there is one.
  m.Set("order_id", GetTransactionId());
  for (const auto& [k, v] : pairs) m.Set(k, v);
  Send("IN_APP_PURCHASE", m);
}

void ZorvEventManager::SendAppEventInAppPurchaseFail(const std::string& productID, const std::string& reason,
                                                     const Pairs& pairs) {
  Trace("SendAppEventInAppPurchaseFail");
  ParamMap m = Common();
  m.Set("product_id", productID);
  m.Set("type", reason);
  for (const auto& [k, v] : pairs) {
    // Of the caller's pairs only "at" is passed on; the others are dropped, and the product and
    // the reason come from the arguments.
    if (k == "at") m.Set(k, v);
  }
  m.Set("help_count", 0);
  Send("PAY_RECEIPT", m);
}

void ZorvEventManager::SendAppEventInAppPurchasePopupOpen(const Pairs& pairs) {
  Trace("SendAppEventInAppPurchasePopupOpen");
  Send("IAP_POPUP_OPEN", WithPairs(pairs));
}

void ZorvEventManager::SendAppEventPopupOpen(const std::string& type, const std::string& route) {
  Trace("SendAppEventPopupOpen", {{"type", type}});
  ParamMap m = Common();
  m.Set("type", type);
  m.Set("route", route);
  m.Set("state_unlimited", UnlimitedState());
  Send("POPUP_OPEN", m);
}

// Names where the player came from. A previous route known to the popup manager wins; otherwise
// the scene name is used. Without a scene manager the result is empty, not "None".
std::string ZorvEventManager::GetRoute() {
  if (!SceneControlManager::Existing()) return {};
  std::string route;
  if (const PopupManager* pm = PopupManager::Existing(); pm && pm->TryGetPreviousRoute(route)) return route;
  return SceneName();
}

void ZorvEventManager::SendAppEventShopOpen(const std::string& route, const std::string& routeDetail, int time,
                                            int purchaseCount, double purchasePrice) {
  Trace("SendAppEventShopOpen");
  ParamMap m = Common();
  m.Set("route", route);
  m.Set("route_detail", routeDetail);
  m.Set("time", time);
  m.Set("purchase_count", purchaseCount);
  // Formatted through Invariant, like the other decimal values here, so the price is sent as text
  // and not as a number.
  m.Set("purchase_price", engine::Invariant::ToString(purchasePrice));
  Send("SHOP_OPEN", m);
}

void ZorvEventManager::SendAppEventLobbyOpen() {
  Trace("SendAppEventLobbyOpen");
  ParamMap m = Common();
  m.Set("state_unlimited", UnlimitedState());
  Send("LOBBY_OPEN", m);
}

// ------------------------------------------------------------------ the city and stories

void ZorvEventManager::SendAppEventEpisode_Open() {
  Trace("SendAppEventEpisode_Open");
  Send("EPISODE_OPEN", Common());
}

void ZorvEventManager::SendAppEventEpisode_View(int episode_id) {
  Trace("SendAppEventEpisode_View");
  ParamMap m = Common();
  m.Set("episode_id", Str(episode_id));
  Send("EPISODE_VIEW", m);
}

void ZorvEventManager::SendAppEventEpisode_Pass(int star, int deco_step, int prob_id) {
  Trace("SendAppEventEpisode_Pass");
  ParamMap m = Common();
  // The star argument is what the report calls gold_amount.
  m.Set("gold_amount", Str(star));
  m.Set("deco_step", Str(deco_step));
  m.Set("prob_id", Str(prob_id));
  Send("EPISODE_PASS", m);
}

void ZorvEventManager::SendAppEventRedeco(int epi, int prob) {
  Trace("SendAppEventRedeco");
  ParamMap m = Common();
  m.Set("episode_id", Str(epi));
  m.Set("prob_id", Str(prob));
  Send("PROP_REDECORATE", m);
}

void ZorvEventManager::SendAppEventDialog_Pass(int prob_id, int dailog_id, const std::string& talker, int timer) {
  Trace("SendAppEventDialog_Pass");
  ParamMap m = Common();
  m.Set("prob_id", Str(prob_id));
  m.Set("dailog_id", Str(dailog_id));
  m.Set("talker", talker);
  m.Set("time", Str(timer));
  Send("DIALOG_PASS", m);
}

void ZorvEventManager::SendAppEventDialog_Skip(int prob_id, int dailog_id, int timer) {
  Trace("SendAppEventDialog_Skip");
  ParamMap m = Common();
  m.Set("prob_id", Str(prob_id));
  m.Set("dailog_id", Str(dailog_id));
  m.Set("time", Str(timer));
  Send("DIALOG_SKIP", m);
}

// ------------------------------------------------------------------ session and app

void ZorvEventManager::SendAppEventHistoryLogin() {
  Trace("SendAppEventHistoryLogin");
  Send("LOGIN", Common());
}

void ZorvEventManager::SendAppEventHistoryStateInfo() {
  Trace("SendAppEventHistoryStateInfo");
  Send("STATE_INFO", Common());
}

void ZorvEventManager::SendAppEventOnApplicationPause() {
  Trace("SendAppEventOnApplicationPause");
  Send("ON_APPLICATION_PAUSE", Common());
  // Flushed after the send so that this event is part of what goes out; a paused mobile app may be
  // suspended or ended before it runs again.
  Flush();
}

void ZorvEventManager::SendAppEventCSButtonClicked() {
  Trace("SendAppEventCSButtonClicked");
  Send("HELP_BUTTON_CLICKED", Common());
  Flush();
}

void ZorvEventManager::SendAppEventAttPopup(bool res) {
  Trace("SendAppEventAttPopup");
  ParamMap m = Common();
  // The answer is sent as the text YES or NO, under the same type key that other events use for
  // item or popup names.
  m.Set("type", res ? "YES" : "NO");
  Send("ATT_POPUP", m);
}

// This sender and the session, skip and test ones below deliver no trace, so these events do not
// show up in the analytics sink from here.
void ZorvEventManager::SendAppEventLaunched() { Send("APP_LAUNCHED", Common()); }
void ZorvEventManager::SendAppEventSessionConnect() { Send("SESSION_CONNECT", Common()); }

void ZorvEventManager::SendAppEventSessionTime() {
  ParamMap m = Common();
  m.Set("at", SceneName());
  m.Set("time", static_cast<int>(engine::Time::unscaledDeltaTime()));
  Send("SESSION_TIME", m);
}

void ZorvEventManager::SendAppEventSkipPopup(const std::string& skip) {
  ParamMap m = Common();
  m.Set("skip", skip);
  Send("FTUE_SKIP_POPUP", m);
}

void ZorvEventManager::TestAppEvent() { Send("Test", Common()); }

// ------------------------------------------------------------------ adverts

void ZorvEventManager::SendAppEventADStartButtonClicked(int idx) {
  Trace("AD_START_BUTTON_CLICKED", {{"idx", Str(idx)}});
  ParamMap m = Common();
  // The advert events send the placement index as text under at, where other events put a place
  // name.
  m.Set("at", Str(idx));
  Send("AD_START_BUTTON_CLICKED", m);
}

void ZorvEventManager::SendAppEventRewardADStart(int idx) {
  Trace("REWARD_AD_START", {{"idx", Str(idx)}});
  ParamMap m = Common();
  m.Set("at", Str(idx));
  Send("AD_REWARD_START", m);
  // The flush must follow the send, or the start event would stay in the buffer while the advert
  // runs.
  Flush();
}

void ZorvEventManager::SendAppEventInterstitialADStart(int idx) {
  Trace("SendAppEventInterstitialADStart", {{"idx", Str(idx)}});
  ParamMap m = Common();
  m.Set("at", Str(idx));
  Send("AD_INTERSTITIAL_START", m);
  Flush();
}

void ZorvEventManager::SendAppEventInterstitialADEnd() {
  Trace("SendAppEventInterstitialADEnd");
  Send("AD_INTERSTITIAL_END", Common());
  Flush();
}

// ------------------------------------------------------------------ the user record

ZorvEventDataManager::AppEventUserData& ZorvEventDataManager::Data() { return S().data; }

// Replaces the record in memory with the stored one. With nothing stored, a default record is used
// without a warning; text that cannot be parsed or read gives a warning and a default record.
// Changes not yet saved are lost.
void ZorvEventDataManager::LoadData() {
  std::string text = engine::ObscuredPrefs::GetString(kKeyNew, "");
  AppEventUserData d;
  if (!text.empty()) {
    auto doc = engine::jsonrec::Parse(text);
    if (!doc || !engine::jsonrec::Read(*doc, d, engine::jsonrec::Mode::Tolerant, nullptr, "Analytics user record")) {
      engine::Log::Warning("[Analytics] the analytics user record is unreadable; a new one is started");
      // Starts over from defaults so that nothing a failed read may have put into d is kept.
      d = AppEventUserData{};
    }
  }
  S().data = std::move(d);
}

// The login, tick and funnel methods change the record in memory only, so a caller has to save
// after them for the counts to last.
void ZorvEventDataManager::SaveData() {
  engine::ObscuredPrefs::SetString(kKeyNew, engine::jsonrec::WriteText(S().data));
}

// Brings the record up to date for a new session. The order matters: the day comparison and the
// player's lastLoginDateTime both need the previous login, so last_login_date is overwritten only
// after them.
void ZorvEventDataManager::LocalLoginSuccess() {
  AppEventUserData& d = S().data;
  const engine::Clock& clock = engine::Clock::Current();
  const int64_t nowMs = clock.UtcNowMs();
  // Zero means not registered yet; the first login sets the date and later ones leave it alone.
  if (d.register_date == 0) d.register_date = nowMs;
  // Daily values change only on the first login of a later day, while total_session_count below
  // grows on every call.
  if (Utils::GetDurationDay(engine::DateTime::FromUnixMs(d.last_login_date), clock.UtcNow()) > 0) {
    d.daily_visit_count += 1;
    if (const PlayerDataManager* p = Player()) d.daily_start_level = p->CurrentLevelNo;
  }
  if (PlayerDataManager* p = Player()) p->lastLoginDateTime = engine::DateTime::FromUnixMs(d.last_login_date);
  d.total_session_count += 1;
  d.last_login_date = nowMs;
  CountLoginDay();
}

// Counts one unit per call, so it is meant to run once a second. The block first runs on call 61:
// 61 / 60 adds 1 to total_play_time and 1 is left over, so it then runs after every further 60
// calls.
void ZorvEventDataManager::Tick() {
  int& t = S().tickSecond;
  t += 1;
  if (t > 60) {
    S().data.total_play_time += t / 60;
    t %= 60;
    ZorvEventManager::CheckUTC0Time();
  }
}

// Days between the registration moment and now, both in UTC. Before the first login register_date
// may still be 0, and the count then runs from the Unix epoch.
int ZorvEventDataManager::GetSinceJoinDate() {
  return Utils::GetDurationDay(engine::DateTime::FromUnixMs(S().data.register_date), engine::Clock::Current().UtcNow());
}

bool ZorvEventDataManager::IsSentStep(ZorvEventManager::FunnelStep step) {
  const auto& v = S().data.sendedStep;
  return std::find(v.begin(), v.end(), static_cast<int>(step)) != v.end();
}

void ZorvEventDataManager::AddSentStep(ZorvEventManager::FunnelStep step) {
  // Keeps each step in the list at most once, so callers may add a step again without harm.
  if (!IsSentStep(step)) S().data.sendedStep.push_back(static_cast<int>(step));
}

}  // namespace oak

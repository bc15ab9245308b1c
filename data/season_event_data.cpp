/*
 * Answers when a season event runs and which texts, title scene and characters go with it. One
 * shared State holds the table and the current type. That type starts as NotChecked and is settled
 * by the first CurrentSeasonEvent call, which the name, scene and remaining-time getters go
 * through. Period questions turn a row's month and day into local dates of the current year. The
 * coin count lives apart, in ObscuredPrefs, and does not depend on the event.
 */
#include "data/season_event_data.h"

#include <algorithm>

#include "data/localizing_string_manager.h"
#include "data/packet_data_spec_episode.h"
#include "data/player_data_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "shell/utils.h"

namespace oak {

namespace {

struct State {
  std::map<SeasonEventType, SeasonEventInfoData> table;
  SeasonEventType current = SeasonEventType::NotChecked;
};

// The reset hook is registered once, while the static is first built. A reset assigns a fresh
// State into the same object, so a reference from dicSeasonEventInfoData stays valid, but row
// pointers from Info do not.
State& S() {
  static State s = [] {
    engine::Engine::AddResetHook([] { S() = State{}; });
    return State{};
  }();
  return s;
}

engine::DateTime LocalNow() { return engine::Clock::Current().LocalNow(); }

engine::DateTime DayStart(int year, int month, int day) {
  // The month is clamped first because DaysInMonth needs a real one. February 30 in 2023 becomes
  // February 28, and the dereference below relies on such valid parts.
  month = std::clamp(month, 1, 12);
  day = std::clamp(day, 1, engine::DateTime::DaysInMonth(year, month));
  return *engine::DateTime::FromParts(year, month, day, 0, 0, 0, 0, engine::DateTimeKind::Local);
}

const SeasonEventInfoData* Info(SeasonEventType t) {
  auto it = S().table.find(t);
  return it == S().table.end() ? nullptr : &it->second;
}

}  // namespace

engine::DateTime SeasonEventInfoData::GetStartDateTime() const {
  return DayStart(LocalNow().Year(), startMonth, startDay);
}
engine::DateTime SeasonEventInfoData::GetEndDateTime() const {
  // The day is added after clamping: an end day of October 31 gives November 1 at 00:00, the first
  // moment outside the event.
  return DayStart(LocalNow().Year(), endMonth, endDay).AddDays(1);
}

std::map<SeasonEventType, SeasonEventInfoData>& SeasonEventData::dicSeasonEventInfoData() { return S().table; }

SeasonEventType SeasonEventData::CurrentSeasonEvent() {
  if (S().current == SeasonEventType::NotChecked) RefreshCurrentSeasonEventType();
  return S().current;
}

// The value stays until the next set, refresh or reset. Setting NotChecked makes the next read
// refresh.
void SeasonEventData::SetCurrentSeasonEvent(SeasonEventType t) { S().current = t; }

void SeasonEventData::RefreshCurrentSeasonEventType() {
  (void)LocalNow();
  S().current = SeasonEventType::None;
}

bool SeasonEventData::IsSeasonEvent(engine::DateTime currentDate, SeasonEventType p) {
  return GetPeriodStartDateTime(p) <= currentDate && currentDate < GetPeriodEndDateTime(p);
}

// None, or a type without a row, gets the present moment for both bounds, so its period has
// practically no length.
engine::DateTime SeasonEventData::GetPeriodStartDateTime(SeasonEventType p) {
  const auto* info = p != SeasonEventType::None ? Info(p) : nullptr;
  return info ? info->GetStartDateTime() : LocalNow();
}

engine::DateTime SeasonEventData::GetPeriodEndDateTime(SeasonEventType p) {
  const auto* info = p != SeasonEventType::None ? Info(p) : nullptr;
  return info ? info->GetEndDateTime() : LocalNow();
}

std::string SeasonEventData::GetRemainTime() {
  auto seconds = (GetPeriodEndDateTime(CurrentSeasonEvent()) - LocalNow()).TotalMilliseconds() / 1000;
  return Utils::ConvertToTimeFormatString2(seconds);
}

std::optional<std::string> SeasonEventData::GetSeasonEventName() {
  const auto* info = Info(CurrentSeasonEvent());
  if (CurrentSeasonEvent() == SeasonEventType::None || !info) return std::nullopt;
  return LocalizingStringManager::Lang(info->eventNameLocalizingKey);
}

std::optional<std::string> SeasonEventData::GetSeasonEventSymbolName() {
  const auto* info = Info(CurrentSeasonEvent());
  if (CurrentSeasonEvent() == SeasonEventType::None || !info) return std::nullopt;
  return LocalizingStringManager::Lang(info->symbolNameLocalizingKey);
}

std::string SeasonEventData::GetConvertedLocalizingString(const std::string& key) {
  std::string text = LocalizingStringManager::Lang(key);
  // The closing brace is part of each token, so {EVENTCOIN} does not match inside
  // {EVENTCOINCOUNT}.
  text = ReplaceAll(std::move(text), "{EVENTCOINCOUNT}", std::to_string(GetNumberOfSeasonEventCoinUserCanGet()));
  text = ReplaceAll(std::move(text), "{EVENTCOIN}", GetSeasonEventSymbolName().value_or(""));
  text = ReplaceAll(std::move(text), "{EVENTNAME}", GetSeasonEventName().value_or(""));
  return text;
}

int SeasonEventData::GetNumberOfSeasonEventCoinUserCanGet() {
  // A missing entry reads as 3, and a stored 0 or 9 reads as 1 or 3.
  return std::clamp(engine::ObscuredPrefs::GetInt("GetNumberOfSeasonEventCoinUserCanGet", 3), 1, 3);
}

void SeasonEventData::DecreaseSeasonEventCoin() {
  // Counts down 3, 2, 1 and then stays at 1.
  engine::ObscuredPrefs::SetInt("GetNumberOfSeasonEventCoinUserCanGet",
                                std::max(1, GetNumberOfSeasonEventCoinUserCanGet() - 1));
}

void SeasonEventData::ResetSeasonEventCoin() {
  engine::ObscuredPrefs::SetInt("GetNumberOfSeasonEventCoinUserCanGet", 3);
}

std::optional<std::string> SeasonEventData::GetSeasonEventTitleSceneName() {
  // The anniversary wins over any season event, and is skipped while no player data exists.
  if (auto* p = PlayerDataManager::Existing()) {
    if (p->happyAnniversarySaveData.IsStartedEvent()) return "Title_1stHappyAnniversary";
  }
  if (CurrentSeasonEvent() == SeasonEventType::None) return "Title";
  const auto* info = Info(CurrentSeasonEvent());
  if (!info) return std::nullopt;
  return info->titleSceneName;
}

std::optional<std::string> SeasonEventData::GetSpawnedMainCharName(int charNo) {
  if (CurrentSeasonEvent() == SeasonEventType::None) return charNo == 1 ? "MainChar_1" : "MainChar_2";
  const auto* info = Info(CurrentSeasonEvent());
  if (!info) return std::nullopt;
  return charNo == 1 ? info->charName1 : info->charName2;
}

}  // namespace oak

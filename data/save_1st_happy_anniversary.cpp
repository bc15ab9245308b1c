/*
 * Runs a dated event in which cleared games earn spin tickets and each day offers a bonus.
 * IsStartedEvent is the gate: its first call inside the dates also fixes this player's own end.
 * OnGameCleared raises a daily count, the count opens three rewards, and claiming one turns it
 * into tickets that DecreaseSpinTicket spends. Methods that change saved state write the record
 * themselves.
 */
#include "data/save_1st_happy_anniversary.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "shell/utils.h"

namespace oak {

engine::DateTime Save1stHappyAnniversary::baseEventStartDateTime() {
  return *engine::DateTime::FromParts(2021, 8, 12, 0, 0, 0, 0, engine::DateTimeKind::Local);
}
// The end is exclusive, since IsStartedEvent tests now < end: the last full day is September 10.
engine::DateTime Save1stHappyAnniversary::baseEventEndDateTime() {
  return *engine::DateTime::FromParts(2021, 9, 11, 0, 0, 0, 0, engine::DateTimeKind::Local);
}

// The names are the stored keys, so renaming one loses its saved value. eventEndDateTime is not
// listed; code that changes it must also set strEventEndDateTime.
void Save1stHappyAnniversary::VisitFields(SaveFieldVisitor& v) {
  v.Text("strEventEndDateTime", strEventEndDateTime);
  v.Bool("ViewedTutorial", ViewedTutorial);
  v.Int("lastRecvDayOfYear", lastRecvDayOfYear);
  v.Int("BonusIndex", BonusIndex);
  v.Int("SpinTicketCount", SpinTicketCount);
  v.BoolArray("IsRewardedSpinTicket", IsRewardedSpinTicket, 3);
  v.Int("GameClearCount", GameClearCount);
  v.Int("PlayedSpinCount", PlayedSpinCount);
  v.Int("GameClearRewardDayOfYear", GameClearRewardDayOfYear);
  v.Int("lastRecvYear", lastRecvYear);
  v.Int("GameClearRewardYear", GameClearRewardYear);
}

void Save1stHappyAnniversary::onLoad() {
  CheckGameClearRewardReset();
  // An empty text is handled here because JsonToDateTime would turn it into the current time, not
  // the base end.
  eventEndDateTime = strEventEndDateTime.empty() ? baseEventEndDateTime() : JsonToDateTime(strEventEndDateTime);
}

bool Save1stHappyAnniversary::IsStartedEvent() {
  engine::DateTime now = Now();
  if (now < baseEventStartDateTime()) return false;
  // A player who first meets the event after its dates never gets a week of it.
  if (strEventEndDateTime.empty() && now >= baseEventEndDateTime()) return false;
  // A query that writes: the first call within the dates stores the end, and later calls keep it.
  if (strEventEndDateTime.empty()) EventFirstStarted();
  return now < eventEndDateTime;
}

void Save1stHappyAnniversary::EventFirstStarted() {
  engine::DateTime now = Now();
  // A late starter gets an end past the base one. From September 6, 10:00, seven days on is
  // September 13, 10:00, cut to midnight of the 13th; from August 20 the base end stands.
  if (now.AddDays(7) > baseEventEndDateTime()) {
    eventEndDateTime = now.AddDays(7).Date();
    strEventEndDateTime = DateTimeToJson(eventEndDateTime);
  } else {
    eventEndDateTime = baseEventEndDateTime();
    strEventEndDateTime = DateTimeToJson(eventEndDateTime);
  }
  Save();
}

bool Save1stHappyAnniversary::CanRecvDailyBonus() const {
  // The day number alone would match again a year later, hence the year test.
  const bool takenToday = lastRecvDayOfYear == Today() && (lastRecvYear == 0 || lastRecvYear == Now().Year());
  return !takenToday && BonusIndex >= 0 && BonusIndex < 7;
}

// Does not check the day itself, so ask CanRecvDailyBonus first. Index 7 means all seven bonuses
// are taken.
void Save1stHappyAnniversary::RecvTodayBonus() {
  BonusIndex = std::min(BonusIndex + 1, 7);
  lastRecvDayOfYear = Today();
  lastRecvYear = Now().Year();
  Save();
}

bool Save1stHappyAnniversary::IncreaseSpinTicket(int count) {
  // Summed in 64 bits so that an overflow can be seen before narrowing; a refused grant changes
  // and saves nothing.
  int64_t next = int64_t{SpinTicketCount} + count;
  if (next > std::numeric_limits<int>::max()) {
    engine::Log::Warning("[Save] spin tickets: a grant of " + std::to_string(count) + " was refused");
    return false;
  }
  // A negative count takes tickets back, down to 0.
  SpinTicketCount = static_cast<int>(std::max<int64_t>(0, next));
  Save();
  return true;
}

void Save1stHappyAnniversary::DecreaseSpinTicket() {
  SpinTicketCount = std::max(0, SpinTicketCount - 1);
  if (PlayedSpinCount < std::numeric_limits<int>::max()) PlayedSpinCount += 1;
  Save();
}

void Save1stHappyAnniversary::OnGameCleared() {
  if (!IsStartedEvent()) return;
  // The day must roll over before counting: after 12 clears yesterday, today's first clear gives
  // 1, not 13.
  CheckGameClearRewardReset();
  if (GameClearCount < std::numeric_limits<int>::max()) GameClearCount += 1;
  Save();
}

void Save1stHappyAnniversary::CheckGameClearRewardReset() {
  if (GameClearRewardDayOfYear == Today() && (GameClearRewardYear == 0 || GameClearRewardYear == Now().Year())) return;
  GameClearCount = 0;
  IsRewardedSpinTicket.assign(3, false);
  GameClearRewardDayOfYear = Today();
  GameClearRewardYear = Now().Year();
  Save();
}

bool Save1stHappyAnniversary::CanRecvSpinTicketReward(int rewardIndex) const {
  if (rewardIndex < 0 || rewardIndex > 2) return false;
  auto i = static_cast<size_t>(rewardIndex);
  // The claims are independent: 10 clears open rewards 0 and 1, while 2 waits for 20. The count is
  // today's only once CheckGameClearRewardReset has run today.
  return !IsRewardedSpinTicket[i] && GameClearCount >= kClearCountForReward[i];
}

bool Save1stHappyAnniversary::RemainSpinTicketReward() const {
  return CanRecvSpinTicketReward(0) || CanRecvSpinTicketReward(1) || CanRecvSpinTicketReward(2);
}

int Save1stHappyAnniversary::OnRewardSpinTicketByGameClearCount(int rewardIndex) {
  if (rewardIndex < 0 || rewardIndex > 2) {
    engine::Log::Warning("[Save] no spin-ticket reward " + std::to_string(rewardIndex));
    return 0;
  }
  if (!CanRecvSpinTicketReward(rewardIndex)) {
    engine::Log::Warning("[Save] spin-ticket reward " + std::to_string(rewardIndex) + " is not claimable");
    return 0;
  }
  auto i = static_cast<size_t>(rewardIndex);
  // The flag and the tickets go out in the same Save, so the stored record holds both or neither.
  IsRewardedSpinTicket[i] = true;
  SpinTicketCount += SpinTicketRewardCount[i];
  Save();
  return SpinTicketRewardCount[i];
}

std::string Save1stHappyAnniversary::GetEventRemainTimeString() const {
  return Utils::ConvertToTimeFormatString2((eventEndDateTime - Now()).TotalMilliseconds() / 1000);
}

}  // namespace oak

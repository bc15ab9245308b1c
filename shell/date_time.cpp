/*
 * Does calendar arithmetic on a signed count of milliseconds from 1970-01-01. The field getters
 * split the count into a whole day and the time within it, using floor division so that readings
 * before 1970 work too. The constructor and Parse go the other way through CivilToMs, which
 * refuses impossible dates. Additions and the conversions between local time and UTC go through
 * AddClamped, which keeps the result in the representable years. The local offset comes from one
 * shared hook, or from the system while the hook is empty.
 */
#include "shell/date_time.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/log.h"

namespace oak {

namespace {

constexpr int64_t kMsPerDay = 86400000;

// A function-local static is built on first use, so static initializers in other files can call in
// early.
DateTime::LocalOffsetHook& OffsetHook() {
  static DateTime::LocalOffsetHook hook;
  return hook;
}

int64_t SystemOffsetSeconds(int64_t utcUnixSeconds) {
  time_t t = static_cast<time_t>(utcUnixSeconds);
  struct tm local {};
  // A time the C library cannot convert is treated as having no offset.
  if (localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

// Rounds down where C++ division rounds towards zero. One millisecond before 1970, -1 / 86400000
// is 0 with a remainder, so the result becomes -1, the day before.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::chrono::year_month_day CivilDate(int64_t ms) {
  using namespace std::chrono;
  return year_month_day{sys_days{days{FloorDiv(ms, kMsPerDay)}}};
}

// Stays within 0 to 86399999 before 1970 as well: -1 gives -1 + 86400000 = 86399999, the last
// millisecond of its day.
int64_t MsOfDay(int64_t ms) { return ms - FloorDiv(ms, kMsPerDay) * kMsPerDay; }

int64_t Clamp(int64_t ms) {
  if (ms < DateTime::kMinMilliseconds) {
    engine::Log::Warning("[DateTime] time before year 1 clamped");
    return DateTime::kMinMilliseconds;
  }
  if (ms > DateTime::kMaxMilliseconds) {
    engine::Log::Warning("[DateTime] time after year 9999 clamped");
    return DateTime::kMaxMilliseconds;
  }
  return ms;
}

// Adds without overflow; the result is clamped to the representable years.
int64_t AddClamped(int64_t ms, double deltaMs) {
  // Comparisons with NaN are false, so it would pass both limits below and reach the integer cast.
  if (std::isnan(deltaMs)) {
    engine::Log::Warning("[DateTime] NaN time span ignored");
    return ms;
  }
  // Summed in double, where a huge span cannot wrap. Both limits lie far below 2^53, so whole
  // milliseconds in range stay exact.
  double sum = static_cast<double>(ms) + std::round(deltaMs);
  // One step past the limit makes Clamp log the matching warning and return the limit itself.
  if (sum < static_cast<double>(DateTime::kMinMilliseconds)) return Clamp(DateTime::kMinMilliseconds - 1);
  if (sum > static_cast<double>(DateTime::kMaxMilliseconds)) return Clamp(DateTime::kMaxMilliseconds + 1);
  return static_cast<int64_t>(sum);
}

std::optional<int64_t> CivilToMs(int year, int month, int day, int hour, int minute, int second,
                                 int millisecond) {
  using namespace std::chrono;
  if (year < 1 || year > 9999) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return std::nullopt;
  year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  // ok() knows month lengths and leap years: 29 February passes in 2024 and fails in 2023.
  if (month < 1 || month > 12 || day < 1 || !ymd.ok()) return std::nullopt;
  int64_t days = sys_days{ymd}.time_since_epoch().count();
  // For 1970-01-02 01:00:00.500 this is 1 * 86400000 + 3600 * 1000 + 500 = 90000500.
  return days * kMsPerDay + ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond;
}

// A small forward reader over the text being parsed.
struct Reader {
  // Only a view, so the text must outlive the reader.
  std::string_view s;
  size_t i = 0;
  bool AtEnd() const { return i >= s.size(); }
  char Peek() const { return AtEnd() ? '\0' : s[i]; }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
  // Reads minDigits..maxDigits decimal digits.
  bool Number(int minDigits, int maxDigits, int& out, int* count = nullptr) {
    // Stops after maxDigits even when more digits follow; they are left for the next step to meet.
    // A failed read leaves out unchanged, but the digits it passed stay consumed.
    int n = 0, v = 0;
    while (n < maxDigits && !AtEnd() && s[i] >= '0' && s[i] <= '9') {
      v = v * 10 + (s[i] - '0');
      ++i;
      ++n;
    }
    if (count) *count = n;
    if (n < minDigits) return false;
    out = v;
    return true;
  }
  // Ignores case in the text only, so w must be given in capitals. Nothing is consumed unless the
  // whole word matches.
  bool EatWord(std::string_view w) {
    if (s.size() - i < w.size()) return false;
    for (size_t k = 0; k < w.size(); ++k) {
      char c = s[i + k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != w[k]) return false;
    }
    i += w.size();
    return true;
  }
};

struct ParsedTime {
  int hour = 0, minute = 0, second = 0, ms = 0;
};

bool ParseTimeOfDay(Reader& r, ParsedTime& t) {
  if (!r.Number(1, 2, t.hour) || !r.Eat(':') || !r.Number(2, 2, t.minute)) return false;
  if (r.Eat(':')) {
    if (!r.Number(2, 2, t.second)) return false;
    if (r.Eat('.')) {
      int frac = 0, digits = 0;
      if (!r.Number(1, 3, frac, &digits)) return false;
      // Scales a short fraction to milliseconds: ".5" reads as 5 with one digit and becomes 500.
      while (digits < 3) {
        frac *= 10;
        ++digits;
      }
      t.ms = frac;
      int ignored;
      // With a minimum of 0 this cannot fail. It skips up to four more digits, so seven are
      // accepted in all; an eighth stays unread and makes Parse refuse the text.
      r.Number(0, 4, ignored);  // sub-millisecond digits
    }
  }
  return true;
}

// "Z", "+hh:mm", "+hhmm", "-hh:mm"; sets offsetSeconds and returns true when a zone was read.
bool ParseZone(Reader& r, int64_t& offsetSeconds, bool& bad) {
  if (r.Eat('Z') || r.Eat('z')) {
    offsetSeconds = 0;
    return true;
  }
  char sign = r.Peek();
  // False with bad unset means there is no zone here. A sign without a valid offset after it sets
  // bad instead, so Parse can tell the two apart.
  if (sign != '+' && sign != '-') return false;
  ++r.i;
  int hh = 0, mm = 0;
  if (!r.Number(2, 2, hh)) {
    bad = true;
    return false;
  }
  r.Eat(':');
  if (!r.Number(2, 2, mm) || hh > 14 || mm > 59) {
    bad = true;
    return false;
  }
  // "-05:30" gives (5 * 3600 + 30 * 60) * -1 = -19800.
  offsetSeconds = (hh * 3600 + mm * 60) * (sign == '-' ? -1 : 1);
  return true;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  auto ms = CivilToMs(year, month, day, hour, minute, second, millisecond);
  if (!ms) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[DateTime] invalid date %d-%d-%d %d:%d:%d.%d, using 1970-01-01",
                  year, month, day, hour, minute, second, millisecond);
    engine::Log::Warning(buf);
    ms_ = 0;
    return;
  }
  ms_ = *ms;
}

DateTime DateTime::FromUnixMilliseconds(int64_t ms, DateTimeKind kind) {
  // The private constructor stores the count as given, so it must be brought into range first.
  return DateTime(Clamp(ms), kind, 0);
}

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
  if (std::isnan(seconds)) {
    engine::Log::Warning("[DateTime] NaN seconds, using 1970-01-01");
    return DateTime(0, kind, 0);
  }
  return DateTime(AddClamped(0, seconds * 1000.0), kind, 0);
}

int DateTime::Year() const { return static_cast<int>(CivilDate(ms_).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(CivilDate(ms_).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CivilDate(ms_).day())); }
int DateTime::Hour() const { return static_cast<int>(MsOfDay(ms_) / 3600000); }
int DateTime::Minute() const { return static_cast<int>(MsOfDay(ms_) / 60000 % 60); }
int DateTime::Second() const { return static_cast<int>(MsOfDay(ms_) / 1000 % 60); }
int DateTime::Millisecond() const { return static_cast<int>(MsOfDay(ms_) % 1000); }

int DateTime::DayOfYear() const {
  using namespace std::chrono;
  auto ymd = CivilDate(ms_);
  auto jan1 = sys_days{ymd.year() / January / 1};
  // 1 January is day 1, hence the added one: 1 February lies 31 days later and gives 32.
  return static_cast<int>((sys_days{ymd} - jan1).count()) + 1;
}

int DateTime::DayOfWeek() const {
  using namespace std::chrono;
  return static_cast<int>(weekday{sys_days{days{FloorDiv(ms_, kMsPerDay)}}}.c_encoding());
}

// Needs no clamp: the lowest allowed reading is itself a midnight, so the floor cannot fall below
// it.
DateTime DateTime::Date() const { return DateTime(FloorDiv(ms_, kMsPerDay) * kMsPerDay, kind_, 0); }

DateTime DateTime::AddMilliseconds(int64_t ms) const {
  return DateTime(AddClamped(ms_, static_cast<double>(ms)), kind_, 0);
}
DateTime DateTime::AddSeconds(double seconds) const {
  return DateTime(AddClamped(ms_, seconds * 1000.0), kind_, 0);
}
DateTime DateTime::AddDays(double days) const {
  return DateTime(AddClamped(ms_, days * static_cast<double>(kMsPerDay)), kind_, 0);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // The offset is known per UTC instant; a first guess from the local reading is refined once,
  // which is exact except inside the hour a DST change skips or repeats.
  int64_t guess = FloorDiv(ms_, 1000) - LocalOffsetSeconds(FloorDiv(ms_, 1000));
  // In a zone two hours ahead, a local 12:00 gives a guess of 10:00 UTC, and the offset is then
  // looked up again at that instant.
  int64_t offset = LocalOffsetSeconds(guess);
  return DateTime(AddClamped(ms_, -static_cast<double>(offset) * 1000.0), DateTimeKind::Utc, 0);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  // The reading is already a UTC instant here, so one lookup is enough.
  int64_t offset = LocalOffsetSeconds(FloorDiv(ms_, 1000));
  return DateTime(AddClamped(ms_, static_cast<double>(offset) * 1000.0), DateTimeKind::Local, 0);
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  Reader r{text};
  int year = 0, month = 0, day = 0, firstDigits = 0, first = 0;
  if (!r.Number(1, 4, first, &firstDigits)) return std::nullopt;
  // The length of the first number picks the form: one or two digits start M/d/yyyy, three or four
  // are a year.
  bool monthFirst = firstDigits <= 2;
  if (!monthFirst) {
    year = first;
    char sep = r.Peek();
    if (sep != '-' && sep != '/') return std::nullopt;
    ++r.i;
    // The second separator must repeat the first, so "2024-03/05" is refused.
    if (!r.Number(1, 2, month) || !r.Eat(sep) || !r.Number(1, 2, day)) return std::nullopt;
  } else {
    month = first;
    if (!r.Eat('/') || !r.Number(1, 2, day) || !r.Eat('/') || !r.Number(4, 4, year)) return std::nullopt;
  }
  ParsedTime t;
  if (!r.AtEnd() && (r.Peek() == ' ' || r.Peek() == 'T')) {
    ++r.i;
    if (!ParseTimeOfDay(r, t)) return std::nullopt;
    // Kept because the space eaten next may not lead to AM or PM. The reader then goes back, and
    // the unread space makes the end check fail.
    size_t beforeMeridiem = r.i;
    r.Eat(' ');
    bool pm = r.EatWord("PM");
    bool am = !pm && r.EatWord("AM");
    if (am || pm) {
      if (t.hour < 1 || t.hour > 12) return std::nullopt;
      // 12 AM becomes 12 % 12 = 0, 12 PM becomes 0 + 12 = 12, and 3 PM becomes 15.
      t.hour = t.hour % 12 + (pm ? 12 : 0);
    } else {
      r.i = beforeMeridiem;
    }
  }
  int64_t offset = 0;
  bool badZone = false;
  // A date without a time gets here too, so "2024-03-05Z" is read as midnight UTC.
  bool zoned = ParseZone(r, offset, badZone);
  if (badZone || !r.AtEnd()) return std::nullopt;
  auto ms = CivilToMs(year, month, day, t.hour, t.minute, t.second, t.ms);
  if (!ms) return std::nullopt;
  // A zone ahead of UTC moves the reading back: 12:00 at +02:00 is 10:00 UTC. The clamp covers
  // offsets that push the first or last day out of range.
  if (zoned) return DateTime(Clamp(*ms - offset * 1000), DateTimeKind::Utc, 0);
  return DateTime(*ms, DateTimeKind::Unspecified, 0);
}

std::string DateTime::ToString() const {
  char buf[32];
  // The clamped range keeps the year to four digits, so the text is 19 characters long.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(),
                Minute(), Second());
  return buf;
}

void DateTime::SetLocalOffsetHook(LocalOffsetHook hook) { OffsetHook() = std::move(hook); }

int64_t DateTime::LocalOffsetSeconds(int64_t utcUnixSeconds) {
  auto& hook = OffsetHook();
  return hook ? hook(utcUnixSeconds) : SystemOffsetSeconds(utcUnixSeconds);
}

}  // namespace oak

/*
 * Stores a moment as milliseconds counted from 1970-01-01 and does all calendar work on that
 * number. Fields come from splitting it into whole days and a remainder, and CivilFromDays and
 * DaysFromCivil translate between day numbers and dates. Text goes through Reader into separate
 * fields, and FromParts then checks them before a value is built. Arithmetic is clamped to years 1
 * to 9999 with a warning, while impossible fields in parsed text give nullopt. Only the zone
 * conversions consult the current Clock.
 */
#include "engine/platform/date_time.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/platform/clock.h"

namespace engine {
namespace {

constexpr int64_t kMsPerDay = 86400000;
// Any step at least this long reaches past both calendar ends, so larger ones are cut to it
// before adding (keeps the sum far inside int64).
constexpr int64_t kSpanMs = 2 * (DateTime::kMaxMs - DateTime::kMinMs);

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps the month lengths before it regular.
  y -= m <= 2;
  // The calendar repeats every 400 years, or 146097 days. Subtracting 399 first makes the division
  // round down for negative years: -1 gives era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days before the month, counted from March: April is month 1, and (153 + 2) / 5 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count from 0000-03-01 to 1970-01-01, so 1970-01-01 comes out as 0.
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t y;
  int m, d;
};

// Inverse of DaysFromCivil: finds the 400-year era, the year in it, then the March-based month and
// day.
Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096 - 100 + 4 -
  // 1 = 145999, which gives year 399 and not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the March start: January and February belong to the next civil year.
  return {y + (m <= 2), m, d};
}

// Rounds down where plain division rounds toward zero, so times before 1970 split properly: -1 ms
// is day -1 with 86399999 ms of that day gone, or 23:59:59.999.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

void AppendNumber(std::string& out, int64_t v, int minDigits) {
  char buf[24];
  int n = 0;
  bool neg = v < 0;
  // Negating as unsigned also works for the lowest int64, which has no positive counterpart.
  // Digits are then collected backwards and written out in reverse.
  uint64_t u = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  do {
    buf[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  while (n < minDigits) buf[n++] = '0';
  if (neg) out += '-';
  while (n) out += buf[--n];
}

// Counts how many times pattern[i] repeats from i.
size_t RunLength(std::string_view p, size_t i) {
  size_t n = 1;
  while (i + n < p.size() && p[i + n] == p[i]) ++n;
  return n;
}

// A forward reader over a text being parsed.
struct Reader {
  std::string_view s;
  size_t i = 0;
  bool AtEnd() const { return i >= s.size(); }
  // The '\0' at the end makes digit tests fail there without a separate bounds check.
  char Peek() const { return AtEnd() ? '\0' : s[i]; }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
  // minDigits..maxDigits decimal digits; `count` gets how many were read.
  bool Number(int minDigits, int maxDigits, int& out, int* count = nullptr) {
    int n = 0, v = 0;
    while (n < maxDigits && Peek() >= '0' && Peek() <= '9') {
      v = v * 10 + (s[i++] - '0');
      ++n;
    }
    if (count) *count = n;
    // With too few digits `out` keeps its old value, but the digits read stay consumed, so callers
    // give up instead of trying another reading.
    if (n < minDigits) return false;
    out = v;
    return true;
  }
  // An upper-case word, matched in any case.
  bool EatWord(std::string_view w) {
    if (s.size() - i < w.size()) return false;
    for (size_t k = 0; k < w.size(); ++k) {
      if (std::toupper(static_cast<unsigned char>(s[i + k])) != w[k]) return false;
    }
    i += w.size();
    return true;
  }
  // A fraction of a second after its '.' or ',': one or more digits, cut to milliseconds.
  bool Fraction(int& ms) {
    int digits = 0;
    ms = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      // Digits after the third are consumed and dropped, not rounded: ".1239" is 123 ms. The loop
      // below fills up short fractions, so ".5" is 500 ms.
      if (digits < 3) ms = ms * 10 + (s[i] - '0');
      ++digits;
      ++i;
    }
    for (int k = digits; k < 3; ++k) ms *= 10;
    return digits > 0;
  }
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

int64_t ClampedMs(int64_t ms) {
  if (ms < DateTime::kMinMs) {
    Log::Warning("[DateTime] time before year 1 clamped");
    return DateTime::kMinMs;
  }
  if (ms > DateTime::kMaxMs) {
    Log::Warning("[DateTime] time after year 9999 clamped");
    return DateTime::kMaxMs;
  }
  return ms;
}

// Iso8601 wants a four-digit year, '-' separators and two-digit fields. Lenient also takes '/',
// one-digit fields, month-first dates and AM/PM.
enum class TextForm { Iso8601, Lenient };

struct TextFields {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0;
  bool zoned = false;
  int offsetMinutes = 0;
};

// Date, optional time of day and optional zone, in the shape `form` allows.
bool ReadDateText(std::string_view text, TextForm form, TextFields& f) {
  const bool lenient = form == TextForm::Lenient;
  const int shortField = lenient ? 1 : 2;
  Reader r{text};
  int first = 0, firstDigits = 0;
  if (!r.Number(lenient ? 1 : 4, 4, first, &firstDigits)) return false;
  // The length of the first number decides the order: "2024/3/5" starts with the year, "3/5/2024"
  // with the month. The strict form has already required four digits, so it can only take this
  // branch.
  if (firstDigits > 2) {
    f.year = first;
    char sep = r.Peek();
    if (sep != '-' && !(lenient && sep == '/')) return false;
    ++r.i;
    // The second separator must match the first, so "2024/3-5" fails.
    if (!r.Number(shortField, 2, f.month) || !r.Eat(sep) || !r.Number(shortField, 2, f.day)) return false;
  } else {
    f.month = first;
    if (!r.Eat('/') || !r.Number(1, 2, f.day) || !r.Eat('/') || !r.Number(4, 4, f.year)) return false;
  }
  if (r.Peek() == 'T' || r.Peek() == 't' || r.Peek() == ' ') {
    ++r.i;
    if (!r.Number(shortField, 2, f.hour) || !r.Eat(':') || !r.Number(2, 2, f.minute)) return false;
    if (r.Eat(':')) {
      if (!r.Number(2, 2, f.second)) return false;
      if ((r.Eat('.') || r.Eat(',')) && !r.Fraction(f.ms)) return false;
    }
    if (lenient) {
      size_t beforeMeridiem = r.i;
      r.Eat(' ');
      bool pm = r.EatWord("PM");
      bool am = !pm && r.EatWord("AM");
      if (am || pm) {
        if (f.hour < 1 || f.hour > 12) return false;
        // The remainder turns 12 into 0 before the afternoon half is added: 12 AM is 0, 12 PM is
        // 12 and 3 PM is 15.
        f.hour = f.hour % 12 + (pm ? 12 : 0);
      } else {
        // Hands back a space that no AM or PM followed, so it fails the end check instead of being
        // silently accepted.
        r.i = beforeMeridiem;
      }
    }
  }
  if (r.Eat('Z') || r.Eat('z')) {
    f.zoned = true;
  } else if (r.Peek() == '+' || r.Peek() == '-') {
    int sign = r.Peek() == '-' ? -1 : 1;
    ++r.i;
    int oh = 0, om = 0;
    if (!r.Number(2, 2, oh)) return false;
    // Minutes are optional and so is their colon: "+02" is 120 minutes, "+0230" and "+02:30" are
    // both 150.
    if (!r.AtEnd()) {
      r.Eat(':');
      if (!r.Number(2, 2, om)) return false;
    }
    // Real zones run from -12 to +14 hours.
    if (oh > 14 || om > 59) return false;
    f.zoned = true;
    f.offsetMinutes = sign * (oh * 60 + om);
  }
  // Leftover text makes the whole parse fail.
  return r.AtEnd();
}

std::optional<DateTime> ParseText(std::string_view text, TextForm form) {
  TextFields f;
  if (!ReadDateText(Trim(text), form, f)) return std::nullopt;
  auto reading = DateTime::FromParts(f.year, f.month, f.day, f.hour, f.minute, f.second, f.ms);
  // Without a zone the reading is returned as it stands, with the kind FromParts gives by default;
  // nothing is assumed about where it was written.
  if (!reading || !f.zoned) return reading;
  // The offset is local minus UTC, so it is subtracted: 12:00+02:00 becomes 10:00 UTC. Going
  // through FromUnixMs clamps a result pushed past a calendar end.
  return DateTime::FromUnixMs(reading->UnixMs() - f.offsetMinutes * 60000LL, DateTimeKind::Utc);
}

}  // namespace

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DateTime::DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Keeps the index below inside kDays; FromParts has its own month check before it calls this.
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
    return std::nullopt;
  }
  int64_t ms =
      DaysFromCivil(year, month, day) * kMsPerDay + hour * 3600000LL + minute * 60000LL + second * 1000LL + millisecond;
  return DateTime(ms, kind);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : ms_(0), kind_(kind) {
  // Invalid parts leave ms_ at 0 but keep the requested kind. Callers that need to notice the
  // failure should use FromParts.
  if (auto parts = FromParts(year, month, day, hour, minute, second, millisecond, kind)) {
    ms_ = parts->ms_;
    return;
  }
  char buf[96];
  std::snprintf(buf, sizeof buf, "[DateTime] invalid date %d-%d-%d %d:%d:%d.%d, using 1970-01-01", year, month, day,
                hour, minute, second, millisecond);
  Log::Warning(buf);
}

DateTime DateTime::FromUnixMs(int64_t ms, DateTimeKind kind) { return DateTime(ClampedMs(ms), kind); }

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
  if (std::isnan(seconds)) {
    Log::Warning("[DateTime] NaN seconds, using 1970-01-01");
    return DateTime(0, kind);
  }
  // Adding to the epoch reuses the rounding and clamping in AddScaled: 1.5 seconds is stored as
  // 1500 ms.
  return DateTime(0, kind).AddScaled(seconds, 1000.0);
}

int DateTime::Year() const { return static_cast<int>(CivilFromDays(FloorDiv(ms_, kMsPerDay)).y); }
int DateTime::Month() const { return CivilFromDays(FloorDiv(ms_, kMsPerDay)).m; }
int DateTime::Day() const { return CivilFromDays(FloorDiv(ms_, kMsPerDay)).d; }
int DateTime::Hour() const { return static_cast<int>(FloorMod(ms_, kMsPerDay) / 3600000); }
// The epoch starts on a whole hour, so the remainder within the hour can be taken from ms_
// directly, without finding the day first.
int DateTime::Minute() const { return static_cast<int>(FloorMod(ms_, 3600000) / 60000); }
int DateTime::Second() const { return static_cast<int>(FloorMod(ms_, 60000) / 1000); }
int DateTime::Millisecond() const { return static_cast<int>(FloorMod(ms_, 1000)); }

int DateTime::DayOfYear() const {
  int64_t days = FloorDiv(ms_, kMsPerDay);
  Civil c = CivilFromDays(days);
  // 1 January differs from itself by 0 days, hence the + 1.
  return static_cast<int>(days - DaysFromCivil(c.y, 1, 1)) + 1;
}

// Counts from Sunday as 0, the order WeekdayName's table relies on: day 0 gives 4, and day -1
// gives 3, a Wednesday.
DayOfWeek DateTime::DayOfWeek() const {
  // 1970-01-01 was a Thursday.
  return static_cast<engine::DayOfWeek>(FloorMod(FloorDiv(ms_, kMsPerDay) + 4, 7));
}

std::string_view DateTime::WeekdayName() const {
  static constexpr std::string_view kNames[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  return kNames[static_cast<int>(DayOfWeek())];
}

// Rounding down matters before 1970, where -1 ms has to go back to -86400000 and not forward to 0.
DateTime DateTime::Date() const { return DateTime(FloorDiv(ms_, kMsPerDay) * kMsPerDay, kind_); }

TimeSpan DateTime::TimeOfDay() const { return TimeSpan::FromMilliseconds(FloorMod(ms_, kMsPerDay)); }

DateTime DateTime::AddMilliseconds(int64_t ms) const {
  return DateTime(ClampedMs(ms_ + std::clamp(ms, -kSpanMs, kSpanMs)), kind_);
}

DateTime DateTime::AddScaled(double count, double unitMs) const {
  // Rounds to the nearest millisecond, so 1.2346 seconds adds 1235.
  double ms = std::round(count * unitMs);
  if (std::isnan(ms)) {
    Log::Warning("[DateTime] NaN time span ignored");
    return *this;
  }
  // Clamped while still a double, because converting an out-of-range double to int64 is undefined.
  // Infinities end up at the span limits too.
  return AddMilliseconds(static_cast<int64_t>(std::clamp(ms, -double(kSpanMs), double(kSpanMs))));
}

DateTime DateTime::ToUniversalTime() const { return Clock::Current().ToUtc(*this); }

DateTime DateTime::ToLocalTime() const { return Clock::Current().ToLocal(*this); }

DateTime DateTime::AddMonths(int months) const {
  int64_t days = FloorDiv(ms_, kMsPerDay);
  Civil c = CivilFromDays(days);
  // Months are counted in one line from year 0, so carrying into other years needs no special
  // case. January 2024 plus 1 is 24289, which splits back into 2024 and month 2.
  int64_t total = c.y * 12 + (c.m - 1) + static_cast<int64_t>(months);
  int64_t y = FloorDiv(total, 12);
  int m = static_cast<int>(FloorMod(total, 12)) + 1;
  // Passes a value one past the limit so that ClampedMs logs and returns the calendar end; the
  // original day and time of day are lost.
  if (y < 1 || y > 9999) return DateTime(ClampedMs(y < 1 ? kMinMs - 1 : kMaxMs + 1), kind_);
  // Cuts the day to the target month's length: 31 January 2024 plus one month is 29 February.
  // Adding months back therefore need not return to the starting day.
  int d = std::min(c.d, DaysInMonth(static_cast<int>(y), m));
  return DateTime(DaysFromCivil(y, m, d) * kMsPerDay + FloorMod(ms_, kMsPerDay), kind_);
}

// Each run of one letter in the pattern is a field and its length sets the padding. There is no
// quoting, so the letters y, M, d, H, m, s and f cannot appear as plain text.
std::string DateTime::Format(std::string_view p) const {
  int64_t days = FloorDiv(ms_, kMsPerDay);
  Civil c = CivilFromDays(days);
  std::string out;
  out.reserve(p.size() + 4);
  for (size_t i = 0; i < p.size();) {
    size_t n = RunLength(p, i);
    char ch = p[i];
    int width = static_cast<int>(std::min<size_t>(n, 2));
    switch (ch) {
      // Exactly two letters give the year within its century, 2024 as "24"; other lengths give the
      // full year, padded to at least that many digits.
      case 'y': AppendNumber(out, n == 2 ? c.y % 100 : c.y, static_cast<int>(n)); break;
      case 'M': AppendNumber(out, c.m, width); break;
      case 'd': AppendNumber(out, c.d, width); break;
      case 'H': AppendNumber(out, Hour(), width); break;
      case 'm': AppendNumber(out, Minute(), width); break;
      case 's': AppendNumber(out, Second(), width); break;
      case 'f': {
        std::string ms;
        AppendNumber(ms, Millisecond(), 3);
        // Keeps the leading digits without rounding: 45 ms is "045", so "ff" prints "04".
        ms.resize(std::min<size_t>(n, 3));
        out += ms;
        break;
      }
      default: out.append(n, ch); break;
    }
    i += n;
  }
  return out;
}

// Reads the text along the same run-based pattern as Format. Fields the pattern leaves out keep
// their starting values, so a time-only pattern gives a time on 0001-01-01.
std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view p, DateTimeKind kind) {
  Reader r{Trim(text)};
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0;
  for (size_t i = 0; i < p.size();) {
    size_t n = RunLength(p, i);
    char ch = p[i];
    bool ok = true;
    switch (ch) {
      // Takes exactly as many digits as there are letters and adds no century: "yy" reads "24" as
      // year 24.
      case 'y': ok = r.Number(static_cast<int>(n), static_cast<int>(n), year); break;
      // One or two digits are accepted whatever the run length, so "MM" also reads "3".
      case 'M': ok = r.Number(1, 2, month); break;
      case 'd': ok = r.Number(1, 2, day); break;
      case 'H': ok = r.Number(1, 2, hour); break;
      case 'm': ok = r.Number(1, 2, minute); break;
      case 's': ok = r.Number(1, 2, second); break;
      case 'f': {
        int digits = 0;
        ok = r.Number(1, static_cast<int>(std::min<size_t>(n, 3)), ms, &digits);
        // Scales a short fraction to milliseconds: "7" is 700.
        for (int k = digits; ok && k < 3; ++k) ms *= 10;
        break;
      }
      default:
        for (size_t k = 0; k < n && ok; ++k) ok = r.Eat(ch);
        break;
    }
    if (!ok) return std::nullopt;
    i += n;
  }
  if (!r.AtEnd()) return std::nullopt;
  return FromParts(year, month, day, hour, minute, second, ms, kind);
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) { return ParseText(text, TextForm::Iso8601); }

std::optional<DateTime> DateTime::Parse(std::string_view text) { return ParseText(text, TextForm::Lenient); }

}  // namespace engine

#include "engine/platform/date_time.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

constexpr int64_t kMsPerDay = 86400000;

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t y;
  int m, d;
};

Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {y + (m <= 2), m, d};
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

void AppendNumber(std::string& out, int64_t v, int minDigits) {
  char buf[24];
  int n = 0;
  bool neg = v < 0;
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

bool ReadDigits(std::string_view t, size_t& at, int minDigits, int maxDigits, int& value) {
  int n = 0;
  int v = 0;
  while (n < maxDigits && at < t.size() && t[at] >= '0' && t[at] <= '9') {
    v = v * 10 + (t[at] - '0');
    ++at;
    ++n;
  }
  if (n < minDigits) return false;
  value = v;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DateTime::DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    return std::nullopt;
  }
  int64_t ms = DaysFromCivil(year, month, day) * kMsPerDay + hour * 3600000LL + minute * 60000LL +
               second * 1000LL + millisecond;
  return DateTime(ms, kind);
}

DateTime DateTime::FromUnixMs(int64_t ms, DateTimeKind kind) {
  return DateTime(std::clamp(ms, kMinMs, kMaxMs), kind);
}

DateTime DateTime::FromUnixSeconds(int64_t s, DateTimeKind kind) {
  return FromUnixMs(Scaled(s, 1000), kind);
}

int DateTime::Year() const { return static_cast<int>(CivilFromDays(FloorDiv(ms_, kMsPerDay)).y); }
int DateTime::Month() const { return CivilFromDays(FloorDiv(ms_, kMsPerDay)).m; }
int DateTime::Day() const { return CivilFromDays(FloorDiv(ms_, kMsPerDay)).d; }
int DateTime::Hour() const { return static_cast<int>(FloorMod(ms_, kMsPerDay) / 3600000); }
int DateTime::Minute() const { return static_cast<int>(FloorMod(ms_, 3600000) / 60000); }
int DateTime::Second() const { return static_cast<int>(FloorMod(ms_, 60000) / 1000); }
int DateTime::Millisecond() const { return static_cast<int>(FloorMod(ms_, 1000)); }

int DateTime::DayOfYear() const {
  int64_t days = FloorDiv(ms_, kMsPerDay);
  Civil c = CivilFromDays(days);
  return static_cast<int>(days - DaysFromCivil(c.y, 1, 1)) + 1;
}

DayOfWeek DateTime::DayOfWeek() const {
  // 1970-01-01 was a Thursday.
  return static_cast<engine::DayOfWeek>(FloorMod(FloorDiv(ms_, kMsPerDay) + 4, 7));
}

std::string_view DateTime::WeekdayName() const {
  static constexpr std::string_view kNames[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
  return kNames[static_cast<int>(DayOfWeek())];
}

DateTime DateTime::Date() const { return DateTime(FloorDiv(ms_, kMsPerDay) * kMsPerDay, kind_); }

TimeSpan DateTime::TimeOfDay() const { return TimeSpan::FromMilliseconds(FloorMod(ms_, kMsPerDay)); }

DateTime DateTime::AddMilliseconds(int64_t ms) const {
  // Both terms are far inside int64, so the sum cannot overflow before the clamp.
  ms = std::clamp(ms, -2 * (kMaxMs - kMinMs), 2 * (kMaxMs - kMinMs));
  return DateTime(std::clamp(ms_ + ms, kMinMs, kMaxMs), kind_);
}

DateTime DateTime::AddMonths(int months) const {
  int64_t days = FloorDiv(ms_, kMsPerDay);
  Civil c = CivilFromDays(days);
  int64_t total = c.y * 12 + (c.m - 1) + static_cast<int64_t>(months);
  int64_t y = FloorDiv(total, 12);
  int m = static_cast<int>(FloorMod(total, 12)) + 1;
  if (y < 1) return DateTime(kMinMs, kind_);
  if (y > 9999) return DateTime(kMaxMs, kind_);
  int d = std::min(c.d, DaysInMonth(static_cast<int>(y), m));
  return DateTime(DaysFromCivil(y, m, d) * kMsPerDay + FloorMod(ms_, kMsPerDay), kind_);
}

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
      case 'y': AppendNumber(out, n == 2 ? c.y % 100 : c.y, static_cast<int>(n)); break;
      case 'M': AppendNumber(out, c.m, width); break;
      case 'd': AppendNumber(out, c.d, width); break;
      case 'H': AppendNumber(out, Hour(), width); break;
      case 'm': AppendNumber(out, Minute(), width); break;
      case 's': AppendNumber(out, Second(), width); break;
      case 'f': {
        std::string ms;
        AppendNumber(ms, Millisecond(), 3);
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

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view p, DateTimeKind kind) {
  std::string_view t = Trim(text);
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0;
  size_t at = 0;
  for (size_t i = 0; i < p.size();) {
    size_t n = RunLength(p, i);
    char ch = p[i];
    bool ok = true;
    switch (ch) {
      case 'y': ok = ReadDigits(t, at, static_cast<int>(n), static_cast<int>(n), year); break;
      case 'M': ok = ReadDigits(t, at, 1, 2, month); break;
      case 'd': ok = ReadDigits(t, at, 1, 2, day); break;
      case 'H': ok = ReadDigits(t, at, 1, 2, hour); break;
      case 'm': ok = ReadDigits(t, at, 1, 2, minute); break;
      case 's': ok = ReadDigits(t, at, 1, 2, second); break;
      case 'f': {
        size_t start = at;
        ok = ReadDigits(t, at, 1, static_cast<int>(std::min<size_t>(n, 3)), ms);
        for (size_t k = at - start; ok && k < 3; ++k) ms *= 10;
        break;
      }
      default:
        for (size_t k = 0; k < n && ok; ++k) ok = at < t.size() && t[at++] == ch;
        break;
    }
    if (!ok) return std::nullopt;
    i += n;
  }
  if (at != t.size()) return std::nullopt;
  return FromParts(year, month, day, hour, minute, second, ms, kind);
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) {
  std::string_view t = Trim(text);
  size_t at = 0;
  int year, month, day, hour = 0, minute = 0, second = 0, ms = 0;
  auto expect = [&](char c) { return at < t.size() && t[at] == c ? (++at, true) : false; };
  if (!ReadDigits(t, at, 4, 4, year) || !expect('-') || !ReadDigits(t, at, 2, 2, month) || !expect('-') ||
      !ReadDigits(t, at, 2, 2, day)) {
    return std::nullopt;
  }
  if (at < t.size() && (t[at] == 'T' || t[at] == 't' || t[at] == ' ')) {
    ++at;
    if (!ReadDigits(t, at, 2, 2, hour) || !expect(':') || !ReadDigits(t, at, 2, 2, minute)) return std::nullopt;
    if (expect(':')) {
      if (!ReadDigits(t, at, 2, 2, second)) return std::nullopt;
      if (expect('.') || expect(',')) {
        int digits = 0;
        while (at < t.size() && t[at] >= '0' && t[at] <= '9') {
          if (digits < 3) ms = ms * 10 + (t[at] - '0');
          ++digits;
          ++at;
        }
        if (digits == 0) return std::nullopt;
        for (int k = digits; k < 3; ++k) ms *= 10;
      }
    }
  }
  auto local = FromParts(year, month, day, hour, minute, second, ms);
  if (!local) return std::nullopt;
  if (at == t.size()) return local;
  int offsetMinutes = 0;
  if (t[at] == 'Z' || t[at] == 'z') {
    ++at;
  } else if (t[at] == '+' || t[at] == '-') {
    int sign = t[at] == '-' ? -1 : 1;
    ++at;
    int oh = 0, om = 0;
    if (!ReadDigits(t, at, 2, 2, oh)) return std::nullopt;
    if (at < t.size()) {
      expect(':');
      if (!ReadDigits(t, at, 2, 2, om)) return std::nullopt;
    }
    if (oh > 23 || om > 59) return std::nullopt;
    offsetMinutes = sign * (oh * 60 + om);
  } else {
    return std::nullopt;
  }
  if (at != t.size()) return std::nullopt;
  return FromUnixMs(local->ms_ - offsetMinutes * 60000LL, DateTimeKind::Utc);
}

std::optional<DateTime> DateTime::ParseInvariant(std::string_view text) {
  if (auto d = ParseExact(text, kGeneralPattern)) return d;
  if (auto d = ParseExact(text, "MM/dd/yyyy")) return d;
  if (auto d = ParseExact(text, kSortablePattern)) return d;
  return ParseIso8601(text);
}

}  // namespace engine

/*
 * Turns numbers, bools and ASCII letters into text and back without touching a locale: digits come
 * from std::to_chars and std::from_chars, and blanks and letter case are tested by plain byte
 * ranges. The public members are mostly thin wrappers over the templates in the unnamed namespace,
 * which trim, split off the sign and then parse or lay out the digits. Grouped, Padded and Fixed
 * edit digit strings rather than doing arithmetic, so layout adds no rounding or overflow. There
 * is no shared state, so calls need no order, and unreadable input gives nullopt instead of an
 * exception.
 */
#include "engine/platform/invariant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace engine {
namespace {

template <class T>
std::string IntText(T v) {
  // The longest 64-bit texts, signed or unsigned, take 20 characters. to_chars writes no
  // terminator, so the string ends at r.ptr.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Splits a leading sign off `s`; false when what follows is not a digit (or '.', if allowed).
bool SplitSign(std::string_view& s, bool& negative, bool allowPoint) {
  negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // A caller's view has lost its sign by now, even when the answer is false.
  if (s.empty()) return false;
  char c = s.front();
  return (c >= '0' && c <= '9') || (allowPoint && c == '.');
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
  std::string_view s = Trim(text);
  bool negative;
  // from_chars refuses a leading '+', so the sign has to come off first.
  if (!SplitSign(s, negative, false)) return std::nullopt;
  if constexpr (std::is_unsigned_v<T>) {
    // Any minus sign is refused for an unsigned type, "-0" included.
    if (negative) return std::nullopt;
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must reach the end of the trimmed text, so "12a" and "1 2" give none rather than
    // a partial value.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
  } else {
    // Parse the magnitude unsigned so the most negative value fits.
    uint64_t mag = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), mag);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<T>::max());
    if (negative) {
      if (mag > kMax + 1) return std::nullopt;
      // Unsigned negation wraps instead of overflowing: for int32_t, "-2147483648" gives the
      // magnitude 2147483648, which is kMax + 1, and the cast yields the minimum value.
      return static_cast<T>(0 - mag);
    }
    if (mag > kMax) return std::nullopt;
    return static_cast<T>(mag);
  }
}

template <class T>
std::optional<T> ParseReal(std::string_view text) {
  std::string_view s = Trim(text);
  std::string_view body = s;
  bool negative = false;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  // The special words are matched on `body`, leaving `s` with its sign for the split below. A sign
  // before "nan" is accepted and has no effect.
  if (EqualsNoCase(body, "nan")) return std::numeric_limits<T>::quiet_NaN();
  if (EqualsNoCase(body, "infinity")) {
    return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  }
  // Requiring a digit or point here keeps out what from_chars would itself accept: a second minus,
  // as in "+-5", and the short form "inf".
  if (!SplitSign(s, negative, true)) return std::nullopt;
  T v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return negative ? -v : v;
}

// Shortest round-trip digits, laid out as the general format does: plain digits unless the
// decimal exponent is above max(digit count, precision) or below -4, then "d.dddE+XX".
template <class F>
std::string RealText(F v, int precision) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Scientific form without a precision gives the shortest round-trip digits in one fixed shape,
  // so 4.99 arrives as "4.99e+00" and splits into the digits "499" and the exponent 0.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exp = std::atoi(std::string(s.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int nd = static_cast<int>(digits.size());
  // The number of digits before the decimal point; zero or negative means the value is below 1.
  int scale = exp + 1;
  std::string out;
  if (negative) out += '-';
  // `precision` only moves the switch to scientific form and never cuts digits. As a float, 1e7
  // has one digit and scale 8, above 7, so it becomes "1E+07"; 16777216 has eight digits and scale
  // 8, so it stays plain.
  if (scale > std::max(nd, precision) || scale < -3) {
    out += digits[0];
    if (nd > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'E';
    out += exp < 0 ? '-' : '+';
    int ae = exp < 0 ? -exp : exp;
    // The exponent has at least two digits, as in "1E-05".
    if (ae < 10) out += '0';
    out += std::to_string(ae);
  } else if (scale <= 0) {
    out += "0.";
    // For 0.05 the digits are "5" and the scale is -1, so one zero goes in and the result is
    // "0.05".
    out.append(static_cast<size_t>(-scale), '0');
    out += digits;
  } else if (nd <= scale) {
    out += digits;
    out.append(static_cast<size_t>(scale - nd), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(scale));
    out += '.';
    out.append(digits, static_cast<size_t>(scale));
  }
  return out;
}

}  // namespace

std::string Invariant::ToString(int32_t v) { return IntText(v); }
std::string Invariant::ToString(int64_t v) { return IntText(v); }
std::string Invariant::ToString(uint32_t v) { return IntText(v); }
std::string Invariant::ToString(uint64_t v) { return IntText(v); }
std::string Invariant::ToString(float v) { return RealText(v, 7); }
std::string Invariant::ToString(double v) { return RealText(v, 15); }

std::optional<int32_t> Invariant::ParseInt32(std::string_view t) { return ParseInteger<int32_t>(t); }
std::optional<int64_t> Invariant::ParseInt64(std::string_view t) { return ParseInteger<int64_t>(t); }
std::optional<uint64_t> Invariant::ParseUInt64(std::string_view t) { return ParseInteger<uint64_t>(t); }
std::optional<double> Invariant::ParseDouble(std::string_view t) { return ParseReal<double>(t); }
std::optional<float> Invariant::ParseFloat(std::string_view t) { return ParseReal<float>(t); }

std::optional<bool> Invariant::ParseBool(std::string_view text) {
  std::string_view s = Trim(text);
  if (EqualsNoCase(s, "true")) return true;
  if (EqualsNoCase(s, "false")) return false;
  return std::nullopt;
}

std::string Invariant::Grouped(int64_t v, char separator) {
  std::string digits = IntText(v);
  size_t start = digits[0] == '-' ? 1 : 0;
  std::string out(digits, 0, start);
  size_t n = digits.size() - start;
  for (size_t i = 0; i < n; ++i) {
    // A separator goes in where the digits still to come are a multiple of three: with 1234567,
    // before the second and the fifth digit. The i > 0 test prevents a leading one.
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += digits[start + i];
  }
  return out;
}

std::string Invariant::Padded(int64_t v, int digits) {
  std::string s = IntText(v);
  size_t start = s[0] == '-' ? 1 : 0;
  int have = static_cast<int>(s.size() - start);
  // Zeros go in after the sign, which does not count towards the width. A text already wide enough
  // is left alone, never cut.
  if (have < digits) s.insert(start, static_cast<size_t>(digits - have), '0');
  return s;
}

std::string Invariant::Fixed(double v, int decimals) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  // The clamp also keeps the index of the rounding digit below within the 1080 fraction digits
  // produced.
  decimals = std::clamp(decimals, 0, 30);
  // The exact decimal expansion of a double has at most 1074 fraction digits and 309 integer
  // digits, so this is exact and rounding below sees the true value.
  char buf[1500];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 1080);
  std::string_view exact(buf, static_cast<size_t>(r.ptr - buf));
  size_t point = exact.find('.');
  std::string digits(exact.substr(0, point));
  size_t intLen = digits.size();
  // The point is left out so that a carry can run from the fraction into the integer part; intLen
  // remembers where it belongs.
  digits.append(exact.substr(point + 1, static_cast<size_t>(decimals)));
  // The first dropped digit decides alone, because the expansion is exact: 0.125 to two decimals
  // sees '5' and gives "0.13", while 2.675 is stored slightly lower, sees '4' and gives "2.67".
  char next = exact[point + 1 + static_cast<size_t>(decimals)];
  if (next >= '5') {  // half away from zero
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[static_cast<size_t>(i)] == '9') {
        digits[static_cast<size_t>(i)] = '0';
      } else {
        ++digits[static_cast<size_t>(i)];
        break;
      }
    }
    // Every digit was a 9: 9.96 to one decimal turns "99" into "00", then "100" with two integer
    // digits, giving "10.0".
    if (i < 0) {
      digits.insert(0, 1, '1');
      ++intLen;
    }
  }
  bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
  std::string out;
  if (v < 0 && !zero) out += '-';
  out.append(digits, 0, intLen);
  if (decimals > 0) {
    out += '.';
    out.append(digits, intLen);
  }
  return out;
}

std::string Invariant::UpToDecimals(double v, int maxDecimals) {
  std::string s = Fixed(v, maxDecimals);
  // Without a point there are no decimals to trim, and stripping zeros would turn "100" into "1".
  // "NaN" and the infinities leave here too.
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

std::string Invariant::ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Bytes of multi-byte UTF-8 characters lie outside this range, so such text passes through
    // intact.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Invariant::ToUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace engine

#pragma once
// Culture-independent number texts: "." as decimal point, no grouping, "True"/"False",
// ASCII digits. Never consults the C or C++ global locale, so a comma-decimal system locale
// cannot turn "4.99" into "4,99" in a stored value or an analytics record.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Invariant {
 public:
  static std::string ToString(int32_t v);
  static std::string ToString(int64_t v);
  static std::string ToString(uint32_t v);
  static std::string ToString(uint64_t v);  // exact up to 18446744073709551615
  // Shortest text that reads back to the same value; scientific ("1E+20", "1E-05") when the
  // decimal exponent is below -4 or at least 7 (float) / 15 (double), as the general format of
  // the numeric code the game came from. "NaN", "Infinity", "-Infinity", "-0".
  static std::string ToString(float v);
  static std::string ToString(double v);
  static std::string ToString(bool v) { return v ? "True" : "False"; }
  // Keeps string literals and texts from picking the bool overload.
  static std::string ToString(const char*) = delete;

  // Parses: surrounding ASCII blanks allowed, an optional leading '+' or '-'; none on any other
  // character, an empty text or a value out of range.
  static std::optional<int32_t> ParseInt32(std::string_view text);
  static std::optional<int64_t> ParseInt64(std::string_view text);
  static std::optional<uint64_t> ParseUInt64(std::string_view text);
  // Decimal or scientific with '.', plus "NaN"/"Infinity" in any case; no grouping.
  static std::optional<double> ParseDouble(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);
  // "True"/"False" in any case, blanks allowed.
  static std::optional<bool> ParseBool(std::string_view text);

  // "{0:#,0}": grouped by thousands ("1,234,567", "-1,000").
  static std::string Grouped(int64_t v, char separator = ',');
  // "{0:00}", "{0:000}", "D2": at least `digits` digits, sign in front ("-05").
  static std::string Padded(int64_t v, int digits);
  // "F<n>": exactly n decimals ("1.5000"), rounded half away from zero on the exact binary
  // value (0..30 decimals). A result that rounds to zero has no minus sign.
  static std::string Fixed(double v, int decimals);
  // "0.##"-style: at most n decimals, trailing zeros and a bare point dropped ("1.5", "2").
  static std::string UpToDecimals(double v, int maxDecimals);

  // en-US / invariant case mapping of ASCII letters; other bytes unchanged.
  static std::string ToLower(std::string_view s);
  static std::string ToUpper(std::string_view s);
};

}  // namespace engine

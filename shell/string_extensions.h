#pragma once
// Text hashing and culture-independent number texts for analytics parameters.
#include <cstdint>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace oak {

class StringExtensions {
 public:
  // djb2 over the UTF-16 code units of the text, with bit 5 of every unit cleared, so ASCII
  // letters hash the same in either case. The servers hold these values: the UTF-8 text is
  // decoded to UTF-16 first (malformed bytes count as U+FFFD) so the numbers match.
  static uint64_t djb2HashCaseInsensitive(std::string_view utf8);
  static uint64_t djb2HashCaseInsensitive(std::u16string_view text);
  static uint64_t djb2Hash(std::string_view utf8);
  static uint64_t djb2Hash(std::u16string_view text);

  static std::u16string ToUtf16(std::string_view utf8);
  static std::string ToUtf8(std::u16string_view text);

  // Never the process locale: "." as decimal point, no grouping, "True"/"False", every integer
  // exact. Floats are the shortest text that reads back to the same value, in the exponent form
  // "1E+15" only for very large or very small magnitudes. A plain char is the character itself;
  // signed/unsigned char are numbers (int8_t, uint8_t). Other types: their text as written to a
  // stream in the classic locale.
  template <class T>
  static std::string ToInvariantString(const T& value) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_same_v<U, char>) {
      return std::string(1, value);
    } else if constexpr (std::is_same_v<U, char16_t> || std::is_same_v<U, char32_t> || std::is_same_v<U, char8_t>) {
      return CodePointText(static_cast<char32_t>(value));
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
      return IntegerText(static_cast<int64_t>(value));
    } else if constexpr (std::is_integral_v<U>) {
      return IntegerText(static_cast<uint64_t>(value));
    } else if constexpr (std::is_same_v<U, float>) {
      return FloatText(value);
    } else if constexpr (std::is_floating_point_v<U>) {
      return DoubleText(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(value));
    } else {
      std::ostringstream out;
      out.imbue(std::locale::classic());
      out << value;
      return out.str();
    }
  }

  static std::string IntegerText(int64_t v);
  static std::string IntegerText(uint64_t v);
  static std::string FloatText(float v);
  static std::string DoubleText(double v);
  static std::string CodePointText(char32_t c);
};

}  // namespace oak

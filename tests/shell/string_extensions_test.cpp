/*
 * Checks string hashing, conversion between UTF-8 and UTF-16, and number formatting that ignores
 * the user's locale. Each fixture test runs under a hostile global locale, so text that picks up
 * locale settings shows a wrong separator. Hashes are compared with values worked out by hand or
 * by a plain loop, because they must match numbers produced elsewhere. UTF-8 input is hashed by
 * its UTF-16 units, which ties the hash tests to the conversion tests.
 */
#include "shell/string_extensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <locale>

namespace oak {
namespace {

// Swaps the usual roles of comma and point, so 1000.5 would be written as "1.000,5".
struct CommaLocale : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // This is the byte 3, not the digit '3'. It asks for groups of three digits, and the last group
  // size repeats.
  std::string do_grouping() const override { return "\3"; }
};

// A type that only knows how to stream itself.
struct Streamed {
  double v;
  // Writes a fraction and a four-digit integer, so both the decimal mark and the grouping would
  // reveal a locale leak.
  friend std::ostream& operator<<(std::ostream& o, const Streamed& s) { return o << s.v << ";" << 1000; }
};

class StringExtensionsTest : public ::testing::Test {
 protected:
  // Every number text is checked under a locale that would write "1,5" and "1.000".
  void SetUp() override { old_ = std::locale::global(std::locale(std::locale::classic(), new CommaLocale)); }
  // The global locale belongs to the whole process, so it must be put back or later tests would
  // format numbers with commas. The locale object owns the facet made in SetUp and frees it.
  void TearDown() override { std::locale::global(old_); }
  std::locale old_;
};

// Each step multiplies by 33, then XORs the unit with bit 5 cleared. From 5381, "abc" gives
// 177636, 5861926 and finally 193443493, and "ABC" takes the same path.
TEST_F(StringExtensionsTest, CaseInsensitiveHash) {
  EXPECT_EQ(StringExtensions::djb2HashCaseInsensitive(""), 5381u);
  EXPECT_EQ(StringExtensions::djb2HashCaseInsensitive("abc"), 193443493u);
  EXPECT_EQ(StringExtensions::djb2HashCaseInsensitive("ABC"), 193443493u);
  EXPECT_EQ(StringExtensions::djb2HashCaseInsensitive("aBc"), 193443493u);
  EXPECT_EQ(StringExtensions::djb2HashCaseInsensitive(u"abc"), 193443493u);
  // Bit 5 is masked for every unit: '1' (0x31) hashes as 0x11.
  EXPECT_EQ(StringExtensions::djb2HashCaseInsensitive("1"), (5381u * 33u) ^ 0x11u);
  EXPECT_NE(StringExtensions::djb2HashCaseInsensitive("ab"), StringExtensions::djb2HashCaseInsensitive("ba"));
}

TEST_F(StringExtensionsTest, HashWrapsModulo64Bits) {
  // Long names overflow 64 bits many times over; the value must be the wrapped one.
  std::string name(200, 'z');
  // Unsigned arithmetic wraps by definition, so this loop yields the expected value modulo 2^64.
  // The product first passes 2^64 at the 11th character.
  uint64_t h = 5381;
  for (int i = 0; i < 200; ++i) h = (h * 33) ^ ('z' & 0xFFDF);
  EXPECT_EQ(StringExtensions::djb2HashCaseInsensitive(name), h);
  uint64_t p = 5381;
  for (int i = 0; i < 200; ++i) p = p * 33 + 'z';
  EXPECT_EQ(StringExtensions::djb2Hash(name), p);
}

TEST_F(StringExtensionsTest, PlainHash) {
  EXPECT_EQ(StringExtensions::djb2Hash(""), 5381u);
  // The plain hash adds the unit instead of XORing it and leaves bit 5 alone, so case matters.
  EXPECT_EQ(StringExtensions::djb2Hash("a"), 5381u * 33u + 'a');
  EXPECT_NE(StringExtensions::djb2Hash("abc"), StringExtensions::djb2Hash("ABC"));
}

// The servers hashed UTF-16 units; UTF-8 text must give the same numbers.
TEST_F(StringExtensionsTest, HashesUtf16CodeUnitsOfUtf8Text) {
  const char* cases[] = {"caf\u00e9", "\u4e2d\u6587", "emoji \U0001F600 end", "mixed\u00e9\U0001F600x"};
  for (const char* utf8 : cases) {
    std::u16string units = StringExtensions::ToUtf16(utf8);
    EXPECT_EQ(StringExtensions::djb2HashCaseInsensitive(utf8), StringExtensions::djb2HashCaseInsensitive(units))
        << utf8;
    EXPECT_EQ(StringExtensions::djb2Hash(utf8), StringExtensions::djb2Hash(units)) << utf8;
  }
  // Subtracting 0x10000 from 0x1F600 leaves 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its
  // lower ten, 0x200, give 0xDE00.
  EXPECT_EQ(StringExtensions::ToUtf16("\U0001F600"), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(StringExtensions::ToUtf16("\u00e9"), u"\u00e9");
}

TEST_F(StringExtensionsTest, MalformedUtf8BecomesReplacementUnits) {
  // A truncated sequence whose bytes were valid so far becomes one replacement. When the second
  // byte is not allowed after the first, each byte is replaced separately, hence three for the
  // encoded surrogate. Some literals are split because a hex escape would otherwise swallow a
  // following letter such as 'b'.
  struct Case {
    std::string bytes;
    std::u16string units;
  } cases[] = {
      {"a\xff"
       "b",
       u"a\uFFFDb"},
      {"\xc3", u"\uFFFD"},  // truncated two-byte sequence
      {"\xe2\x82"
       "x",
       u"\uFFFDx"},                                       // truncated three-byte sequence: one replacement
      {"\xc0\xaf", u"\uFFFD\uFFFD"},                      // overlong
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
      {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(StringExtensions::ToUtf16(c.bytes), c.units);
  EXPECT_EQ(StringExtensions::ToUtf8(u"x\xD800y"), "x\uFFFDy");  // lone surrogate
  EXPECT_EQ(StringExtensions::ToUtf8(StringExtensions::ToUtf16("caf\u00e9 \U0001F600")), "caf\u00e9 \U0001F600");
}

TEST_F(StringExtensionsTest, InvariantIntegers) {
  EXPECT_EQ(StringExtensions::ToInvariantString(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(StringExtensions::ToInvariantString(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(StringExtensions::ToInvariantString(1234567), "1234567");
  EXPECT_EQ(StringExtensions::ToInvariantString(static_cast<int16_t>(-32768)), "-32768");
  // Streams treat 8-bit integers as characters, so these must be formatted as numbers, while a
  // real char stays a character.
  EXPECT_EQ(StringExtensions::ToInvariantString(static_cast<uint8_t>(200)), "200");
  EXPECT_EQ(StringExtensions::ToInvariantString(static_cast<int8_t>(-5)), "-5");
  EXPECT_EQ(StringExtensions::ToInvariantString(true), "True");
  EXPECT_EQ(StringExtensions::ToInvariantString(false), "False");
  EXPECT_EQ(StringExtensions::ToInvariantString('A'), "A");
  EXPECT_EQ(StringExtensions::ToInvariantString(u'\u00e9'), "\u00e9");
}

TEST_F(StringExtensionsTest, InvariantReals) {
  // Small values switch to an exponent between 0.0001 and 0.00001. For large ones size alone does
  // not decide: 1e15 gets an exponent, yet the larger 1234567890123456 is written in full.
  // Exponents carry a sign and at least two digits.
  struct Case {
    double v;
    const char* text;
  } doubles[] = {
      {1.5, "1.5"},
      {0.0, "0"},
      {-2.25, "-2.25"},
      {0.1, "0.1"},
      {100.0, "100"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1234567890123456"},
      {1.5e300, "1.5E+300"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {1.25e-7, "1.25E-07"},
      {3.141592653589793, "3.141592653589793"},
  };
  for (const auto& c : doubles) EXPECT_EQ(StringExtensions::ToInvariantString(c.v), c.text) << c.text;
  // Floats need their own shortest digits: widened to double, 0.1f would read 0.10000000149011612.
  // They also switch to an exponent earlier, at 1e7.
  struct FCase {
    float v;
    const char* text;
  } floats[] = {
      {1.5f, "1.5"},           {0.1f, "0.1"},   {4.99f, "4.99"}, {1e7f, "1E+07"}, {16777216.0f, "16777216"},
      {123456.7f, "123456.7"}, {-0.5f, "-0.5"},
  };
  for (const auto& c : floats) EXPECT_EQ(StringExtensions::ToInvariantString(c.v), c.text) << c.text;
  EXPECT_EQ(StringExtensions::ToInvariantString(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(StringExtensions::ToInvariantString(std::numeric_limits<float>::infinity()), "Infinity");
  EXPECT_EQ(StringExtensions::ToInvariantString(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST_F(StringExtensionsTest, InvariantOtherTypes) {
  EXPECT_EQ(StringExtensions::ToInvariantString(std::string("text")), "text");
  EXPECT_EQ(StringExtensions::ToInvariantString("literal"), "literal");
  // Types without a special rule go through their stream operator, which must not see the global
  // locale; otherwise this would read "2,5;1.000".
  EXPECT_EQ(StringExtensions::ToInvariantString(Streamed{2.5}), "2.5;1000");
}

}  // namespace
}  // namespace oak

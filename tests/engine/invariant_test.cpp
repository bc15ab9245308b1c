#include "engine/platform/invariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <string>

namespace {

using engine::Invariant;

TEST(Invariant, NumberTextsTable) {
  EXPECT_EQ(Invariant::ToString(int32_t{0}), "0");
  EXPECT_EQ(Invariant::ToString(std::numeric_limits<int32_t>::min()), "-2147483648");
  EXPECT_EQ(Invariant::ToString(std::numeric_limits<int64_t>::max()), "9223372036854775807");
  EXPECT_EQ(Invariant::ToString(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(Invariant::ToString(true), "True");
  EXPECT_EQ(Invariant::ToString(false), "False");

  struct FloatRow {
    float v;
    const char* out;
  };
  const FloatRow floats[] = {
      {4.99f, "4.99"},
      {0.1f, "0.1"},
      {1.0f, "1"},
      {-2.5f, "-2.5"},
      {100.0f, "100"},
      {1234567.0f, "1234567"},
      {1e7f, "1E+07"},
      {1.5e10f, "1.5E+10"},
      {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},
      {3.4028235e38f, "3.4028235E+38"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f / 3.0f, "0.33333334"},
  };
  for (const FloatRow& r : floats) EXPECT_EQ(Invariant::ToString(r.v), r.out) << r.out;
  struct DoubleRow {
    double v;
    const char* out;
  };
  const DoubleRow doubles[] = {
      {0.1, "0.1"},
      {1e14, "100000000000000"},
      {1e15, "1E+15"},
      {123.456, "123.456"},
      {1.5e-7, "1.5E-07"},
      {-1e300, "-1E+300"},
      {0.30000000000000004, "0.30000000000000004"},
  };
  for (const DoubleRow& r : doubles) EXPECT_EQ(Invariant::ToString(r.v), r.out) << r.out;
  EXPECT_EQ(Invariant::ToString(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(Invariant::ToString(-std::numeric_limits<double>::infinity()), "-Infinity");
  // Every float text reads back to the same value.
  for (float v : {4.99f, 1.0f / 3.0f, 1e-30f, 16777217.0f, 123456.789f}) {
    EXPECT_EQ(Invariant::ParseFloat(Invariant::ToString(v)), v);
  }
}

TEST(Invariant, ParseTable) {
  EXPECT_EQ(Invariant::ParseInt32("42"), 42);
  EXPECT_EQ(Invariant::ParseInt32("  -17 "), -17);
  EXPECT_EQ(Invariant::ParseInt32("+8"), 8);
  EXPECT_EQ(Invariant::ParseInt32("-2147483648"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Invariant::ParseInt32("2147483648"), std::nullopt);  // out of range
  EXPECT_EQ(Invariant::ParseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(Invariant::ParseInt64("9223372036854775808"), std::nullopt);
  EXPECT_EQ(Invariant::ParseUInt64("18446744073709551615"), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(Invariant::ParseUInt64("-1"), std::nullopt);
  for (const char* bad : {"", " ", "12a", "1.5", "1,000", "--1", "+-1", "- 1", "0x10", "1e3"}) {
    EXPECT_EQ(Invariant::ParseInt32(bad), std::nullopt) << "\"" << bad << "\"";
    EXPECT_EQ(Invariant::ParseInt64(bad), std::nullopt) << "\"" << bad << "\"";
  }

  EXPECT_EQ(Invariant::ParseDouble("4.99"), 4.99);
  EXPECT_EQ(Invariant::ParseDouble(" -0.5 "), -0.5);
  EXPECT_EQ(Invariant::ParseDouble(".5"), 0.5);
  EXPECT_EQ(Invariant::ParseDouble("5."), 5.0);
  EXPECT_EQ(Invariant::ParseDouble("+1.5E+03"), 1500.0);
  EXPECT_EQ(Invariant::ParseDouble("-Infinity"), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(*Invariant::ParseDouble("NaN")));
  EXPECT_EQ(Invariant::ParseFloat("0.1"), 0.1f);  // parsed as float, not rounded twice
  for (const char* bad : {"", "4,99", "1,000.5", "1.2.3", "abc", "--1", "+-1", "e5", "1e", "0x1p3", "inf"}) {
    EXPECT_EQ(Invariant::ParseDouble(bad), std::nullopt) << "\"" << bad << "\"";
  }

  EXPECT_EQ(Invariant::ParseBool("True"), true);
  EXPECT_EQ(Invariant::ParseBool(" false "), false);
  EXPECT_EQ(Invariant::ParseBool("TRUE"), true);
  EXPECT_EQ(Invariant::ParseBool("1"), std::nullopt);
  EXPECT_EQ(Invariant::ParseBool("yes"), std::nullopt);
}

TEST(Invariant, FormatsTable) {
  EXPECT_EQ(Invariant::Grouped(0), "0");
  EXPECT_EQ(Invariant::Grouped(999), "999");
  EXPECT_EQ(Invariant::Grouped(1000), "1,000");
  EXPECT_EQ(Invariant::Grouped(-1234567), "-1,234,567");
  EXPECT_EQ(Invariant::Grouped(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
  EXPECT_EQ(Invariant::Grouped(1234567, '.'), "1.234.567");

  EXPECT_EQ(Invariant::Padded(5, 2), "05");
  EXPECT_EQ(Invariant::Padded(7, 3), "007");
  EXPECT_EQ(Invariant::Padded(-5, 2), "-05");
  EXPECT_EQ(Invariant::Padded(1234, 2), "1234");

  struct Row {
    double v;
    int decimals;
    const char* fixed;
    const char* upTo;
  };
  const Row rows[] = {
      {1.5, 4, "1.5000", "1.5"},     {0.125, 2, "0.13", "0.13"},  // an exact half goes away from zero
      {-0.125, 2, "-0.13", "-0.13"}, {2.675, 2, "2.67", "2.67"},  // really 2.67499999...: rounding sees the exact value
      {1.005, 2, "1.00", "1"},       {9.999, 2, "10.00", "10"},   // carry into the integer part
      {-0.001, 2, "0.00", "0"},                                   // no "-0.00"
      {2.0, 2, "2.00", "2"},         {1234.5, 0, "1235", "1235"},
      {0.0004, 3, "0.000", "0"},     {1e20, 1, "100000000000000000000.0", "100000000000000000000"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Invariant::Fixed(r.v, r.decimals), r.fixed) << r.v;
    EXPECT_EQ(Invariant::UpToDecimals(r.v, r.decimals), r.upTo) << r.v;
  }
  EXPECT_EQ(Invariant::ToLower("DeviceID Ä"), "deviceid \xC3\x84");
  EXPECT_EQ(Invariant::ToUpper("shuffle_1"), "SHUFFLE_1");
}

// A comma-decimal, dot-grouping locale as the global C++ locale must change nothing.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
  std::string do_truename() const override { return "wahr"; }
};

TEST(Invariant, GlobalLocaleIsIgnored) {
  std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  EXPECT_EQ(Invariant::ToString(4.99f), "4.99");
  EXPECT_EQ(Invariant::ToString(int64_t{1234567}), "1234567");
  EXPECT_EQ(Invariant::ToString(true), "True");
  EXPECT_EQ(Invariant::Fixed(1.5, 4), "1.5000");
  EXPECT_EQ(Invariant::ParseDouble("4.99"), 4.99);
  EXPECT_EQ(Invariant::ParseDouble("4,99"), std::nullopt);
  std::locale::global(old);
}

}  // namespace

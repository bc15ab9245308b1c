/*
 * Checks a set of static helpers for board sides, dates, number and time texts, resource files,
 * JSON, crash reports, rescue sizes, shuffling and version comparison. Most tests walk a table of
 * inputs and expected results and name the failing row in the message. Several helpers read
 * process-wide state: the clock, the device language, the global locale, the resource reader, the
 * crash hooks and the global random generator. Tests that swap one of the first five put it back
 * through a guard, TearDown or a closing call, and the shuffle tests seed the generator before
 * they use it. A log capture must exist before the call whose warnings it counts.
 */
#include "shell/utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <locale>
#include <nlohmann/json.hpp>

#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "shell/currency_counter.h"
#include "shell/ui_style.h"
#include "tests/support/log_capture.h"

namespace oak {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using oaktest::LogCapture;

// ---------------------------------------------------------------- sides

struct SideRow {
  Side side;
  Side mirror;
  // The step to the neighbouring cell, with y growing upwards: Top is (0, 1) and BottomLeft is
  // (-1, -1).
  int dx, dy;
  // The straight parts of a side, Null where it has none: Top has no horizontal part, TopRight
  // splits into Right and Top.
  Side horizontal, vertical;
  bool diagonal;
};

// One row per real side, in the order of the enum's numbers. Null is left out and checked with the
// out-of-range values.
const SideRow kSides[] = {
    {Side::Top, Side::Bottom, 0, 1, Side::Null, Side::Top, false},
    {Side::Bottom, Side::Top, 0, -1, Side::Null, Side::Bottom, false},
    {Side::Right, Side::Left, 1, 0, Side::Right, Side::Null, false},
    {Side::Left, Side::Right, -1, 0, Side::Left, Side::Null, false},
    {Side::TopRight, Side::BottomLeft, 1, 1, Side::Right, Side::Top, true},
    {Side::TopLeft, Side::BottomRight, -1, 1, Side::Left, Side::Top, true},
    {Side::BottomRight, Side::TopLeft, 1, -1, Side::Right, Side::Bottom, true},
    {Side::BottomLeft, Side::TopRight, -1, -1, Side::Left, Side::Bottom, true},
};

TEST(UtilsSides, TableOfEverySide) {
  for (const auto& r : kSides) {
    SCOPED_TRACE(static_cast<int>(r.side));
    EXPECT_EQ(Utils::MirrorSide(r.side), r.mirror);
    EXPECT_EQ(Utils::SideOffsetX(r.side), r.dx);
    EXPECT_EQ(Utils::SideOffsetY(r.side), r.dy);
    EXPECT_EQ(Utils::SideHorizontal(r.side), r.horizontal);
    EXPECT_EQ(Utils::SideVertical(r.side), r.vertical);
    EXPECT_EQ(Utils::IsDiagonalSide(r.side), r.diagonal);
  }
}

// Pins each number, because a reordered enum would still compile while numbers already written
// down changed their meaning.
TEST(UtilsSides, NumbersAreTheStoredOnes) {
  EXPECT_EQ(static_cast<int>(Side::Null), 0);
  EXPECT_EQ(static_cast<int>(Side::Top), 1);
  EXPECT_EQ(static_cast<int>(Side::Bottom), 2);
  EXPECT_EQ(static_cast<int>(Side::Right), 3);
  EXPECT_EQ(static_cast<int>(Side::Left), 4);
  EXPECT_EQ(static_cast<int>(Side::TopRight), 5);
  EXPECT_EQ(static_cast<int>(Side::TopLeft), 6);
  EXPECT_EQ(static_cast<int>(Side::BottomRight), 7);
  EXPECT_EQ(static_cast<int>(Side::BottomLeft), 8);
}

TEST(UtilsSides, OutOfRangeGivesNullAndZero) {
  // 0 is Null itself, and -1 and 9 lie just outside the real sides. The extreme values would read
  // far outside a table that was indexed without a range check.
  for (int v : {0, -1, 9, 100, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(v);
    Side s = static_cast<Side>(v);
    EXPECT_EQ(Utils::MirrorSide(s), Side::Null);
    EXPECT_EQ(Utils::SideOffsetX(s), 0);
    EXPECT_EQ(Utils::SideOffsetY(s), 0);
    EXPECT_EQ(Utils::SideHorizontal(s), Side::Null);
    EXPECT_EQ(Utils::SideVertical(s), Side::Null);
    EXPECT_FALSE(Utils::IsDiagonalSide(s));
  }
}

// The geometry must hang together: a mirror walks back, a diagonal is its two straight parts.
TEST(UtilsSides, GeometryIsConsistent) {
  for (Side s : Utils::allSides) {
    SCOPED_TRACE(static_cast<int>(s));
    Side m = Utils::MirrorSide(s);
    EXPECT_EQ(Utils::MirrorSide(m), s);
    EXPECT_EQ(Utils::SideOffsetX(m), -Utils::SideOffsetX(s));
    EXPECT_EQ(Utils::SideOffsetY(m), -Utils::SideOffsetY(s));
    // TopRight has the horizontal part Right, and both step 1 in x. Top has Null there, whose
    // offset is 0, so the rule holds for straight sides too.
    EXPECT_EQ(Utils::SideOffsetX(Utils::SideHorizontal(s)), Utils::SideOffsetX(s));
    EXPECT_EQ(Utils::SideOffsetY(Utils::SideVertical(s)), Utils::SideOffsetY(s));
  }
}

TEST(UtilsSides, IterationOrders) {
  std::vector<int> all;
  for (Side s : Utils::allSides) all.push_back(static_cast<int>(s));
  // Not the enum's order: TopLeft (6) comes before TopRight (5). Code that walks the sides gets
  // them in this sequence, straight ones first, so sorting the list would change its results.
  EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 6, 5, 7, 8}));
  std::vector<int> straight, slanted;
  for (Side s : Utils::straightSides) straight.push_back(static_cast<int>(s));
  for (Side s : Utils::slantedSides) slanted.push_back(static_cast<int>(s));
  EXPECT_EQ(straight, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(slanted, (std::vector<int>{6, 5, 7, 8}));
  for (Side s : Utils::straightSides) EXPECT_FALSE(Utils::IsDiagonalSide(s));
  for (Side s : Utils::slantedSides) EXPECT_TRUE(Utils::IsDiagonalSide(s));
}

// ---------------------------------------------------------------- time

TEST(UtilsTime, TimestampIsWholeSecondsOfTheReading) {
  EXPECT_EQ(Utils::ConvertToTimestamp(Utils::Epoch()), 0);
  // The 999 milliseconds are dropped, not rounded up to the next second.
  EXPECT_EQ(Utils::ConvertToTimestamp(DateTime(2001, 9, 9, 1, 46, 40, 999, DateTimeKind::Utc)), 1000000000);
  // The kind is ignored: a local reading gives local-clock seconds.
  engine::Clock::UseManual(0, 9 * 3600);
  // The clock is set nine hours off UTC. Had the kind been honoured, the result would be 32400
  // lower.
  EXPECT_EQ(Utils::ConvertToTimestamp(DateTime(2001, 9, 9, 1, 46, 40, 0, DateTimeKind::Local)), 1000000000);
  // The manual clock is static and would otherwise stay in force for later tests.
  engine::Clock::Reset();
  // Truncated toward zero before 1970.
  EXPECT_EQ(Utils::ConvertToTimestamp(DateTime(1969, 12, 31, 23, 59, 59, 500)), 0);
  // This moment is -1.5 s, which gives -1; rounding down would give -2.
  EXPECT_EQ(Utils::ConvertToTimestamp(DateTime(1969, 12, 31, 23, 59, 58, 500)), -1);
}

TEST(UtilsTime, TimestampSurvives2038) {
  // This is 2^31, one more than a signed 32-bit number can hold.
  EXPECT_EQ(Utils::ConvertToTimestamp(DateTime(2038, 1, 19, 3, 14, 8)), 2147483648LL);
  EXPECT_EQ(Utils::ConvertToTimestamp(DateTime(2100, 1, 1)), 4102444800LL);
}

TEST(UtilsTime, TimestampDoubleKeepsMilliseconds) {
  // A 32-bit float would be off by tens of seconds here.
  EXPECT_DOUBLE_EQ(Utils::ConvertToTimestampDouble(DateTime::FromUnixMs(1700000000250)), 1700000000.25);
  EXPECT_DOUBLE_EQ(Utils::ConvertToTimestampDouble(DateTime::FromUnixMs(-1500)), -1.5);
}

TEST(UtilsTime, UnixTimeStampToDateTime) {
  DateTime t = Utils::UnixTimeStampToDateTime(1e9);
  EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(t.Format(DateTime::kSortablePattern), "2001-09-09 01:46:40");
  // Negative fractions count back from the epoch: -1.5 s is half a second after 23:59:58, so the
  // milliseconds come out as 500 and not as a negative part.
  DateTime neg = Utils::UnixTimeStampToDateTime(-1.5);
  EXPECT_EQ(neg.Format(DateTime::kSortablePattern), "1969-12-31 23:59:58");
  EXPECT_EQ(neg.Millisecond(), 500);
  EXPECT_EQ(Utils::UnixTimeStampToDateTime(4102444800.0).Format(DateTime::kSortablePattern), "2100-01-01 00:00:00");
}

// Values beyond the calendar stop at its first or last second. NaN lies on neither side, so it
// gives the epoch.
TEST(UtilsTime, UnixTimeStampOutOfRangeIsClampedAndLogged) {
  LogCapture log;
  EXPECT_EQ(Utils::UnixTimeStampToDateTime(std::nan("")), Utils::Epoch());
  EXPECT_EQ(Utils::UnixTimeStampToDateTime(1e20).Format(DateTime::kSortablePattern), "9999-12-31 23:59:59");
  EXPECT_EQ(Utils::UnixTimeStampToDateTime(-1e20).Format(DateTime::kSortablePattern), "0001-01-01 00:00:00");
  EXPECT_EQ(Utils::UnixTimeStampToDateTime(std::numeric_limits<double>::infinity()).Year(), 9999);
  // One warning for each of the four calls above, NaN and infinity included.
  EXPECT_EQ(log.Warnings("[DateTime]"), 4);
}

// The start is moved back to its midnight, then whole 24-hour spans are counted. From 1 March
// 23:00 to 2 March 01:00 is two hours, but 25 hours from midnight, so 1 day. Backwards, from 2
// March 01:00 to 1 March 23:00 is -1 hour from midnight, which truncates to 0.
TEST(UtilsTime, DurationDayCountsFromTheStartOfTheFirstDay) {
  struct Case {
    DateTime start, cur;
    int days;
  } cases[] = {
      {DateTime(2024, 3, 1, 23, 0, 0), DateTime(2024, 3, 2, 1, 0, 0), 1},
      {DateTime(2024, 3, 1, 1, 0, 0), DateTime(2024, 3, 1, 23, 0, 0), 0},
      {DateTime(2024, 3, 1, 12, 0, 0), DateTime(2024, 3, 1, 12, 0, 0), 0},
      {DateTime(2024, 3, 1, 12, 0, 0), DateTime(2024, 3, 3, 23, 59, 59), 2},
      {DateTime(2023, 12, 31, 23, 0, 0), DateTime(2024, 1, 1, 0, 30, 0), 1},
      {DateTime(2024, 2, 28, 8, 0, 0), DateTime(2024, 3, 1, 8, 0, 0), 2},  // leap day between
      {DateTime(1969, 12, 31, 22, 0, 0), DateTime(1970, 1, 1, 2, 0, 0), 1},
      // Backwards: truncated toward zero.
      {DateTime(2024, 3, 2, 1, 0, 0), DateTime(2024, 3, 1, 23, 0, 0), 0},
      {DateTime(2024, 3, 3, 5, 0, 0), DateTime(2024, 3, 1, 0, 0, 0), -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start.ToString() + " -> " + c.cur.ToString());
    EXPECT_EQ(Utils::GetDurationDay(c.start, c.cur), c.days);
  }
}

// ---------------------------------------------------------------- texts

// A locale that writes "1.234,5": the amount and number texts must not follow it.
struct CommaLocale : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The character with value 3, not the digit: it means groups of three.
  std::string do_grouping() const override { return "\3"; }
};

class GlobalLocaleGuard {
 public:
  // The locale object takes ownership of the new facet and frees it, so there is no delete here.
  // The old global locale is kept for the destructor, which restores it even when an assertion
  // leaves the test early.
  GlobalLocaleGuard() : old_(std::locale::global(std::locale(std::locale::classic(), new CommaLocale))) {}
  ~GlobalLocaleGuard() { std::locale::global(old_); }

 private:
  std::locale old_;
};

TEST(UtilsTexts, CurrencyGroupsOfThree) {
  // Makes any text built through a default stream come out with dots and commas swapped, so a
  // dependence on the global locale shows up.
  GlobalLocaleGuard comma;
  struct Case {
    int64_t n;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {999999, "999,999"},
      {1234567, "1,234,567"},
      {-1, "-1"},
      {-1000, "-1,000"},
      {-1234567, "-1,234,567"},
      {INT64_MIN, "-9,223,372,036,854,775,808"},
      {INT64_MAX, "9,223,372,036,854,775,807"},
  };
  // INT64_MIN has no positive counterpart in 64 bits, so its digits cannot be had by simply
  // negating it.
  for (const auto& c : cases) EXPECT_EQ(Utils::GetCurrencyNumberString(c.n), c.text) << c.n;
  EXPECT_EQ(Utils::GetCurrencyNumberString(INT32_MIN), "-2,147,483,648");
  EXPECT_EQ(Utils::GetCurrencyNumberString(INT32_MAX), "2,147,483,647");
  // Unsigned values must keep their full range: read as signed, this one would print as -1, and so
  // would the 64-bit maximum after it.
  EXPECT_EQ(Utils::GetCurrencyNumberString(UINT32_MAX), "4,294,967,295");
  EXPECT_EQ(Utils::GetCurrencyNumberString(std::numeric_limits<uint64_t>::max()), "18,446,744,073,709,551,615");
}

// Digit groups as the player's language writes them; the counters read them back whatever the
// separator.
TEST(UtilsTexts, CurrencyGroupsByTheLanguage) {
  // Remembered because the language is set for the whole process and is restored at the end.
  const engine::SystemLanguage before = engine::Device::Language();
  struct Case {
    engine::SystemLanguage language;
    const char* text;
  } cases[] = {
      {engine::SystemLanguage::English, "-1,234,567"},
      {engine::SystemLanguage::German, "-1.234.567"},
      {engine::SystemLanguage::Spanish, "-1.234.567"},
      {engine::SystemLanguage::French, "-1\u00a0234\u00a0567"},
  };
  for (const auto& c : cases) {
    engine::Device::SetLanguage(c.language);
    EXPECT_EQ(Utils::GetCurrencyNumberString(-1234567), c.text);
    EXPECT_EQ(Utils::GetCurrencyNumberString(999), "999") << "no separator under a thousand";
    EXPECT_EQ(oak::ui::FormatNumber(-1234567), c.text);
    // Reads the text back into the number. The French separator is a no-break space, two bytes in
    // UTF-8, so the reader has to cope with more than single-byte separators.
    EXPECT_EQ(oak::CurrencyCounter::ParseShown(c.text), -1234567);
  }
  engine::Device::SetLanguage(before);
}

// 1234.5 gives 1,235 and -1234.5 gives -1,235, where rounding half to even would give 1,234.
// Anything that rounds to zero prints without a sign, so -0.4 and -0.0 are both "0". 1e21 is
// beyond 64-bit integers, so the digits cannot go through one.
TEST(UtilsTexts, CurrencyOfDoublesRoundsHalfAwayFromZero) {
  GlobalLocaleGuard comma;
  struct Case {
    double n;
    const char* text;
  } cases[] = {
      {1234.6, "1,235"}, {1234.5, "1,235"},
      {1234.4, "1,234"}, {-1234.5, "-1,235"},
      {999.5, "1,000"},  {0.4, "0"},
      {-0.4, "0"},       {0.5, "1"},
      {-0.0, "0"},       {1e21, "1,000,000,000,000,000,000,000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::GetCurrencyNumberString(c.n), c.text) << c.n;
}

TEST(UtilsTexts, CurrencyOfNonFiniteIsZeroAndLogged) {
  LogCapture log;
  EXPECT_EQ(Utils::GetCurrencyNumberString(std::nan("")), "0");
  EXPECT_EQ(Utils::GetCurrencyNumberString(-std::numeric_limits<double>::infinity()), "0");
  EXPECT_EQ(log.Warnings("[Utils]"), 2);
}

// The simple form leaves out the hours below one hour, so 3599 is 59:59 and 3600 is 01:00:00. From
// 86400 on both forms put the days in front: 90061 is 86400 + 3600 + 60 + 1, thus 1d:01:01:01.
// Negative times show as zero.
TEST(UtilsTexts, TimeFormat) {
  struct Case {
    int64_t seconds;
    bool simple;
    const char* text;
  } cases[] = {
      {0, true, "00:00"},
      {0, false, "00:00:00"},
      {-5, true, "00:00"},
      {-5, false, "00:00:00"},
      {59, true, "00:59"},
      {3599, true, "59:59"},
      {3600, true, "01:00:00"},
      {59, false, "00:00:59"},
      {3599, false, "00:59:59"},
      {86399, false, "23:59:59"},
      {86399, true, "23:59:59"},
      {86400, false, "1d:00:00:00"},
      {90061, false, "1d:01:01:01"},
      {90061, true, "1d:01:01:01"},
      {100 * 86400 + 23 * 3600 + 59 * 60 + 59, false, "100d:23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::ConvertToTimeFormatString(c.seconds, c.simple), c.text)
        << c.seconds << (c.simple ? " simple" : "");
  }
}

// From one day on only days and hours are left, cut off and not rounded: 10 days, 5 hours and 3599
// seconds still read 10D 05H.
TEST(UtilsTexts, TimeFormat2) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},     {-5, "00:00:00"},  {1, "00:00:01"},   {3661, "01:01:01"},
      {86399, "23:59:59"}, {86400, "1D 00H"}, {90061, "1D 01H"}, {10 * 86400 + 5 * 3600 + 3599, "10D 05H"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::ConvertToTimeFormatString2(c.seconds), c.text) << c.seconds;
}

// An index outside the text, on either side, returns the text unchanged.
TEST(UtilsTexts, StringReplaceAt) {
  EXPECT_EQ(Utils::StringReplaceAt("abc", 0, U'X'), "Xbc");
  EXPECT_EQ(Utils::StringReplaceAt("abc", 2, U'X'), "abX");
  EXPECT_EQ(Utils::StringReplaceAt("abc", 3, U'X'), "abc");
  EXPECT_EQ(Utils::StringReplaceAt("abc", 99, U'X'), "abc");
  EXPECT_EQ(Utils::StringReplaceAt("abc", -1, U'X'), "abc");
  EXPECT_EQ(Utils::StringReplaceAt("", 0, U'X'), "");
  // Counted in characters, not bytes.
  EXPECT_EQ(Utils::StringReplaceAt("h\u00e9llo", 1, U'e'), "hello");
  // The accented letter takes two bytes, so character 2 starts at byte 3; a byte index would hit
  // the middle of that letter.
  EXPECT_EQ(Utils::StringReplaceAt("h\u00e9llo", 2, U'L'), "h\u00e9Llo");
  // The replacement may need more bytes than the character it replaces, so the text can grow.
  EXPECT_EQ(Utils::StringReplaceAt("abc", 1, U'\u00e9'), "a\u00e9c");
}

TEST(UtilsTexts, Bezier) {
  engine::Vector3 s{0, 0, 0}, p{2, 2, 0}, e{4, 0, 0};
  EXPECT_EQ(Utils::Bezier(0, s, p, e), s);
  EXPECT_EQ(Utils::Bezier(1, s, p, e), e);
  EXPECT_EQ(Utils::Bezier(0.5f, s, p, e), (engine::Vector3{2, 1, 0}));
  // The weights at 0.25 are 0.5625, 0.375 and 0.0625. That gives x = 0.375 * 2 + 0.0625 * 4 = 1
  // and y = 0.375 * 2 = 0.75.
  engine::Vector3 q = Utils::Bezier(0.25f, s, p, e);  // (1-t)^2 s + 2t(1-t) p + t^2 e
  EXPECT_FLOAT_EQ(q.x, 1.0f);
  EXPECT_FLOAT_EQ(q.y, 0.75f);
  // The parameter is held between 0 and 1, so the curve never runs past its ends.
  EXPECT_EQ(Utils::Bezier(-3, s, p, e), s);
  EXPECT_EQ(Utils::Bezier(7, s, p, e), e);
  // NaN fails every comparison, so an ordinary clamp could let it through; the start point is
  // expected instead.
  EXPECT_EQ(Utils::Bezier(std::nanf(""), s, p, e), s);
}

// ---------------------------------------------------------------- data

class UtilsResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reader is stored statically but captures this fixture, so TearDown must remove it before
    // the fixture is destroyed.
    Utils::SetResourceTextReader([this](std::string_view path) -> std::optional<std::string> {
      // Copied into a string, since the view need not stay valid after the call.
      asked.emplace_back(path);
      if (path == "Table/LangCommon") return std::string("<table/>");
      return std::nullopt;
    });
  }
  void TearDown() override { Utils::SetResourceTextReader(nullptr); }
  std::vector<std::string> asked;
};

TEST_F(UtilsResources, ReadsThroughTheReader) {
  EXPECT_EQ(Utils::GetResourcesStringFile("Table/LangCommon"), "<table/>");
  // A file the reader does not have gives empty text, the same as an empty file would; the caller
  // cannot tell them apart.
  EXPECT_EQ(Utils::GetResourcesStringFile("Table/Missing"), "");
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(UtilsResources, RefusesPathsOutsideTheResources) {
  LogCapture log;
  for (const char* bad : {"../secret", "/etc/passwd", "Table/../../x", "Table/..", "a\\b", ""}) {
    EXPECT_EQ(Utils::GetResourcesStringFile(bad), "") << bad;
  }
  // Each refused path is turned away before the reader is asked, so the reader never sees it.
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(log.Warnings("[Utils] resource path refused"), 6);
  // ".." inside a name is not a climb.
  EXPECT_EQ(Utils::GetResourcesStringFile("Table/a..b"), "");
  // The text is empty here as well, because the reader has no such file. Only the recorded request
  // tells an accepted path from a refused one.
  EXPECT_EQ(asked.size(), 1u);
}

// Uses no fixture, since its SetUp would install a reader. The result relies on the reader being
// unset, as TearDown above leaves it.
TEST(UtilsResourcesUnset, NoReaderGivesEmptyText) {
  LogCapture log;
  EXPECT_EQ(Utils::GetResourcesStringFile("Table/LangCommon"), "");
  EXPECT_EQ(log.Warnings("[Utils]"), 1);
}

TEST(UtilsJson, DictKeepsMemberOrderAndNesting) {
  auto dict = Utils::JsonToDict(R"({"b":1,"a":{"x":[1,2.5,"t"]},"c":null,"d":"text"})");
  ASSERT_TRUE(dict.has_value());
  std::vector<std::string> keys;
  for (auto& [k, v] : dict->items()) keys.push_back(k);
  // "b" comes before "a" as in the text. A JSON object that sorts its keys, as nlohmann's default
  // type does, would fail here.
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c", "d"}));
  EXPECT_EQ((*dict)["b"].get<int>(), 1);
  ASSERT_TRUE((*dict)["a"].is_object());
  ASSERT_TRUE((*dict)["a"]["x"].is_array());
  EXPECT_EQ((*dict)["a"]["x"][1].get<double>(), 2.5);
  EXPECT_TRUE((*dict)["c"].is_null());
}

// The last two texts are valid JSON, but their top level is not an object, so they are refused
// like broken text.
TEST(UtilsJson, DictOfBadTextIsNoneAndLogged) {
  LogCapture log;
  EXPECT_FALSE(Utils::JsonToDict("{\"a\":").has_value());
  EXPECT_FALSE(Utils::JsonToDict("").has_value());
  EXPECT_FALSE(Utils::JsonToDict("[1,2]").has_value());
  EXPECT_FALSE(Utils::JsonToDict("\"text\"").has_value());
  EXPECT_EQ(log.Warnings("[Utils]"), 4);
}

TEST(UtilsJson, FormFieldsInMemberOrder) {
  GlobalLocaleGuard comma;
  auto form = Utils::JsonToWWWForm(R"({"uid":"u1","zip":0,"rate":1.5,"big":18446744073709551615,"neg":-3,"ok":true,)"
                                   R"("no":false,"skip":null,"nested":{"a":1},"list":[1,2],"empty":""})");
  // Eleven members give ten fields, because the null one is left out while the empty text stays.
  // Booleans are written with a capital, objects and lists as compact JSON, and the largest
  // unsigned 64-bit number keeps all its digits. The rate keeps its point under the comma locale.
  Utils::FormFields expected = {
      {"uid", "u1"},     {"zip", "0"},   {"rate", "1.5"}, {"big", "18446744073709551615"},
      {"neg", "-3"},     {"ok", "True"}, {"no", "False"}, {"nested", R"({"a":1})"},
      {"list", "[1,2]"}, {"empty", ""},
  };
  EXPECT_EQ(form, expected);
}

TEST(UtilsJson, EmptyFormGetsTheNullMarker) {
  // A form is never empty: when no field is left, this single marker pair takes its place.
  Utils::FormFields marker = {{"this post is null", "0"}};
  EXPECT_EQ(Utils::JsonToWWWForm("{}"), marker);
  EXPECT_EQ(Utils::JsonToWWWForm(R"({"a":null,"b":null})"), marker);
  LogCapture log;
  // Text that cannot be parsed gives the same marker as an empty object, so only the warning tells
  // the two apart.
  EXPECT_EQ(Utils::JsonToWWWForm("not json"), marker);
  EXPECT_EQ(log.Warnings("[Utils]"), 1);
}

TEST(UtilsCrashReport, HooksGetInvariantTexts) {
  GlobalLocaleGuard comma;
  std::vector<std::pair<std::string, std::string>> keys;
  std::vector<std::string> lines;
  Utils::SetCrashReporterHooks({[&](const std::string& k, const std::string& v) { keys.emplace_back(k, v); },
                                [&](const std::string& l) { lines.push_back(l); }});
  Utils::SetCustomKeyForCrashReport("gid", 12);
  // Must arrive as 0.5; a default stream under the comma locale would write 0,5.
  Utils::SetCustomKeyForCrashReport("table version", 0.5f);
  Utils::SetCustomKeyForCrashReport("FirstPlayer", true);
  Utils::SetCustomKeyForCrashReport("DeviceID", std::string("abc"));
  Utils::CrashReportLog("level 3 started");
  // The hooks hold references to this test's local lists, so they are taken out before those go
  // out of scope.
  Utils::SetCrashReporterHooks({});
  decltype(keys) expected = {{"gid", "12"}, {"table version", "0.5"}, {"FirstPlayer", "True"}, {"DeviceID", "abc"}};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(lines, std::vector<std::string>{"level 3 started"});
}

// Relies on no hooks being set. Keys are then written to the log as "name = value", so nothing
// reported is lost.
TEST(UtilsCrashReport, WithoutHooksTheLinesGoToTheLog) {
  LogCapture log;
  Utils::SetCustomKeyForCrashReport("Episode", 4);
  Utils::CrashReportLog("hello");
  EXPECT_TRUE(log.Contains("Episode = 4"));
  EXPECT_TRUE(log.Contains("hello"));
}

// ---------------------------------------------------------------- rescue sizes

TEST(UtilsRescueSize, NameTableBothWays) {
  struct Case {
    RescueGingerManSize size;
    int w, h;
  } cases[] = {
      {RescueGingerManSize::Size1x2, 1, 2}, {RescueGingerManSize::Size2x1, 2, 1}, {RescueGingerManSize::Size2x4, 2, 4},
      {RescueGingerManSize::Size4x2, 4, 2}, {RescueGingerManSize::Size3x6, 3, 6}, {RescueGingerManSize::Size6x3, 6, 3},
      {RescueGingerManSize::Size4x8, 4, 8}, {RescueGingerManSize::Size8x4, 8, 4},
  };
  // Checks the lookup in both directions, so a size with width and height swapped in only one of
  // them is caught.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.size));
    EXPECT_EQ(Utils::GetRescueGingerManSize(c.w, c.h), c.size);
    EXPECT_EQ(Utils::GetRescueGingerManSizeWidth(c.size), c.w);
    EXPECT_EQ(Utils::GetRescueGingerManSizeHeight(c.size), c.h);
  }
}

TEST(UtilsRescueSize, UnknownSizes) {
  // Only exact pairs match: negative sides are not made positive, and a shape such as 12x4 is not
  // brought down to a nearby size.
  for (auto [w, h] : {std::pair{3, 3}, {0, 0}, {1, 1}, {2, 2}, {-1, -2}, {8, 8}, {12, 4}}) {
    EXPECT_EQ(Utils::GetRescueGingerManSize(w, h), RescueGingerManSize::Null) << w << "x" << h;
  }
  // Numbers that name no size have width and height 0, so a loop over such a size runs zero times.
  for (int v : {0, 9, -1, 1000}) {
    auto s = static_cast<RescueGingerManSize>(v);
    EXPECT_EQ(Utils::GetRescueGingerManSizeWidth(s), 0) << v;
    EXPECT_EQ(Utils::GetRescueGingerManSizeHeight(s), 0) << v;
  }
}

// ---------------------------------------------------------------- shuffle

TEST(UtilsShuffle, SeededGlobalRepeatsAndPermutes) {
  std::vector<int> base(20);
  for (int i = 0; i < 20; ++i) base[i] = i;
  // The shuffle draws from the global generator, so the same seed must give the same order. Each
  // shuffle gets its own seeding, because the one before has moved the generator on.
  engine::Random::Global().Seed(42);
  auto a = base;
  Utils::Shuffle(a);
  engine::Random::Global().Seed(42);
  auto b = base;
  Utils::Shuffle(b);
  engine::Random::Global().Seed(43);
  auto c = base;
  Utils::Shuffle(c);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, base);
  // Sorting brings the shuffled copy back to the base list only if no element was lost or doubled.
  std::sort(a.begin(), a.end());
  EXPECT_EQ(a, base);
}

TEST(UtilsShuffle, OneOrNoElementDrawsNothing) {
  engine::Random::Global().Seed(7);
  // A copy by value, which stays where the generator was before the two shuffles.
  engine::Random before = engine::Random::Global();
  std::vector<std::string> one{"x"};
  std::vector<std::string> none;
  Utils::Shuffle(one);
  Utils::Shuffle(none);
  EXPECT_EQ(one, std::vector<std::string>{"x"});
  // The next numbers agree only if neither shuffle drew one. An extra draw would shift every later
  // result of a seeded run.
  EXPECT_EQ(engine::Random::Global().NextU32(), before.NextU32());
}

// ---------------------------------------------------------------- device version

TEST(UtilsDevice, IosVersionComparison) {
  // The wanted version comes first, the device's text second. Parts are compared as numbers from
  // left to right and a missing part counts as 0, so 14.5 satisfies 14.5.0 and the reverse, but
  // 14.5 is below 14.5.1. Words around the number are skipped. A device text without a number
  // satisfies no wanted version listed here, while an empty wish is met by iOS 1.
  struct Case {
    const char* wanted;
    const char* device;
    bool result;
  } cases[] = {
      {"14.0", "iOS 14.0", true}, {"14.0", "iPhone OS 13.7", false},
      {"14", "14.0.1", true},     {"14.1", "14.0.9", false},
      {"9.3", "10.0", true},  // numbers, not text
      {"10.0", "9.3", false},     {"14.5.1", "14.5", false},
      {"14.5", "14.5.0", true},   {"16.4", "iOS 17 beta", true},
      {"14.0", "", false},        {"14.0", "iOS ", false},
      {"", "iOS 1", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::IsEqualOrHighlIOSVersion(c.wanted, c.device), c.result) << c.wanted << " vs " << c.device;
  }
}

}  // namespace
}  // namespace oak

// The depth-limited JSON reader behind every settings file, the analytics buffer, the table
// cache and every server reply: the same documents as the library's own parser, none for
// malformed or too-deep text, a cap on what it takes, and work linear in any shape of input.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "data/json_fields.h"
#include "engine/platform/json_record.h"
#include "tests/support/log_capture.h"

namespace {

using engine::jsonrec::Json;
namespace jsonrec = engine::jsonrec;

std::string Nested(int depth, char open, char close) {
  return std::string(static_cast<size_t>(depth), open) + std::string(static_cast<size_t>(depth), close);
}

// `unit` repeated inside an array until the text holds about `bytes`.
std::string ArrayOf(std::string_view unit, size_t bytes) {
  std::string t = "[";
  t.reserve(bytes + unit.size() + 2);
  while (t.size() < bytes) {
    t += unit;
    t += ',';
  }
  t.back() = ']';
  return t;
}

TEST(JsonReader, ReadsWhatTheLibraryReadsAndRefusesWhatItRefuses) {
  const char* good[] = {
      "{}",
      "[]",
      "0",
      "\"text\"",
      "null",
      " true ",
      "-12",
      "18446744073709551615",
      "-9223372036854775808",
      "1.5e300",
      "[1, 2.5, -3, \"a\", null, false, {}, []]",
      R"({"a":{"b":[{"c":1},{"c":2}]},"d":"\u00e9\ud83d\ude00"})",
      R"({"k":1,"k":2,"j":[3]})",  // a repeated member: the last one counts
      R"([{"x":[[],[{}]]},{"y":{"z":{}}}])",
  };
  for (const char* text : good) {
    SCOPED_TRACE(text);
    auto doc = jsonrec::Parse(text);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(*doc, Json::parse(text));
    EXPECT_EQ(doc->dump(), Json::parse(text).dump());
    EXPECT_EQ(oak::jsonfields::Parse(text), Json::parse(text));
  }
  const char* bad[] = {"",      " ",        "{",       "[1,",     "[1,]", "{\"a\"}", "{\"a\":1,}",
                       "[1] x", "// c\n{}", "{'a':1}", "\"\\x\"", "01",   "[NaN]",   "{\"a\":1}{"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(jsonrec::Parse(text).has_value());
    EXPECT_TRUE(oak::jsonfields::Parse(text).is_discarded());
  }
}

TEST(JsonReader, KeepsTheDepthLimit) {
  const int max = jsonrec::kMaxDepth;
  static_assert(oak::jsonfields::kMaxDepth == jsonrec::kMaxDepth);
  EXPECT_TRUE(jsonrec::Parse(Nested(max, '[', ']')).has_value());
  EXPECT_FALSE(jsonrec::Parse(Nested(max + 1, '[', ']')).has_value());
  EXPECT_TRUE(oak::jsonfields::Parse(Nested(max + 1, '[', ']')).is_discarded());

  std::string objects;
  for (int i = 0; i < max; ++i) objects += "{\"a\":";
  objects += "1" + std::string(static_cast<size_t>(max), '}');
  EXPECT_TRUE(jsonrec::Parse(objects).has_value());
  EXPECT_FALSE(jsonrec::Parse("[" + objects + "]").has_value());
  // Deep only late in a long array, and far deeper than the limit: still refused, not a crash.
  EXPECT_FALSE(jsonrec::Parse("[" + ArrayOf("{}", 4096) + "," + Nested(100000, '[', ']') + "]").has_value());
}

TEST(JsonReader, RefusesATextOverTheCapWithALogLine) {
  std::string text = "\"" + std::string(jsonrec::kMaxTextBytes - 2, 'a') + "\"";
  {
    oaktest::LogCapture log;
    auto doc = jsonrec::Parse(text);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->get_ref<const std::string&>().size(), jsonrec::kMaxTextBytes - 2);
    EXPECT_EQ(log.Warnings("[Json]"), 0);
  }
  text += " ";
  oaktest::LogCapture log;
  EXPECT_FALSE(jsonrec::Parse(text).has_value());
  EXPECT_TRUE(oak::jsonfields::Parse(text).is_discarded());
  EXPECT_EQ(log.Warnings("over the reader's cap"), 2);
}

// The library's callback parser took 58 s for a megabyte of empty objects: each closing brace
// scanned the whole array. The bound here is only there to end the test, far above what a
// linear reader needs even under a sanitizer; bench/json_reader_bench measures the real times.
TEST(JsonReader, AMegabyteOfAnyShapeEnds) {
  const auto start = std::chrono::steady_clock::now();
  struct Shape {
    std::string text;
    size_t elements;
  };
  const size_t mb = 1u << 20;
  const std::string objects = ArrayOf("{}", mb), arrays = ArrayOf("[]", mb), pairs = ArrayOf("[{},[{}]]", mb);
  std::string members = "{";
  for (int i = 0; members.size() < mb; ++i) members += "\"k" + std::to_string(i) + "\":{},";
  members.back() = '}';
  for (const Shape& s : {Shape{objects, (objects.size() + 1) / 3}, Shape{arrays, (arrays.size() + 1) / 3},
                         Shape{pairs, (pairs.size() + 1) / 10}}) {
    auto doc = jsonrec::Parse(s.text);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->size(), s.elements);
  }
  auto doc = jsonrec::Parse(members);
  ASSERT_TRUE(doc.has_value());
  EXPECT_TRUE(doc->contains("k0"));
  EXPECT_GT(doc->size(), 60000u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace

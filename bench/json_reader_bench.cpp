// The JSON reader over texts of the shapes that hurt a document builder: many small containers,
// many members, long strings, many numbers, nesting at the depth limit, and texts it must refuse
// (too deep, malformed at the end, over the cap). Each shape is timed at the reader's cap (read
// whole) and at 4 MB (refused unread). Each iteration parses and frees one document.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/json_record.h"

namespace {

namespace jsonrec = engine::jsonrec;
size_t kBytes = jsonrec::kMaxTextBytes;

std::string ArrayOf(std::string_view unit, size_t bytes) {
  std::string t = "[";
  while (t.size() + unit.size() + 1 <= bytes) {  // never past `bytes`: a text at the cap is read
    t += unit;
    t += ',';
  }
  t.back() = ']';
  return t;
}

std::string Shape(int which) {
  switch (which) {
    case 0: return ArrayOf("{}", kBytes);
    case 1: return ArrayOf("[]", kBytes);
    case 2: return ArrayOf("{\"a\":{\"b\":[]}}", kBytes);
    case 3: {
      std::string t = "{";
      for (int i = 0; t.size() + 16 <= kBytes; ++i) t += "\"k" + std::to_string(i) + "\":0,";
      t.back() = '}';
      return t;
    }
    case 4: {
      std::string t = "{";
      while (t.size() + 7 <= kBytes) t += "\"k\":{},";  // one member, replaced again and again
      t.back() = '}';
      return t;
    }
    case 5: return ArrayOf("1", kBytes);
    case 6: return ArrayOf("-1.25e-300", kBytes);
    case 7: return "\"" + std::string(kBytes - 2, 'a') + "\"";
    case 8: return ArrayOf("\"\\u00e9\\n\"", kBytes);
    case 9: {
      const int d = jsonrec::kMaxDepth - 1;
      return ArrayOf(std::string(static_cast<size_t>(d), '[') + std::string(static_cast<size_t>(d), ']'), kBytes);
    }
    case 10: return std::string(kBytes, '[');                      // refused at the depth limit
    case 11: return ArrayOf("{}", kBytes - 1) + "x";               // malformed at the very end
    default: return std::string(jsonrec::kMaxTextBytes + 1, ' ');  // over the cap
  }
}

const char* kNames[] = {"empty objects", "empty arrays",  "small nests", "distinct members", "one member repeated",
                        "integers",      "fractions",     "one string",  "escaped strings",  "nests at the limit",
                        "too deep",      "malformed end", "over the cap"};

void BM_Parse(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const int which = static_cast<int>(state.range(0));
  kBytes = static_cast<size_t>(state.range(1));
  const std::string text = Shape(which);
  state.SetLabel(std::string(kNames[which]) + (kBytes > jsonrec::kMaxTextBytes ? ", 4 MB" : ", at the cap"));
  for (auto _ : state) {
    auto doc = jsonrec::Parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Parse)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 12, 1),
                   {static_cast<int64_t>(jsonrec::kMaxTextBytes), int64_t{4} << 20}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

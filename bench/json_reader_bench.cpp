// The JSON reader over 4 MB texts of the shapes that hurt a document builder: many small
// containers, many members, long strings, many numbers, nesting at the depth limit, and texts
// it must refuse (too deep, over the cap). Each iteration parses and frees one document.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/json_record.h"

namespace {

namespace jsonrec = engine::jsonrec;
constexpr size_t kBytes = 4u << 20;

std::string ArrayOf(std::string_view unit, size_t bytes) {
  std::string t = "[";
  while (t.size() < bytes) {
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
      for (int i = 0; t.size() < kBytes; ++i) t += "\"k" + std::to_string(i) + "\":0,";
      t.back() = '}';
      return t;
    }
    case 4: {
      std::string t = "{";
      while (t.size() < kBytes) t += "\"k\":{},";  // one member, replaced again and again
      t.back() = '}';
      return t;
    }
    case 5: return ArrayOf("1", kBytes);
    case 6: return ArrayOf("-1.25e-300", kBytes);
    case 7: return "\"" + std::string(kBytes, 'a') + "\"";
    case 8: return ArrayOf("\"\\u00e9\\n\"", kBytes);
    case 9: {
      const int d = jsonrec::kMaxDepth - 1;
      return ArrayOf(std::string(static_cast<size_t>(d), '[') + std::string(static_cast<size_t>(d), ']'), kBytes);
    }
    case 10: return std::string(kBytes, '[');                      // refused at the depth limit
    case 11: return ArrayOf("{}", kBytes) + "x";                   // malformed at the very end
    default: return std::string(jsonrec::kMaxTextBytes + 1, ' ');  // over the cap
  }
}

const char* kNames[] = {"empty objects", "empty arrays",  "small nests", "distinct members", "one member repeated",
                        "integers",      "fractions",     "one string",  "escaped strings",  "nests at the limit",
                        "too deep",      "malformed end", "over the cap"};

void BM_Parse(benchmark::State& state) {
  engine::Log::SetEcho(false);
  const int which = static_cast<int>(state.range(0));
  const std::string text = Shape(which);
  state.SetLabel(kNames[which]);
  for (auto _ : state) {
    auto doc = jsonrec::Parse(text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Parse)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);

}  // namespace

// Feeds arbitrary bytes to the JSON reader and to what reads the data folder's JSON files: the
// server, app-service, analytics and ad settings and the store's pending record. The reader must
// give the library's own document for any text within its depth limit and cap, and the table
// reader the same; a settings record read strictly must survive its own write and read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/analytics_settings.h"
#include "data/json_fields.h"
#include "engine/core/log.h"
#include "engine/platform/json_record.h"
#include "engine/platform/purchase_service.h"
#include "online/server_settings.h"
#include "shell/app_service_settings.h"
#include "shop/ad_settings.h"

namespace {

namespace jsonrec = engine::jsonrec;
using jsonrec::Json;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "json reader fuzz: %s\n", what);
  std::abort();
}

// Deepest nesting of containers in a document, without recursion.
int Depth(const Json& doc) {
  int deepest = 0;
  std::vector<std::pair<const Json*, int>> todo{{&doc, 0}};
  while (!todo.empty()) {
    auto [j, d] = todo.back();
    todo.pop_back();
    if (!j->is_structured()) continue;
    deepest = std::max(deepest, d + 1);
    for (const Json& e : *j) todo.push_back({&e, d + 1});
  }
  return deepest;
}

template <class R>
void RoundTrip(const Json& doc) {
  R tolerant;
  (void)jsonrec::Read(doc, tolerant, jsonrec::Mode::Tolerant, nullptr, "fuzz");
  auto r = jsonrec::ReadStrict<R>(doc);
  if (!r) return;
  const std::string once = jsonrec::WriteText(*r);
  auto again = jsonrec::ReadStrictText<R>(once);
  if (!again) Fail("a settings record that read does not read back from its own write");
  if (jsonrec::WriteText(*again) != once) Fail("a settings record changes on its second write");
}

struct Setup {
  std::string folder;
  Setup() {
    engine::Log::SetEcho(false);
    char name[] = "/tmp/json_reader_fuzz.XXXXXX";
    if (!::mkdtemp(name)) Fail("no temp folder");
    folder = name;
  }
  // The input as one file of the folder (no fsync: nothing here needs it on the disk).
  std::string Put(const char* file, std::string_view text) const {
    std::string path = folder + "/" + file;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) Fail("cannot write the temp file");
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) Fail("short write");
    std::fclose(f);
    return path;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  auto doc = jsonrec::Parse(text);
  Json table = oak::jsonfields::Parse(text);
  if (doc.has_value() == table.is_discarded()) Fail("the table reader and the record reader disagree");
  if (doc && *doc != table) Fail("the table reader gives another document");

  // The library's own parser is the oracle: the same document, or a refusal for depth or size.
  Json lib = Json::parse(text, nullptr, false);
  if (doc) {
    if (lib.is_discarded() || *doc != lib) Fail("a document the library reads otherwise");
  } else if (!lib.is_discarded() && text.size() <= jsonrec::kMaxTextBytes && Depth(lib) <= jsonrec::kMaxDepth) {
    Fail("a readable text within the limits was refused");
  }

  if (doc) {
    RoundTrip<oak::ServerSettings>(*doc);
    RoundTrip<oak::AppServiceSettings>(*doc);
    RoundTrip<oak::AnalyticsSettings>(*doc);
  }

  // The same bytes as the files themselves, read the way a start reads them.
  setup.Put(oak::ServerSettings::kFileName, text);
  (void)oak::ServerSettings::LoadFile(setup.folder);
  setup.Put(oak::AdSettings::kFileName, text);
  (void)oak::AdSettings::LoadFile(setup.folder);
  const std::string pending = setup.Put("store_pending.json", text);
  {
    engine::PurchaseService store(setup.folder);
    (void)store.PendingCount();
    (void)store.TransactionCount();
  }
  // A damaged record is moved aside: clear those copies so the folder stays small.
  for (int n = 1; n < 4; ++n) ::unlink((pending + ".corrupt-" + std::to_string(n)).c_str());
  return 0;
}

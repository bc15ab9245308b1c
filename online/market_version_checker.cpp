/*
 * Reads the version published on the store page and compares it with this build. Initialize sets
 * the inputs and starts Fetch, which downloads the page and lets FindVersion pick out the version.
 * OnStoreVersion then stores it, sets the state and opens the banner if this build is older. When
 * a step before that fails, the run ends with no banner.
 */
#include "online/market_version_checker.h"

#include <algorithm>
#include <regex>

#include "engine/core/log.h"
#include "engine/platform/http.h"
#include "online/server_settings.h"
#include "shell/build_info.h"

namespace oak {

namespace {

std::vector<std::string> SplitDots(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t dot = s.find('.', start);
    // On the last part dot is npos; the count is then larger than what is left, and substr stops
    // at the end. Empty parts are kept, so "1..3" gives three parts.
    parts.push_back(s.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

int PartNumber(const std::string& part) {
  int v = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return 0;  // a part that is not a number counts as 0
    // Stops before the next step could overflow: from at most 100000000 the result is at most
    // 1000000009, which fits an int. The remaining characters are ignored.
    if (v > 100000000) return v;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The page is searched only near its marker: the pattern's lazy groups over a whole store page
// would make the regex engine's recursion run deep.
constexpr const char* kMarker = "Current Version</div>";
// Characters taken from each marker onward, the marker included.
constexpr size_t kWindow = 4096;

}  // namespace

void MarketVersionChecker::Initialize() {
  appBundleId = kBundleId;
  currentVersion = BuildVersion();
  // An address already set on the component wins over the server settings.
  if (AndroidUrl.empty()) AndroidUrl = ServerSettings::Current().store_page;
  if (currentScene && currentScene() == SceneType::MapTool) return;
  if (AndroidUrl.empty()) {
    engine::Log::Info("[Store version] no store page address is set (server settings \"store_page\"); no update check");
    return;
  }
  StartTask(Fetch());
}

std::optional<std::string> MarketVersionChecker::GetStoreVersion() const {
  if (!storeVersionReady) return std::nullopt;
  return storeVersion;
}

MarketVersionChecker::VersionState MarketVersionChecker::Compare(const std::string& installed,
                                                                 const std::string& store) {
  auto a = SplitDots(installed);
  auto b = SplitDots(store);
  if (a.size() < 3 || b.size() < 3) return VersionState::None;
  for (size_t i = 0; i < 3; ++i) {
    int mine = PartNumber(a[i]);
    int theirs = PartNumber(b[i]);
    if (mine > theirs) return VersionState::None;
    if (theirs > mine) return VersionState::OldVersion;
  }
  return VersionState::EqualMarketVersion;
}

std::optional<std::string> MarketVersionChecker::FindVersion(const std::string& page) const {
  std::regex pattern;
  try {
    // AndroidRegex is a changeable member, so it is compiled on each call, and a bad pattern
    // throws here.
    pattern = std::regex(AndroidRegex);
  } catch (const std::regex_error&) {
    engine::Log::Warning("[Store version] the version pattern does not compile");
    return std::nullopt;
  }
  size_t at = page.find(kMarker);
  while (at != std::string::npos) {
    std::string window = page.substr(at, kWindow);
    std::smatch m;
    if (std::regex_search(window, m, pattern) && m.size() > 1) {
      std::string v = m[1].str();
      v.erase(std::remove(v.begin(), v.end(), ' '), v.end());
      return v;
    }
    // A marker with no match in its window does not end the search; the next one is tried.
    at = page.find(kMarker, at + 1);
  }
  return std::nullopt;
}

engine::Task<> MarketVersionChecker::Fetch() {
  storeVersion.clear();
  if (AndroidUrl.empty()) {
    engine::Log::Info("[Store version] no store page is set");
    co_return;
  }
  engine::HttpRequest request = engine::HttpRequest::Get(AndroidUrl + appBundleId);
  request.limits.maxReplyBytes = 4u << 20;
  engine::HttpResponse page = co_await engine::HttpClient::Fetch(std::move(request));
  if (!page.ok()) co_return;
  auto version = FindVersion(page.body);
  if (!version) {
    engine::Log::Info("[Store version] the store page shows no version");
    co_return;
  }
  OnStoreVersion(std::move(*version));
}

void MarketVersionChecker::OnStoreVersion(std::string version) {
  storeVersion = std::move(version);
  // Set before the banner opens, so its opener can already get the version from GetStoreVersion.
  storeVersionReady = true;
  CurrentVersionState = Compare(currentVersion, storeVersion);
  if (CurrentVersionState == VersionState::OldVersion && openUpdateBanner) openUpdateBanner();
}

}  // namespace oak

/*
 * Finds episode bundles by name and fetches those the game does not carry from a content server.
 * Initialize reads the server's manifest of versions, sizes and hashes; Request then tries the
 * running requests, the loaded bundles, the built-in ones and the disk cache before it starts a
 * download. Each cached file has a ".version" file beside it, and an unfinished download lives in
 * a ".part" file with its own version file, so it can be resumed. Requests end in Finish, which
 * records the result. Initialize has to succeed before a download can start.
 */
#include "buildup/episode_bundle_manager.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <span>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace oak {

namespace {

// Gives lower-case hex, two digits a byte, or an empty string if hashing fails. An empty result
// differs from a hash the manifest names, so ReadCached then rejects the bytes.
std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < n; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A view only: the text must outlive the span.
std::span<const uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

std::string ReadOr(const std::string& path, const std::string& fallback = {}) {
  return engine::Files::IsFile(path) ? engine::Files::ReadText(path).value_or(fallback) : fallback;
}

// The first byte of a "bytes FIRST-LAST/TOTAL" range; -1 when it cannot be read.
long long RangeStart(const std::string& contentRange) {
  const std::string prefix = "bytes ";
  if (contentRange.rfind(prefix, 0) != 0) return -1;
  size_t i = prefix.size();
  long long v = 0;
  bool any = false;
  while (i < contentRange.size() && std::isdigit(static_cast<unsigned char>(contentRange[i]))) {
    v = v * 10 + (contentRange[i++] - '0');
    any = true;
    if (v > (1ll << 40)) return -1;
  }
  return any && i < contentRange.size() && contentRange[i] == '-' ? v : -1;
}

}  // namespace

float BundleRequest::progress() const {
  if (done) return 1.0f;
  const long long have = static_cast<long long>(resumedFrom) + static_cast<long long>(http.BytesReceived());
  long long total = size;
  // The expected length counts only this reply's bytes, so the part already on disk is added to
  // get the whole.
  if (total <= 0 && http.ExpectedBytes() > 0) total = static_cast<long long>(resumedFrom) + http.ExpectedBytes();
  if (total <= 0) return 0.0f;
  // With 300 bytes resumed, 200 received and a size of 1000 this gives 0.5. It stops at 0.99
  // because 1 is kept for done, which is set after the bytes are checked and stored.
  return std::clamp(static_cast<float>(have) / static_cast<float>(total), 0.0f, 0.99f);
}

EpisodeBundleManager::EpisodeBundleManager() = default;
EpisodeBundleManager::~EpisodeBundleManager() {
  for (auto& [name, req] : running_) req->http.Abort();
}

void EpisodeBundleManager::SetBaseAddress(std::string base) { base_ = std::move(base); }

std::optional<std::string> EpisodeBundleManager::CachePath(const std::string& bundleName) {
  // Callers that dereference the result directly must have checked the name first, as Request does
  // before StartDownload.
  if (!EpisodeBundleStore::IsBundleName(bundleName)) return std::nullopt;
  return engine::Files::Join(engine::DataFolder::PathOf("bundles"), bundleName);
}

// Callbacks run on failure as well as success, so a caller has to look at the state afterwards.
// Calls made while the manifest is on its way join the queue and share one fetch; after a failure
// the next call tries again.
void EpisodeBundleManager::Initialize(std::function<void()> onDone) {
  if (initialized_) {
    if (onDone) onDone();
    return;
  }
  if (onDone) onInit_.push_back(std::move(onDone));
  if (initRunning_) return;
  initFailed_ = false;
  // The flags are set and the queue is swapped out before the callbacks run, so a callback may
  // call Initialize again without changing the list being walked.
  auto done = [this](bool ok) {
    initialized_ = ok;
    initFailed_ = !ok;
    initRunning_ = false;
    std::vector<std::function<void()>> calls;
    calls.swap(onInit_);
    for (auto& c : calls) c();
  };
  engine::HttpClient* client = engine::HttpClient::Current();
  if (base_.empty() || !client) {
    // No content server: the built-in bundles are all there is.
    manifest_.clear();
    done(true);
    return;
  }
  if (!engine::IsSecureOrLocalUrl(base_)) {
    engine::Log::Warning("[BundleManager] bundles are not fetched from this address: " + base_);
    done(false);
    return;
  }
  initRunning_ = true;
  engine::HttpRequest r = engine::HttpRequest::Get(engine::Files::Join(base_, "manifest.json"));
  r.limits.maxReplyBytes = kMaxManifestBytes;
  // The reply may arrive after the manager is gone, so the callback tests this token before it
  // touches any member.
  std::weak_ptr<int> alive = alive_;
  client->Send(
      std::move(r),
      [this, alive, done](const engine::HttpResponse& reply) {
        if (alive.expired()) return;
        done(OnManifest(reply));
      },
      alive_);
}

// Replaces the old manifest even when the reply is bad. A 404 counts as success with no entries,
// and each bundle then has the empty version.
bool EpisodeBundleManager::OnManifest(const engine::HttpResponse& r) {
  manifest_.clear();
  if (r.finished() && r.status == 404) {
    engine::Log::Info("[BundleManager] the server keeps no bundle manifest; its bundles are unversioned");
    return true;
  }
  if (!r.ok()) {
    engine::Log::Warning("[BundleManager] the bundle manifest did not come (" +
                         std::string(engine::HttpStateName(r.state)) + ", " + std::to_string(r.status) + ")");
    return false;
  }
  nlohmann::json doc = nlohmann::json::parse(r.body, nullptr, false);
  // The iterators are compared only if the document is an object; the is_object test below comes
  // first for that reason.
  auto bundles = doc.is_object() ? doc.find("bundles") : doc.end();
  if (!doc.is_object() || bundles == doc.end() || !bundles->is_object()) {
    engine::Log::Warning("[BundleManager] the bundle manifest does not read");
    return false;
  }
  for (const auto& [name, e] : bundles->items()) {
    if (!EpisodeBundleStore::IsBundleName(name) || !e.is_object()) {
      engine::Log::Warning("[BundleManager] manifest entry left out: " + name.substr(0, 40));
      continue;
    }
    Entry entry;
    if (auto v = e.find("version"); v != e.end()) {
      // A version may be text or a whole number, so 7 and "7" mean the same. Versions are only
      // compared for equality, never ordered.
      if (v->is_string()) entry.version = v->get<std::string>().substr(0, 64);
      if (v->is_number_integer()) entry.version = std::to_string(v->get<long long>());
    }
    if (auto s = e.find("size"); s != e.end() && s->is_number_integer() && s->get<long long>() >= 0)
      entry.size = s->get<long long>();
    // Lowered because Sha256Hex writes lower case and the two are compared as text.
    if (auto h = e.find("sha256"); h != e.end() && h->is_string()) entry.sha256 = Lower(h->get<std::string>());
    manifest_[name] = std::move(entry);
  }
  return true;
}

const EpisodeBundleManager::Entry* EpisodeBundleManager::Manifest(const std::string& name) const {
  auto it = manifest_.find(name);
  return it == manifest_.end() ? nullptr : &it->second;
}

bool EpisodeBundleManager::IsVersionCached(const std::string& bundleName) const {
  if (EpisodeBundleStore::HasBuiltIn(bundleName)) return true;
  std::optional<std::string> path = CachePath(bundleName);
  if (!path || !engine::Files::IsFile(*path)) return false;
  const Entry* e = Manifest(bundleName);
  // A missing version file reads as empty, which matches a bundle the manifest does not list. If
  // the manifest says "7" and the file "6", the copy is out of date and Request goes on to
  // download.
  return ReadOr(*path + ".version") == (e ? e->version : std::string());
}

// Separates two failures: a file that cannot be read leaves damaged false, while a wrong size,
// wrong hash or unparsable text sets it. Size and hash are checked only where the manifest gives
// them, the cheap size test first.
std::shared_ptr<EpisodeBundle> EpisodeBundleManager::ReadCached(const std::string& name, const std::string& path,
                                                                bool* damaged) const {
  *damaged = false;
  std::optional<std::string> text = engine::Files::ReadText(path);
  if (!text) return nullptr;
  const Entry* e = Manifest(name);
  if (e && ((e->size >= 0 && static_cast<long long>(text->size()) != e->size) ||
            (!e->sha256.empty() && Sha256Hex(*text) != e->sha256))) {
    *damaged = true;
    return nullptr;
  }
  std::shared_ptr<EpisodeBundle> b = EpisodeBundleStore::Parse(name, *text);
  *damaged = !b;
  return b;
}

std::shared_ptr<BundleRequest> EpisodeBundleManager::Request(const std::string& bundleName) {
  // Callers asking for a bundle that is still downloading share one request, so two downloads
  // never write the same part file.
  if (auto it = running_.find(bundleName); it != running_.end()) return it->second;
  auto req = std::make_shared<BundleRequest>();
  req->name = bundleName;
  if (auto it = loaded_.find(bundleName); it != loaded_.end()) {
    Finish(req, it->second, {});
    return req;
  }
  if (!EpisodeBundleStore::IsBundleName(bundleName)) {
    Finish(req, nullptr, "not a bundle name: " + bundleName.substr(0, 40));
    return req;
  }
  if (EpisodeBundleStore::HasBuiltIn(bundleName)) {
    // The error text is used only if the load gives no bundle; Finish ignores it otherwise.
    Finish(req, EpisodeBundleStore::LoadBuiltIn(bundleName), "the built-in bundle does not read");
    return req;
  }
  const std::string path = *CachePath(bundleName);
  if (IsVersionCached(bundleName)) {
    bool damaged = false;
    if (std::shared_ptr<EpisodeBundle> b = ReadCached(bundleName, path, &damaged)) {
      Finish(req, b, {});
      return req;
    }
    // This request fails, but with the file moved and its version deleted the next one can
    // download afresh. A copy that merely could not be read falls through to the download below.
    if (damaged) {
      engine::Files::MoveAside(path);
      engine::Files::Delete(path + ".version");
      Finish(req, nullptr, "the cached bundle is damaged and was set aside");
      return req;
    }
  }
  // Checked after the cache, so a matching copy on disk is served without a server.
  if (!initialized_ || base_.empty()) {
    Finish(req, nullptr, initialized_ ? "no bundle address" : "the bundle manager is not initialised");
    return req;
  }
  // Entered before the download starts, because StartDownload may fail at once and its Finish
  // takes the entry out again.
  running_[bundleName] = req;
  StartDownload(req);
  return req;
}

void EpisodeBundleManager::StartDownload(const std::shared_ptr<BundleRequest>& req) {
  engine::HttpClient* client = engine::HttpClient::Current();
  const std::string path = *CachePath(req->name);
  if (!client || !engine::Files::CreateDir(engine::DataFolder::PathOf("bundles"))) {
    Finish(req, nullptr, "no download possible");
    return;
  }
  const Entry* e = Manifest(req->name);
  req->size = e ? e->size : -1;
  // The bytes of a cut-off download of this same version go on from where they stopped.
  const std::string part = path + ".part";
  const std::string version = e ? e->version : std::string();
  req->resumedFrom = 0;
  if (engine::Files::IsFile(part)) {
    // The fallback "\n" differs from the empty version, so a part without a version file is not
    // resumed for an unversioned bundle. Joining bytes of two versions would spoil the file.
    if (ReadOr(part + ".version", "\n") == version) {
      req->resumedFrom = engine::Files::ReadText(part).value_or("").size();
    } else {
      engine::Files::Delete(part);
    }
  }
  // Written before any bytes are requested, so a part kept after a cut-off already has its version
  // beside it.
  if (!engine::Files::WriteText(part + ".version", version)) {
    Finish(req, nullptr, "the download cache cannot be written");
    return;
  }
  engine::HttpRequest r = engine::HttpRequest::Get(engine::Files::Join(base_, req->name));
  // Offsets, sizes and hashes refer to the plain file, so the reply must not be compressed.
  r.acceptGzip = false;
  r.keepPartialBody = true;
  r.limits.maxReplyBytes = kMaxBundleBytes;
  r.limits.timeoutSeconds = kDownloadTimeoutSeconds;
  // Offsets count from 0: with 300 bytes kept, "bytes=300-" asks for the 301st byte onwards.
  if (req->resumedFrom > 0) r.SetHeader("Range", "bytes=" + std::to_string(req->resumedFrom) + "-");
  std::weak_ptr<int> alive = alive_;
  // The running list keeps the request alive; the callback holds it weakly and does nothing if it
  // is gone.
  std::weak_ptr<BundleRequest> weak = req;
  req->http = client->Send(
      std::move(r),
      [this, alive, weak](const engine::HttpResponse& reply) {
        std::shared_ptr<BundleRequest> q = weak.lock();
        if (alive.expired() || !q) return;
        OnDownload(q, reply);
      },
      alive_);
}

// Joins the kept part and the reply according to the status, then stores and checks the whole.
// Status 0 matches no branch, so the kept bytes pass unchanged to the cut-off case.
void EpisodeBundleManager::OnDownload(const std::shared_ptr<BundleRequest>& req, const engine::HttpResponse& r) {
  const std::string path = *CachePath(req->name);
  const std::string part = path + ".part";
  std::string have = req->resumedFrom > 0 ? engine::Files::ReadText(part).value_or("") : std::string();
  if (r.status == 206) {
    // Compared with the bytes just read from disk, not with resumedFrom, so a part that changed or
    // vanished meanwhile is noticed.
    if (RangeStart(r.contentRange) != static_cast<long long>(have.size())) {
      // Bytes for another place than where the copy stopped: start over next time.
      engine::Files::Delete(part);
      Finish(req, nullptr, "the server resumed at another place (" + r.contentRange + ")");
      return;
    }
    have += r.body;
  } else if (r.status == 200) {
    // The server sent the whole file despite the range, so the kept part is replaced, not
    // extended.
    have = r.body;
  } else if (r.status == 416) {
    engine::Files::Delete(part);
    Finish(req, nullptr, "the kept part does not fit the bundle any more");
    return;
  } else if (r.status != 0) {
    // The part stays on disk, so a passing server error does not cost the bytes already fetched.
    Finish(req, nullptr, "the server answered " + std::to_string(r.status));
    return;
  }
  if (!r.finished()) {
    // Cut off: keep what came for the next request.
    if (!have.empty() && have.size() <= kMaxBundleBytes) engine::Files::WriteBytes(part, Bytes(have));
    Finish(req, nullptr, "the download was cut off after " + std::to_string(have.size()) + " bytes (" + r.error + ")");
    return;
  }
  if (!engine::Files::WriteBytes(path, Bytes(have))) {
    Finish(req, nullptr, "the bundle could not be kept");
    return;
  }
  engine::Files::Delete(part);
  bool damaged = false;
  // Reads the file back, so the size, hash and parse checks cover what is really on disk.
  std::shared_ptr<EpisodeBundle> b = ReadCached(req->name, path, &damaged);
  if (!b) {
    std::optional<std::string> aside = engine::Files::MoveAside(path);
    engine::Files::Delete(part + ".version");
    Finish(req, nullptr, "the downloaded bundle is damaged; set aside as " + aside.value_or("(not moved)"));
    return;
  }
  // Comes last: until the version file is in place, a versioned copy does not count as cached.
  engine::Files::Rename(part + ".version", path + ".version");
  Finish(req, b, {});
}

void EpisodeBundleManager::Finish(const std::shared_ptr<BundleRequest>& req, std::shared_ptr<EpisodeBundle> bundle,
                                  std::string error) {
  // May drop the list's own reference, so callers must hold a shared pointer of their own. For a
  // request that never ran the erase does nothing.
  running_.erase(req->name);
  req->done = true;
  req->failed = !bundle;
  if (bundle) {
    // Keeps the bundle in memory, so later requests for the name finish at once until Unload.
    loaded_[req->name] = bundle;
    req->bundle = std::move(bundle);
    return;
  }
  req->error = std::move(error);
  engine::Log::Warning("[BundleManager] " + req->name + ": " + req->error);
}

// Drops only the manager's reference; requests and other holders keep their bundle, and the files
// on disk stay.
void EpisodeBundleManager::Unload(const std::string& bundleName) { loaded_.erase(bundleName); }

}  // namespace oak

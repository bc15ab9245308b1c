#pragma once
// The episode bundle manager: hands out a city bundle by name from three stores, in order: the
// built-in bundles of the game's own files, the download cache on disk (the data folder's
// "bundles"), and the game server's bundle address.
//
// On the wire, under the base address (the tables' BUNDLE_PATH):
//   "<base>/manifest.json"  {"bundles": {"ep-004": {"version": "7", "size": 41210,
//                           "sha256": "<64 hex digits>"}, ...}}; every field but the name may be
//                           left out. A server without one (404) serves unversioned bundles.
//   "<base>/<bundle name>"  the bundle: the city's JSON, as in the built-in store.
// A bundle is cached with the version the manifest gave it; a new version downloads again. A
// download cut off keeps its bytes ("<name>.part") and the next request resumes it with a Range.
// A bundle that does not match its manifest entry or does not read as a city is set aside
// ("<name>.corrupt-<n>") and the request fails; the next one downloads it afresh.
//
// Everything runs on the main thread: the downloads end in the HTTP client's poll.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "buildup/episode_bundle.h"
#include "engine/platform/http.h"

namespace oak {

// One asynchronous bundle request.
class BundleRequest {
 public:
  bool done = false;
  bool failed = false;
  std::string error;
  std::shared_ptr<EpisodeBundle> bundle;
  // 0..1: the bytes this download has so far over the whole bundle.
  float progress() const;

 private:
  friend class EpisodeBundleManager;
  std::string name;
  engine::HttpHandle http;
  size_t resumedFrom = 0;
  long long size = -1;
};

class EpisodeBundleManager {
 public:
  // The largest bundle and manifest taken from the server.
  static constexpr size_t kMaxBundleBytes = 32u << 20;
  static constexpr size_t kMaxManifestBytes = 1u << 20;
  static constexpr double kDownloadTimeoutSeconds = 90;

  EpisodeBundleManager();
  ~EpisodeBundleManager();
  EpisodeBundleManager(const EpisodeBundleManager&) = delete;
  EpisodeBundleManager& operator=(const EpisodeBundleManager&) = delete;

  void SetBaseAddress(std::string base);
  const std::string& BaseAddress() const { return base_; }
  // Reads the server's manifest; `onDone` runs once it is known whether the manager came up.
  // Without a usable base address it comes up at once, serving the built-in bundles only.
  void Initialize(std::function<void()> onDone = {});
  bool Initialized() const { return initialized_; }
  // The last initialisation ended without the manager coming up (a later one may).
  bool InitFailed() const { return initFailed_; }

  // Whether the bundle can be handed out without a download: built in, or on disk in the
  // version the manifest names.
  bool IsVersionCached(const std::string& bundleName) const;
  // The bundle from the first store that has it. A request for a bundle that is already being
  // downloaded shares that download.
  std::shared_ptr<BundleRequest> Request(const std::string& bundleName);
  // Forgets the loaded bundle of that name (the download cache keeps it).
  void Unload(const std::string& bundleName);
  bool IsLoaded(const std::string& bundleName) const { return loaded_.count(bundleName) > 0; }

  // Where the cache keeps a bundle; none for a name that is not a bundle name.
  static std::optional<std::string> CachePath(const std::string& bundleName);

 private:
  struct Entry {
    std::string version;
    long long size = -1;
    std::string sha256;
  };
  // Whether the manager comes up with this reply.
  bool OnManifest(const engine::HttpResponse& r);
  void StartDownload(const std::shared_ptr<BundleRequest>& req);
  void OnDownload(const std::shared_ptr<BundleRequest>& req, const engine::HttpResponse& r);
  void Finish(const std::shared_ptr<BundleRequest>& req, std::shared_ptr<EpisodeBundle> bundle, std::string error);
  std::shared_ptr<EpisodeBundle> ReadCached(const std::string& name, const std::string& path, bool* damaged) const;
  const Entry* Manifest(const std::string& name) const;

  std::string base_;
  bool initialized_ = false;
  bool initFailed_ = false;
  bool initRunning_ = false;
  std::vector<std::function<void()>> onInit_;
  std::map<std::string, Entry> manifest_;
  std::map<std::string, std::shared_ptr<EpisodeBundle>> loaded_;
  std::map<std::string, std::shared_ptr<BundleRequest>> running_;
  // Callbacks of a manager that is gone are skipped.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace oak

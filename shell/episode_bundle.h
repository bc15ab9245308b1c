#pragma once
// The city's episode bundles as the title loads them: episodes up to MAX_LOCAL_EPISODE ship
// among the built-in assets ("Bundles/<platform>/ep-001"), later ones come from a download
// service the city build-up installs. Every wait here has a limit, so the title never hangs.
#include <memory>
#include <string>

namespace oak {

struct BundleLoad {
  bool done = false;
  bool ok = false;
  float progress = 0;  // 0..1
};

// What the title needs of a download manager.
class EpisodeBundleDownloader {
 public:
  virtual ~EpisodeBundleDownloader() = default;
  virtual void Initialize(const std::string& baseAddress) = 0;
  virtual bool Initialized() const = 0;
  virtual std::shared_ptr<BundleLoad> Request(const std::string& bundleName) = 0;
};

class EpisodeBundles {
 public:
  static constexpr const char* kPlatformFolder = "Linux";
  // Waits for the download manager to come up, and for one download, at most this long.
  static constexpr double kInitTimeoutSeconds = 20;
  static constexpr double kDownloadTimeoutSeconds = 90;

  // "ep-" and the episode number as three digits.
  static std::string GetEpisodeBundleName(int episodeNo);
  // The built-in bundle's path under the assets folder.
  static std::string BuiltInPath(int episodeNo);
  // Loads the built-in bundle; false (with a log line) when the file is missing.
  static bool LoadBuiltIn(int episodeNo);

  // The installed download manager; none in a build without the city's download service (every
  // download then fails at once). Engine resets clear it.
  static void InstallDownloader(std::shared_ptr<EpisodeBundleDownloader> downloader);
  static EpisodeBundleDownloader* Downloader();

  // The name of the bundle loaded last ("" none). Engine resets clear it.
  static inline std::string cachedAssetbundle;
};

}  // namespace oak

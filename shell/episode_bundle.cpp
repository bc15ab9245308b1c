/*
 * Names and locates built-in episode bundles and holds the installed downloader for its callers.
 * Loading a built-in bundle here means checking that its file exists and remembering its name; the
 * contents are not read. The downloader and that name are shared static state, dropped together on
 * an engine reset.
 */
#include "shell/episode_bundle.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace oak {

namespace {
std::shared_ptr<EpisodeBundleDownloader>& Installed() {
  static std::shared_ptr<EpisodeBundleDownloader> d;
  return d;
}
// The bool exists so that its initializer registers the reset hook once.
const bool kResetHook = [] {
  engine::Engine::AddResetHook([] {
    Installed().reset();
    EpisodeBundles::cachedAssetbundle.clear();
  });
  return true;
}();
}  // namespace

std::string EpisodeBundles::GetEpisodeBundleName(int episodeNo) {
  (void)kResetHook;
  char buf[32];
  std::snprintf(buf, sizeof buf, "ep-%03d", episodeNo);
  return buf;
}

std::string EpisodeBundles::BuiltInPath(int episodeNo) {
  return engine::DataFolder::AssetsPath() + "/Bundles/" + kPlatformFolder + "/" + GetEpisodeBundleName(episodeNo);
}

bool EpisodeBundles::LoadBuiltIn(int episodeNo) {
  const std::string path = BuiltInPath(episodeNo);
  if (!engine::Files::IsFile(path)) {
    engine::Log::Warning("[Bundle] built-in bundle missing: " + path + " (the city shows its stand-in)");
    // The name of the bundle loaded before stays in place.
    return false;
  }
  cachedAssetbundle = GetEpisodeBundleName(episodeNo);
  return true;
}

void EpisodeBundles::InstallDownloader(std::shared_ptr<EpisodeBundleDownloader> downloader) {
  Installed() = std::move(downloader);
}
// The pointer is borrowed, so do not keep it across another install or a reset.
EpisodeBundleDownloader* EpisodeBundles::Downloader() { return Installed().get(); }

}  // namespace oak

#pragma once
// Once per run, when the server says older builds should hear of an update: reads the app's
// public page in the store, takes the version published there and, when it is newer than this
// build, opens the update banner.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/hook.h"
#include "engine/task/task.h"
#include "level/scene_type.h"

namespace oak {

class MarketVersionChecker : public engine::Component {
 public:
  enum class VersionState { None = 0, OldVersion = 1, EqualMarketVersion = 2 };

  // The app's package id in the store.
  static constexpr const char* kBundleId = "com.fernwick.oakenfield";
  static inline std::string appBundleId;
  static inline std::string currentVersion;
  // The store's app page up to its "id=" (the server settings' store page).
  std::string AndroidUrl;
  std::string AndroidRegex = "Current Version</div><span[^>]*?><div[^>]*?><span[^>]*?>(.*?)</span></div>";
  std::string storeVersion;
  bool storeVersionReady = false;
  VersionState CurrentVersionState = VersionState::None;

  // The scene showing now (the scene flow sets it) and the update banner's opener.
  static inline engine::Hook<SceneType()> currentScene{"MarketVersionChecker::currentScene"};
  static inline engine::Hook<void()> openUpdateBanner{"MarketVersionChecker::openUpdateBanner"};

  // Takes the bundle id and this build's version and, unless the level editor shows, starts the
  // fetch.
  void Initialize();
  std::optional<std::string> GetStoreVersion() const;

  // The state for an installed and a store version ("1.2.3"): numbers compared part by part,
  // major first; fewer than three parts on either side gives None.
  static VersionState Compare(const std::string& installed, const std::string& store);
  // The version on a store page: the pattern's first group with blanks removed; none without a
  // match.
  std::optional<std::string> FindVersion(const std::string& page) const;

 private:
  engine::Task<> Fetch();
  void OnStoreVersion(std::string version);
};

}  // namespace oak

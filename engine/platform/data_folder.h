#pragma once
// Where the game keeps its files: preference stores, device id, caches ("table", "images",
// bundles). Default $XDG_DATA_HOME/oakenfield, else $HOME/.local/share/oakenfield; the app's
// --data-dir and tests point it elsewhere with SetPath.
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
 public:
  // The folder in use (absolute, no trailing separator); copy it to keep it past a SetPath.
  // Not created by asking; see Ensure.
  static const std::string& Path();
  // Overrides the folder; a relative path is made absolute now, so a later change of the
  // working folder does not move it. An empty path goes back to the default.
  static void SetPath(std::string_view path);
  // The default from the environment, ignoring any override.
  static std::string DefaultPath();
  // Creates the folder when missing; false (logged) when it cannot be made.
  static bool Ensure();
  // Path() joined with a name inside it.
  static std::string PathOf(std::string_view name);

  // Read-only folder of the built-in content (the streaming-assets folder): $OAK_ASSETS_DIR,
  // else the folder compiled in for the build tree.
  static std::string AssetsPath();
};

}  // namespace engine

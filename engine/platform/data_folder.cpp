/*
 * Works out where the game's files and built-in assets live. Path resolves the override or the
 * environment default on first use and caches the answer, and SetPath stores a new override and
 * drops that cache. Environment changes after the first Path call therefore go unnoticed until
 * SetPath runs again.
 */
#include "engine/platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/files.h"

#ifndef OAK_ASSETS_DIR
#define OAK_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

std::string& Override() {
  static std::string path;
  return path;
}

std::string& Current() {
  static std::string path;
  return path;
}

std::string Absolute(std::string_view p) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(p), ec);
  // Normalising folds "." and ".." by text alone, without following links. If the absolute path
  // cannot be worked out, the input is kept as given.
  std::string s = ec ? std::string(p) : abs.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string DataFolder::DefaultPath() {
  // XDG wants an absolute value; a relative one is to be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return Files::Join(Absolute(xdg), "oakenfield");
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, and the user's passwd entry is tried next.
  std::string h = home && home[0] ? home : "";
  if (h.empty()) {
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  if (h.empty()) return Absolute("oakenfield-data");
  return Files::Join(Absolute(h), ".local/share/oakenfield");
}

const std::string& DataFolder::Path() {
  std::string& cur = Current();
  if (cur.empty()) cur = Override().empty() ? DefaultPath() : Override();
  return cur;
}

void DataFolder::SetPath(std::string_view path) {
  Override() = path.empty() ? std::string() : Absolute(path);
  // Path returns a reference to this very string, so a caller still holding it sees it empty until
  // the next Path call.
  Current().clear();
}

bool DataFolder::Ensure() { return Files::CreateDir(Path()); }

std::string DataFolder::PathOf(std::string_view name) { return Files::Join(Path(), name); }

std::string DataFolder::AssetsPath() {
  const char* env = std::getenv("OAK_ASSETS_DIR");
  // An empty variable falls through to the built-in folder; a set one is returned as given, even
  // when relative.
  if (env && env[0]) return env;
  return OAK_ASSETS_DIR;
}

}  // namespace engine

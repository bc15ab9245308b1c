/*
 * Turns a clip name into a file path by trying each known extension in the given folder, then in a
 * process-wide fallback folder kept here.
 */
#include "engine/audio/audio_backend.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace {
// Allocated once and never freed, so it stays valid for other statics at exit.
std::string& Fallback() {
  static std::string* f = new std::string();
  return *f;
}

std::string FindIn(const std::string& folder, const std::string& clip) {
  if (folder.empty()) return {};
  namespace fs = std::filesystem;
  // With an error_code a file system error does not throw; such a path just counts as absent.
  std::error_code ec;
  for (const char* ext : {".wav", ".ogg", ".WAV", ".OGG"}) {
    fs::path p = fs::path(folder) / (clip + ext);
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}
}  // namespace

void SetFallbackClipFolder(std::string folder) { Fallback() = std::move(folder); }
const std::string& FallbackClipFolder() { return Fallback(); }

std::string FindClipFile(const std::string& folder, const std::string& clip) {
  if (clip.empty() || clip.find_first_of("/\\") != std::string::npos || clip.find("..") != std::string::npos) {
    return {};
  }
  std::string found = FindIn(folder, clip);
  return found.empty() ? FindIn(Fallback(), clip) : found;
}

}  // namespace engine

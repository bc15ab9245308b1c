#include "engine/audio/audio_backend.h"

#include <filesystem>
#include <system_error>

namespace engine {

std::string FindClipFile(const std::string& folder, const std::string& clip) {
  if (clip.empty() || folder.empty() || clip.find_first_of("/\\") != std::string::npos ||
      clip.find("..") != std::string::npos) {
    return {};
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* ext : {".wav", ".ogg", ".WAV", ".OGG"}) {
    fs::path p = fs::path(folder) / (clip + ext);
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

}  // namespace engine

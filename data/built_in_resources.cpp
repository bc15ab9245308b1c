/*
 * Finds a text by path: first the path is checked, then the custom reader answers if one is set,
 * and otherwise the assets folder is searched. Because the check comes first, a custom reader is
 * never handed a refused path.
 */
#include "data/built_in_resources.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace oak {

namespace {

// First use also registers a reset hook, so a reader that was set does not outlive an engine
// reset.
BuiltInResources::Reader& CustomReader() {
  static BuiltInResources::Reader reader = [] {
    engine::Engine::AddResetHook([] { BuiltInResources::SetReader(nullptr); });
    return BuiltInResources::Reader();
  }();
  return reader;
}

// Compares whole pieces between slashes of either kind: "Table/../x" is refused, while
// "Table/a..b" passes.
bool Refused(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return true;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return path.find('\0') != std::string_view::npos;
}

}  // namespace

std::optional<std::string> BuiltInResources::Text(std::string_view path) {
  if (Refused(path)) {
    engine::Log::Warning("[Resources] path refused: " + std::string(path));
    return std::nullopt;
  }
  if (auto& r = CustomReader()) return r(path);
  const std::string base = engine::Files::Join(engine::DataFolder::AssetsPath(), path);
  // The exact name wins over ".txt", and ".txt" over ".json".
  for (const char* ext : {"", ".txt", ".json"}) {
    std::string p = base + ext;
    if (engine::Files::IsFile(p)) return engine::Files::ReadText(p);
  }
  return std::nullopt;
}

void BuiltInResources::SetReader(Reader reader) { CustomReader() = std::move(reader); }

}  // namespace oak

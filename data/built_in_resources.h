#pragma once
// Built-in text resources by path ("Table/Option", "Table/LangCommon"), read from the assets
// folder (DataFolder::AssetsPath()): the file at the path itself, else with ".txt" or ".json"
// added. Paths that are absolute or climb with ".." are refused with a log line.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace oak {

class BuiltInResources {
 public:
  // None when there is no such resource or it cannot be read.
  static std::optional<std::string> Text(std::string_view path);

  // Tests: answer from this function instead (null: back to the assets folder).
  using Reader = std::function<std::optional<std::string>(std::string_view path)>;
  static void SetReader(Reader reader);
};

}  // namespace oak

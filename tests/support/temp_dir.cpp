/*
 * Creates a uniquely named folder for a test and ties its removal to the object's life.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace oaktest {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "oaktest-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it needs a writable buffer.
  char* made = mkdtemp(tmpl.data());
  path_ = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace oaktest

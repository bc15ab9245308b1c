#pragma once
#include <string>

namespace oak {
// Version of this build, as compiled in (major.minor.patch).
std::string BuildVersion();
}  // namespace oak

/*
 * Returns the version string compiled in through the OAK_VERSION macro.
 */
#include "shell/build_info.h"

namespace oak {
std::string BuildVersion() { return OAK_VERSION; }
}  // namespace oak

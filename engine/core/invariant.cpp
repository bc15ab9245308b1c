/*
 * Ends the process on a broken condition, after sending one line of text to the log.
 */
#include "engine/core/invariant.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {

void InvariantBroken(std::string_view condition, std::string_view what, const char* file, int line) {
  const std::string text =
      "[Invariant] " + std::string(what) + " (" + std::string(condition) + ") at " + file + ":" + std::to_string(line);
  Log::Error(text);
  // Printed directly as well, because the log's stderr echo may be off.
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine

#include "engine/core/hook.h"

namespace engine {

namespace {
// Made on first use: hooks declare themselves during static initialisation, in any order.
std::vector<HookRegistry::Entry>& Entries() {
  static std::vector<HookRegistry::Entry> entries;
  return entries;
}
}  // namespace

void HookRegistry::Declare(std::string name, std::function<bool()> isSet) {
  Entries().push_back({std::move(name), std::move(isSet)});
}

const std::vector<HookRegistry::Entry>& HookRegistry::All() { return Entries(); }

std::vector<std::string> HookRegistry::UnsetNow() {
  std::vector<std::string> unset;
  for (const Entry& e : Entries())
    if (!e.isSet()) unset.push_back(e.name);
  return unset;
}

}  // namespace engine

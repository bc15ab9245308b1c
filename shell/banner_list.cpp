/*
 * Builds the type-to-template map from two lists paired by index, and looks names up in it.
 */
#include "shell/banner_list.h"

#include "engine/core/log.h"

namespace oak {

void BannerList::Awake() {
  dicBannerList.clear();
  // Entries beyond the shorter list have no partner and are left out: 3 types with 2 names give at
  // most 2 entries.
  const size_t n = std::min(listBannerType.size(), listBannerObject.size());
  for (size_t i = 0; i < n; ++i) {
    if (!dicBannerList.emplace(listBannerType[i], listBannerObject[i]).second)
      engine::Log::Error("[Banner] banner type " + std::to_string(static_cast<int>(listBannerType[i])) +
                         " is listed twice; the first entry is kept");
  }
}

std::string BannerList::GetBanner(BannerType type) const {
  auto it = dicBannerList.find(type);
  return it == dicBannerList.end() ? std::string() : it->second;
}

}  // namespace oak

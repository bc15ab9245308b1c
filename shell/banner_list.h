#pragma once
// The banners' template names by type: two parallel lists, and the map built from them when the
// component is created (a duplicate type is logged and the first entry kept).
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "shell/banner.h"

namespace oak {

class BannerList : public engine::Component {
 public:
  std::vector<BannerType> listBannerType;
  std::vector<std::string> listBannerObject;
  std::map<BannerType, std::string> dicBannerList;

  void Awake() override;
  // The template of a type, "" when it has none.
  std::string GetBanner(BannerType type) const;
};

}  // namespace oak

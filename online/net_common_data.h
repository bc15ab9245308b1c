#pragma once
// Texts every request shares.
#include <string>

namespace oak {

class NetCommonData {
 public:
  // The platform text of a store market: 1 "android", 2 "ios", 3 "amazon", 4 "onestore",
  // 5 "f"; any other market (0 unknown) "android".
  static std::string GetStoreMarket(int storeMarket);
  // Of this build's store market.
  static std::string GetStoreMarket();
};

}  // namespace oak

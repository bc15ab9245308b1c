/*
 * Turns the device's store number into a market name; 1 and any number outside 2 to 5 give
 * "android".
 */
#include "online/net_common_data.h"

#include "engine/platform/device.h"

namespace oak {

std::string NetCommonData::GetStoreMarket(int storeMarket) {
  switch (storeMarket) {
    case 1: return "android";
    case 2: return "ios";
    case 3: return "amazon";
    case 4: return "onestore";
    case 5: return "f";
    default: return "android";
  }
}

std::string NetCommonData::GetStoreMarket() { return GetStoreMarket(engine::Device::StoreMarket()); }

}  // namespace oak

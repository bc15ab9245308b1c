#include "shop/store_catalogue.h"

#include <string>

#include "shop/iap_manager.h"

namespace oak {

std::vector<engine::StoreProduct> StandInCatalogue() {
  std::vector<engine::StoreProduct> v;
  for (int i = 0; i < IAPManager::kProductCount; ++i) {
    const int cents = std::stoi(IAPManager::priceDollar[static_cast<size_t>(i)]);
    std::string frac = std::to_string(cents % 100);
    if (frac.size() < 2) frac = "0" + frac;
    // Built from integers so no locale decides the decimal mark.
    const std::string decimal = std::to_string(cents / 100) + "." + frac;
    v.push_back({IAPManager::GetProductId(i), "$" + decimal, decimal, "USD", true});
  }
  return v;
}

std::unique_ptr<engine::PurchaseService> MakeStandInStore(const std::string& folder) {
  auto store = std::make_unique<engine::PurchaseService>(folder);
  store->SetCatalogue(StandInCatalogue());
  return store;
}

}  // namespace oak

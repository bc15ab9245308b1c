#pragma once
// The product list the stand-in purchase service sells: every store product at its US price.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/purchase_service.h"

namespace oak {

std::vector<engine::StoreProduct> StandInCatalogue();
// A stand-in purchase service on `folder` with that list.
std::unique_ptr<engine::PurchaseService> MakeStandInStore(const std::string& folder);

}  // namespace oak

#pragma once
// The stand-in store's own purchase dialog in the window: the product and its price with Buy and
// Cancel, as a platform store would ask. Headless runs and tests answer from a script instead.
namespace engine {
class PurchaseService;
}

namespace oak {

void InstallStoreDialog(engine::PurchaseService& store);

}  // namespace oak

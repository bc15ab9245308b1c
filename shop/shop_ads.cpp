#include "shop/shop_ads.h"

#include "engine/core/engine.h"

namespace oak {

ShopAds& ShopAds::Current() {
  static ShopAds ads;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::Engine::AddResetHook([] { ads = ShopAds{}; });
  }
  return ads;
}

}  // namespace oak

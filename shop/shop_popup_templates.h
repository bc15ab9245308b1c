#pragma once
// The shop popups' templates in the game's one look, added to the popup list.
namespace oak {

void RegisterShopPopupTemplates();

namespace shop_template {
constexpr const char* kShopCoin = "PopupShopCoin";
constexpr const char* kShopHeart = "PopupShopHeart";
constexpr const char* kInGameItemStore = "PopupInGameItemStore";
constexpr const char* kPurchaseBooster = "PopupPurchaseBooster";
constexpr const char* kUpdateMigration = "PopupUpdateMigration";
}  // namespace shop_template

}  // namespace oak

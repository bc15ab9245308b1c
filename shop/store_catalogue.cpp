/*
 * Fills a purchase service with a full product list made from IAPManager's ids and prices and the
 * English titles below. The product index ties them together: the same number picks the id, the
 * price and the title. MakeStandInStore sets the list before it hands the store to the caller, who
 * then owns it.
 */
#include "shop/store_catalogue.h"

#include <string>

#include "shop/iap_manager.h"

namespace oak {

namespace {

// The names the store lists the products under, as a platform store's own dialog shows them.
std::string ProductTitle(int index) {
  using P = IAPManager::StoreProductType;
  // Read below with the product index itself, which works only while Coin1 is product 0 and the
  // six coin products follow in order.
  static constexpr int kCoins[] = {100, 550, 1200, 2500, 5300, 11000};
  static constexpr int kPackageCoins[] = {550, 1200, 2500, 5300, 11000};
  const auto t = static_cast<P>(index);
  // Both ends are included, so the ranges rely on each group's products being consecutive in the
  // enum.
  const auto in = [&](P first, P last) { return index >= static_cast<int>(first) && index <= static_cast<int>(last); };
  // Numbers a group from 1: the product two places after the first gets "3".
  const auto nth = [&](P first) { return std::to_string(index - static_cast<int>(first) + 1); };
  if (in(P::Coin1, P::Coin6)) return std::to_string(kCoins[index]) + " Coins";
  if (in(P::CoinPackage_1, P::CoinPackage_5))
    return "Coin Package: " + std::to_string(kPackageCoins[index - static_cast<int>(P::CoinPackage_1)]) +
           " Coins and Boosters";
  if (t == P::StarterPack) return "Starter Pack";
  if (in(P::PiggyBankStep1, P::PiggyBankStep3)) return "Piggy Bank";
  if (in(P::SpecialOffer1, P::SpecialOffer4)) return "Special Offer " + nth(P::SpecialOffer1);
  if (t == P::HeartCharge2Hour) return "Unlimited Hearts: 2 Hours";
  if (t == P::EventEpisodeCoinPack) return "Event Coin Pack";
  if (in(P::SeasonEventPack1, P::SeasonEventPack3)) return "Season Event Pack " + nth(P::SeasonEventPack1);
  if (in(P::BigSalePack1, P::BigSalePack2)) return "Big Sale Pack " + nth(P::BigSalePack1);
  if (in(P::SeriesPack1, P::SeriesPack9)) return "Series Pack " + nth(P::SeriesPack1);
  if (t == P::DontGiveUp) return "Don't Give Up Pack";
  // A product that no case above names is listed under its id.
  return IAPManager::GetProductId(index);
}

}  // namespace

std::vector<engine::StoreProduct> StandInCatalogue() {
  std::vector<engine::StoreProduct> v;
  for (int i = 0; i < IAPManager::kProductCount; ++i) {
    // The table holds whole cents as text, and std::stoi throws if an entry does not start with a
    // number.
    const int cents = std::stoi(IAPManager::priceDollar[static_cast<size_t>(i)]);
    std::string frac = std::to_string(cents % 100);
    // Keeps two decimals: 1205 cents leaves "5", which becomes "05" and gives "12.05" instead of
    // "12.5".
    if (frac.size() < 2) frac.insert(0, 1, '0');
    // Built from integers so no locale decides the decimal mark.
    const std::string decimal = std::to_string(cents / 100) + "." + frac;
    v.push_back({IAPManager::GetProductId(i), "$" + decimal, decimal, "USD", true, ProductTitle(i)});
  }
  return v;
}

std::unique_ptr<engine::PurchaseService> MakeStandInStore(const std::string& folder) {
  auto store = std::make_unique<engine::PurchaseService>(folder);
  store->SetCatalogue(StandInCatalogue());
  return store;
}

}  // namespace oak

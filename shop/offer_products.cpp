/*
 * Defines what each offer product contains and what must be noted in the player's data once it is
 * bought. Fixed tables hold the contents of the special offers, sale packs and season packs, while
 * the piggy bank and series packs also read the player's data. OfferPurchaseGoods brings these
 * together: it maps a store product to an OfferGoods with its items, their earning source and a
 * `record` callback. Building the goods leaves the player's data unchanged; that happens only when
 * `record` is called. SaveBatch brackets writes to both preference stores for the length of a
 * scope.
 */
#include "shop/offer_products.h"

#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "shop/offer_rules.h"

namespace oak {

using P = IAPManager::StoreProductType;
using S = ServerItemIndex;

// Opens a batch on both stores; the destructor closes them, so every exit from the scope, early
// returns included, ends what was begun here.
SaveBatch::SaveBatch() {
  engine::ObscuredPrefs::Store().BeginBatch();
  engine::Prefs::Store().BeginBatch();
}

SaveBatch::~SaveBatch() {
  engine::ObscuredPrefs::Store().EndBatch();
  engine::Prefs::Store().EndBatch();
}

// Row order matters: OfferPurchaseGoods uses a product's distance from SpecialOffer1 as the index.
// SpecialOffer3 gives index 2, the row with 1100 coins and 3 of each booster.
const std::vector<SpecialOfferData>& SpecialOfferTable() {
  auto offer = [](int charNo, int coin, int boosters, int rate, uint32_t title, uint32_t timer) {
    return SpecialOfferData{charNo,
                            {{S::Coin, coin},
                             {S::UnlimitHeartHour, 1},
                             {S::BoosterHammer, boosters},
                             {S::BoosterCandyPack, boosters},
                             {S::BoosterHBomb, boosters},
                             {S::BoosterVBomb, boosters}},
                            rate,
                            title,
                            timer};
  };
  static const std::vector<SpecialOfferData> t = {
      offer(1, 500, 1, 80, 0x08AEC5FF, 0x1D8290FF), offer(2, 700, 2, 80, 0x036CD8FF, 0x2E5985FF),
      offer(1, 1100, 3, 90, 0x08AEC5FF, 0x1D8290FF), offer(2, 1700, 5, 90, 0x036CD8FF, 0x2E5985FF)};
  return t;
}

const std::vector<RewardItemData>& BigSalePackRewards(int pack) {
  static const std::vector<RewardItemData> p1 = {
      {S::Coin, 200}, {S::UnlimitHeartMinute, 30}, {S::PreBoosterSimpleBomb, 1}, {S::PreBoosterHBomb, 1}};
  static const std::vector<RewardItemData> p2 = {{S::Coin, 1500},
                                                 {S::UnlimitHeartHour, 1},
                                                 {S::PreBoosterSimpleBomb, 2},
                                                 {S::PreBoosterHBomb, 2},
                                                 {S::BoosterHammer, 2}};
  // Any number other than 2 yields the first pack, so there is no failing input.
  return pack == 2 ? p2 : p1;
}

const std::vector<RewardItemData>& DontGiveUpItems() {
  static const std::vector<RewardItemData> v = {
      {S::BoosterHammer, 1}, {S::BoosterVBomb, 1}, {S::BoosterHBomb, 1}, {S::BoosterShuffle, 1}};
  return v;
}

// Rows must follow the order of the SeasonEventPack products, because the purchase code indexes
// them by distance from SeasonEventPack1; SeasonEventPack2 gives index 1, with 500 coins and 50
// season coins.
const std::vector<SeasonEventPackageData>& SeasonEventPackTable() {
  auto pack = [](int i, P product, const char* key, int rate, int coin, int season, int each) {
    return SeasonEventPackageData{i,
                                  product,
                                  key,
                                  rate,
                                  {{S::Coin, coin},
                                   {S::SeasonEventCoin, season},
                                   {S::BoosterHammer, each},
                                   {S::BoosterCandyPack, each},
                                   {S::BoosterVBomb, each}}};
  };
  static const std::vector<SeasonEventPackageData> t = {
      pack(0, P::SeasonEventPack1, "SEASONAL_EVENT_SPECIAL_PACK_1_TITLE", 60, 200, 20, 1),
      pack(1, P::SeasonEventPack2, "SEASONAL_EVENT_SPECIAL_PACK_2_TITLE", 70, 500, 50, 2),
      pack(2, P::SeasonEventPack3, "SEASONAL_EVENT_SPECIAL_PACK_3_TITLE", 80, 1200, 120, 3)};
  return t;
}

// Steps count from 1 so that 0 can mean "not a series pack". The search runs over a default-built
// SaveSeriesPack kept for the whole run, so the answer does not depend on the player's progress.
int SeriesPackStepOfProduct(P product) {
  static const SaveSeriesPack table;
  for (size_t i = 0; i < table.listSeriesPackData.size(); ++i)
    if (table.listSeriesPackData[i].storeProductType == product) return static_cast<int>(i) + 1;
  return 0;
}

// Returns no value for a product that is not an offer, which is different from goods without a
// `record`: those are granted with nothing further to note.
std::optional<OfferGoods> OfferPurchaseGoods(P product, const PlayerDataManager& pd) {
  OfferGoods g;
  switch (product) {
    case P::SpecialOffer1:
    case P::SpecialOffer2:
    case P::SpecialOffer3:
    case P::SpecialOffer4: {
      // The subtraction needs the four SpecialOffer values to be consecutive in the enum; the
      // piggy bank and season pack cases below rely on the same layout.
      const int index = static_cast<int>(product) - static_cast<int>(P::SpecialOffer1);
      g.items = SpecialOfferTable()[static_cast<size_t>(index)].rewardData;
      g.earnedBy = ItemEarnedBy::SpeicalOffer;
      g.record = [index](PlayerDataManager& p) {
        // The saved list may be shorter than the table; the mark is then skipped, while the items
        // above are still part of the goods.
        if (index < static_cast<int>(p.specialOfferSaveDatas.size()))
          p.specialOfferSaveDatas[static_cast<size_t>(index)].Purchased();
      };
      return g;
    }
    case P::StarterPack:
      g.items = IAPManager::ProductRewards(P::StarterPack);
      g.coinEarnedBy = ItemEarnedBy::Purchased_with_Real_Money;
      g.atCurrentLevel = true;
      g.record = [](PlayerDataManager& p) { p.PurchasedStarterPack(); };
      return g;
    case P::BigSalePack1:
    case P::BigSalePack2:
      g.items = BigSalePackRewards(product == P::BigSalePack2 ? 2 : 1);
      g.earnedBy = ItemEarnedBy::BigSalePack;
      g.record = [](PlayerDataManager& p) { p.bigSalePackage.OnPurchased(); };
      return g;
    case P::DontGiveUp:
      g.items = {{S::Coin, kDontGiveUpCoins}};
      // The coins come first and the four boosters follow, giving five entries in all.
      g.items.insert(g.items.end(), DontGiveUpItems().begin(), DontGiveUpItems().end());
      g.coinEarnedBy = ItemEarnedBy::Purchased_with_Real_Money;
      g.atCurrentLevel = true;
      g.record = [](PlayerDataManager& p) { p.CloseDontGiveUpPackPopup(true); };
      return g;
    case P::EventEpisodeCoinPack:
      g.items = {{S::SoftCoin, kEventCoinPackSoftCoins}};
      g.earnedBy = ItemEarnedBy::EventCoinPack;
      g.atCurrentLevel = true;
      return g;
    case P::PiggyBankStep1:
    case P::PiggyBankStep2:
    case P::PiggyBankStep3: {
      // Steps count from 0 here, so PiggyBankStep2 becomes 1 and matches a player whose
      // PiggyBankStep is 1.
      const int step = static_cast<int>(product) - static_cast<int>(P::PiggyBankStep1);
      g.earnedBy = ItemEarnedBy::PiggyBank;
      if (step == pd.PiggyBankStep) {
        // The amount is read now, while the bank is still on this step; `record` moves the bank on
        // to the next step, so the goods must be built before it runs.
        g.items = {{S::Coin, pd.PiggyBankJewel}};
        g.record = [](PlayerDataManager& p) { p.IncreasePiggyBankStep(); };
      } else {
        // Bought for a bank that is no longer the current one (paid in an earlier step and
        // delivered late): what that bank held when full, and the current bank is left alone.
        engine::Log::Warning("[Offers] piggy bank of step " + std::to_string(step) + " delivered at step " +
                             std::to_string(pd.PiggyBankStep) + "; its full capacity is granted");
        g.items = {{S::Coin, offer_rules::PiggyBankStep(step)->capacity}};
      }
      return g;
    }
    case P::SeasonEventPack1:
    case P::SeasonEventPack2:
    case P::SeasonEventPack3: {
      const int index = static_cast<int>(product) - static_cast<int>(P::SeasonEventPack1);
      g.items = SeasonEventPackTable()[static_cast<size_t>(index)].rewardData;
      g.earnedBy = ItemEarnedBy::SeasonEventPackage;
      g.atCurrentLevel = true;
      g.record = [index](PlayerDataManager& p) {
        // Resizing keeps the flags already set and fills missing ones with false, so indexes 0 to
        // 2 exist before the write, even when the list starts empty.
        p.listIsBuyedSeasonEventPackage.resize(3, false);
        p.listIsBuyedSeasonEventPackage[static_cast<size_t>(index)] = true;
        p.SaveSeasonEventPackageBuyInfo(false);
      };
      return g;
    }
    default: break;
  }
  if (const int step = SeriesPackStepOfProduct(product); step > 0) {
    // The step was found in the default table but indexes the player's own list, so both must hold
    // the packs in the same order. Step 1 reads entry 0.
    const SeriesPackData& d = pd.seriesPack.listSeriesPackData[static_cast<size_t>(step - 1)];
    g.items = d.itemData;
    // Box items join the direct ones in a single list, so one grant covers both.
    g.items.insert(g.items.end(), d.itemDataInBox.begin(), d.itemDataInBox.end());
    g.earnedBy = ItemEarnedBy::SeriesPack;
    g.atCurrentLevel = true;
    g.record = [step](PlayerDataManager& p) {
      // A step already marked as purchased is not marked again, so running `record` twice advances
      // the series only once.
      if (!p.seriesPack.AlreadyPurchased(step)) p.seriesPack.OnPurchasedItem(step);
    };
    return g;
  }
  return std::nullopt;
}

}  // namespace oak

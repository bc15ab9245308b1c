// The purchase flow over the stand-in store: every way a purchase can end, each checked for the
// goods granted, the callback the popup hears and what the store still holds pending.
#include <gtest/gtest.h>

#include <fstream>
#include <locale>
#include <string>
#include <vector>

#include "tests/shop/shop_run.h"
#include "tests/support/temp_dir.h"

namespace {

using oak::IAPManager;
using oaktest::ShopRun;
using P = IAPManager::StoreProductType;
using Answer = ShopRun::Answer;

// Drives single purchases through the store manager with scripted store answers and compares
// coins, callbacks and the store's pending count with what each ending allows. A buy only opens
// the purchase; the frames run afterwards deliver the answer, so a test that ends its run without
// frames leaves a charged but undelivered purchase for the next run on the same directory. Further
// tests cover refused buys, closed popups, repeated transactions, price texts and a dialog that
// answers late.
constexpr int kCoin1 = static_cast<int>(P::Coin1);

// One ending of a buy of the 100-coin product, with the goods and notifications it must lead to.
struct Case {
  const char* name;
  ShopRun::Step answer;
  bool restartBeforeDelivery;  // the run ends after the store charged, before the game heard
  // The approval comes after the deferred answer has closed the purchase, so the coins arrive but
  // the popup's callback does not run.
  bool approveDeferred;
  int coinsGained;
  // True just for the plain success: the callback belongs to the open purchase and to the product
  // asked for, while the coins follow whatever is delivered.
  bool callbackRuns;
  // A cancel is the player's own choice and stays silent; a failure reports itself.
  bool defaultFailure;  // the purchase-failed popup would open
};

TEST(Purchase, TableOfOutcomes) {
  const Case cases[] = {
      {"success", {Answer::Confirm, ""}, false, false, 100, true, false},
      {"cancel", {Answer::Cancel, ""}, false, false, 0, false, false},
      {"failure", {Answer::Fail, ""}, false, false, 0, false, true},
      {"deferred, not approved", {Answer::Defer, ""}, false, false, 0, false, false},
      {"deferred, approved later", {Answer::Defer, ""}, false, true, 100, false, false},
      {"redelivered at the next start", {Answer::Confirm, ""}, true, false, 100, false, false},
      {"another product than asked", {Answer::DeliverOther, "go_jewel_550"}, false, false, 550, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oaktest::TempDir dir;
    // Declared outside the run's block: the lambdas count into these, and the starting balance is
    // needed again after a restart.
    int before = 0, callbacks = 0, failures = 0, handlerCalls = 0;
    {
      ShopRun run(dir.str(), {c.answer});
      ASSERT_TRUE(run.Start());
      before = run.player().Coin();
      run.iap().onDefaultFailure = [&](engine::PurchaseFailureReason) { ++failures; };
      run.iap().AddPurchaseSuccessHandler([&](int, double) { ++handlerCalls; });
      ASSERT_TRUE(run.iap().BuyProduct(
          kCoin1, {},
          [&](const IAPManager::PurchaseEventArgs& e) {
            ++callbacks;
            EXPECT_EQ(e.product, P::Coin1);
          },
          nullptr));
      // In the restart case no frame is run, so the block ends with the store's charge recorded
      // and the game not yet told.
      if (!c.restartBeforeDelivery) {
        run.Frames(3);
        EXPECT_FALSE(run.iap().m_PurchaseInProgress) << "every answer closes the purchase";
        if (c.approveDeferred) {
          ASSERT_TRUE(run.store().ApproveDeferred());
          run.Frames(2);
        }
        EXPECT_EQ(run.player().Coin() - before, c.coinsGained);
        EXPECT_EQ(callbacks, c.callbackRuns ? 1 : 0);
        EXPECT_EQ(failures, c.defaultFailure ? 1 : 0);
        // The success handlers fire for each grant, including an approved deferral or another
        // product, where the popup's callback stays silent.
        EXPECT_EQ(handlerCalls, c.coinsGained > 0 ? 1 : 0);
        EXPECT_EQ(run.store().PendingCount(), 0u) << "granted purchases are confirmed";
        continue;
      }
    }
    // Reached by the restart case alone, the others having continued. The pending purchase is
    // granted during Start, before any frame, and three more frames must not grant it again.
    ShopRun next(dir.str());
    ASSERT_TRUE(next.Start());
    EXPECT_EQ(next.player().Coin() - before, c.coinsGained);
    EXPECT_EQ(next.store().PendingCount(), 0u);
    next.Frames(3);
    EXPECT_EQ(next.player().Coin() - before, c.coinsGained) << "granted once";
  }
}

// The player asks for 100 coins and the store delivers the pack, so the pack's 550 coins and two
// hammers must arrive, not the goods asked for.
TEST(Purchase, PackageGoodsComeFromTheDeliveredProduct) {
  oaktest::TempDir dir;
  ShopRun run(dir.str(), {{Answer::DeliverOther, "go_oaken_pack"}});
  ASSERT_TRUE(run.Start());
  const int coins = run.player().Coin();
  const int hammers = run.player().BoosterStock(oak::BoosterType::Hammer);
  bool called = false;
  ASSERT_TRUE(run.iap().BuyProduct(
      kCoin1, {}, [&](const auto&) { called = true; }, nullptr));
  run.Frames(2);
  EXPECT_EQ(run.player().Coin(), coins + 550);
  EXPECT_EQ(run.player().BoosterStock(oak::BoosterType::Hammer), hammers + 2);
  EXPECT_FALSE(called) << "the coin row's callback would show 100 coins";
}

// One purchase can be open at a time. The refused buy returns false, its callback does not run,
// and it takes no answer from the script, so the second answer is still there for the later buy.
TEST(Purchase, SecondBuyWhileOneIsOpenIsRefused) {
  oaktest::TempDir dir;
  ShopRun run(dir.str(), {{Answer::Confirm, ""}, {Answer::Confirm, ""}});
  ASSERT_TRUE(run.Start());
  const int before = run.player().Coin();
  int first = 0, second = 0;
  ASSERT_TRUE(run.iap().BuyProduct(
      kCoin1, {}, [&](const auto&) { ++first; }, nullptr));
  EXPECT_FALSE(run.iap().BuyProduct(
      static_cast<int>(P::Coin2), {}, [&](const auto&) { ++second; }, nullptr));
  run.Frames(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(run.player().Coin(), before + 100);
  EXPECT_TRUE(run.iap().BuyProduct(
      static_cast<int>(P::Coin2), {}, [&](const auto&) { ++second; }, nullptr))
      << "a new buy is taken once the first one ended";
  run.Frames(2);
  EXPECT_EQ(second, 1);
}

TEST(Purchase, StaleCallbackOfAClosedPopupGrantsNothingMore) {
  oaktest::TempDir dir;
  ShopRun run(dir.str());
  ASSERT_TRUE(run.Start());
  const int before = run.player().Coin();
  bool popupOpen = true;
  int shown = 0;
  // The last argument asks whether the popup still lives. It is captured by reference and turned
  // false before the frames run, so the manager must ask at delivery and not at the buy.
  ASSERT_TRUE(run.iap().BuyProduct(
      kCoin1, {}, [&](const auto&) { ++shown; }, nullptr, [&] { return popupOpen; }));
  popupOpen = false;  // closed while the store asked
  run.Frames(2);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(run.player().Coin(), before + 100) << "the paid goods still arrive, once";
}

TEST(Purchase, HandledTransactionComingAgainIsOnlyConfirmed) {
  oaktest::TempDir dir;
  int before = 0;
  {
    ShopRun run(dir.str());
    ASSERT_TRUE(run.Start());
    before = run.player().Coin();
    // The store forgets the confirmation: its record is written back as it was before.
    std::ifstream in(dir.path() / "store_pending.json");
    std::string pendingBefore((std::istreambuf_iterator<char>(in)), {});
    std::string id;
    ASSERT_TRUE(run.iap().BuyProduct(
        kCoin1, {}, [&](const IAPManager::PurchaseEventArgs& e) { id = e.transaction.transactionId; }, nullptr));
    run.Frames(2);
    ASSERT_EQ(run.player().Coin(), before + 100);
    // The forged record carries the id of the transaction already granted. The stream is declared
    // after the run, so it is closed and flushed first when the block ends.
    std::ofstream out(dir.path() / "store_pending.json");
    out << R"({"next":2,"pending":[{"transaction_id":")" << id
        << R"(","product_id":"go_jewel_100","receipt":"","deferred":false}]})";
  }
  ShopRun next(dir.str());
  ASSERT_TRUE(next.Start());
  // Still 100 more and not 200: the known id grants nothing, yet the transaction is confirmed, or
  // the store would deliver it at each start.
  EXPECT_EQ(next.player().Coin(), before + 100);
  EXPECT_EQ(next.store().PendingCount(), 0u);
}

// Before the start, a buy is refused and price and product come back empty and null instead of
// failing.
TEST(Purchase, NoStoreOrUnlistedProduct) {
  oaktest::TempDir dir;
  ShopRun run(dir.str());
  EXPECT_FALSE(run.iap().BuyProduct(kCoin1, {}, nullptr, nullptr)) << "not started";
  EXPECT_EQ(run.iap().GetProductPrice(kCoin1), "");
  EXPECT_EQ(run.iap().GetProduct(kCoin1), nullptr);
  ASSERT_TRUE(run.Start());
  EXPECT_EQ(run.iap().GetProductPrice(kCoin1), "$0.99");
  // 99 is no listed product. The refusal must leave the in-progress flag off, or later buys would
  // be refused as well.
  EXPECT_FALSE(run.iap().BuyProduct(99, {}, nullptr, nullptr));
  EXPECT_FALSE(run.iap().m_PurchaseInProgress);
}

TEST(Purchase, CallsAreLoggedAsJsonLines) {
  oaktest::TempDir dir;
  {
    ShopRun run(dir.str(), {{Answer::Cancel, ""}});
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.iap().BuyProduct(kCoin1, {}, nullptr, nullptr));
    run.Frames(2);
  }
  // Read after the run has ended. A cancelled buy must leave exactly three lines, and the
  // collected text is printed if a check fails.
  std::ifstream in(dir.path() / "store_calls.jsonl");
  std::string line, all;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    all += line + "\n";
    EXPECT_EQ(line.front(), '{');
    EXPECT_EQ(line.back(), '}');
  }
  EXPECT_EQ(n, 3) << all;
  EXPECT_NE(all.find(R"("detail":"UserCancelled")"), std::string::npos) << all;
}

TEST(Prices, PrettyForm) {
  // A space goes between a leading currency sign and the digits. A trailing sign, a bare number, a
  // lone sign and an empty text stay as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"$0.99", "$ 0.99"}, {"¥120", "¥ 120"}, {"120¥", "120¥"}, {"12", "12"}, {"", ""}, {"$", "$"}, {"€1,99", "€ 1,99"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(IAPManager::GetPrettyLocalizedPriceString(in), out) << in;
}

// The price before a sale is worked out from the sale price and the discount in percent. 8.99 at
// 80% off is 8.99 / 0.2 = 44.95, shown as 44.99; at 50% it is 17.98, shown as 17.99. The yen price
// has no cents: 1200 becomes 2,400. A price that is no number, or a null product, gives an empty
// text.
TEST(Prices, PreSalePriceDoesNotDependOnTheProcessLocale) {
  engine::StoreProduct p{"go_x", "$8.99", "8.99", "USD", true};
  engine::StoreProduct noDot{"go_x", "¥1200", "1200", "JPY", true};
  engine::StoreProduct unknown{"go_x", "CHF 8.99", "8.99", "CHF", true};
  engine::StoreProduct bad{"go_x", "$x", "x", "USD", true};
  // A process whose locale writes "8,99" and groups with ".": streams follow it.
  struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // Replaces the global locale and keeps the previous one. The new locale owns the facet and
  // deletes it.
  const std::locale original = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  // The first round runs under the comma locale and the second under the original; both must give
  // the same texts. The checks are EXPECTs, so a failing one still reaches the restore at the end
  // of the round.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(IAPManager::GetOrgPriceByDiscount(&p, 80), "$ 44.99");
    EXPECT_EQ(IAPManager::GetOrgPriceByDiscount(&noDot, 50), "¥ 2,400");
    EXPECT_EQ(IAPManager::GetOrgPriceByDiscount(&unknown, 50), "CHF 17.99");
    EXPECT_EQ(IAPManager::GetOrgPriceByDiscount(&bad, 50), "");
    EXPECT_EQ(IAPManager::GetOrgPriceByDiscount(nullptr, 50), "");
    std::locale::global(original);
  }
}

}  // namespace

// The window's dialog answers frames after the buy: nothing is granted before the answer, only
// the first answer counts, and a dialog that goes away unanswered cancels the purchase.
TEST(Purchase, AnswerFromADialogLater) {
  struct Case {
    const char* name;
    // Answers given one after the other to the same reply; the ones after the first must change
    // nothing.
    std::vector<Answer> replies;  // empty: the reply is dropped unanswered
    int coinsGained;
  };
  const Case cases[] = {
      {"confirmed", {Answer::Confirm}, 100},
      {"cancelled", {Answer::Cancel}, 0},
      {"confirmed twice", {Answer::Confirm, Answer::Confirm}, 100},
      {"cancelled, then confirmed", {Answer::Cancel, Answer::Confirm}, 0},
      {"dialog gone unanswered", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oaktest::TempDir dir;
    ShopRun run(dir.str(), {});
    ASSERT_TRUE(run.Start());
    engine::PurchaseService::Reply reply;
    std::string askedFor;
    // Keeps the reply instead of answering it, as an open dialog would, so the test decides when
    // and how often the store hears an answer.
    run.store().askLater = [&](const engine::StoreProduct& p, engine::PurchaseService::Reply r) {
      askedFor = p.id;
      reply = std::move(r);
    };
    const int before = run.player().Coin();
    ASSERT_TRUE(run.iap().BuyProduct(kCoin1, {}, nullptr, nullptr));
    run.Frames(3);
    EXPECT_FALSE(askedFor.empty());
    EXPECT_EQ(run.player().Coin(), before) << "nothing before the answer";
    // With no answer after three frames the purchase stays open, and nothing has been charged.
    EXPECT_TRUE(run.iap().m_PurchaseInProgress);
    EXPECT_EQ(run.store().TransactionCount(), 0u);
    for (Answer a : c.replies) reply({a, ""});
    // Letting go of the unanswered reply must count as a cancel; otherwise the purchase would stay
    // open and block later buys.
    if (c.replies.empty()) reply = nullptr;
    run.Frames(3);
    EXPECT_EQ(run.player().Coin() - before, c.coinsGained);
    // A confirm repeated makes one transaction, not two, and a cancelled purchase makes none even
    // if a confirm follows.
    EXPECT_EQ(run.store().TransactionCount(), c.coinsGained ? 1u : 0u);
    EXPECT_FALSE(run.iap().m_PurchaseInProgress) << "the answer closed the purchase";
    EXPECT_EQ(run.store().PendingCount(), 0u);
  }
}

// The stand-in store's pending record ("store_pending.json") in every damaged shape, and the
// game's side of a save that does not hold: a purchase is never lost, never granted twice, and
// a bad record never stops the start or the next purchase.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "engine/platform/obscured_prefs.h"
#include "tests/shop/shop_run.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using oak::IAPManager;
using oaktest::ShopRun;
using P = IAPManager::StoreProductType;
constexpr int kCoin1 = static_cast<int>(P::Coin1);

void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// One purchase of 100 coins; the transaction id it was granted under, or "" when the callback
// did not run.
std::string BuyCoins(ShopRun& run) {
  std::string id;
  if (!run.iap().BuyProduct(
          kCoin1, {}, [&](const IAPManager::PurchaseEventArgs& e) { id = e.transaction.transactionId; }, nullptr))
    return "refused";
  run.Frames(3);
  return id;
}

struct Case {
  const char* name;
  // Done to the data folder after a first run granted one purchase.
  std::function<void(const fs::path& record)> damage;
  const char* logged;  // a log line that must say what was wrong; null: none needed
};

TEST(StorePending, ADamagedRecordNeverCostsTheNextPurchase) {
  const std::string entry = R"({"transaction_id":"T7","product_id":"go_jewel_100","receipt":"","deferred":false})";
  const Case cases[] = {
      {"removed", [](const fs::path& r) { fs::remove(r); }, nullptr},
      {"garbage", [](const fs::path& r) { Write(r, "{\"next\":3,\"pend"); }, "unreadable pending record"},
      {"a folder in its place",
       [](const fs::path& r) {
         fs::remove(r);
         fs::create_directory(r);
       },
       "not a regular file"},
      {"next as text", [](const fs::path& r) { Write(r, R"({"next":"abc","pending":[]})"); }, "\"next\""},
      {"next -1", [](const fs::path& r) { Write(r, R"({"next":-1,"pending":[]})"); }, "\"next\""},
      {"next 1.5e300", [](const fs::path& r) { Write(r, R"({"next":1.5e300,"pending":[]})"); }, "\"next\""},
      {"next 2^64-1", [](const fs::path& r) { Write(r, R"({"next":18446744073709551615,"pending":[]})"); }, "\"next\""},
      {"pending as an object", [](const fs::path& r) { Write(r, R"({"next":1,"pending":{"a":1}})"); }, "\"pending\""},
      {"numeric transaction id",
       [](const fs::path& r) {
         Write(r, R"({"next":1,"pending":[{"transaction_id":5,"product_id":"go_jewel_100","deferred":false}]})");
       },
       "wrong type"},
      {"deferred as text",
       [](const fs::path& r) {
         Write(r, R"({"next":1,"pending":[{"transaction_id":"T9","product_id":"go_jewel_100","deferred":"yes"}]})");
       },
       "wrong type"},
      {"one bad entry beside a good one",
       [&entry](const fs::path& r) {
         Write(r, R"({"next":1,"pending":[{"transaction_id":[],"product_id":"go_jewel_100"},)" + entry + "]}");
       },
       "wrong type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oaktest::TempDir dir;
    const fs::path record = dir.path() / "store_pending.json";
    std::set<std::string> ids;
    int before = 0;
    {
      ShopRun run(dir.str());
      ASSERT_TRUE(run.Start());
      before = run.player().Coin();
      const std::string id = BuyCoins(run);
      ASSERT_FALSE(id.empty());
      ids.insert(id);
    }
    c.damage(record);
    oaktest::LogCapture log;
    ShopRun run(dir.str());
    ASSERT_TRUE(run.Start()) << "the start goes on";
    if (c.logged) { EXPECT_GT(log.Count(c.logged, engine::LogType::Error), 0) << "logged: " << c.logged; }
    // The good entry beside the bad one is still a paid purchase and is granted.
    const int redelivered = std::string(c.name) == "one bad entry beside a good one" ? 100 : 0;
    EXPECT_EQ(run.player().Coin(), before + 100 + redelivered);
    for (int n = 0; n < 2; ++n) {
      const std::string id = BuyCoins(run);
      EXPECT_FALSE(id.empty()) << "purchase " << n << " was granted";
      EXPECT_TRUE(ids.insert(id).second) << "the id " << id << " came twice";
      EXPECT_FALSE(run.iap().m_PurchaseInProgress) << "the purchase closed";
    }
    EXPECT_EQ(run.player().Coin(), before + 300 + redelivered);
    EXPECT_EQ(run.store().PendingCount(), 0u);
  }
}

TEST(StorePending, AGrantedPurchaseDeliveredAgainStillClosesTheOpenPurchase) {
  oaktest::TempDir dir;
  std::string granted;
  {
    ShopRun run(dir.str());
    ASSERT_TRUE(run.Start());
    granted = BuyCoins(run);
    ASSERT_FALSE(granted.empty());
  }
  // The store lost its confirmation and holds the granted id as waiting for approval.
  Write(dir.path() / "store_pending.json", R"({"next":2,"pending":[{"transaction_id":")" + granted +
                                               R"(","product_id":"go_jewel_100","receipt":"","deferred":true}]})");
  ShopRun run(dir.str());
  ASSERT_TRUE(run.Start());
  const int before = run.player().Coin();
  engine::PurchaseService::Reply answer;
  run.store().askLater = [&](const engine::StoreProduct&, engine::PurchaseService::Reply r) { answer = std::move(r); };
  ASSERT_TRUE(run.iap().BuyProduct(kCoin1, {}, nullptr, nullptr));
  ASSERT_TRUE(run.store().ApproveDeferred());
  run.Frames(2);
  EXPECT_EQ(run.player().Coin(), before) << "granted before: nothing again";
  EXPECT_FALSE(run.iap().m_PurchaseInProgress) << "the purchase is not left open for ever";
  EXPECT_EQ(run.store().PendingCount(), 0u) << "confirmed";
  answer = nullptr;
  run.Frames(2);
  EXPECT_TRUE(run.iap().BuyProduct(kCoin1, {}, nullptr, nullptr)) << "the next purchase is taken";
}

TEST(StorePending, AThousandPendingAtStartAreGrantedInOneWriteOfEachFile) {
  oaktest::TempDir dir;
  std::string text = R"({"next":1001,"pending":[)";
  for (int i = 1; i <= 1000; ++i)
    text += (i > 1 ? "," : "") + std::string(R"({"transaction_id":"P)") + std::to_string(i) +
            R"(","product_id":"go_jewel_100","receipt":"","deferred":false})";
  Write(dir.path() / "store_pending.json", text + "]}");
  ShopRun run(dir.str());
  const int before = run.player().Coin();
  const uint64_t writesBefore = engine::ObscuredPrefs::Store().WriteCount();
  const auto recordWritten = [&] { return fs::last_write_time(dir.path() / "store_pending.json"); };
  const auto recordBefore = recordWritten();
  ASSERT_TRUE(run.Start());
  EXPECT_EQ(run.player().Coin(), before + 100 * 1000);
  EXPECT_EQ(run.store().PendingCount(), 0u);
  EXPECT_EQ(run.player().PayCount, 1000);
  // The goods of all, then the queue of their reports emptied once they were sent.
  EXPECT_LE(engine::ObscuredPrefs::Store().WriteCount() - writesBefore, 2u);
  EXPECT_NE(recordWritten(), recordBefore);
  std::ifstream in(dir.path() / "store_pending.json");
  std::string after((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(after.find("\"pending\":[]"), std::string::npos);
}

// A save that does not hold: the goods stay in memory, the store is not told, and once a save
// holds the purchase is confirmed; a run that dies first gets the purchase again at the next
// start. A folder in the obscuring store's place makes its writes fail.
TEST(StorePending, AFailedSaveLeavesThePurchasePendingUntilASaveHolds) {
  for (const bool dies : {false, true}) {
    SCOPED_TRACE(dies ? "the run dies before a save holds" : "a later save holds");
    oaktest::TempDir dir;
    const fs::path goods = dir.path() / engine::ObscuredPrefs::kFileName;
    const fs::path kept = dir.path() / "kept.dat";
    int before = 0;
    {
      ShopRun run(dir.str());
      ASSERT_TRUE(run.Start());
      before = run.player().Coin();
    }
    auto buyWithFailingSave = [&]() -> int {
      ShopRun run(dir.str());
      if (!run.Start()) return 1;
      fs::copy_file(goods, kept);
      fs::remove(goods);
      fs::create_directory(goods);
      oaktest::LogCapture log;
      if (!run.iap().BuyProduct(kCoin1, {}, nullptr, nullptr)) return 2;
      run.Frames(3);
      if (run.player().Coin() != before + 100) return 3;                                   // the player sees the goods
      if (run.store().PendingCount() != 1 || run.iap().UnconfirmedCount() != 1) return 4;  // not confirmed
      if (log.Count("did not hold", engine::LogType::Error) == 0) return 5;
      if (dies) ::_exit(0);  // killed: nothing of this run reaches the file
      // The write fails for a while, then holds again.
      run.Frames(90);
      if (run.store().PendingCount() != 1) return 6;
      fs::remove(goods);
      run.Frames(90);
      if (run.store().PendingCount() != 0 || run.iap().UnconfirmedCount() != 0) return 7;
      return 0;
    };
    if (dies) {
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) ::_exit(buyWithFailingSave() + 10);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_EQ(WEXITSTATUS(status), 0);
      // The failed write left the file as it was.
      fs::remove(goods);
      fs::rename(kept, goods);
    } else {
      ASSERT_EQ(buyWithFailingSave(), 0);
    }
    ShopRun next(dir.str());
    ASSERT_TRUE(next.Start());
    next.Frames(2);
    EXPECT_EQ(next.player().Coin(), before + 100) << "granted exactly once";
    EXPECT_EQ(next.store().PendingCount(), 0u);
  }
}

}  // namespace

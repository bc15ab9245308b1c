// The stand-in store's dialog in the window: the purchase waits for the player's answer, and each
// way out of the dialog ends the purchase exactly once.
#include "shop/store_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/purchase_service.h"
#include "engine/ui/event_system.h"
#include "shell/popup_common.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "tests/support/engine_fixture.h"

namespace {

// Runs a purchase through the store's dialog and records, as short texts, what the store tells its
// listener. The fixture installs the dialog, starts the store with one product and steps engine
// and store together. The test then buys, declines or destroys the dialog, and compares the
// record. Both kinds of ending go into one list, so a second answer of either kind would be
// noticed.
struct Listener : engine::PurchaseListener {
  std::vector<std::string> heard;
  void OnStoreInitialized() override {}
  void OnStoreInitializeFailed(const std::string&) override {}
  void ProcessPurchase(const engine::StoreTransaction& t) override { heard.push_back("paid " + t.productId); }
  void OnPurchaseFailed(const std::string& id, engine::PurchaseFailureReason r) override {
    heard.push_back(std::string(r == engine::PurchaseFailureReason::UserCancelled ? "cancelled " : "failed ") + id);
  }
};

class StoreDialogTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::EventSystem::EnsureExists();
    oak::RegisterCommonPopupTemplates();
    store.SetCatalogue({{"coin_100", "$0.99", "0.99", "USD", true}});
    oak::InstallStoreDialog(store);
    store.Initialize({"coin_100"}, &listener);
    Frames(2);
  }
  // The store here belongs to the fixture, not to the engine, so it has to be updated by hand
  // after each frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      RunFrames(1);
      store.Update();
    }
  }
  // Gives the popup opened last, or null when none is open. It is looked up anew for each case, as
  // the previous dialog is gone by then.
  oak::PopupCommonYesNo* Dialog() {
    oak::PopupManager* pm = oak::PopupManager::Instance();
    if (!pm || pm->listOpenedPopupObject.empty()) return nullptr;
    return pm->listOpenedPopupObject.back().As<oak::PopupCommonYesNo>().Get();
  }
  engine::PurchaseService store{""};
  Listener listener;
};

TEST_F(StoreDialogTest, EachWayOutEndsThePurchaseOnce) {
  enum class Way { Buy, No, Destroyed };
  struct Case {
    const char* name;
    Way way;
    const char* heard;
  };
  for (const Case& c : {Case{"buy", Way::Buy, "paid coin_100"}, Case{"no", Way::No, "cancelled coin_100"},
                        Case{"gone with its scene", Way::Destroyed, "cancelled coin_100"}}) {
    SCOPED_TRACE(c.name);
    listener.heard.clear();
    store.InitiatePurchase("coin_100");
    Frames(3);
    oak::PopupCommonYesNo* d = Dialog();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->TextMessage);
    EXPECT_NE(d->TextMessage->text().find("$0.99"), std::string::npos) << d->TextMessage->text();
    EXPECT_TRUE(listener.heard.empty()) << "the store waits for the player";
    if (c.way == Way::Buy) d->OnEventOK();
    if (c.way == Way::No) d->OnEventClose();
    // Destroying the object skips both buttons, yet the purchase must not stay open: it has to end
    // as cancelled.
    if (c.way == Way::Destroyed) engine::GameObject::Destroy(d->gameObject());
    // The long wait lets the dialog finish closing and gives a late second answer time to arrive
    // before the count is checked.
    Frames(60);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0], c.heard);
    EXPECT_EQ(Dialog(), nullptr);
  }
}

}  // namespace

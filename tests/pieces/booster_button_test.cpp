// The generic booster button: a click shows its page or sends its message to its own object, a
// missing page server or receiver is a no-op, and the booster stores' buy buttons buy through it.
#include "pieces/booster_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "level/c_panel.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shell/ui_server.h"
#include "shop/popup_in_game_item_store.h"
#include "shop/shop_popup_templates.h"
#include "tests/support/engine_fixture.h"

namespace {

using oak::BoosterButton;
using oak::BoosterButtonType;

class BoosterButtonTest : public oaktest::EngineTest {
 protected:
  // Hands the event straight to the button, so no position or hit test decides whether the click
  // arrives.
  static void Click(engine::Button* b) {
    engine::PointerEventData e;
    b->OnPointerClick(e);
  }
};

TEST_F(BoosterButtonTest, AClickShowsItsPageOrSendsItsMessage) {
  struct Case {
    const char* name;
    BoosterButtonType type;
    std::string value;
    bool receiver;  // the button's object takes the message "Buy"
    bool server;    // a page server with the page "Store" is up
    int received;   // messages taken
    std::string page;
    bool took;
  };
  const Case cases[] = {
      {"message with its receiver", BoosterButtonType::Message, "Buy", true, false, 1, "", true},
      {"message nobody takes", BoosterButtonType::Message, "Buy", false, false, 0, "", false},
      {"message of another name", BoosterButtonType::Message, "Sell", true, false, 0, "", false},
      {"page on the page server", BoosterButtonType::Page, "Store", true, true, 0, "Store", true},
      {"page with no page server", BoosterButtonType::Page, "Store", true, false, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a new engine and scene. The last row needs this: it expects no page server,
    // and the row before it has just created one.
    TearDown();
    SetUp();
    engine::GameObject* hud = engine::GameObject::Create("HUD");
    engine::GameObject* panel = engine::GameObject::Create("StorePanel", hud);
    panel->Add<oak::CPanel>();
    // The panel starts hidden, so finding it active at the end shows that the page opened it.
    panel->SetActive(false);
    if (c.server) {
      auto* server = hud->Add<oak::UIServer>();
      // The page named Store consists of the panel object called StorePanel, which is why the
      // object above bears that name.
      server->pages = {{"Store", {"StorePanel"}}};
    }
    engine::GameObject* go = engine::GameObject::Create("Button", hud);
    engine::EnsureRectTransform(go);
    auto* b = go->Add<engine::Button>();
    int received = 0;
    // The handler answers to "Buy" alone, so the row that sends "Sell" has an object with a
    // receiver and still nobody takes it.
    if (c.receiver) go->SetMessageHandler("Buy", [&] { ++received; });
    auto* bb = go->Add<BoosterButton>();
    bb->type = c.type;
    bb->value = c.value;
    // The button reference is not set by the test; the component has this frame to find it before
    // it is checked.
    RunFrames(1);
    EXPECT_EQ(bb->button.Get(), b) << "found on its own object";
    // OnClick reports whether anything took the action. This direct call and the click below each
    // trigger it, so a row with received 1 must count 2.
    EXPECT_EQ(bb->OnClick(), c.took);
    Click(b);
    EXPECT_EQ(received, 2 * c.received) << "the click and the direct call, once each";
    // Without a page server this is null, and the current page then counts as an empty text to
    // match the row.
    oak::UIServer* server = oak::UIServer::main.Get();
    EXPECT_EQ(server ? server->currentPage : std::string(), c.page);
    EXPECT_EQ(panel->activeSelf(), !c.page.empty());
  }
}

// The in-game item store's buy button is a booster button: a finger on it buys.
TEST_F(BoosterButtonTest, TheItemStoreBuysThroughItsBoosterButton) {
  // The popup templates are registered before the store is created from them.
  oak::RegisterCommonPopupTemplates();
  oak::RegisterShopPopupTemplates();
  oak::PlayerDataManager* pd = oak::PlayerDataManager::Instance();
  RunFrames(1);
  // The coins match the price of one purchase exactly: 190 go to 0, and the hammer stock goes from
  // 0 to 3. A second purchase from the same click would show in these numbers.
  pd->SetCoin(190);
  pd->UpdateBoosterData(oak::BoosterType::Hammer, 0);
  auto store =
      oak::PopupManager::Instance()->Create<oak::PopupInGameItemStoreNew>(oak::PopupType::PopupInGameItemStore);
  ASSERT_TRUE(store);
  store->Open(oak::BoosterType::Hammer);
  RunFrames(2);
  std::vector<BoosterButton*> buttons;
  store->gameObject()->GetAllInChildren<BoosterButton>(buttons, true);
  // Exactly one booster button must be in the store, so the one clicked below is surely the buy
  // button.
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->type, BoosterButtonType::Message);
  ASSERT_TRUE(buttons[0]->button.Get());
  Click(buttons[0]->button.Get());
  EXPECT_EQ(pd->Coin(), 0);
  EXPECT_EQ(pd->BoosterStock(oak::BoosterType::Hammer), 3);
}

}  // namespace

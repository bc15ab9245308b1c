// A coin purchase in the window: the coin shop's row asks the store, the store's own question
// shows over the loading layer, and each answer given by tap or key ends the purchase and gives
// play back. Everything goes through the input queue the window feeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/player_data_manager.h"
#include "engine/input/input.h"
#include "engine/platform/reachability.h"
#include "engine/ui/button.h"
#include "shell/popup_common.h"
#include "shell/ui_manager.h"
#include "shop/iap_manager.h"
#include "shop/popup_shop_coin.h"
#include "tests/app/first_hour_fixture.h"

namespace {

using oak::PopupType;

class CoinPurchaseWindowTest : public oaktest::FirstHourTest {
 protected:
  void SetUp() override {
    FirstHourTest::SetUp();
    StartToLobby();
    // The currency bar's "+" needs the network; the stand-in store itself needs none.
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  }
  // The coin shop from the currency bar's "+", then its first coin row's buy button.
  void AskForFirstRow() {
    oak::UIManager* ui = oak::UIManager::Instance();
    ASSERT_TRUE(ui && ui->ButtonCoin);
    TapObject(ui->ButtonCoin->gameObject());
    ASSERT_TRUE(WaitCoinShop()) << "the coin shop opens; + at " << CentreOf(ui->ButtonCoin->gameObject()).x << ","
                                << CentreOf(ui->ButtonCoin->gameObject()).y << " hits "
                                << HitAt(CentreOf(ui->ButtonCoin->gameObject())) << " top "
                                << oak::PopupTypeName(pm()->CurrentPopupType);
    RunFrames(40);
    TapHundredRow();
    ASSERT_TRUE(WaitTop(PopupType::PopupCommonYesNo)) << "the store asks";
    RunFrames(30);
  }
  oak::PopupCommonYesNo* Question() { return Top<oak::PopupCommonYesNo>(); }
  bool PlayBack() {
    return RunUntil(
        [&] {
          oak::UIManager* ui = oak::UIManager::Instance();
          return IsCoinShop(pm()->CurrentPopupType) && ui && !ui->IsModalLoading &&
                 !oak::IAPManager::Instance()->m_PurchaseInProgress;
        },
        5);
  }
};

TEST_F(CoinPurchaseWindowTest, TheStoreQuestionNamesTheProductAndBuyRaisesTheCoins) {
  oak::PlayerDataManager* pd = oak::PlayerDataManager::Instance();
  const int before = pd->Coin();
  AskForFirstRow();
  oak::PopupCommonYesNo* q = Question();
  ASSERT_TRUE(q && q->TextMessage);
  const std::string asked = q->TextMessage->text();
  EXPECT_NE(asked.find("100 Coins"), std::string::npos) << asked;
  EXPECT_NE(asked.find("$0.99"), std::string::npos) << asked;
  EXPECT_EQ(asked.find("go_jewel"), std::string::npos) << "not the product id: " << asked;
  engine::GameObject* yes = q->TextButtonYes->gameObject()->parent();
  const std::string hit = HitAt(CentreOf(yes));
  TapObject(yes);
  ASSERT_TRUE(RunUntil([&] { return pd->Coin() == before + 100; }, 5)) << "coins " << pd->Coin() << " hit " << hit;
  EXPECT_TRUE(PlayBack());
}

TEST_F(CoinPurchaseWindowTest, CancelTheCloseButtonAndEscapeEachGivePlayBack) {
  enum class Way { Cancel, Close, Escape };
  oak::PlayerDataManager* pd = oak::PlayerDataManager::Instance();
  const int before = pd->Coin();
  for (Way way : {Way::Cancel, Way::Close, Way::Escape}) {
    SCOPED_TRACE(static_cast<int>(way));
    if (way == Way::Cancel) {
      AskForFirstRow();
    } else {
      RunFrames(30);  // the question's backdrop fades out
      TapHundredRow();
      ASSERT_TRUE(WaitTop(PopupType::PopupCommonYesNo));
      RunFrames(30);
    }
    oak::PopupCommonYesNo* q = Question();
    ASSERT_NE(q, nullptr);
    if (way == Way::Cancel) TapObject(q->TextButtonNo->gameObject()->parent());
    if (way == Way::Close) TapObject(FindNamed(q->gameObject(), "Close"));
    if (way == Way::Escape) oaktest::Back();
    ASSERT_TRUE(PlayBack()) << "the shop takes input again";
    EXPECT_EQ(pd->Coin(), before);
  }
  // And the shop itself still answers: its back key closes it.
  oaktest::Back();
  EXPECT_TRUE(RunUntil([&] { return pm()->CurrentPopupType == PopupType::PopupNone; }, 5));
}

TEST_F(CoinPurchaseWindowTest, TheShopsCloseButtonIsClearOfTheCurrencyBar) {
  oak::UIManager* ui = oak::UIManager::Instance();
  TapObject(ui->ButtonCoin->gameObject());
  ASSERT_TRUE(WaitCoinShop());
  RunFrames(40);
  ASSERT_TRUE(ui->IsCoinCurrencyMenuLayerOverPopup()) << "the shop shows the bar over it";
  TapObject(FindNamed(Top<oak::PopupShopCoin>()->gameObject(), "Close"));
  EXPECT_TRUE(RunUntil([&] { return pm()->CurrentPopupType == PopupType::PopupNone; }, 5)) << "a tap on X closes it";
  EXPECT_TRUE(ui->ButtonCoin->interactable()) << "and the bar's + takes taps again";
}

TEST_F(CoinPurchaseWindowTest, OfflineTheCurrencyBarsPlusSaysNoConnection) {
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  TapObject(oak::UIManager::Instance()->ButtonCoin->gameObject());
  EXPECT_TRUE(WaitTop(PopupType::PopupConnectionLost));
}

}  // namespace

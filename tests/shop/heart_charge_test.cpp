// The heart-charge popup: two hours of unlimited hearts for money, granted by the store manager
// before the popup closes; closed without a purchase it hands over to the heart shop.
#include <gtest/gtest.h>

#include "engine/platform/obscured_prefs.h"
#include "engine/ui/event_system.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shop/popup_shop_heart.h"
#include "shop/popup_shop_heart_charge.h"
#include "shop/shop_popup_templates.h"
#include "tests/shop/shop_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Answer = oaktest::ShopRun::Answer;

TEST(HeartCharge, BuyGrantsTwoHoursAndClosingWithoutOneOpensTheHeartShop) {
  struct Case {
    const char* name;
    Answer answer;
    bool press;
    bool unlimited;
    bool heartShopAfter;
  };
  const Case cases[] = {
      {"bought", Answer::Confirm, true, true, false},
      {"cancelled in the store, then closed", Answer::Cancel, true, false, true},
      {"closed", Answer::Confirm, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oaktest::TempDir dir;
    // The store's answer is scripted per run. The third case never presses buy, so its Confirm is
    // not used.
    oaktest::ShopRun run(dir.str(), {{c.answer, ""}});
    ASSERT_TRUE(run.Start());
    engine::EventSystem::EnsureExists();
    oak::RegisterCommonPopupTemplates();
    oak::RegisterShopPopupTemplates();
    oak::PopupManager* pm = oak::PopupManager::Instance();
    ASSERT_NE(pm, nullptr);
    auto popup = pm->Create<oak::PopupShopHeartCharge>(oak::PopupType::PopupHeartCharge2Hour);
    ASSERT_TRUE(popup);
    popup->BaseOpen();
    run.Frames(2);
    ASSERT_TRUE(popup->textRatedPrice);
    EXPECT_FALSE(popup->textRatedPrice->text().empty()) << "the store's price is shown";
    if (c.press) {
      // The press reports only that the purchase was started, so it is true in the cancelled case
      // too; the answer arrives during the frames.
      EXPECT_TRUE(popup->OnEventPressBuy());
      run.Frames(5);
    }
    // The reference turns false once its popup is destroyed. A completed purchase may already have
    // closed it, while the other cases close it here.
    if (popup) popup->OnEventClose();
    // Gives the closing popup time to go away and the heart shop time to open.
    run.Frames(60);
    EXPECT_EQ(run.player().IsUnlimitHeart(), c.unlimited);
    // The default of -1 stands for a key that was not written; the day is recorded with a purchase
    // and not with a cancel or a plain close.
    EXPECT_EQ(engine::ObscuredPrefs::GetInt("HeartChargePackDayOfYear", -1) != -1, c.unlimited);
    bool heartShop = false;
    for (const auto& p : pm->listOpenedPopupObject) heartShop = heartShop || p.As<oak::PopupShopHeart>();
    EXPECT_EQ(heartShop, c.heartShopAfter);
    EXPECT_FALSE(popup) << "the popup closed";
  }
}

}  // namespace

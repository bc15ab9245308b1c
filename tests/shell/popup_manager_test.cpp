// The popup stack: Create with its aliasing, opening and closing, the blocker, deferred and
// doubled close actions, callback order, routes, the lobby arrangement and the back key.
#include <gtest/gtest.h>

#include "tests/shell/popup_fixture.h"

using oak::Popup;
using oak::PopupType;
using T = oak::PopupType;

namespace {

class PopupManagerTest : public oaktest::PopupTest {};

TEST_F(PopupManagerTest, CreateAliasesTheBVariantsAndReturnsTheOpenPopupOfTheAskedType) {
  struct Case {
    PopupType asked;
    PopupType openBefore;  // PopupNone: nothing open
    PopupType madeType;
    bool sameAsOpen;
  };
  const Case cases[] = {
      {T::PopupShopCoin, T::PopupNone, T::PopupShopCoinB, false},
      {T::PopupStarterPack, T::PopupNone, T::PopupStarterPackB, false},
      {T::PopupCommonInfo, T::PopupNone, T::PopupCommonInfo, false},
      // The open type is compared before the replacement: ShopCoin over an open ShopCoinB is new.
      {T::PopupShopCoin, T::PopupShopCoin, T::PopupShopCoinB, false},
      {T::PopupShopCoinB, T::PopupShopCoin, T::PopupShopCoinB, true},
      {T::PopupCommonInfo, T::PopupCommonInfo, T::PopupCommonInfo, true},
      {T::PopupCommonYesNo, T::PopupCommonInfo, T::PopupCommonYesNo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(oak::PopupTypeName(c.asked)) + " over " + std::string(oak::PopupTypeName(c.openBefore)));
    engine::Ref<Popup> open;
    if (c.openBefore != T::PopupNone) open = Open(c.openBefore);
    engine::Ref<Popup> p = pm()->Create(c.asked);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->popupType, c.madeType);
    EXPECT_EQ(p == open, c.sameAsOpen);
    pm()->CloseAllPopup(false);
    if (p && !(p == open)) engine::GameObject::Destroy(p->gameObject());
    RunFrames(30);
  }
}

TEST_F(PopupManagerTest, TypesWithoutAPopupTemplateMakeNothingAndChangeNothing) {
  engine::Ref<Popup> a = Open(T::PopupCommonInfo);
  Settle();
  EXPECT_FALSE(pm()->Create(T::PopupSelectEpisode)) << "no template";
  EXPECT_FALSE(pm()->Create(T::PopupSetting)) << "template without a popup";
  EXPECT_EQ(pm()->CurrentPopup, a);
  EXPECT_TRUE(a->MainView->activeSelf());
  EXPECT_EQ(Stack().size(), 1u);
}

}  // namespace

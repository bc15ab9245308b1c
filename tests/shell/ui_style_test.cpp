// The look's builders: numbers with grouping, price buttons with their currency icon, button
// kinds, the icon table and the frame's parts.
#include "shell/ui_style.h"

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

namespace ui = oak::ui;
using I = oak::ServerItemIndex;

namespace {

class UiStyleTest : public oaktest::EngineTest {};

TEST_F(UiStyleTest, NumbersAreGroupedByThousands) {
  // The minus sign is not part of the digit groups: -4500 becomes -4,500.
  const std::pair<long long, const char*> cases[] = {{0, "0"},          {999, "999"},           {1000, "1,000"},
                                                     {12580, "12,580"}, {1234567, "1,234,567"}, {-4500, "-4,500"}};
  for (auto& [n, text] : cases) EXPECT_EQ(ui::FormatNumber(n), text) << n;
}

// Also follows one button through three kinds, since a change of kind has to set sprite, label
// colour and interactability together.
TEST_F(UiStyleTest, APriceButtonShowsTheCurrencyIconBeforeTheAmount) {
  engine::GameObject* parent = engine::CreateUIObject("panel");
  ui::ButtonParts p = ui::MakePriceButton(parent, "Buy", ui::ButtonKind::Primary, I::Coin, 12580, {0, 0});
  ASSERT_TRUE(p.icon && p.label && p.button);
  EXPECT_EQ(p.icon->sprite(), "icon_coin");
  EXPECT_EQ(p.label->text(), "12,580");
  EXPECT_EQ(p.image->sprite(), "ui_btn_primary");
  EXPECT_EQ(p.image->type(), engine::ImageType::Sliced);
  // The cast holds only for UI objects, whose transform is a RectTransform.
  auto x = [](engine::Component* c) {
    return static_cast<engine::RectTransform*>(c->transform())->anchoredPosition().x;
  };
  EXPECT_LT(x(p.icon), x(p.label)) << "icon first";
  ui::SetButtonKind(p, ui::ButtonKind::Disabled);
  EXPECT_EQ(p.image->sprite(), "ui_btn_disabled");
  EXPECT_FALSE(p.button->interactable());
  EXPECT_EQ(p.label->color(), ui::palette::kTextDisabled);
  // Changing from Disabled to another kind must also make the button clickable again, not only
  // swap its sprite.
  ui::SetButtonKind(p, ui::ButtonKind::Danger);
  EXPECT_TRUE(p.button->interactable());
  EXPECT_EQ(p.image->sprite(), "ui_btn_danger");
}

// The list is written out by hand, so an item that gains or loses its icon has to be changed here
// as well.
TEST_F(UiStyleTest, EveryRewardItemHasAnIconExceptTheEmptyOnes) {
  // Runs two numbers past Max and over any gaps, so values that name no item are checked to give
  // an empty sprite name.
  for (int i = 0; i <= static_cast<int>(I::Max) + 2; ++i) {
    auto item = static_cast<I>(i);
    bool known = item == I::Coin || item == I::SoftCoin || item == I::SeasonEventCoin || item == I::Heart ||
                 item == I::UnlimitHeartHour || item == I::UnlimitHeartMinute || item == I::BoosterHammer ||
                 item == I::BoosterCandyPack || item == I::BoosterShuffle || item == I::BoosterHBomb ||
                 item == I::BoosterVBomb || item == I::PreBoosterRainbow || item == I::PreBoosterHBomb ||
                 item == I::PreBoosterSimpleBomb || item == I::SpinTicket;
    EXPECT_EQ(!ui::ItemIconSprite(item).empty(), known) << i;
  }
}

TEST_F(UiStyleTest, TheFrameHasAPanelARibbonOnItsTopEdgeABodyAndACloseButton) {
  engine::GameObject* root = engine::CreateUIObject("popup");
  ui::PopupFrameSpec spec;
  // With the panel centred, a height of 500 puts its top edge at 250 and its bottom edge at -250,
  // the figures used below.
  spec.height = 500;
  spec.title = "Title";
  ui::PopupFrame f = ui::BuildPopupFrame(*root, spec);
  ASSERT_TRUE(f.mainView && f.panel && f.title && f.body && f.close);
  EXPECT_EQ(f.title->text(), "Title");
  EXPECT_EQ(f.title->fontSize(), ui::font::kTitle);
  EXPECT_EQ(f.title->font(), ui::font::kBold);
  EXPECT_TRUE(f.title->hasOutline());
  // The ribbon is not among the returned parts, so it is reached as the title's parent; a layer
  // put between them would break this.
  auto* ribbon = static_cast<engine::RectTransform*>(f.title->gameObject()->parent()->transform());
  EXPECT_EQ(ribbon->anchoredPosition().y, 250) << "centred on the top edge";
  auto* body = static_cast<engine::RectTransform*>(f.body->transform());
  // The padding is taken off on both sides.
  EXPECT_EQ(body->sizeDelta().x, spec.width - 2 * ui::layout::kPadding);
  // The body ends above the button row, the row's centre inside the panel's padding.
  EXPECT_GT(body->anchoredPosition().y - body->sizeDelta().y * 0.5f, f.buttonRowY + ui::layout::kButtonSize.y * 0.5f);
  // Counted up from the bottom edge: the padding, then half a button's height to the row's centre,
  // so the buttons' lower edge sits exactly on the padding.
  EXPECT_EQ(f.buttonRowY, -250 + ui::layout::kPadding + ui::layout::kButtonSize.y * 0.5f);
  spec.closeButton = false;
  // Without the close button the part stays null, so code using the frame has to test it.
  EXPECT_FALSE(ui::BuildPopupFrame(*engine::CreateUIObject("bare"), spec).close);
}

}  // namespace

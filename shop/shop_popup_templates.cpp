/*
 * Builds the object trees of the shop popups in code and registers each builder under its template
 * name and popup type. A builder adds the popup component to the root, makes the common frame
 * through Frame, lays out its widgets from the body's size, stores them in the popup's fields and
 * binds the buttons. The coin shop also makes its rows through shared row builders and
 * AddShopItem. Positions are offsets from the parent's centre with y pointing up, so body.y * 0.5
 * is the top edge.
 */
#include "shop/shop_popup_templates.h"

#include <algorithm>
#include <string>

#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/pool/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "pieces/booster_button.h"
#include "shell/popup_templates.h"
#include "shell/popup_type.h"
#include "shell/ui_style.h"
#include "shop/offer_popup_templates.h"
#include "shop/popup_in_game_item_store.h"
#include "shop/popup_shop_coin.h"
#include "shop/popup_shop_heart.h"
#include "shop/popup_shop_heart_charge.h"
#include "shop/popup_update_migration.h"

namespace oak {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace L = ui::layout;

// Binds a click to a method of a popup or of a row component. The handler holds a Ref and looks
// the target up at each click, so a press that comes after the target is gone or marked for
// destruction does nothing. The cast to void lets methods with any return type be used.
template <class P, class Fn>
void OnClick(engine::Button* button, P* popup, Fn fn) {
  if (!button) return;
  engine::Ref<P> ref(popup);
  button->onClick.Add([ref, fn] {
    if (P* p = ref.Get(); p && !p->IsPendingDestroy()) (void)(p->*fn)();
  });
}

// The booster stores' buttons: a booster button whose message the button's own object hands to
// the popup.
template <class P, class Fn>
void OnMessage(engine::Button* button, P* popup, const char* message, Fn fn) {
  if (!button) return;
  engine::Ref<P> ref(popup);
  // The handler and the booster button are given the same message name. The name only joins the
  // two; fn decides which method runs.
  button->gameObject()->SetMessageHandler(message, [ref, fn] {
    if (P* p = ref.Get(); p && !p->IsPendingDestroy()) (void)(p->*fn)();
  });
  BoosterButton::AddTo(button, BoosterButtonType::Message, message);
}

// Makes the panel that every builder here starts from and ties it to the popup: the main view and,
// where the frame has one, the close button. The builders then place content in f.body and bottom
// buttons in f.panel at f.buttonRowY.
ui::PopupFrame Frame(GameObject& root, Popup* p, const std::string& title, float width, float height,
                     bool buttonRow = true) {
  ui::PopupFrameSpec spec;
  spec.width = width;
  spec.height = height;
  spec.title = title;
  spec.buttonRow = buttonRow;
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  p->MainView = f.mainView;
  if (f.close) {
    engine::Ref<Popup> ref(p);
    f.close->onClick.Add([ref] {
      if (Popup* q = ref.Get(); q && !q->IsPendingDestroy()) q->OnEventClose();
    });
    p->CloseTweeningButtons.push_back(f.close->gameObject());
  }
  return f;
}

// The cast is unchecked: it relies on the frame's body having a RectTransform. The builders take
// its sizeDelta as the full area they may fill.
Vector2 BodySize(const ui::PopupFrame& f) {
  return static_cast<engine::RectTransform*>(f.body->transform())->sizeDelta();
}

// One coin shop row: icon, coin amount, discount badge and the buy button; a package row also
// has the goods it adds under its coins.
struct ShopRowParts {
  // Plain pointers into the tree under row, used only to carry the widgets from a row builder to
  // the code that binds them. The goods lists stay empty for a plain coin row.
  GameObject* row = nullptr;
  engine::Text* coin = nullptr;
  engine::Text* discount = nullptr;
  ui::ButtonParts buy;
  std::vector<engine::Image*> goodsImages;
  std::vector<engine::Text*> goodsValues;
};

// Both row builders centre the button 110 from the row's right edge, so a width of 200 leaves a
// margin of 10. A wider button needs that offset changed too.
constexpr float kShopBuyWidth = 200;

// y is the row's centre within the parent. The price label and the coin text are left blank for
// the item component to fill.
ShopRowParts MakeShopRow(GameObject* parent, const std::string& name, Vector2 size, float y, const char* icon) {
  ShopRowParts r;
  r.row = ui::MakeRect(parent, name, size, {0, y});
  // The backing image takes no raycasts, so it does not catch presses.
  ui::MakeImage(r.row, "Well", ui::sprite::kInset, size, {0, 0}, true)->SetRaycastTarget(false);
  // The icon shrinks with a low row: 64 at most, but 44 in a row 60 high.
  const float iconSize = std::min(64.0f, size.y - 16);
  ui::MakeIcon(r.row, "Icon", icon, {-size.x * 0.5f + 50, 0}, iconSize);
  // The text box spans 100 to 300 from the row's left edge, clear of the icon, which ends at 82 or
  // before.
  r.coin = ui::MakeText(r.row, "Coin", "", ui::TextRole::Counter, {200, size.y - 16}, {-size.x * 0.5f + 200, 0});
  // The discount sits on its own badge, hidden for a row without one.
  GameObject* badge = ui::MakeRect(r.row, "DiscountBadge", {140, 40}, {20, 0});
  r.discount = ui::MakeText(badge, "Discount", "", ui::TextRole::Small, {140, 40});
  r.buy =
      ui::MakeButton(r.row, "Buy", ui::ButtonKind::Primary, "", {size.x * 0.5f - 110, 0}, {kShopBuyWidth, size.y - 20});
  return r;
}

// A package row: the coins and the saving on the top line, under them one place per good the
// package adds (its icon over its count, "x3" or "3h"), the buy button at the right. Packages
// of the same coins differ by these goods.
ShopRowParts MakePackageRow(GameObject* parent, const std::string& name, Vector2 size, float y) {
  ShopRowParts r;
  r.row = ui::MakeRect(parent, name, size, {0, y});
  ui::MakeImage(r.row, "Well", ui::sprite::kInset, size, {0, 0}, true)->SetRaycastTarget(false);
  // Everything but the buy button lies between left and right. In a row 700 wide they are -336 and
  // 126, and the button begins at 140, which leaves a gap of 14.
  const float left = -size.x * 0.5f + 14;
  const float right = size.x * 0.5f - kShopBuyWidth - 24;
  // The top line takes about a third of the height but never more than 48: a row 150 high gives
  // 51, cut to 48, and one 120 high gives 40.8.
  const float topH = std::min(48.0f, size.y * 0.34f);
  const float topY = size.y * 0.5f - 6 - topH * 0.5f;
  const float coinIcon = topH - 6;
  ui::MakeIcon(r.row, "Icon", "icon_coin", {left + coinIcon * 0.5f, topY}, coinIcon);
  // The 75 is half the text's width, so the box begins 8 to the right of the icon. Change it
  // together with the 150.
  r.coin = ui::MakeText(r.row, "Coin", "", ui::TextRole::Counter, {150, topH}, {left + coinIcon + 8 + 75, topY});
  GameObject* badge = ui::MakeRect(r.row, "DiscountBadge", {120, topH}, {right - 60, topY});
  r.discount = ui::MakeText(badge, "Discount", "", ui::TextRole::Small, {120, topH});
  const float stripW = right - left;
  // The 14 is made of 6 above the top line, 2 between it and the strip, and 6 below the strip. A
  // row 150 high with a top line of 48 leaves 88 for the goods.
  const float stripH = size.y - topH - 14;
  GameObject* strip =
      ui::MakeRect(r.row, "Goods", {stripW, stripH}, {(left + right) * 0.5f, -size.y * 0.5f + 6 + stripH * 0.5f});
  // The strip is divided for the largest number of goods, so a cell's width does not depend on how
  // many a package has.
  const float cellW = stripW / static_cast<float>(ShopCoinPackageData::kMaxGoods);
  const float valueH = 24;
  // The count's line sits a little into the icon's transparent bottom edge.
  constexpr float kOverlap = 4;
  // The icon has to fit the cell's width and the height left above the count, and is never larger
  // than 44.
  const float goodIcon = std::min({cellW - 6, stripH - valueH + kOverlap, 44.0f});
  // Icon and count are centred as one group. With an icon of 44 the group is 64 high: the icon
  // runs from 32 down to -12 and the count from -8 down to -32.
  const float groupTop = (goodIcon + valueH - kOverlap) * 0.5f;
  for (int i = 0; i < ShopCoinPackageData::kMaxGoods; ++i) {
    GameObject* slot = ui::MakeRect(strip, "Reward" + std::to_string(i), {cellW, stripH},
                                    {-stripW * 0.5f + cellW * (static_cast<float>(i) + 0.5f), 0});
    // Image and value are added in the same pass, so entry n of both lists belongs to the same
    // slot.
    r.goodsImages.push_back(ui::MakeIcon(slot, "Item", "", {0, groupTop - goodIcon * 0.5f}, goodIcon));
    r.goodsValues.push_back(ui::MakeText(slot, "Value", "", ui::TextRole::Small, {cellW + 4, valueH},
                                         {0, groupTop - goodIcon + kOverlap - valueH * 0.5f}));
    // Slots start hidden, so a place without a good shows no empty icon or text.
    slot->SetActive(false);
  }
  // Package rows are taller than coin rows, so the button's height is also capped at the standard
  // button height.
  r.buy = ui::MakeButton(r.row, "Buy", ui::ButtonKind::Primary, "", {size.x * 0.5f - 110, 0},
                         {kShopBuyWidth, std::min(size.y - 20, L::kButtonSize.y)});
  return r;
}

// Puts the item component on the row, hands it the row's widgets and binds the buy button to that
// item, not to the popup. Rows are appended, so the order of the calls fixes each item's index in
// the list.
ItemsShopCoin* AddShopItem(const ShopRowParts& r, std::vector<engine::Ref<ItemsShopCoin>>& list) {
  auto* item = r.row->Add<ItemsShopCoin>();
  item->textCoin = r.coin;
  item->textDiscount = r.discount;
  item->textPrice = r.buy.label;
  item->buttonPurchase = r.buy.button;
  for (engine::Image* image : r.goodsImages) item->rewardImages.emplace_back(image);
  for (engine::Text* value : r.goodsValues) item->rewardValues.emplace_back(value);
  OnClick(r.buy.button, item, &ItemsShopCoin::OnPressPurchaseButton);
  list.push_back(item);
  return item;
}

void BuildShopCoin(GameObject& root) {
  auto* p = root.Add<PopupShopCoin>();
  // The shop shows the currency bar over it: its ribbon and close button sit below the bar. Every
  // row has its own buy button: the body reaches down to the panel's bottom.
  ui::PopupFrame f = Frame(root, p, LocalizingStringManager::Lang("SHOP_COIN_TITLE"), L::kPanelWideWidth, 1060, false);
  static_cast<engine::RectTransform*>(f.mainView->transform())->SetAnchoredPosition({0, -70});
  const Vector2 body = BodySize(f);
  // Rows stacked from the top; a package row is taller than a coin row (it shows its goods).
  constexpr float kPackageWeight = 1.5f;
  // Deals out rows from the top down: top is the first row's upper edge, unit the height of a row
  // of weight 1, and at the height already used. Every call to Next uses up space, so the calls
  // must come in the order the rows appear.
  struct Stack {
    float top, unit, at = 0;
    // The next row's centre and height.
    std::pair<float, float> Next(float weight) {
      // With top 400 and unit 100, a first row of weight 1.5 gets height 150 and centre 325, and
      // the next one of the same weight gets centre 175.
      const float h = unit * weight;
      const float y = top - at - h * 0.5f;
      at += h;
      return {y, h};
    }
  };

  // First page: packages 1 and 2, the third slot (or the starter pack over it), three coin rows,
  // the advert row, the expand button.
  GameObject* page1 = ui::MakeRect(f.body, "ObjMainType1", body, {0, 0});
  p->ObjMainType1 = page1;
  // The divisor is the sum of the weights used below: three package rows at 1.5, three coin rows,
  // the advert row and the button, 9.5 in all. A body 970 high gives a unit of 100 and 20 to
  // spare. Adding a row without raising the divisor would push the last one out of the body.
  Stack s1{body.y * 0.5f, (body.y - 20) / (3 * kPackageWeight + 5)};
  for (int i = 0; i < 3; ++i) {
    const auto [y, h] = s1.Next(kPackageWeight);
    // The row is drawn 8 lower than its share, which makes the gap between neighbours.
    AddShopItem(MakePackageRow(page1, "Package" + std::to_string(i), {body.x, h - 8}, y),
                p->shopCoinPackageScriptType1);
    // Uses the y and h of the third package without another call to Next, so both rows fill one
    // slot. The separate list lets the popup handle the starter pack apart from the packages.
    if (i == 2) AddShopItem(MakePackageRow(page1, "StarterPack", {body.x, h - 8}, y), p->starterPacks);
  }
  for (int i = 0; i < 3; ++i) {
    const auto [y, h] = s1.Next(1);
    AddShopItem(MakeShopRow(page1, "Coin" + std::to_string(i), {body.x, h - 8}, y, "icon_coin"),
                p->shopCoinScriptType1);
  }
  const auto [adY, adH] = s1.Next(1);
  // A plain coin row with another component: the advert item takes the discount badge's text for
  // what remains, and its button has a fixed label, so it does not go through AddShopItem.
  ShopRowParts ad = MakeShopRow(page1, "CoinByAD", {body.x, adH - 8}, adY, "icon_coin");
  auto* adItem = ad.row->Add<ItemsShopCoinByAD>();
  adItem->textCoin = ad.coin;
  adItem->textRemain = ad.discount;
  ad.buy.label->SetText(LocalizingStringManager::Lang("BUTTON_WATCH"));
  OnClick(ad.buy.button, adItem, &ItemsShopCoinByAD::OnPressViewAD);
  p->adItem = adItem;
  const auto [moreY, moreH] = s1.Next(1);
  ui::ButtonParts more = ui::MakeButton(page1, "GoType2", ui::ButtonKind::Secondary,
                                        LocalizingStringManager::Lang("SHOP_COIN_MORE_OFFERS"), {0, moreY},
                                        {L::kSingleButtonSize.x, std::min(L::kSingleButtonSize.y, moreH - 8)});
  engine::Ref<PopupShopCoin> ref(p);
  more.button->onClick.Add([ref] {
    if (PopupShopCoin* q = ref.Get(); q && !q->IsPendingDestroy()) q->OnPressGoType2();
  });

  // Expanded page: all five packages, then all six coin rows.
  GameObject* page2 = ui::MakeRect(f.body, "ObjMainType2", body, {0, 0});
  p->ObjMainType2 = page2;
  // Here the weights add up to 13.5, so the same body of 970 gives a unit of about 70 and package
  // rows of about 106. The gap drops to 6 to save height.
  Stack s2{body.y * 0.5f, (body.y - 20) / (5 * kPackageWeight + 6)};
  for (int i = 0; i < 5; ++i) {
    const auto [y, h] = s2.Next(kPackageWeight);
    AddShopItem(MakePackageRow(page2, "Package" + std::to_string(i), {body.x, h - 6}, y),
                p->shopCoinPackageScriptType2);
  }
  for (int i = 0; i < 6; ++i) {
    const auto [y, h] = s2.Next(1);
    AddShopItem(MakeShopRow(page2, "Coin" + std::to_string(i), {body.x, h - 6}, y, "icon_coin"),
                p->shopCoinScriptType2);
  }
  // Both pages fill the same area, so one has to be hidden; the template starts on the first.
  page2->SetActive(false);
}

// The component is added before the widgets because the buy button's price is read from its
// itemPrice. The two buttons share the frame's button row as places 0 and 1 of 2.
void BuildShopHeart(GameObject& root) {
  auto* p = root.Add<PopupShopHeart>();
  ui::PopupFrame f = Frame(root, p, LocalizingStringManager::Lang("SHOP_HEART_TITLE"), L::kPanelWidth, 560);
  const Vector2 body = BodySize(f);
  ui::MakeIcon(f.body, "Heart", "icon_heart", {-120, body.y * 0.5f - 70});
  // The "5" and the blank time are only starting texts; the popup holds both widgets to change
  // them.
  p->textHeart = ui::MakeText(f.body, "HeartCount", "5", ui::TextRole::Title, {120, 80}, {0, body.y * 0.5f - 70});
  p->textTime = ui::MakeText(f.body, "RefillTime", "", ui::TextRole::Body, {body.x, 50}, {0, body.y * 0.5f - 160});
  ui::ButtonParts buy = ui::MakePriceButton(f.panel, "Buy", ui::ButtonKind::Primary, ServerItemIndex::Coin,
                                            p->itemPrice, ui::ButtonRowPosition(0, 2, f.buttonRowY));
  p->textPrice = buy.label;
  OnClick(buy.button, p, &PopupShopHeart::OnPressBuyItem);
  ui::ButtonParts ad =
      ui::MakeButton(f.panel, "ViewAd", ui::ButtonKind::Secondary, LocalizingStringManager::Lang("BUTTON_WATCH"),
                     ui::ButtonRowPosition(1, 2, f.buttonRowY));
  OnClick(ad.button, p, &PopupShopHeart::OnPressViewRewardedAd);
  p->ObjViewRewardedAd = ad.image->gameObject();
}

// The popup gets two price texts: the original one at the bottom of the body and the rated one,
// which is the buy button's own label. That button is a plain one with a blank label, unlike the
// coin-priced buttons of the other stores.
void BuildShopHeartCharge(GameObject& root) {
  auto* p = root.Add<PopupShopHeartCharge>();
  ui::PopupFrame f = Frame(root, p, LocalizingStringManager::Lang("SHOP_HEART_CHARGE_TITLE"), L::kPanelWidth, 560);
  const Vector2 body = BodySize(f);
  ui::MakeIcon(f.body, "Heart", "icon_heart", {0, body.y * 0.5f - 80}, 120);
  ui::MakeText(f.body, "Hours", LocalizingStringManager::Lang("SHOP_HEART_CHARGE_DESC"), ui::TextRole::Body,
               {body.x, 50}, {0, body.y * 0.5f - 180});
  p->textOrgPrice =
      ui::MakeText(f.body, "OrgPrice", "", ui::TextRole::Secondary, {body.x, 40}, {0, -body.y * 0.5f + 40});
  ui::ButtonParts buy =
      ui::MakeButton(f.panel, "Buy", ui::ButtonKind::Primary, "", {0, f.buttonRowY}, L::kSingleButtonSize);
  p->textRatedPrice = buy.label;
  OnClick(buy.button, p, &PopupShopHeartCharge::OnEventPressBuy);
}

// One template serves different items: title, icon, count, description and price are all handed to
// the popup, and the hammer, the "3" and the price of 0 are just starting values.
void BuildInGameItemStore(GameObject& root) {
  auto* p = root.Add<PopupInGameItemStoreNew>();
  ui::PopupFrame f = Frame(root, p, "", L::kPanelWidth, 620);
  p->textTitle = f.title;
  const Vector2 body = BodySize(f);
  p->itemImage = ui::MakeIcon(f.body, "Item", "icon_booster_hammer", {0, body.y * 0.5f - 70}, 120);
  p->textCount = ui::MakeText(f.body, "Count", "3", ui::TextRole::Counter, {120, 40}, {60, body.y * 0.5f - 120});
  p->textDesc = ui::MakeText(f.body, "Desc", "", ui::TextRole::Body, {body.x, 120}, {0, -body.y * 0.5f + 70});
  ui::ButtonParts buy = ui::MakePriceButton(f.panel, "Buy", ui::ButtonKind::Primary, ServerItemIndex::Coin, 0,
                                            {0, f.buttonRowY}, L::kSingleButtonSize);
  p->textPrice = buy.label;
  OnMessage(buy.button, p, "OnPressBuyItem", &PopupInGameItemStoreNew::OnPressBuyItem);
}

// Title, text and price start blank or at 0 and are handed to the popup, as is the icon, so one
// template can show any of the boosters.
void BuildPurchaseBooster(GameObject& root) {
  auto* p = root.Add<PopupPurchaseBooster>();
  ui::PopupFrame f = Frame(root, p, "", L::kPanelWidth, 560);
  p->textTitle = f.title;
  const Vector2 body = BodySize(f);
  // The booster sold, three of it, over what it does.
  for (size_t i = 0; i < p->boosterSprites.size(); ++i) {
    // The sprite list is indexed by the booster type's number. Shuffle gets its item index here
    // directly; the other types go through GetBoosterItemIndex. The loop has to run before the
    // icon below reads entry 0.
    const BoosterType type = static_cast<BoosterType>(i);
    const ServerItemIndex item =
        type == BoosterType::Shuffle ? ServerItemIndex::BoosterShuffle : ServerDataTable::GetBoosterItemIndex(type);
    p->boosterSprites[i] = std::string(ui::ItemIconSprite(item));
  }
  p->boosterIcon = ui::MakeIcon(f.body, "Booster", p->boosterSprites[0], {0, body.y * 0.5f - 70}, 120);
  // The 3 is fixed in the template and the popup gets no pointer to this text, so a different
  // amount has to be changed here.
  ui::MakeText(f.body, "Count", PlayerDataManager::GetRewardCountValue(ServerItemIndex::None, 3), ui::TextRole::Counter,
               {120, 40}, {60, body.y * 0.5f - 120});
  p->textContent = ui::MakeText(f.body, "Content", "", ui::TextRole::Body, {body.x, 160}, {0, -body.y * 0.5f + 90});
  ui::ButtonParts buy = ui::MakePriceButton(f.panel, "Buy", ui::ButtonKind::Primary, ServerItemIndex::Coin, 0,
                                            {0, f.buttonRowY}, L::kSingleButtonSize);
  p->textCost = buy.label;
  OnMessage(buy.button, p, "OnEventBuy", &PopupPurchaseBooster::OnEventBuy);
}

// The coin amount starts blank and is filled through coinReward. The icon and the text stand side
// by side around the body's centre.
void BuildUpdateMigration(GameObject& root) {
  auto* p = root.Add<PopupUpdateMigration>();
  ui::PopupFrame f = Frame(root, p, LocalizingStringManager::Lang("POPUP_REWARD_TITLE"), L::kPanelWidth, 520);
  ui::MakeIcon(f.body, "Coin", "icon_coin", {-80, 0});
  p->coinReward = ui::MakeText(f.body, "Coins", "", ui::TextRole::Title, {200, 80}, {60, 0});
  ui::ButtonParts ok =
      ui::MakeButton(f.panel, "OK", ui::ButtonKind::Primary, LocalizingStringManager::Lang("BUTTON_OK"),
                     {0, f.buttonRowY}, L::kSingleButtonSize);
  OnClick(ok.button, p, &PopupUpdateMigration::OnEventOK);
}

}  // namespace

// A popup needs two entries: its builder under a template name, and its popup type pointing to
// that same name. Sharing the constant keeps the two in step. The offer popups are registered from
// here as well, so one call covers both groups.
void RegisterShopPopupTemplates() {
  engine::Templates::Register(shop_template::kShopCoin, BuildShopCoin);
  engine::Templates::Register(shop_template::kShopHeart, BuildShopHeart);
  engine::Templates::Register(shop_template::kShopHeartCharge, BuildShopHeartCharge);
  engine::Templates::Register(shop_template::kInGameItemStore, BuildInGameItemStore);
  engine::Templates::Register(shop_template::kPurchaseBooster, BuildPurchaseBooster);
  engine::Templates::Register(shop_template::kUpdateMigration, BuildUpdateMigration);
  // The coin shop is asked for as its B variant.
  AddPopupListEntry(PopupType::PopupShopCoinB, shop_template::kShopCoin);
  AddPopupListEntry(PopupType::PopupShopHeart, shop_template::kShopHeart);
  AddPopupListEntry(PopupType::PopupHeartCharge2Hour, shop_template::kShopHeartCharge);
  AddPopupListEntry(PopupType::PopupInGameItemStore, shop_template::kInGameItemStore);
  AddPopupListEntry(PopupType::PopupPurchaseBooster, shop_template::kPurchaseBooster);
  AddPopupListEntry(PopupType::PopupUpdateMigration, shop_template::kUpdateMigration);
  RegisterOfferPopupTemplates();
}

}  // namespace oak

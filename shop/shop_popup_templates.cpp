#include "shop/shop_popup_templates.h"

#include <string>

#include "data/localizing_string_manager.h"
#include "engine/pool/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_templates.h"
#include "shell/popup_type.h"
#include "shell/ui_style.h"
#include "shop/popup_in_game_item_store.h"
#include "shop/popup_shop_coin.h"
#include "shop/popup_shop_heart.h"
#include "shop/popup_update_migration.h"

namespace oak {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace L = ui::layout;

template <class P, class Fn>
void OnClick(engine::Button* button, P* popup, Fn fn) {
  if (!button) return;
  engine::Ref<P> ref(popup);
  button->onClick.Add([ref, fn] {
    if (P* p = ref.Get(); p && !p->IsPendingDestroy()) (void)(p->*fn)();
  });
}

ui::PopupFrame Frame(GameObject& root, Popup* p, const std::string& title, float width, float height) {
  ui::PopupFrameSpec spec;
  spec.width = width;
  spec.height = height;
  spec.title = title;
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

Vector2 BodySize(const ui::PopupFrame& f) {
  return static_cast<engine::RectTransform*>(f.body->transform())->sizeDelta();
}

void BuildShopCoin(GameObject& root) {
  auto* p = root.Add<PopupShopCoin>();
  constexpr int kRows = 9;  // the starter pack, two packages, the six coin rows
  ui::PopupFrame f = Frame(root, p, "Coins", L::kPanelWideWidth, 1200);
  const Vector2 body = BodySize(f);
  const float rowH = (body.y - 20) / (kRows + 1);
  for (int i = 0; i < kRows + 1; ++i) {
    const float y = body.y * 0.5f - rowH * (i + 0.5f);
    GameObject* row = ui::MakeRect(f.body, "Item" + std::to_string(i), {body.x, rowH - 8}, {0, y});
    ui::MakeImage(row, "Well", ui::sprite::kInset, {body.x, rowH - 8}, {0, 0}, true)->SetRaycastTarget(false);
    ui::MakeIcon(row, "Icon", "icon_coin", {-body.x * 0.5f + 50, 0}, 64);
    engine::Text* coin =
        ui::MakeText(row, "Coin", "", ui::TextRole::Counter, {200, rowH - 16}, {-body.x * 0.5f + 200, 0});
    // The discount sits on its own badge, hidden for a row without one.
    GameObject* badge = ui::MakeRect(row, "DiscountBadge", {140, 40}, {20, 0});
    engine::Text* discount = ui::MakeText(badge, "Discount", "", ui::TextRole::Small, {140, 40});
    ui::ButtonParts buy =
        ui::MakeButton(row, "Buy", ui::ButtonKind::Primary, "", {body.x * 0.5f - 110, 0}, {200, rowH - 20});
    if (i == kRows) {
      auto* ad = row->Add<ItemsShopCoinByAD>();
      ad->textCoin = coin;
      ad->textRemain = discount;
      buy.label->SetText("Watch");
      OnClick(buy.button, ad, &ItemsShopCoinByAD::OnPressViewAD);
      p->adItem = ad;
      continue;
    }
    auto* item = row->Add<ItemsShopCoin>();
    item->textCoin = coin;
    item->textDiscount = discount;
    item->textPrice = buy.label;
    item->buttonPurchase = buy.button;
    OnClick(buy.button, item, &ItemsShopCoin::OnPressPurchaseButton);
    p->items.push_back(item);
  }
}

void BuildShopHeart(GameObject& root) {
  auto* p = root.Add<PopupShopHeart>();
  ui::PopupFrame f = Frame(root, p, "Hearts", L::kPanelWidth, 560);
  const Vector2 body = BodySize(f);
  ui::MakeIcon(f.body, "Heart", "icon_heart", {-120, body.y * 0.5f - 70});
  p->textHeart = ui::MakeText(f.body, "HeartCount", "5", ui::TextRole::Title, {120, 80}, {0, body.y * 0.5f - 70});
  p->textTime = ui::MakeText(f.body, "RefillTime", "", ui::TextRole::Body, {body.x, 50}, {0, body.y * 0.5f - 160});
  ui::ButtonParts buy = ui::MakePriceButton(f.panel, "Buy", ui::ButtonKind::Primary, ServerItemIndex::Coin,
                                            p->itemPrice, ui::ButtonRowPosition(0, 2, f.buttonRowY));
  p->textPrice = buy.label;
  OnClick(buy.button, p, &PopupShopHeart::OnPressBuyItem);
  ui::ButtonParts ad =
      ui::MakeButton(f.panel, "ViewAd", ui::ButtonKind::Secondary, "Watch", ui::ButtonRowPosition(1, 2, f.buttonRowY));
  OnClick(ad.button, p, &PopupShopHeart::OnPressViewRewardedAd);
  p->ObjViewRewardedAd = ad.image->gameObject();
}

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
  OnClick(buy.button, p, &PopupInGameItemStoreNew::OnPressBuyItem);
}

void BuildPurchaseBooster(GameObject& root) {
  auto* p = root.Add<PopupPurchaseBooster>();
  ui::PopupFrame f = Frame(root, p, "", L::kPanelWidth, 560);
  ui::ButtonParts buy = ui::MakePriceButton(f.panel, "Buy", ui::ButtonKind::Primary, ServerItemIndex::Coin, 0,
                                            {0, f.buttonRowY}, L::kSingleButtonSize);
  p->textCost = buy.label;
  OnClick(buy.button, p, &PopupPurchaseBooster::OnEventBuy);
}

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

void RegisterShopPopupTemplates() {
  engine::Templates::Register(shop_template::kShopCoin, BuildShopCoin);
  engine::Templates::Register(shop_template::kShopHeart, BuildShopHeart);
  engine::Templates::Register(shop_template::kInGameItemStore, BuildInGameItemStore);
  engine::Templates::Register(shop_template::kPurchaseBooster, BuildPurchaseBooster);
  engine::Templates::Register(shop_template::kUpdateMigration, BuildUpdateMigration);
  // The coin shop is asked for as its B variant.
  AddPopupListEntry(PopupType::PopupShopCoinB, shop_template::kShopCoin);
  AddPopupListEntry(PopupType::PopupShopHeart, shop_template::kShopHeart);
  AddPopupListEntry(PopupType::PopupInGameItemStore, shop_template::kInGameItemStore);
  AddPopupListEntry(PopupType::PopupPurchaseBooster, shop_template::kPurchaseBooster);
  AddPopupListEntry(PopupType::PopupUpdateMigration, shop_template::kUpdateMigration);
}

}  // namespace oak

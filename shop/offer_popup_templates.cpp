/*
 * Builds the offer popups as trees of UI objects and registers each builder as a template under a
 * name. A builder adds the popup's class to the root, has Frame() make the panel, measures the
 * body with BodySize(), then places its widgets from the body's centre with y pointing up. It
 * stores the widgets the popup must reach later in the popup's public fields and wires the buttons
 * to its methods. Prices, times and many counts are left empty for the popup's own code to fill.
 * RegisterOfferPopupTemplates() has to run before any of these templates can be used.
 */
#include "shop/offer_popup_templates.h"

#include <string>

#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/pool/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_templates.h"
#include "shell/popup_type.h"
#include "shell/ui_style.h"
#include "shop/offer_products.h"
#include "shop/popup_anniversary.h"
#include "shop/popup_piggy_bank.h"
#include "shop/popup_season_event.h"
#include "shop/popup_series_pack.h"
#include "shop/popup_timed_offers.h"
#include "shop/popup_vip.h"

namespace oak {
namespace {

using engine::GameObject;
using engine::Vector2;
namespace L = ui::layout;
using S = ServerItemIndex;

std::string Lang(const char* key) { return LocalizingStringManager::Lang(key); }

// Wires a button to a method that takes no arguments. The popup is held through a Ref and looked
// up again at the press, so a press that arrives when the popup is gone or about to be destroyed
// does nothing. Any return value is dropped, which lets methods that report success be used as
// they are. A null button is skipped.
template <class P, class Fn>
void OnClick(engine::Button* button, P* popup, Fn fn) {
  if (!button) return;
  engine::Ref<P> ref(popup);
  button->onClick.Add([ref, fn] {
    if (P* p = ref.Get(); p && !p->IsPendingDestroy()) (void)(p->*fn)();
  });
}

// Makes the common panel and ties it to the popup. With close set to false, no close button is
// made and f.close is null, so such a popup needs another button that ends it; the gift popups and
// the calendar use their claim button. The close button is also listed in CloseTweeningButtons,
// which a caller would otherwise have to do itself.
ui::PopupFrame Frame(GameObject& root, Popup* p, const std::string& title, float width, float height,
                     bool close = true) {
  ui::PopupFrameSpec spec;
  spec.width = width;
  spec.height = height;
  spec.title = title;
  spec.closeButton = close;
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

// The builders lay out from this size instead of the panel's, so a change to the frame's margins
// moves the content with it. The body must have a RectTransform, because the cast takes it for
// one.
Vector2 BodySize(const ui::PopupFrame& f) {
  return static_cast<engine::RectTransform*>(f.body->transform())->sizeDelta();
}

// A reward place: "Item" (icon) and "Text" (count) under it.
GameObject* RewardSlot(GameObject* parent, const std::string& name, Vector2 pos, const RewardItemData& r,
                       float icon = 84) {
  // The sizes follow the icon: for 84 the slot is 104 by 128, the icon sits 18 above the centre
  // and the count 50 below it. The child names matter, since BuildBigSale() finds the count again
  // by "Text".
  GameObject* slot = ui::MakeRect(parent, name, {icon + 20, icon + 44}, pos);
  ui::MakeIcon(slot, "Item", ui::ItemIconSprite(r.item_index), {0, 18}, icon);
  ui::MakeText(slot, "Text", PlayerDataManager::GetRewardCountValue(r.item_index, r.value), ui::TextRole::Counter,
               {icon + 60, 36}, {0, -icon * 0.5f - 8});
  return slot;
}

// A row of reward places centred at y.
std::vector<GameObject*> RewardRow(GameObject* parent, const std::vector<RewardItemData>& items, float y, float width,
                                   float icon = 84) {
  std::vector<GameObject*> out;
  // Places are spread over the width but never more than icon + 40 apart, so short rows stay
  // together. Two items with icon 110 in a width of 400 get min(200, 150) = 150 and stand at -75
  // and 75. A crowded row moves its places closer without shrinking the icons. For an empty list
  // the divisor is held at 1, the loop does not run and the result is empty.
  const float step = std::min(width / static_cast<float>(std::max<size_t>(1, items.size())), icon + 40);
  const float x0 = -step * static_cast<float>(items.size() - 1) * 0.5f;
  for (size_t i = 0; i < items.size(); ++i)
    out.push_back(
        RewardSlot(parent, "Reward" + std::to_string(i), {x0 + step * static_cast<float>(i), y}, items[i], icon));
  return out;
}

ui::ButtonParts BuyButton(const ui::PopupFrame& f, const std::string& name = "Buy") {
  return ui::MakeButton(f.panel, name, ui::ButtonKind::Primary, "", {0, f.buttonRowY}, L::kSingleButtonSize);
}

// --------------------------------------------------------------- timed offers

void BuildSpecialOffer(GameObject& root) {
  auto* p = root.Add<PopupSpecialOffer>();
  ui::PopupFrame f = Frame(root, p, "", L::kPanelWideWidth, 760);
  // The frame is made with an empty title, and its text is handed to the popup to fill.
  p->textTitle = f.title;
  const Vector2 body = BodySize(f);
  engine::Image* timer = ui::MakeImage(f.body, "TimerBG", ui::sprite::kInset, {300, 56}, {0, body.y * 0.5f - 34}, true);
  p->imageTimerBG = timer;
  p->textRemainTime = ui::MakeText(timer->gameObject(), "RemainTime", "", ui::TextRole::Counter, {280, 50});
  p->textRemainTime->SetColor(ui::palette::kTextLight);
  p->imageTitleBG = ui::MakeImage(f.body, "TitleBG", ui::sprite::kWhite, {body.x, 6}, {0, body.y * 0.5f - 72});
  GameObject* sale =
      ui::MakeIcon(f.body, "SaleTag", "offer_sale_tag", {body.x * 0.5f - 60, body.y * 0.5f - 40}, 110)->gameObject();
  p->textSaleRate = ui::MakeText(sale, "SaleRate", "", ui::TextRole::Small, {100, 60});
  p->textSaleRate->SetColor(ui::palette::kTextLight);
  // The character stands beside the first row, which leaves room at its ends; the pool's
  // characters are drawn at full size, so the slot scales them to the row's height.
  p->posChar1 = ui::MakeRect(f.body, "Char1", {120, 160}, {-body.x * 0.5f + 75, 80});
  p->posChar2 = ui::MakeRect(f.body, "Char2", {120, 160}, {body.x * 0.5f - 75, 80});
  for (GameObject* slot : {p->posChar1.Get(), p->posChar2.Get()}) slot->transform()->SetLocalScale({0.6f, 0.6f, 1});
  // The number of slots comes from the table's first entry, whichever offer is opened later. That
  // entry needs at least two rewards, because the first two are split off for the large upper row.
  const auto& rewards = SpecialOfferTable()[0].rewardData;
  std::vector<RewardItemData> firstRow(rewards.begin(), rewards.begin() + 2);
  std::vector<RewardItemData> secondRow(rewards.begin() + 2, rewards.end());
  // The row is 200 narrower than the body, leaving 100 at each end for the characters, whose
  // 120-wide slots are 72 wide after scaling. Both rows are added in table order, so
  // ObjRewardItems has the same indexes as the rewards.
  for (GameObject* o : RewardRow(f.body, firstRow, 80, body.x - 200, 110)) p->ObjRewardItems.push_back(o);
  for (GameObject* o : RewardRow(f.body, secondRow, -120, body.x - 40)) p->ObjRewardItems.push_back(o);
  p->textPreSalePrice =
      ui::MakeText(f.body, "PreSalePrice", "", ui::TextRole::Secondary, {300, 36}, {0, -body.y * 0.5f + 20});
  ui::ButtonParts buy = BuyButton(f);
  p->textPrice = buy.label;
  OnClick(buy.button, p, &PopupSpecialOffer::OnPressButtonBuy);
}

void BuildStarterPack(GameObject& root) {
  auto* p = root.Add<PopupStarterPack>();
  ui::PopupFrame f = Frame(root, p, Lang("POPUP_STARTER_PACK_TITLE"), L::kPanelWideWidth, 700);
  const Vector2 body = BodySize(f);
  p->coinTransform = ui::MakeIcon(f.body, "Coin", "icon_coin", {-70, body.y * 0.5f - 80}, 120)->gameObject();
  ui::MakeText(f.body, "Coins", "150", ui::TextRole::Title, {200, 70}, {80, body.y * 0.5f - 80});
  auto items = IAPManager::ProductRewards(IAPManager::StoreProductType::StarterPack);
  // The first reward is taken off the row because the large coin above stands for it. This works
  // on a copy, so the product's own list is untouched, but the list must not be empty. The "150"
  // beside the coin is fixed text and does not follow the product.
  items.erase(items.begin());
  RewardRow(f.body, items, -30, body.x - 20, 80);
  p->removeAdsNotice = ui::MakeText(f.body, "RemoveAds", Lang("POPUP_STARTER_PACK_REMOVE_ADS"), ui::TextRole::Small,
                                    {body.x, 40}, {0, -body.y * 0.5f + 24})
                           ->gameObject();
  ui::ButtonParts buy = BuyButton(f);
  p->textPrice = buy.label;
  OnClick(buy.button, p, &PopupStarterPack::OnPressButtonBuy);
}

void BuildBigSale(GameObject& root) {
  auto* p = root.Add<PopupBigSalePackage>();
  ui::PopupFrame f = Frame(root, p, Lang("POPUP_BIG_SALE_TITLE"), L::kPanelWideWidth, 1000, true);
  const Vector2 body = BodySize(f);
  engine::Image* timer = ui::MakeImage(f.body, "Timer", ui::sprite::kInset, {300, 50}, {0, body.y * 0.5f - 30}, true);
  p->textRemainTime = ui::MakeText(timer->gameObject(), "RemainTime", "", ui::TextRole::Counter, {280, 46});
  for (int pack = 0; pack < 2; ++pack) {
    const auto k = static_cast<size_t>(pack);
    // Each pack takes half the body less 50. In a body 800 high both are 350 high, centred at 180
    // and -210, so the first ends at 5 and the second begins at -35. The room above the first is
    // for the timer.
    const float y = pack == 0 ? body.y * 0.25f - 20 : -body.y * 0.25f - 10;
    GameObject* root2 = ui::MakeImage(f.body, "Pack" + std::to_string(pack + 1), ui::sprite::kInset,
                                      {body.x, body.y * 0.5f - 50}, {0, y}, true)
                            ->gameObject();
    p->rootNodePacks[k] = root2;
    // Packs are numbered from 1 in BigSalePackRewards() and in the object names, but from 0 in the
    // popup's arrays.
    const auto& rewards = BigSalePackRewards(pack + 1);
    // The counts are picked out of the finished slots by name, so each slot must have a "Text"
    // child that holds a Text. They are kept in reward order.
    for (GameObject* o : RewardRow(root2, rewards, 40, body.x - 40, 76))
      p->textRewardCounts[k].push_back(o->Find("Text")->Get<engine::Text>());
    p->textPreSalePrice[k] =
        ui::MakeText(root2, "PreSalePrice", "", ui::TextRole::Secondary, {220, 34}, {-body.x * 0.5f + 130, -90});
    ui::ButtonParts buy =
        ui::MakeButton(root2, "Buy", ui::ButtonKind::Primary, "", {body.x * 0.5f - 150, -80}, {240, 80});
    p->textPrice[k] = buy.label;
    // The two buttons need separate methods, since OnClick() passes no argument that could tell
    // the packs apart.
    if (pack == 0)
      OnClick(buy.button, p, &PopupBigSalePackage::OnPressButtonBuyPack1);
    else
      OnClick(buy.button, p, &PopupBigSalePackage::OnPressButtonBuyPack2);
  }
}

void BuildDontGiveUp(GameObject& root) {
  auto* p = root.Add<PopupDontGiveUp>();
  ui::PopupFrame f = Frame(root, p, Lang("POPUP_DONT_GIVE_UP_TITLE"), L::kPanelWidth, 680);
  const Vector2 body = BodySize(f);
  ui::MakeText(f.body, "Desc", Lang("POPUP_DONT_GIVE_UP_DESC"), ui::TextRole::Body, {body.x, 80},
               {0, body.y * 0.5f - 40});
  p->coinTransform = ui::MakeIcon(f.body, "Coin", "icon_coin", {-60, 40}, 110)->gameObject();
  // The coin count and the items come from the shared offer definitions, so this popup's picture
  // changes with them.
  ui::MakeText(f.body, "Coins", std::to_string(kDontGiveUpCoins), ui::TextRole::Title, {160, 70}, {70, 40});
  RewardRow(f.body, DontGiveUpItems(), -110, body.x - 20, 76);
  p->removeAdsNotice = ui::MakeText(f.body, "RemoveAds", Lang("POPUP_STARTER_PACK_REMOVE_ADS"), ui::TextRole::Small,
                                    {body.x, 36}, {0, -body.y * 0.5f + 20})
                           ->gameObject();
  ui::ButtonParts buy = BuyButton(f);
  p->textPrice = buy.label;
  OnClick(buy.button, p, &PopupDontGiveUp::OnPressButtonBuy);
}

void BuildEventCoinPack(GameObject& root) {
  auto* p = root.Add<PopupEventEpisodeCoinPack>();
  ui::PopupFrame f = Frame(root, p, Lang("EVENT_SPECIAL_PACK_TITLE"), L::kPanelWidth, 560);
  const Vector2 body = BodySize(f);
  // The icon's object is kept as well as drawn, so the popup can find the coin's place on screen.
  // The amount and both prices are left empty here.
  p->SoftCoinPosition = ui::MakeIcon(f.body, "SoftCoin", "icon_soft_coin", {0, 40}, 140)->gameObject();
  p->textSoftCoin = ui::MakeText(f.body, "SoftCoins", "", ui::TextRole::Title, {300, 70}, {0, -80});
  p->textPreSalePrice =
      ui::MakeText(f.body, "PreSalePrice", "", ui::TextRole::Secondary, {300, 34}, {0, -body.y * 0.5f + 20});
  ui::ButtonParts buy = BuyButton(f);
  p->textPrice = buy.label;
  OnClick(buy.button, p, &PopupEventEpisodeCoinPack::OnEventPressBuy);
}

// --------------------------------------------------------------- series pack

void BuildSeriesPackReward(GameObject& root) {
  // One reward place of a series pack, made as a template of its own because the number of rewards
  // differs from pack to pack. The plain icon and the gift box lie on the same spot and both are
  // active as built, so the code that fills the place has to choose between them.
  engine::EnsureRectTransform(&root)->SetSizeDelta({96, 120});
  ui::MakeIcon(&root, "Item", "icon_coin", {0, 16}, 72);
  ui::MakeIcon(&root, "BoxItem", "offer_gift_box", {0, 16}, 72);
  ui::MakeText(&root, "Text", "", ui::TextRole::Small, {110, 30}, {0, -38});
}

void BuildSeriesPackItem(GameObject& root) {
  engine::EnsureRectTransform(&root)->SetSizeDelta({600, 210});
  auto* item = root.Add<ItemsSeriesPack>();
  item->ImageBG = ui::MakeImage(&root, "BG", ui::sprite::kInset, {600, 210}, {0, 0}, true);
  // The background is drawn only: with raycasts off it cannot catch a touch meant for something
  // else, such as the list it lies in.
  item->ImageBG->SetRaycastTarget(false);
  // Left empty, to be filled with copies of the reward template.
  item->rewardParent = ui::MakeRect(&root, "Rewards", {420, 150}, {-80, 0});
  ui::ButtonParts buy = ui::MakeButton(&root, "Buy", ui::ButtonKind::Primary, "", {205, 0}, {170, 84});
  item->TextPrice = buy.label;
  OnClick(buy.button, item, &ItemsSeriesPack::OnPressBuy);
  // The buy button's left edge is at 205 - 85 = 120, so the lock sits centred on that edge, near
  // the top corner.
  item->ObjBuyButtonLock = ui::MakeImage(&root, "Lock", "icon_lock", {52, 52}, {120, 34})->gameObject();
  // Centred over the rewards and hidden until asked for. Its top is at 110 + 40 = 150 while the
  // row ends at 105, so it stands out 45 above the row when shown.
  item->objInfoInBox = ui::MakeRect(&root, "SpeechBubbleInfo", {300, 80}, {-80, 110});
  item->objInfoInBox->SetActive(false);
}

void BuildSeriesPack(GameObject& root) {
  auto* p = root.Add<PopupSeriesPack>();
  ui::PopupFrame f = Frame(root, p, Lang("SERIES_PACK_TITLE"), L::kPanelWideWidth, 960, true);
  const Vector2 body = BodySize(f);
  // The timer takes the place of the button row, because each pack in the list has its own buy
  // button.
  engine::Image* timer = ui::MakeImage(f.panel, "Timer", ui::sprite::kInset, {280, 56}, {0, f.buttonRowY}, true);
  p->TextRemainTime = ui::MakeText(timer->gameObject(), "RemainTime", "", ui::TextRole::Counter, {260, 50});
  // The packs are not built here. This empty area is the parent for copies of "ItemsSeriesPack".
  p->itemParent = ui::MakeRect(f.body, "Items", {body.x, body.y});
}

// --------------------------------------------------------------- piggy bank

void BuildPiggyBank(GameObject& root) {
  auto* p = root.Add<PopupPiggyBank>();
  ui::PopupFrame f = Frame(root, p, Lang("PIGGY_BANK_POP_UP_TITLE"), L::kPanelWidth, 760);
  const Vector2 body = BodySize(f);
  p->ObjPiggyBankNormal = ui::MakeIcon(f.body, "PiggyNormal", "offer_piggy_bank", {0, 100}, 220)->gameObject();
  // Both pictures have the same place and size, so switching from one to the other does not move
  // anything. The popup must hide the one that does not fit the bank's state.
  p->ObjPiggyBankFull = ui::MakeIcon(f.body, "PiggyFull", "offer_piggy_bank_full", {0, 100}, 220)->gameObject();
  GameObject* tag = ui::MakeIcon(f.body, "SaleTag", "offer_sale_tag", {170, 190}, 120)->gameObject();
  p->ObjSaleTag = tag;
  p->TextSaleRate = ui::MakeText(tag, "SaleRate", "", ui::TextRole::Small, {110, 40});
  p->TextSaleRate->SetColor(ui::palette::kTextLight);
  GameObject* count = ui::MakeImage(f.body, "CountWell", ui::sprite::kInset, {260, 56}, {0, -40}, true)->gameObject();
  ui::MakeIcon(count, "Coin", "icon_coin", {-100, 0}, 44);
  p->TextJewelCount = ui::MakeText(count, "Count", "", ui::TextRole::Counter, {200, 50}, {20, 0});
  p->TextDesc = ui::MakeText(f.body, "Desc", "", ui::TextRole::Body, {body.x, 110}, {0, -body.y * 0.5f + 60});
  ui::ButtonParts info = ui::MakeButton(f.body, "Info", ui::ButtonKind::Secondary, "?",
                                        {-body.x * 0.5f + 40, body.y * 0.5f - 40}, {72, 72});
  OnClick(info.button, p, &PopupPiggyBank::OnPressPiggyBankInfo);
  ui::ButtonParts buy = BuyButton(f);
  p->TextPrice = buy.label;
  // The button itself is kept besides its label, so the popup can change how it reacts and not
  // just its price.
  p->ButtonBuy = buy.button;
  OnClick(buy.button, p, &PopupPiggyBank::OnPressButtonBuy);
}

// Steps in a column with arrows between them.
void BuildStepsInfo(GameObject& root, const std::string& title, const std::vector<std::string>& steps,
                    const char* icon) {
  // The panel grows with the list: two steps make it 640 high, three 830. At least one step is
  // needed, since the row height is the body divided by their number.
  auto* p = root.Add<PopupStepsInfo>();
  ui::PopupFrame f = Frame(root, p, title, L::kPanelWidth, 260.0f + 190.0f * static_cast<float>(steps.size()));
  const Vector2 body = BodySize(f);
  const float rowH = body.y / static_cast<float>(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    // Rows are centred in equal shares. With three steps in a body 570 high, a row is 190 and the
    // centres are 190, 0 and -190. Each box is 50 lower than its row, which leaves a gap of 50
    // between boxes.
    const float y = body.y * 0.5f - rowH * (static_cast<float>(i) + 0.5f);
    GameObject* step =
        ui::MakeImage(f.body, "Step" + std::to_string(i + 1), ui::sprite::kInset, {body.x, rowH - 50}, {0, y}, true)
            ->gameObject();
    ui::MakeIcon(step, "Icon", icon, {-body.x * 0.5f + 70, 0}, 90);
    ui::MakeText(step, "Text", steps[i], ui::TextRole::Body, {body.x - 170, rowH - 60}, {50, 0});
    p->ObjSteps.push_back(step);
    // There is one arrow fewer than steps. It sits on the border between two rows, where its
    // height of 40 fits the gap of 50, and is turned half round, as the same picture is above the
    // wheel.
    if (i + 1 < steps.size()) {
      engine::Image* arrow =
          ui::MakeImage(f.body, "Arrow" + std::to_string(i + 1), "offer_wheel_pointer", {60, 40}, {0, y - rowH * 0.5f});
      arrow->gameObject()->transform()->SetLocalEulerAngles({0, 0, 180});
      p->ObjArrows.push_back(arrow->gameObject());
    }
  }
  ui::ButtonParts ok = ui::MakeButton(f.panel, "OK", ui::ButtonKind::Primary, Lang("BUTTON_OK"), {0, f.buttonRowY},
                                      L::kSingleButtonSize);
  OnClick(ok.button, static_cast<Popup*>(p), &Popup::OnEventClose);
}

void BuildPiggyBankInfo(GameObject& root) {
  // These lines are fixed text, not looked up by key, so they follow neither the language nor a
  // change to the bank's amounts and discounts.
  BuildStepsInfo(root, Lang("PIGGY_BANK_INFO_TITLE"),
                 {"400 coins · 70% off", "700 coins · 60% off", "1,000 coins · 50% off"}, "offer_piggy_bank");
}

// --------------------------------------------------------------- VIP, first purchase

template <class P>
P* BuildGiftPopup(GameObject& root, const std::string& title, const std::string& desc,
                  const std::vector<RewardItemData>& items, engine::Text** descOut = nullptr) {
  // The shared form of the gift popups. It has no close button, so the player leaves through the
  // claim button and OnEventOK(). descOut hands back the description for a popup that writes it
  // later; callers with a fixed description leave it out.
  auto* p = root.Add<P>();
  ui::PopupFrame f = Frame(root, p, title, L::kPanelWidth, 600, false);
  const Vector2 body = BodySize(f);
  engine::Text* t = ui::MakeText(f.body, "Desc", desc, ui::TextRole::Body, {body.x, 120}, {0, body.y * 0.5f - 70});
  if (descOut) *descOut = t;
  RewardRow(f.body, items, -60, body.x - 20, 84);
  ui::ButtonParts ok = ui::MakeButton(f.panel, "OK", ui::ButtonKind::Primary, Lang("BUTTON_CLAIM"), {0, f.buttonRowY},
                                      L::kSingleButtonSize);
  OnClick(ok.button, static_cast<Popup*>(p), &Popup::OnEventOK);
  return p;
}

void BuildVipWelcome(GameObject& root) {
  // The list only draws the slots and gives nothing out, so it must be kept equal to what the
  // popup grants.
  BuildGiftPopup<PopupVIPWelcome>(root, Lang("VIP_WELCOME_TITLE"), Lang("VIP_WELCOME_DESC"),
                                  {{S::UnlimitHeartMinute, 30},
                                   {S::BoosterHammer, 1},
                                   {S::BoosterHBomb, 1},
                                   {S::BoosterVBomb, 1},
                                   {S::BoosterCandyPack, 1}});
}

void BuildVipDaily(GameObject& root) {
  engine::Text* desc = nullptr;
  auto* p =
      BuildGiftPopup<PopupVIPDailyReward>(root, Lang("VIP_DAILY_TITLE"), "", {{S::UnlimitHeartMinute, 30}}, &desc);
  // The description is built empty and kept, so the daily popup can write its own text when it
  // opens.
  p->TextDesc = desc;
}

void BuildFirstPayCompleted(GameObject& root) {
  // The same four rewards are written out again in BuildFirstPayInfo(). The two lists describe one
  // gift and have to be changed together.
  BuildGiftPopup<PopupFirstPayRewardCompleted>(
      root, Lang("FIRST_PURCHASE_REWARD_TITLE"), Lang("FIRST_PURCHASE_REWARD_DESC"),
      {{S::UnlimitHeartMinute, 30}, {S::PreBoosterHBomb, 1}, {S::PreBoosterRainbow, 1}, {S::PreBoosterSimpleBomb, 1}});
}

void BuildFirstPayInfo(GameObject& root) {
  // A plain Popup is enough, as this one only explains the gift. Unlike the popup that hands the
  // gift over, it keeps the close button.
  auto* p = root.Add<Popup>();
  ui::PopupFrame f = Frame(root, p, Lang("FIRST_PURCHASE_REWARD_TITLE"), L::kPanelWidth, 560);
  const Vector2 body = BodySize(f);
  ui::MakeText(f.body, "Desc", Lang("FIRST_PURCHASE_INFO_DESC"), ui::TextRole::Body, {body.x, 120},
               {0, body.y * 0.5f - 70});
  RewardRow(
      f.body,
      {{S::UnlimitHeartMinute, 30}, {S::PreBoosterHBomb, 1}, {S::PreBoosterRainbow, 1}, {S::PreBoosterSimpleBomb, 1}},
      -60, body.x - 20, 84);
  ui::ButtonParts ok = ui::MakeButton(f.panel, "OK", ui::ButtonKind::Primary, Lang("BUTTON_OK"), {0, f.buttonRowY},
                                      L::kSingleButtonSize);
  OnClick(ok.button, p, &Popup::OnEventOK);
}

// --------------------------------------------------------------- anniversary

void BuildCalendar(GameObject& root) {
  auto* p = root.Add<Popup1stHappyAnniversaryDailyBonus>();
  ui::PopupFrame f = Frame(root, p, Lang("ANNIVERSARY_DAILY_BONUS_TITLE"), L::kPanelWideWidth, 980, false);
  const Vector2 body = BodySize(f);
  engine::Image* timer = ui::MakeImage(f.body, "Timer", ui::sprite::kInset, {300, 50}, {0, body.y * 0.5f - 30}, true);
  p->TextRemainTime = ui::MakeText(timer->gameObject(), "RemainTime", "", ui::TextRole::Counter, {280, 46});
  const auto& days = Popup1stHappyAnniversaryDailyBonus::listRewardItemDatas();
  for (size_t d = 0; d < days.size(); ++d) {
    // The seventh day closes the week and gets the full width of the third row; the six before it
    // fill two rows of three.
    const bool last = d == 6;
    const float w = last ? body.x - 10 : body.x / 3 - 10;
    const float h = 190;
    // In a body 660 wide, the columns are at -220, 0 and 220 with cards 210 wide. Day 5 has d = 4,
    // so it stands in column 1 of row 1, at x = 0, one step of 204 below the first row.
    const float x = last ? 0 : (static_cast<float>(d % 3) - 1) * (body.x / 3);
    const float row = d < 3 ? 0.0f : d < 6 ? 1.0f : 2.0f;
    const float y = body.y * 0.5f - 170 - row * (h + 14);
    GameObject* day =
        ui::MakeImage(f.body, "Day" + std::to_string(d + 1), ui::sprite::kInset, {w, h}, {x, y}, true)->gameObject();
    std::string dayLabel = Lang("ANNIVERSARY_DAILY_BONUS_DAY");
    // A translation without the {0} mark is shown as it is, without the day's number.
    if (size_t at = dayLabel.find("{0}"); at != std::string::npos) dayLabel.replace(at, 3, std::to_string(d + 1));
    ui::MakeText(day, "Label", dayLabel, ui::TextRole::Small, {w, 30}, {0, h * 0.5f - 20});
    // A card has room for two rewards, the wide last one for four. A day with three rewards
    // therefore shows its first two; the list itself is not shortened.
    const auto count = static_cast<std::ptrdiff_t>(std::min<size_t>(days[d].size(), last ? 4 : 2));
    std::vector<RewardItemData> shown(days[d].begin(), days[d].begin() + count);
    RewardRow(day, shown, -10, w - 10, 60);
    // The cover is the size of the card and made after the rewards, so that it lies over them and
    // dims them behind the check mark. It and the strip for today are active as built, so the
    // popup has to switch both for each day.
    engine::Image* claim = ui::MakeImage(day, "ClaimCover", ui::sprite::kWhite, {w, h});
    claim->SetColor(ui::Hex(0x000000, 0.45f));
    ui::MakeIcon(claim->gameObject(), "Check", "icon_check", {0, 0}, 70);
    engine::Image* today = ui::MakeImage(day, "TodayCover", ui::sprite::kWhite, {w, 8}, {0, -h * 0.5f + 4});
    today->SetColor(ui::palette::kRibbonTop);
    p->ObjDailyRewardItems.push_back(day);
  }
  ui::ButtonParts ok = ui::MakeButton(f.panel, "OK", ui::ButtonKind::Primary, Lang("BUTTON_CLAIM"), {0, f.buttonRowY},
                                      L::kSingleButtonSize);
  OnClick(ok.button, p, &Popup1stHappyAnniversaryDailyBonus::OnEventOK);
}

void BuildWheel(GameObject& root) {
  auto* p = root.Add<Popup1stHappyAnniversarySpin>();
  ui::PopupFrame f = Frame(root, p, Lang("ANNIVERSARY_SPIN_TITLE"), L::kPanelWideWidth, 1160);
  // Kept so that the popup can hide or block closing apart from its other buttons.
  if (f.close) p->objCloseButton = f.close->gameObject();
  const Vector2 body = BodySize(f);
  GameObject* eventTime = ui::MakeImage(f.body, "EventTime", ui::sprite::kInset, {220, 50},
                                        {-body.x * 0.5f + 120, body.y * 0.5f - 30}, true)
                              ->gameObject();
  p->textEventTime = ui::MakeText(eventTime, "Text", "", ui::TextRole::Small, {210, 44});
  const float wheelY = body.y * 0.5f - 310;
  GameObject* wheel = ui::MakeImage(f.body, "Roulette", "offer_wheel", {470, 470}, {0, wheelY})->gameObject();
  p->rouletteBody = wheel;
  const auto& items = Popup1stHappyAnniversarySpin::itemData();
  for (int i = 0; i < Popup1stHappyAnniversarySpin::MaxItem; ++i) {
    // Slot i sits at i x 45 degrees; the wheel turning by that brings it under the pointer.
    GameObject* arm = ui::MakeRect(wheel, "Arm" + std::to_string(i), {10, 10});
    // The slot hangs on a turned arm, so no sine or cosine is needed. For i = 2 the arm is turned
    // by -90 and the slot, 168 up the arm, ends at the wheel's right side; a wheel angle of 90
    // brings it to the top. Steps of 45 fill the circle with eight slots. The order must stay that
    // of itemData(), or the wheel stops at a picture other than the prize.
    arm->transform()->SetLocalEulerAngles({0, 0, -45.0f * static_cast<float>(i)});
    GameObject* slot = ui::MakeImage(arm, "Slot", "offer_wheel_slot", {92, 92}, {0, 168})->gameObject();
    ui::MakeIcon(slot, "Item", ui::ItemIconSprite(items[static_cast<size_t>(i)].rewardIndex), {0, 10}, 56);
    ui::MakeText(slot, "Text",
                 PlayerDataManager::GetRewardCountValue(items[static_cast<size_t>(i)].rewardIndex,
                                                        items[static_cast<size_t>(i)].rewardCount),
                 ui::TextRole::Small, {100, 26}, {0, -30});
  }
  // The pointer belongs to the body, not to the wheel, so it stays still during a spin. Its lower
  // edge is at 245 - 36 = 209, inside the wheel's radius of 235, so it reaches over the rim.
  GameObject* bar = ui::MakeRect(f.body, "SelectBar", {64, 72}, {0, wheelY + 245});
  ui::MakeImage(bar, "Pointer", "offer_wheel_pointer", {64, 72})
      ->gameObject()
      ->transform()
      ->SetLocalEulerAngles({0, 0, 180});
  p->selectBar = bar;
  // The spin buttons: a ticket or 50 coins.
  ui::ButtonParts ticket =
      ui::MakeButton(f.body, "SpinTicket", ui::ButtonKind::Primary, Lang("BUTTON_SPIN"), {0, wheelY - 290}, {300, 96});
  ui::MakeIcon(ticket.image->gameObject(), "Ticket", "icon_spin_ticket", {-110, 0}, 56);
  // Index 0 is the ticket button and index 1 the coin button. They share one place, so one of them
  // should be visible at a time, and both call OnPressSpin(), which gets no argument and must find
  // out for itself how the spin is paid.
  p->ObjsSpinButton[0] = ticket.image->gameObject();
  OnClick(ticket.button, p, &Popup1stHappyAnniversarySpin::OnPressSpin);
  ui::ButtonParts coins =
      ui::MakePriceButton(f.body, "SpinCoin", ui::ButtonKind::Primary, S::Coin,
                          Popup1stHappyAnniversarySpin::RetryCoinCount, {0, wheelY - 290}, {300, 96});
  p->textCoinPrice = coins.label;
  p->ObjsSpinButton[1] = coins.image->gameObject();
  OnClick(coins.button, p, &Popup1stHappyAnniversarySpin::OnPressSpin);
  GameObject* tickets =
      ui::MakeImage(f.body, "Tickets", ui::sprite::kInset, {160, 56}, {body.x * 0.5f - 90, body.y * 0.5f - 30}, true)
          ->gameObject();
  ui::MakeIcon(tickets, "Icon", "icon_spin_ticket", {-45, 0}, 44);
  p->textTicket = ui::MakeText(tickets, "Count", "0", ui::TextRole::Counter, {80, 50}, {30, 0});
  // The clear rewards: 3, 10 and 20 levels today.
  const float clearY = -body.y * 0.5f + 130;
  p->textClearRewardTime =
      ui::MakeText(f.body, "ClearRewardTime", "", ui::TextRole::Small, {body.x, 30}, {0, clearY + 110});
  GameObject* track = ui::MakeImage(f.body, "Slider", "ui_bar", {400, 24}, {-60, clearY + 70}, true)->gameObject();
  GameObject* fill = ui::MakeImage(track, "Fill", "ui_bar_fill", {0, 24}, {-200, 0}, true)->gameObject();
  // The pivot at the left edge makes the bar grow to the right only. The fill starts with width 0
  // at -200, the left end of the 400-wide track, so a width of 200 reaches the middle. With a
  // centred pivot it would spread both ways and leave the track.
  if (auto* rt = dynamic_cast<engine::RectTransform*>(fill->transform())) rt->SetPivot({0, 0.5f});
  p->SliderGameClearCount = fill;
  p->textClearCount = ui::MakeText(f.body, "ClearCount", "", ui::TextRole::Counter, {160, 36}, {200, clearY + 70});
  for (int i = 0; i < 3; ++i) {
    // The three places are spread from edge to edge: in a body 660 wide they are centred at -230,
    // 0 and 230.
    const float x = -body.x * 0.5f + 100 + static_cast<float>(i) * (body.x - 200) * 0.5f;
    GameObject* o = ui::MakeRect(f.body, "ClearReward" + std::to_string(i), {170, 120}, {x, clearY - 20});
    ui::MakeImage(o, "ClearBg", ui::sprite::kInset, {170, 120}, {0, 0}, true);
    GameObject* reward = ui::MakeRect(o, "Reward", {170, 120});
    ui::MakeImage(reward, "ClaimOnBg", ui::sprite::kWhite, {170, 6}, {0, 57})->SetColor(ui::palette::kCoin);
    GameObject* icon = ui::MakeIcon(reward, "iconTicket", "icon_spin_ticket", {0, 20}, 56)->gameObject();
    ui::MakeText(icon, "TextNum", "", ui::TextRole::Small, {60, 26}, {30, -24});
    ui::ButtonParts claim =
        ui::MakeButton(reward, "BtnClaim", ui::ButtonKind::Primary, Lang("BUTTON_CLAIM"), {0, -34}, {150, 48});
    claim.label->SetFontSize(ui::font::kSmall);
    engine::Ref<Popup1stHappyAnniversarySpin> ref(p);
    // Wired here because the method needs the reward's index, which OnClick() cannot pass. The
    // index is captured by value, so each button keeps its own after the loop has moved on.
    claim.button->onClick.Add([ref, i] {
      if (auto* q = ref.Get()) q->OnPressClaimGameClearReward(i);
    });
    // The check mark lies where the claim button is, so the popup shows one or the other.
    ui::MakeIcon(reward, "ClaimedBg", "icon_check", {0, -34}, 48);
    // The needed count is read from the saved state's own table, so the number drawn is the one
    // the reward is measured by. It is a child of the place, not of "Reward", and stays visible if
    // "Reward" is hidden.
    ui::MakeText(o, "Need", std::to_string(Save1stHappyAnniversary::kClearCountForReward[static_cast<size_t>(i)]),
                 ui::TextRole::Small, {60, 26}, {-60, 44});
    p->ObjsGameClearReward[static_cast<size_t>(i)] = o;
  }
}

void BuildSpinTutorial(GameObject& root) {
  // This popup knows nothing of the wheel. OfferLobby::OpenFromButton() attaches the close event
  // that opens the wheel after it.
  auto* p = root.Add<Popup>();
  ui::PopupFrame f = Frame(root, p, Lang("ANNIVERSARY_SPIN_TITLE"), L::kPanelWidth, 520);
  const Vector2 body = BodySize(f);
  ui::MakeIcon(f.body, "Ticket", "icon_spin_ticket", {0, 60}, 110);
  ui::MakeText(f.body, "Desc", Lang("ANNIVERSARY_SPIN_TUTORIAL_DESC"), ui::TextRole::Body, {body.x, 120}, {0, -60});
  ui::ButtonParts ok = ui::MakeButton(f.panel, "OK", ui::ButtonKind::Primary, Lang("BUTTON_OK"), {0, f.buttonRowY},
                                      L::kSingleButtonSize);
  OnClick(ok.button, p, &Popup::OnEventOK);
}

// --------------------------------------------------------------- season event

void BuildSeasonShopRow(GameObject& root) {
  // One row of the season shop, registered as a template of its own so that the shop can make as
  // many as it has goods. No press is wired in this builder: the row's class or the shop must do
  // it after filling the row.
  engine::EnsureRectTransform(&root)->SetSizeDelta({600, 100});
  auto* row = root.Add<SeasonEventShopItem>();
  ui::MakeImage(&root, "BG", ui::sprite::kInset, {600, 100}, {0, 0}, true)->SetRaycastTarget(false);
  // The heart is a starting picture; the image is kept so that the row can show its own reward.
  row->imageReward = ui::MakeIcon(&root, "Reward", "icon_heart", {-250, 0}, 72);
  row->textCount = ui::MakeText(&root, "Count", "", ui::TextRole::Counter, {120, 40}, {-150, 0});
  row->textExchange = ui::MakeText(&root, "Exchange", "", ui::TextRole::Small, {100, 36}, {-40, 0});
  ui::ButtonParts free =
      ui::MakeButton(&root, "Free", ui::ButtonKind::Secondary, Lang("BUTTON_FREE"), {180, 0}, {200, 76});
  // The free, buy and sold-out buttons have the same place and size, and their objects are kept so
  // that the row can switch between them. All three are active as built, so each row must be given
  // its state before it is shown.
  row->ObjButtonFree = free.image->gameObject();
  ui::ButtonParts buy =
      ui::MakePriceButton(&root, "Buy", ui::ButtonKind::Primary, S::SeasonEventCoin, 0, {180, 0}, {200, 76});
  row->ObjButtonBuy = buy.image->gameObject();
  row->buttonBuy = buy.button;
  row->textPrice = buy.label;
  ui::ButtonParts sold =
      ui::MakeButton(&root, "SoldOut", ui::ButtonKind::Disabled, Lang("BUTTON_SOLD_OUT"), {180, 0}, {200, 76});
  row->ObjButtonSoldOut = sold.image->gameObject();
}

void BuildSeasonShop(GameObject& root) {
  auto* p = root.Add<PopupSeasonEventShop>();
  ui::PopupFrame f = Frame(root, p, Lang("SEASON_EVENT_SHOP_TITLE"), L::kPanelWideWidth, 1180);
  const Vector2 body = BodySize(f);
  GameObject* time =
      ui::MakeImage(f.body, "Timer", ui::sprite::kInset, {300, 46}, {-120, body.y * 0.5f - 26}, true)->gameObject();
  p->TextRemainTime = ui::MakeText(time, "RemainTime", "", ui::TextRole::Small, {280, 40});
  // The area for the rows is 60 shorter than the body and moved down by 30, so its bottom meets
  // the body's and the 60 left at the top hold the timer. The rows are added later by the shop.
  p->itemParent = ui::MakeRect(f.body, "Rows", {body.x, body.y - 60}, {0, -30});
  ui::ButtonParts info =
      ui::MakeButton(f.panel, "Info", ui::ButtonKind::Secondary, "?", ui::ButtonRowPosition(0, 2, f.buttonRowY));
  OnClick(info.button, p, &PopupSeasonEventShop::OnPressButtonInfo);
  ui::ButtonParts packs = ui::MakeButton(f.panel, "Packs", ui::ButtonKind::Primary, Lang("SEASON_EVENT_PACKS"),
                                         ui::ButtonRowPosition(1, 2, f.buttonRowY));
  OnClick(packs.button, p, &PopupSeasonEventShop::OnPressButtonPackageSale);
  // The mark is a child of the packs button, so it moves with it. Its object is kept to be shown
  // or hidden without touching the button.
  p->ObjClaimBonus = ui::MakeIcon(packs.image->gameObject(), "ClaimBonus", "icon_coin", {110, 36}, 40)->gameObject();
}

void BuildSeasonPackages(GameObject& root) {
  auto* p = root.Add<PopupSeasonEventPackageShop>();
  ui::PopupFrame f = Frame(root, p, Lang("SEASON_EVENT_PACKS"), L::kPanelWideWidth, 1120);
  const Vector2 body = BodySize(f);
  GameObject* time =
      ui::MakeImage(f.body, "Timer", ui::sprite::kInset, {300, 46}, {0, body.y * 0.5f - 26}, true)->gameObject();
  p->TextRemainTime = ui::MakeText(time, "RemainTime", "", ui::TextRole::Small, {280, 40});
  for (int i = 0; i < 3; ++i) {
    // The cards are 200 high and 220 apart, which leaves gaps of 20. In a body 900 high their
    // centres are 290, 70 and -150, and the top 60 stay free for the timer.
    const float y = body.y * 0.5f - 160 - static_cast<float>(i) * 220;
    GameObject* o =
        ui::MakeImage(f.body, "Pack" + std::to_string(i + 1), ui::sprite::kInset, {body.x, 200}, {0, y}, true)
            ->gameObject();
    // Each card has its own component that holds its widgets and takes its buy press, so one
    // method serves all three cards.
    auto* item = o->Add<SeasonEventPackageItem>();
    item->textName = ui::MakeText(o, "Name", "", ui::TextRole::Body, {body.x - 40, 36}, {0, 74});
    item->objCoin = ui::MakeIcon(o, "Coin", "icon_coin", {-250, 10}, 64)->gameObject();
    item->textCoin = ui::MakeText(o, "CoinCount", "", ui::TextRole::Counter, {110, 34}, {-250, -44});
    item->objSeasonCoin = ui::MakeIcon(o, "SeasonCoin", "icon_season_coin", {-140, 10}, 64)->gameObject();
    item->textSeasonCoin = ui::MakeText(o, "SeasonCoinCount", "", ui::TextRole::Counter, {110, 34}, {-140, -44});
    ui::MakeIcon(o, "Boosters", "icon_booster_hammer", {-30, 10}, 64);
    item->textBooster = ui::MakeText(o, "BoosterCount", "", ui::TextRole::Counter, {110, 34}, {-30, -44});
    item->textPreSalePrice = ui::MakeText(o, "PreSalePrice", "", ui::TextRole::Secondary, {200, 30}, {190, 40});
    ui::ButtonParts buy = ui::MakeButton(o, "Buy", ui::ButtonKind::Primary, "", {190, -30}, {220, 80});
    item->textPrice = buy.label;
    item->ButtonBuy = buy.button;
    OnClick(buy.button, item, &SeasonEventPackageItem::OnEventPressBuy);
    ui::ButtonParts sold =
        ui::MakeButton(o, "SoldOut", ui::ButtonKind::Disabled, Lang("BUTTON_SOLD_OUT"), {190, -30}, {220, 80});
    // Sold-out lies exactly over the buy button, so the card has to show just one of them.
    item->ObjSoldOut = sold.image->gameObject();
    // The position in the array is the card's order from top to bottom, so goods given by index
    // appear in that order.
    p->packageItems[static_cast<size_t>(i)] = item;
  }
  // An empty parent around the button lets the popup show or hide the whole bonus at once. It
  // takes the button row, which is free here because the cards have their own buy buttons.
  GameObject* bonus = ui::MakeRect(f.panel, "SpecialBonus", {360, 104}, {0, f.buttonRowY});
  p->ObjSpecialBonus = bonus;
  // The amount is fixed text, so a change to the bonus that is paid must be made here too.
  ui::ButtonParts claim = ui::MakeButton(bonus, "Claim", ui::ButtonKind::Primary, "+500", {0, 0}, L::kSingleButtonSize);
  p->ButtonSpecialBonus = claim.button;
  p->ObjSpeicalBonusCoin = ui::MakeIcon(claim.image->gameObject(), "Coin", "icon_coin", {-120, 0}, 56)->gameObject();
  OnClick(claim.button, p, &PopupSeasonEventPackageShop::OnPressSpecialBonus);
}

void BuildSeasonInfo(GameObject& root) {
  // Two steps give a panel 640 high with one arrow. Both steps use the season coin as their
  // picture.
  BuildStepsInfo(root, Lang("SEASON_EVENT_INFO_TITLE"),
                 {Lang("SEASON_EVENT_INFO_STEP_1"), Lang("SEASON_EVENT_INFO_STEP_2")}, "icon_season_coin");
}

void BuildSeasonAlarm(GameObject& root) {
  auto* p = root.Add<PopupSeasonEventOpenAlarm>();
  ui::PopupFrame f = Frame(root, p, Lang("SEASON_EVENT_OPEN_TITLE"), L::kPanelWidth, 520);
  ui::MakeIcon(f.body, "SeasonCoin", "icon_season_coin", {0, 50}, 120);
  // Only the remaining time changes from one opening to the next, so it is the one text the popup
  // keeps.
  p->TextRemainTime = ui::MakeText(f.body, "RemainTime", "", ui::TextRole::Counter, {400, 50}, {0, -60});
  ui::ButtonParts ok = ui::MakeButton(f.panel, "OK", ui::ButtonKind::Primary, Lang("BUTTON_OK"), {0, f.buttonRowY},
                                      L::kSingleButtonSize);
  OnClick(ok.button, static_cast<Popup*>(p), &Popup::OnEventOK);
}

// Ties a popup type to the name of its template and to the function that builds it. The builder is
// a plain function pointer, so it can keep no state and must set up everything from the root it is
// given.
struct Entry {
  PopupType type;
  const char* name;
  void (*build)(GameObject&);
};

// The type is what callers ask for and the name is what the template is stored under; they need
// not be spelled alike, as with PopupUserVIPWelcome and "PopupVIPWelcome". A new popup needs a
// builder above and a line here, with a template name that no other entry uses.
const Entry kEntries[] = {
    {PopupType::PopupSpecialOffer, "PopupSpecialOffer", BuildSpecialOffer},
    {PopupType::PopupStarterPackB, "PopupStarterPack", BuildStarterPack},
    {PopupType::PopupBigSalePackage, "PopupBigSalePackage", BuildBigSale},
    {PopupType::PopupDontGiveUp, "PopupDontGiveUp", BuildDontGiveUp},
    {PopupType::PopupEventEpisodeCoinPack, "PopupEventEpisodeCoinPack", BuildEventCoinPack},
    {PopupType::PopupSeriesPack, "PopupSeriesPack", BuildSeriesPack},
    {PopupType::PopupPiggyBank, "PopupPiggyBank", BuildPiggyBank},
    {PopupType::PopupPiggyBankInfo, "PopupPiggyBankInfo", BuildPiggyBankInfo},
    {PopupType::PopupUserVIPWelcome, "PopupVIPWelcome", BuildVipWelcome},
    {PopupType::PopupUserVIPDailyReward, "PopupVIPDailyReward", BuildVipDaily},
    {PopupType::PopupFirstPayRewardCompleted, "PopupFirstPayRewardCompleted", BuildFirstPayCompleted},
    {PopupType::PopupFirstPayRewardInfo, "PopupFirstPayRewardInfo", BuildFirstPayInfo},
    {PopupType::Popup1stHappyAnniversaryDailyBonus, "Popup1stHappyAnniversaryDailyBonus", BuildCalendar},
    {PopupType::Popup1stHappyAnniversarySpin, "Popup1stHappyAnniversarySpin", BuildWheel},
    {PopupType::Popup1stHappyAnniversarySpinTutorial, "Popup1stHappyAnniversarySpinTutorial", BuildSpinTutorial},
    {PopupType::PopupSeasonEventShop, "PopupSeasonEventShop", BuildSeasonShop},
    {PopupType::PopupSeasonEventPackageSale, "PopupSeasonEventPackageShop", BuildSeasonPackages},
    {PopupType::PopupSeasonEventInfo, "PopupSeasonEventInfo", BuildSeasonInfo},
    {PopupType::PopupSeasonEventOpenAlarm, "PopupSeasonEventOpenAlarm", BuildSeasonAlarm},
};

}  // namespace

void RegisterOfferPopupTemplates() {
  // Once per engine: a second call (the boot and a test both registering) adds nothing.
  if (engine::Templates::Has("ItemsSeriesPack")) return;
  // These three are parts that popups copy into their lists, not popups themselves, so they get a
  // template but no entry in the popup list. The first also serves as the mark tested above: a new
  // engine without it is filled again from the start.
  engine::Templates::Register("ItemsSeriesPack", BuildSeriesPackItem);
  engine::Templates::Register("ItemsSeriesPackReward", BuildSeriesPackReward);
  engine::Templates::Register("SeasonEventShopItem", BuildSeasonShopRow);
  for (const Entry& e : kEntries) {
    // Both steps are needed: the template gives the name its builder, and the list entry leads
    // from the popup type to that name.
    engine::Templates::Register(e.name, e.build);
    AddPopupListEntry(e.type, e.name);
  }
}

}  // namespace oak

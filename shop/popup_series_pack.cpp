/*
 * Shows a short queue of reward steps and replaces each one taken with the next. The popup builds
 * its items from the player's series data, and a press passes from the item to the popup, which
 * checks it again and then grants a free step itself or starts a store purchase. Both ways end in
 * OnStepTaken, which locks the item and shows the rewards; closing that reward popup removes the
 * item, unlocks the new front one and adds a further step if there is one. listObjItems ties this
 * together: its order is the order on screen.
 */
#include "shop/popup_series_pack.h"

#include <algorithm>

#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/pool/templates.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"
#include "shell/utils.h"
#include "shop/offer_lobby.h"
#include "shop/offer_popup_util.h"
#include "shop/offer_products.h"
#include "shop/offer_rules.h"

namespace oak {

namespace U = offer_ui;
using P = IAPManager::StoreProductType;

namespace {

constexpr const char* kItemTemplate = "ItemsSeriesPack";
constexpr const char* kRewardTemplate = "ItemsSeriesPackReward";

// Places rewards in a row by their number: n = 0 lies at x = -150, n = 1 at -50 and n = 3 at 150.
// Without the template a bare object is made, so callers must expect its named children to be
// absent. Returns null when there is no parent or nothing could be made.
engine::GameObject* MakeReward(engine::GameObject* parent, int n) {
  if (!parent) return nullptr;
  engine::Ref<engine::GameObject> go =
      engine::Templates::Has(kRewardTemplate)
          ? engine::Templates::Instantiate(kRewardTemplate, parent)
          : engine::Ref<engine::GameObject>(engine::GameObject::Create("Reward", parent));
  if (!go) return nullptr;
  if (auto* rt = engine::EnsureRectTransform(go.Get())) rt->SetAnchoredPosition({-150.0f + 100.0f * n, 0});
  return go.Get();
}

}  // namespace

// ------------------------------------------------------------------ one step

void ItemsSeriesPack::SetItem(PopupSeriesPack* popup, int index, int productIndex, const SeriesPackData& d) {
  popupData = popup;
  ProductIndex = productIndex;
  // The item keeps its own copy, which OnStepTaken later reads to show the rewards.
  data = d;
  rewardObjects = 0;
  engine::GameObject* parent = rewardParent ? rewardParent.Get() : gameObject();
  // A null reward means the box, which shows only "x1" and not what it holds. The place number
  // goes up even if no object was made, so later rewards keep their places.
  auto add = [&](const RewardItemData* r, bool box) {
    engine::GameObject* o = MakeReward(parent, rewardObjects++);
    if (!o) return;
    if (engine::GameObject* b = o->Find("BoxItem")) b->SetActive(box);
    if (engine::GameObject* i = o->Find("Item")) i->SetActive(!box);
    if (r) {
      U::FillRewardObject(o, *r);
    } else if (engine::GameObject* t = o->Find("Text")) {
      if (auto* text = t->Get<engine::Text>()) text->SetText("x1");
    }
  };
  // Coins go ahead of the box only when they are the first entry. With coins, a box and two more
  // goods the places are 0, 1, 2 and 3, so the box lies at x = -50.
  size_t first = 0;
  if (!d.itemData.empty() && d.itemData[0].item_index == ServerItemIndex::Coin) {
    add(&d.itemData[0], false);
    first = 1;
  }
  if (d.boxId != 0) add(nullptr, true);
  for (size_t i = first; i < d.itemData.size(); ++i) add(&d.itemData[i], false);
  // index is the place on screen, not the step number, so step 5 opens unlocked if it is the first
  // one shown.
  isLock = index != 0;
  U::SetActive(ObjBuyButtonLock, isLock);
  if (ImageBG)
    ImageBG->SetColor(ui::Hex(productIndex % 3 == 0 ? 0xffe0b2 : productIndex % 3 == 1 ? 0xe1f5fe : 0xf1f8e9));
  U::SetText(TextPrice,
             d.free == 0 ? U::PriceText(d.storeProductType) : LocalizingStringManager::Lang("SERIES_PACK_BUTTON_FREE"));
}

// A first check for the button; the popup repeats it against its own list before anything is
// granted or charged.
bool ItemsSeriesPack::OnPressBuy() {
  if (isLock || taken) return false;
  PopupSeriesPack* p = popupData.Get();
  return p && p->OnPressButtonBuy(ProductIndex);
}

void ItemsSeriesPack::OnPressBoxInfo() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  if (engine::GameObject* info = objInfoInBox.Get()) info->SetActive(!info->activeSelf());
}

// Takes the item's new place in the list. Only place 0 unlocks, and no call here ever locks an
// item again.
void ItemsSeriesPack::RefreshBuyButton(int newIndex) {
  if (newIndex != 0) return;
  isLock = false;
  U::SetActive(ObjBuyButtonLock, false);
}

// ------------------------------------------------------------------ popup

void PopupSeriesPack::Start() {
  Popup::Start();
  // Must come before the report list is filled, since that reads the products of the items made
  // here. Free steps are left out of it.
  BuildItems();
  iapAppEventDataList.clear();
  for (const auto& it : listObjItems)
    if (it && it->data.free == 0)
      iapAppEventDataList.push_back({PopupTypeForIAPAppEvent::HasInAppPurchase, U::ImageNameHash(it->gameObject()),
                                     IAPManager::GetProductId(static_cast<int>(it->data.storeProductType))});
}

// Steps count from 1 and the data list from 0, so step 1 reads element 0; a step outside the list
// gives null. The item is appended to listObjItems, so position must be the list's size at the
// call. The caller sets where it appears.
ItemsSeriesPack* PopupSeriesPack::MakeItem(int position, int step) {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd || step < 1 || step > static_cast<int>(pd->seriesPack.listSeriesPackData.size())) return nullptr;
  engine::GameObject* parent = itemParent ? itemParent.Get() : gameObject();
  engine::Ref<ItemsSeriesPack> item =
      engine::Templates::Has(kItemTemplate)
          ? engine::Templates::Instantiate<ItemsSeriesPack>(kItemTemplate, parent)
          : engine::Ref<ItemsSeriesPack>(engine::GameObject::Create("Item", parent)->Add<ItemsSeriesPack>());
  if (!item) return nullptr;
  item->gameObject()->SetName(std::to_string(step));
  item->SetItem(this, position, step, pd->seriesPack.listSeriesPackData[static_cast<size_t>(step - 1)]);
  listObjItems.push_back(item);
  return item.Get();
}

void PopupSeriesPack::BuildItems() {
  // Clearing the list alone would leave the old objects on screen, so they are destroyed first.
  for (auto& it : listObjItems)
    if (it) engine::GameObject::Destroy(it->gameObject());
  listObjItems.clear();
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd) return;
  const auto steps = offer_rules::SeriesPackShownSteps(pd->seriesPack.listPurchasedProductIndex,
                                                       static_cast<int>(pd->seriesPack.listSeriesPackData.size()));
  for (size_t i = 0; i < steps.size(); ++i) MakeItem(static_cast<int>(i), steps[i]);
  // Each item sits in its row, the first at the top.
  for (size_t i = 0; i < listObjItems.size(); ++i)
    if (auto* rt = engine::EnsureRectTransform(listObjItems[i]->gameObject()))
      rt->SetAnchoredPosition({0, 230.0f - 230.0f * static_cast<float>(i)});
}

void PopupSeriesPack::Update() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  const int64_t seconds = pd ? pd->seriesPack.GetRemainEventTime() : 0;
  // The text is rewritten only when the second changes. shownSeconds_ starts at -2, so a first
  // value of 0 is still written.
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  U::SetText(TextRemainTime, Utils::ConvertToTimeFormatString2(seconds));
}

bool PopupSeriesPack::OnPressButtonBuy(int productIndex) {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  ItemsSeriesPack* first = listObjItems.empty() ? nullptr : listObjItems.front().Get();
  // Checked here, not only by the buttons: the first shown step, not locked, not on its way out.
  if (!pd || !first || first->ProductIndex != productIndex || first->isLock || first->taken ||
      pd->seriesPack.AlreadyPurchased(productIndex)) {
    engine::Log::Info("[Offers] series pack step " + std::to_string(productIndex) + " cannot be taken now");
    return false;
  }
  buyingProductIndex = productIndex;
  const SeriesPackData& d = first->data;
  if (d.free == 1) {
    // Marked before granting, so another press fails the check above.
    first->taken = true;
    first->isLock = true;
    {
      // The batch covers both the purchase record and the rewards, and its block ends before the
      // reward popup is shown. The box's goods are granted together with the listed ones.
      SaveBatch batch;
      pd->seriesPack.OnPurchasedItem(productIndex);
      for (const auto* list : {&d.itemData, &d.itemDataInBox})
        for (const auto& r : *list)
          pd->RewardServerItem(r.item_index, r.value, ItemEarnedBy::SeriesPack, "PurchaseByPackage",
                               "PurchaseByPackage", pd->CurrentLevelNo, false);
    }
    OnStepTaken(productIndex);
    return true;
  }
  IAPManager* iap = IAPManager::Instance();
  if (!iap) return false;
  // The store answers later, when this popup may be gone, so the callback goes through a reference
  // and does nothing then.
  engine::Ref<PopupSeriesPack> self(this);
  // True means only that the purchase began. The item is marked taken in the success callback, so
  // a purchase that does not succeed leaves it open to another try.
  const bool started = iap->BuyProduct(
      static_cast<int>(d.storeProductType),
      U::PopupPurchaseParams(
          PopupName(), U::RecordedImageNameHash(*this, IAPManager::GetProductId(static_cast<int>(d.storeProductType)))),
      [self, productIndex](const IAPManager::PurchaseEventArgs&) {
        if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
        if (PopupSeriesPack* p = self.Get()) p->OnStepTaken(productIndex);
      },
      nullptr, U::Alive(engine::Ref<Popup>(this)));
  return started;
}

void PopupSeriesPack::OnStepTaken(int step) {
  ItemsSeriesPack* item = nullptr;
  // Looked up by step number, since a paid step arrives here some time after the press. If its
  // item is gone, only the showing is skipped.
  for (auto& it : listObjItems)
    if (it && it->ProductIndex == step) item = it.Get();
  if (!item) return;
  item->taken = true;
  item->isLock = true;
  U::SetActive(item->ObjBuyButtonLock, true);
  std::vector<RewardItemData> all = item->data.itemData;
  all.insert(all.end(), item->data.itemDataInBox.begin(), item->data.itemDataInBox.end());
  engine::Ref<PopupSeriesPack> self(this);
  U::ShowRewards(all, [self, step] {
    if (PopupSeriesPack* p = self.Get()) p->OnCloseRewardPopup(step);
  });
  OfferLobby::Refresh();
}

void PopupSeriesPack::OnCloseRewardPopup(int step) {
  auto it = std::find_if(listObjItems.begin(), listObjItems.end(),
                         [step](const engine::Ref<ItemsSeriesPack>& i) { return i && i->ProductIndex == step; });
  if (it == listObjItems.end()) return;
  engine::Ref<ItemsSeriesPack> item = *it;
  engine::Ref<PopupSeriesPack> self(this);
  engine::Tweens::Scale(item->transform(), 0.0f, 0.7f).OnComplete([self, item] {
    PopupSeriesPack* p = self.Get();
    if (!p) return;
    // Searched again because the list may have changed during the 0.7 seconds of the tween, which
    // would make the earlier iterator invalid.
    auto pos = std::find(p->listObjItems.begin(), p->listObjItems.end(), item);
    if (pos != p->listObjItems.end()) p->listObjItems.erase(pos);
    if (ItemsSeriesPack* i = item.Get()) engine::GameObject::Destroy(i->gameObject());
    // Runs after the erase, so front() is now the item that was second.
    if (!p->listObjItems.empty() && p->listObjItems.front()) p->listObjItems.front()->RefreshBuyButton(0);
    PlayerDataManager* pd = PlayerDataManager::Existing();
    if (pd) {
      // The steps still on screen are passed along so that none is picked twice: after step 1
      // leaves a row of 1, 2 and 3, this holds 2 and 3.
      std::vector<int> shown;
      for (const auto& i : p->listObjItems)
        if (i) shown.push_back(i->ProductIndex);
      const int next = offer_rules::SeriesPackNextStep(pd->seriesPack.listPurchasedProductIndex, shown,
                                                       static_cast<int>(pd->seriesPack.listSeriesPackData.size()));
      if (next > 0) {
        // The new item takes the place after the last one. If the list is empty that is place 0,
        // and SetItem leaves it unlocked.
        if (ItemsSeriesPack* added = p->MakeItem(static_cast<int>(p->listObjItems.size()), next)) {
          added->transform()->SetLocalScale({0, 0, 1});
          engine::Tweens::Scale(added->transform(), 1.0f, 0.6f);
        }
      }
    }
    // The rest move up a row: the item at y = 0 goes to 230, and the new third one lies at -230.
    for (size_t i = 0; i < p->listObjItems.size(); ++i)
      if (auto* rt = engine::EnsureRectTransform(p->listObjItems[i]->gameObject()))
        rt->SetAnchoredPosition({0, 230.0f - 230.0f * static_cast<float>(i)});
    // Nothing left to offer, so the popup closes itself.
    if (p->listObjItems.empty()) {
      OfferLobby::Refresh();
      p->OnEventClose();
    }
  });
}

}  // namespace oak

/*
 * Runs the season event's shop, its packs for money and the bonus for owning all of them. The shop
 * sells a fixed table of rows for season coins, with daily counts and one free claim a day kept in
 * the obscured preferences. Packs go through the store manager, and when a pack's coin flights
 * have landed it reopens its parent shop to redraw the packs and the bonus button. Presses are
 * checked against the stored data, not against what the buttons show. Rewards are granted inside a
 * save batch or by the purchase, before the animations that display them.
 */
#include "shop/popup_season_event.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "analytics/app_event_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/pool/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_manager.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"
#include "shell/utils.h"
#include "shop/offer_lobby.h"
#include "shop/offer_popup_util.h"
#include "shop/offer_rules.h"

namespace oak {

namespace U = offer_ui;
using S = ServerItemIndex;
using engine::ObscuredPrefs;

namespace {
constexpr const char* kRowTemplate = "SeasonEventShopItem";
}

// ------------------------------------------------------------------ shop

const std::vector<SeasonEventShopItemData>& PopupSeasonEventShop::defaultItemData() {
  // The columns are id, item, amount, price and daily limit: row 2 gives 30 minutes for 40 season
  // coins, three times a day. An id must equal its position plus one, since OnPressBuyItem finds
  // both the row and its count at id - 1.
  static const std::vector<SeasonEventShopItemData> rows = {
      {1, S::UnlimitHeartMinute, 10, 15, 3},  {2, S::UnlimitHeartMinute, 30, 40, 3}, {3, S::PreBoosterHBomb, 1, 10, 3},
      {4, S::PreBoosterSimpleBomb, 1, 10, 3}, {5, S::BoosterShuffle, 1, 10, 5},      {6, S::BoosterHammer, 1, 20, 5},
      {7, S::BoosterVBomb, 1, 30, 3},         {8, S::BoosterCandyPack, 1, 50, 1}};
  return rows;
}

void SeasonEventShopItem::Fill(const SeasonEventShopItemData& d, int exchangesMade, bool freeAvailable,
                               int seasonCoins) {
  data = d;
  id = d.id;
  if (imageReward) {
    // Minutes of unlimited hearts borrow the plain heart's icon and are written as "10m", where
    // other items read "+1".
    const S icon = d.item_index == S::UnlimitHeartMinute ? S::Heart : d.item_index;
    imageReward->SetSprite(std::string(ui::ItemIconSprite(icon)));
  }
  U::SetText(textCount, d.item_index == S::UnlimitHeartMinute ? std::to_string(d.item_count) + "m"
                                                              : "+" + std::to_string(d.item_count));
  U::SetText(textPrice, std::to_string(d.price));
  // Shows what is left, not what was used: a limit of 3 with 1 exchange made reads "2/3". The
  // clamp keeps a stored count above the limit from showing a negative number.
  U::SetText(textExchange,
             std::to_string(std::max(0, d.exchange_count - exchangesMade)) + "/" + std::to_string(d.exchange_count));
  // One rule picks one state, so at most one of the three buttons is visible. BuyDisabled still
  // shows the buy button, but it cannot be pressed.
  const offer_rules::SeasonRowButton b =
      offer_rules::SeasonShopRowButton(d.id, exchangesMade, d.exchange_count, freeAvailable, seasonCoins, d.price);
  U::SetActive(ObjButtonFree, b == offer_rules::SeasonRowButton::Free);
  U::SetActive(ObjButtonBuy, b == offer_rules::SeasonRowButton::Buy || b == offer_rules::SeasonRowButton::BuyDisabled);
  U::SetActive(ObjButtonSoldOut, b == offer_rules::SeasonRowButton::SoldOut);
  if (buttonBuy) buttonBuy->SetInteractable(b == offer_rules::SeasonRowButton::Buy);
}

// The preference holds the day of the last free claim, so the item returns when the day key
// changes, without any reset.
bool PopupSeasonEventShop::FreeItemAvailable() {
  return ObscuredPrefs::GetInt(KEY_FREE_DAY, 0) != offer_rules::TodayKey();
}

void PopupSeasonEventShop::Start() {
  Popup::Start();
  nextDay = engine::Clock::Current().NextLocalMidnight();
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // Rows are built only into an empty list; rows already there are kept and merely refilled below.
  if (listObjItems.empty()) {
    engine::GameObject* parent = itemParent ? itemParent.Get() : gameObject();
    for (size_t i = 0; i < defaultItemData().size(); ++i) {
      // Without a registered template the row is a bare object with the component; Fill tolerates
      // its missing images and texts.
      engine::Ref<SeasonEventShopItem> row =
          engine::Templates::Has(kRowTemplate)
              ? engine::Templates::Instantiate<SeasonEventShopItem>(kRowTemplate, parent)
              : engine::Ref<SeasonEventShopItem>(engine::GameObject::Create("Row", parent)->Add<SeasonEventShopItem>());
      if (!row) continue;
      // Rows run downwards in steps of 110: the first sits at 385, the second at 275 and the
      // eighth at -385.
      if (auto* rt = engine::EnsureRectTransform(row->gameObject()))
        rt->SetAnchoredPosition({0, 385.0f - 110.0f * static_cast<float>(i)});
      engine::Ref<PopupSeasonEventShop> self(this);
      const int id = defaultItemData()[i].id;
      // Both buttons call the same method, which decides for itself whether the press is a free
      // claim or a purchase. The handler holds the id by value and the popup by Ref, so it does
      // nothing once the popup is gone.
      for (auto* b : {row->ObjButtonFree.Get(), row->ObjButtonBuy.Get()}) {
        if (auto* button = b ? b->Get<engine::Button>() : nullptr)
          button->onClick.Add([self, id] {
            if (PopupSeasonEventShop* p = self.Get()) p->OnPressBuyItem(id);
          });
      }
      listObjItems.push_back(row);
    }
  }
  U::SetActive(ObjClaimBonus, pd && !pd->IsReceivedSeasonEventSpecialBonus);
  // The counts belong to the day they were made on; another day starts from 0.
  const int stored = ObscuredPrefs::GetInt(KEY_REFRESH_DAY, 0);
  const int today = offer_rules::TodayKey();
  // The stored day must be read before this overwrites it; otherwise the comparison below would
  // always match and old counts would be carried into a new day.
  ObscuredPrefs::SetInt(KEY_REFRESH_DAY, today);
  listBuyItemCount.fill(0);
  if (stored == today) {
    const std::string text = ObscuredPrefs::GetString(KEY_BUY_COUNTS, "");
    // With exceptions turned off, malformed text gives a value that is not an array instead of
    // throwing, and the counts stay at 0.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_array()) {
      // Short or damaged arrays are accepted entry by entry: [2,-1] loads as 2, then 0, and the
      // rest keep 0.
      for (size_t i = 0; i < listBuyItemCount.size() && i < j.size(); ++i)
        if (j[i].is_number_integer()) listBuyItemCount[i] = std::max(0, j[i].get<int>());
    } else if (!text.empty()) {
      engine::Log::Warning("[Offers] the season shop's counts are unreadable; today's start from 0");
    }
  }
  // Written back even when nothing was loaded, so that the new day's key is not left beside the
  // previous day's counts.
  SaveCounts();
  RefillRows();
  if (ObscuredPrefs::GetBool("FirstSeasonEvent", true)) {
    // Cleared before the info opens, so later starts of the shop do not open it by themselves.
    ObscuredPrefs::SetBool("FirstSeasonEvent", false);
    OnPressButtonInfo();
  }
}

void PopupSeasonEventShop::SaveCounts() {
  nlohmann::json j = nlohmann::json::array();
  for (int n : listBuyItemCount) j.push_back(n);
  ObscuredPrefs::SetString(KEY_BUY_COUNTS, j.dump());
}

// Coins and the free claim are read once and given to all rows. It must run after every purchase,
// because spending coins can disable rows other than the one bought.
void PopupSeasonEventShop::RefillRows() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  const int coins = pd ? pd->SeasonEventCoin() : 0;
  const bool free = FreeItemAvailable();
  const auto& rows = defaultItemData();
  for (size_t i = 0; i < listObjItems.size() && i < rows.size(); ++i)
    if (SeasonEventShopItem* row = listObjItems[i].Get()) row->Fill(rows[i], listBuyItemCount[i], free, coins);
}

void PopupSeasonEventShop::Update() {
  const engine::DateTime now = engine::Clock::Current().LocalNow();
  const int64_t toEnd =
      (SeasonEventData::GetPeriodEndDateTime(SeasonEventData::CurrentSeasonEvent()) - now).TotalMilliseconds() / 1000;
  const int64_t toMidnight = (nextDay - now).TotalMilliseconds() / 1000;
  // Update runs often but redraws only when the whole second changes: 1999 and 1000 milliseconds
  // both count as 1.
  if (toMidnight == shownSeconds_) return;
  shownSeconds_ = toMidnight;
  engine::Text* t = TextRemainTime.Get();
  if (!t) return;
  engine::GameObject* parent = t->gameObject()->parent();
  // The countdown to the next midnight appears only while more than 24 hours (86400 seconds) of
  // the season remain; at exactly 24 hours it is hidden.
  const bool show = toEnd > int64_t{24} * 3600;
  if (parent) parent->SetActive(show);
  if (show) t->SetText(Utils::ConvertToTimeFormatString2(toMidnight));
}

bool PopupSeasonEventShop::OnPressBuyItem(int id) {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  const auto& rows = defaultItemData();
  // Ids start at 1, so 0 and anything past the table are refused before id - 1 is used as an
  // index.
  if (!pd || id < 1 || id > static_cast<int>(rows.size())) {
    engine::Log::Warning("[Offers] no season shop row " + std::to_string(id));
    return false;
  }
  const SeasonEventShopItemData& d = rows[static_cast<size_t>(id - 1)];
  // A reference into the count array, so raising it below changes what SaveCounts writes.
  int& made = listBuyItemCount[static_cast<size_t>(id - 1)];
  // The free claim uses neither season coins nor one of the row's exchanges. Once it is taken, row
  // 1 can still be bought for 15 coins, up to three times.
  if (id == 1 && FreeItemAvailable()) {
    {
      // The claim day and the reward share one batch, so a saved reward comes with its used-up
      // claim. The block ends the batch's scope before the sound and the reward display.
      SaveBatch batch;
      ObscuredPrefs::SetInt(KEY_FREE_DAY, offer_rules::TodayKey());
      pd->RewardServerItem(d.item_index, d.item_count, ItemEarnedBy::SeasonEventShop, "PurchaseByPackage",
                           "PurchaseByPackage", -1, false);
    }
    SoundSFX::Play(SFXIndex::BuyBooster);
    RefillRows();
    U::ShowRewards({{d.item_index, d.item_count}}, nullptr);
    return true;
  }
  // The day's limit and the price, checked here whatever the row's button shows.
  if (made >= d.exchange_count || pd->SeasonEventCoin() < d.price) {
    engine::Log::Info("[Offers] season shop row " + std::to_string(id) + " cannot be bought now");
    return false;
  }
  {
    // Payment, reward and raised count belong together in this batch; moving one out could save an
    // item without its price or its count.
    SaveBatch batch;
    pd->DecreaseSeasonEventCoin(d.price);
    pd->RewardServerItem(d.item_index, d.item_count, ItemEarnedBy::SeasonEventShop, "PurchaseByPackage",
                         "PurchaseByPackage", -1, false);
    made += 1;
    // The day is written along with the counts because Start discards counts whose stored day is
    // not today.
    ObscuredPrefs::SetInt(KEY_REFRESH_DAY, offer_rules::TodayKey());
    SaveCounts();
  }
  SoundSFX::Play(SFXIndex::BuyBooster);
  RefillRows();
  U::ShowRewards({{d.item_index, d.item_count}}, nullptr);
  return true;
}

void PopupSeasonEventShop::OnPressButtonInfo() {
  if (PopupManager* pm = PopupManager::Instance())
    if (auto info = pm->Create(PopupType::PopupSeasonEventInfo)) info->BaseOpen();
}

void PopupSeasonEventShop::OnPressButtonPackageSale() {
  if (PopupManager* pm = PopupManager::Instance())
    if (auto sale = pm->Create<PopupSeasonEventPackageShop>(PopupType::PopupSeasonEventPackageSale)) sale->Open();
}

// ------------------------------------------------------------------ packs

void SeasonEventPackageItem::Fill(const SeasonEventPackageData& d) {
  // A copy is kept because the purchase, its flights and the log read the pack long after Fill
  // returns.
  data = d;
  U::SetText(textName, SeasonEventData::GetConvertedLocalizingString(d.packLocalizingKeyName));
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // A pack whose index lies past the end of the saved list counts as not bought.
  const bool bought = pd && static_cast<size_t>(d.index) < pd->listIsBuyedSeasonEventPackage.size() &&
                      pd->listIsBuyedSeasonEventPackage[static_cast<size_t>(d.index)];
  U::SetActive(ObjSoldOut, bought);
  if (ButtonBuy) ButtonBuy->gameObject()->SetActive(!bought);
  if (bought) return;
  // The reward order is fixed: 0 is coins, 1 is season coins and 2 is the booster. The flights
  // after a purchase use the same positions.
  U::SetText(textCoin, ui::FormatNumber(d.rewardData[0].value));
  U::SetText(textSeasonCoin, ui::FormatNumber(d.rewardData[1].value));
  U::SetText(textBooster, "x" + std::to_string(d.rewardData[2].value));
  U::SetText(textPrice, U::PriceText(d.storeProductType));
  const std::string pre = U::PreSalePriceText(d.storeProductType, d.saleRate);
  U::SetText(textPreSalePrice, pre);
  // An empty text means there is no earlier price to show, so the whole object is hidden.
  if (textPreSalePrice) textPreSalePrice->gameObject()->SetActive(!pre.empty());
  imageNameHash = U::ImageNameHash(gameObject());
}

bool SeasonEventPackageItem::OnEventPressBuy() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // The animating flag refuses further presses while the coins of a finished purchase are still
  // flying.
  if (!pd || animating ||
      (static_cast<size_t>(data.index) < pd->listIsBuyedSeasonEventPackage.size() &&
       pd->listIsBuyedSeasonEventPackage[static_cast<size_t>(data.index)])) {
    engine::Log::Info("[Offers] season pack " + std::to_string(data.index + 1) + " was bought");
    return false;
  }
  IAPManager* iap = IAPManager::Instance();
  if (!iap) return false;
  SoundSFX::Play(SFXIndex::ButtonClick);
  engine::Ref<SeasonEventPackageItem> self(this);
  IAPManager::AppEventParams params = {
      {"at", "PopupShop"}, {"more_offer", "1"}, {"at_detail", imageNameHash}, {"at_loc", "shop"}};
  return iap->BuyProduct(
      static_cast<int>(data.storeProductType), std::move(params),
      [self](const IAPManager::PurchaseEventArgs&) {
        if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
        SeasonEventPackageItem* me = self.Get();
        if (!me) return;
        ++me->shownPurchases;
        if (me->ButtonBuy) me->ButtonBuy->SetInteractable(false);
        // All three flags are raised before either flight starts. Raised later, they could
        // overwrite the end of a flight that finishes at once, and Update would wait forever.
        me->animating = me->animateGetCoin = me->animateGetSeasonEventCoin = true;
        U::FlyCoins(S::Coin, me->objCoin.Get(), {0, 0}, me->data.rewardData[0].value, [self] {
          if (auto* m = self.Get()) m->animateGetCoin = false;
        });
        U::FlyCoins(S::SeasonEventCoin, me->objSeasonCoin.Get(), {0, 0}, me->data.rewardData[1].value, [self] {
          if (auto* m = self.Get()) m->animateGetSeasonEventCoin = false;
        });
      },
      nullptr, [self] { return self.Get() != nullptr; });
}

void SeasonEventPackageItem::Update() {
  // Waits for both flights, in whichever order they land. Clearing the flag next makes the steps
  // below run once per purchase.
  if (!animating || animateGetCoin || animateGetSeasonEventCoin) return;
  animating = false;
  U::SetActive(ObjSoldOut, true);
  if (ButtonBuy) ButtonBuy->gameObject()->SetActive(false);
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(false);
  // Open refills the packs and recomputes the bonus button, which may become available with this
  // purchase.
  if (auto* shop = gameObject()->GetInParent<PopupSeasonEventPackageShop>()) shop->Open();
}

void PopupSeasonEventPackageShop::Open() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // Starts true only with player data and falls at the first missing pack; a saved list shorter
  // than the packs counts as missing.
  bool all = pd != nullptr;
  for (size_t i = 0; i < packageItems.size(); ++i) {
    // The item objects must stand in the same order as the pack table, as they are matched by
    // position.
    if (SeasonEventPackageItem* it = packageItems[i].Get()) it->Fill(SeasonEventPackTable()[i]);
    if (pd && (i >= pd->listIsBuyedSeasonEventPackage.size() || !pd->listIsBuyedSeasonEventPackage[i])) all = false;
  }
  if (ButtonSpecialBonus) ButtonSpecialBonus->SetInteractable(all);
  U::SetActive(ObjSpecialBonus, !pd || !pd->IsReceivedSeasonEventSpecialBonus);
  // Called again after a purchase to refresh the packs; only the opening is a showing.
  if (gameObject()->activeSelf()) return;
  AppEventManager::SendAppEventPurchaseFunnelPopupShown(PurchaseTypeOfPopup::SeasonEventPackage);
  BaseOpen();
}

namespace {
// The season's remaining time, written when its second changes.
void ShowSeasonRemain(const engine::Ref<engine::Text>& text, int64_t& shown) {
  const int64_t s = (SeasonEventData::GetPeriodEndDateTime(SeasonEventData::CurrentSeasonEvent()) -
                     engine::Clock::Current().LocalNow())
                        .TotalMilliseconds() /
                    1000;
  // The caller keeps the last second shown, so the text is rebuilt at most once per second of
  // change.
  if (s == shown) return;
  shown = s;
  U::SetText(text, SeasonEventData::GetRemainTime());
}
}  // namespace

void PopupSeasonEventPackageShop::Update() { ShowSeasonRemain(TextRemainTime, shownSeconds_); }

// The packs are checked again here, so the bonus does not depend on the button's state.
bool PopupSeasonEventPackageShop::OnPressSpecialBonus() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd || pd->IsReceivedSeasonEventSpecialBonus) return false;
  for (size_t i = 0; i < 3; ++i) {
    if (i >= pd->listIsBuyedSeasonEventPackage.size() || !pd->listIsBuyedSeasonEventPackage[i]) {
      engine::Log::Info("[Offers] the season bonus needs all three packs");
      return false;
    }
  }
  SoundSFX::Play(SFXIndex::ButtonClick);
  {
    SaveBatch batch;
    // Set inside the same batch as the reward, so the bonus and its used-up flag are saved
    // together. The first test of this method then refuses a second press.
    pd->IsReceivedSeasonEventSpecialBonus = true;
    pd->SaveSeasonEventPackageBuyInfo(false);
    pd->RewardServerItem(S::Coin, 500, ItemEarnedBy::SeasonEventSpecialBonus, "PurchaseByPackage", "PurchaseByPackage",
                         pd->CurrentLevelNo, true);
  }
  if (ButtonSpecialBonus) ButtonSpecialBonus->SetInteractable(false);
  // The end callback holds the bonus object itself, so hiding it does not need the popup to be
  // alive.
  engine::Ref<engine::GameObject> bonus = ObjSpecialBonus;
  // The 500 repeats the amount granted above; change both together, or the flight will show a
  // different number than the player receives.
  U::FlyCoins(S::Coin, ObjSpeicalBonusCoin.Get(), {0, 0}, 500, [bonus] {
    if (engine::GameObject* b = bonus.Get()) b->SetActive(false);
  });
  return true;
}

// Shares the packs popup's countdown but passes its own last shown second, so the two do not
// suppress each other's updates.
void PopupSeasonEventOpenAlarm::Update() { ShowSeasonRemain(TextRemainTime, shownSeconds_); }

}  // namespace oak

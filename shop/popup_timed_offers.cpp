/*
 * Drives the limited offers from display to purchase: each popup fills its texts in Start, notes
 * its products for purchase analytics and buys through the shared BuyFor helper. When the store
 * reports success, the popup's own step sends coins flying, and their landing closes it. The
 * player can close a popup while the coins are still in the air, so the callbacks test a Ref first
 * and the close paths use flags to run their action once. Special offers must be opened through
 * Open, which sets the index that the rest of that class relies on.
 */
#include "shop/popup_timed_offers.h"

#include "analytics/app_event_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/pool/pools.h"
#include "shell/popup_common.h"
#include "shell/popup_manager.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"
#include "shell/utils.h"
#include "shop/offer_lobby.h"
#include "shop/offer_popup_util.h"
#include "shop/offer_products.h"

namespace oak {

using P = IAPManager::StoreProductType;
namespace U = offer_ui;

namespace {

// Reads the colour as red, green, blue, alpha from the highest byte down: 0xFF8000FF gives 1.0,
// about 0.5, 0 and 1.0.
engine::Color Rgba(uint32_t c) {
  return {((c >> 24) & 255) / 255.0f, ((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f};
}

// Whole seconds with the fraction dropped, so 1999 ms left gives 1. An end more than a second past
// gives a negative number.
int64_t SecondsUntil(engine::DateTime end) {
  return (end - engine::Clock::Current().LocalNow()).TotalMilliseconds() / 1000;
}

// Starts a popup's purchase; the success step runs only while the popup is there.
template <class T>
bool BuyFor(T* popup, P product, const std::string& at, void (*shown)(T&)) {
  // The shown step is a plain function pointer, so callers pass lambdas without captures and
  // receive the popup as the argument. The return value is BuyProduct's answer to the request; the
  // outcome of the purchase comes through the callback.
  IAPManager* iap = IAPManager::Instance();
  if (!iap) return false;
  SoundSFX::Play(SFXIndex::ButtonClick);
  engine::Ref<T> self(popup);
  return iap->BuyProduct(
      static_cast<int>(product),
      U::PopupPurchaseParams(at, U::RecordedImageNameHash(*popup, IAPManager::GetProductId(static_cast<int>(product)))),
      [self, shown](const IAPManager::PurchaseEventArgs&) {
        // Outside the popup test on purpose: the loading display belongs to the UI manager and
        // must go away even when the popup no longer exists.
        if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
        if (T* p = self.Get()) shown(*p);
      },
      nullptr, U::Alive(engine::Ref<Popup>(popup)));
}

// Appends without clearing, so a popup selling two products calls it once for each. BuyFor later
// asks for the recorded hash by product id.
void AddRecord(Popup& p, P product) {
  p.iapAppEventDataList.push_back({PopupTypeForIAPAppEvent::HasInAppPurchase, U::ImageNameHash(p.gameObject()),
                                   IAPManager::GetProductId(static_cast<int>(product))});
}

}  // namespace

// ------------------------------------------------------------------ special offer

bool PopupSpecialOffer::Open(int index) {
  // Start and OnPurchased subscript the offer table without a check of their own, so a bad index
  // has to be stopped here, before anything is changed.
  if (index < 0 || index >= static_cast<int>(SpecialOfferTable().size())) {
    engine::Log::Warning("[Offers] no special offer " + std::to_string(index));
    return false;
  }
  specialOfferIndex = index;
  popupName = "PopupSpecialOffer_" + std::to_string(index);
  // Works by offset, so the store's special-offer values must be consecutive and in table order:
  // index 2 gives the value two after SpecialOffer1. The funnel event in Start relies on the same
  // layout in its own enum.
  storeProductType = static_cast<P>(static_cast<int>(P::SpecialOffer1) + index);
  AddRecord(*this, storeProductType);
  BaseOpen();
  return true;
}

void PopupSpecialOffer::Start() {
  Popup::Start();
  // What the coins were for is this offer's own question, not a shortfall's before it.
  AppEventManager::m_TempBox.coinCategory = CoinCategory::Null;
  const SpecialOfferData& d = SpecialOfferTable()[static_cast<size_t>(specialOfferIndex)];
  U::SetText(textPrice, U::PriceText(storeProductType));
  const std::string pre = U::PreSalePriceText(storeProductType, d.saleRate);
  U::SetText(textPreSalePrice, pre);
  // An empty pre-sale price hides the label; a known one shows it again.
  if (textPreSalePrice) textPreSalePrice->gameObject()->SetActive(!pre.empty());
  // Stops at the shorter list: three reward objects and two rewards fill the first two objects and
  // leave the third untouched.
  for (size_t i = 0; i < ObjRewardItems.size() && i < d.rewardData.size(); ++i)
    U::FillRewardObject(ObjRewardItems[i].Get(), d.rewardData[i]);
  // Text keys count from 1 while the index counts from 0, so offer 0 reads SPECIAL_OFFER_1.
  const std::string titleKey = "SPECIAL_OFFER_" + std::to_string(specialOfferIndex + 1);
  U::SetText(textTitle, LocalizingStringManager::Lang(titleKey));
  U::SetText(textSaleRate, std::to_string(d.saleRate) + "%\nOFF");
  if (imageTitleBG) imageTitleBG->SetColor(Rgba(d.colorTitleBG));
  if (imageTimerBG) imageTimerBG->SetColor(Rgba(d.colorTimerBG));
  // Character 1 has its own place; every other number uses posChar2.
  engine::GameObject* pos = (d.charNo == 1 ? posChar1 : posChar2).Get();
  if (UIManager* ui = UIManager::Existing(); ui && pos) {
    // Remembered so that OnEventClose can give the character back to the pool.
    if (engine::Transform* c = ui->SetMainChar(d.charNo, pos->transform(), "HAPPY")) objMainChar = c->gameObject();
  }
  AppEventManager::SendAppEventPurchaseFunnelPopupShown(
      static_cast<PurchaseTypeOfPopup>(static_cast<int>(PurchaseTypeOfPopup::SpecialOffer1) + specialOfferIndex));
}

void PopupSpecialOffer::Update() {
  // Stays zero when the player data or this offer's saved slot is absent.
  int64_t seconds = 0;
  if (PlayerDataManager* pd = PlayerDataManager::Existing()) {
    const auto index = static_cast<size_t>(specialOfferIndex);
    if (index < pd->specialOfferSaveDatas.size()) seconds = SecondsUntil(pd->specialOfferSaveDatas[index].EndDateTime);
  }
  // shownSeconds_ starts at -1, so a countdown that is already 0 on the first frame is still
  // written.
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  U::SetText(textRemainTime, Utils::ConvertToTimeFormatString(seconds, false));
}

bool PopupSpecialOffer::OnPressButtonBuy() {
  return BuyFor<PopupSpecialOffer>(this, storeProductType, PopupName(), [](PopupSpecialOffer& p) { p.OnPurchased(); });
}

void PopupSpecialOffer::OnPurchased() {
  ++shownPurchases;
  const SpecialOfferData& d = SpecialOfferTable()[static_cast<size_t>(specialOfferIndex)];
  // Without reward objects the coins get no starting object, and the flight is still requested
  // because its landing is what closes the popup.
  engine::GameObject* from = ObjRewardItems.empty() ? nullptr : ObjRewardItems[0].Get();
  engine::Ref<PopupSpecialOffer> self(this);
  U::FlyCoins(ServerItemIndex::Coin, from, {0, 0}, d.rewardData[0].value, [self] {
    if (PopupSpecialOffer* p = self.Get()) p->OnEventClose();
  });
  // The lobby is refreshed straight away rather than after the coins land.
  OfferLobby::Refresh();
}

void PopupSpecialOffer::OnEventClose() {
  if (engine::GameObject* c = objMainChar.Get()) engine::Pools::Despawn(c);
  // Cleared after the despawn so that a second close cannot hand the same character back to the
  // pool twice.
  objMainChar.Reset();
  Popup::OnEventClose();
  // A close by the player and the later landing of the coins can both arrive here. The flag is set
  // before the call, so an action that closes the popup again does not run itself a second time.
  if (!closeActionRun_ && ActionCloseEvent) {
    closeActionRun_ = true;
    ActionCloseEvent();
  }
}

// ------------------------------------------------------------------ starter pack

void PopupStarterPack::Start() {
  Popup::Start();
  // What the coins were for is this offer's own question, not a shortfall's before it.
  AppEventManager::m_TempBox.coinCategory = CoinCategory::Null;
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(true);
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // Shown to players who have not paid yet, and also when there is no player data to tell.
  U::SetActive(removeAdsNotice, !pd || !pd->IsPayUser());
  U::SetText(textPrice, U::PriceText(P::StarterPack));
  AppEventManager::SendAppEventPurchaseFunnelPopupShown(PurchaseTypeOfPopup::Starter_Pack_Popup);
  AddRecord(*this, P::StarterPack);
}

bool PopupStarterPack::OnPressButtonBuy() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // Checked at the press as well, so a popup still on screen cannot start a second purchase of the
  // pack.
  if (!pd || !pd->IsStarterPackAvailable()) {
    engine::Log::Info("[Offers] the starter pack was bought before");
    return false;
  }
  return BuyFor<PopupStarterPack>(this, P::StarterPack, PopupName(), [](PopupStarterPack& p) {
    ++p.shownPurchases;
    engine::Ref<PopupStarterPack> self(&p);
    U::FlyCoins(ServerItemIndex::Coin, p.coinTransform.Get(), {0, 58}, 150, [self] {
      if (PopupStarterPack* q = self.Get()) q->OnEventClose();
    });
    OfferLobby::Refresh();
  });
}

void PopupStarterPack::OnEventClose() {
  Popup::OnEventClose();
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(false);
  if (!closeActionRun_ && ActionCloseEvent) {
    closeActionRun_ = true;
    ActionCloseEvent();
  }
}

// ------------------------------------------------------------------ big sale

void PopupBigSalePackage::Start() {
  Popup::Start();
  // What the coins were for is this offer's own question, not a shortfall's before it.
  AppEventManager::m_TempBox.coinCategory = CoinCategory::Null;
  // Sale percentages for the first and second pack, used to work out the pre-sale price text.
  static constexpr int rates[] = {54, 78};
  for (int pack = 0; pack < 2; ++pack) {
    const P product = pack == 0 ? P::BigSalePack1 : P::BigSalePack2;
    const auto k = static_cast<size_t>(pack);
    U::SetText(textPrice[k], U::PriceText(product));
    U::SetText(textPreSalePrice[k], U::PreSalePriceText(product, rates[pack]));
    // The loop counts packs from 0 for the arrays, while BigSalePackRewards and Buy count from 1.
    const auto& rewards = BigSalePackRewards(pack + 1);
    for (size_t i = 0; i < textRewardCounts[k].size() && i < rewards.size(); ++i)
      U::SetText(textRewardCounts[k][i], U::CountText(rewards[i]));
    AddRecord(*this, product);
  }
  AppEventManager::SendAppEventPurchaseFunnelPopupShown(PurchaseTypeOfPopup::BigSalePackage);
}

void PopupBigSalePackage::Update() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // Missing player data reads as no time left.
  const int64_t seconds = pd ? SecondsUntil(pd->bigSalePackage.endDateTime) : 0;
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  U::SetText(textRemainTime, Utils::ConvertToTimeFormatString(seconds, false));
}

bool PopupBigSalePackage::Buy(int pack) {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // Either pack ends the whole offer.
  if (!pd || pd->bigSalePackage.IsEnded) {
    engine::Log::Info("[Offers] the big sale has ended");
    return false;
  }
  // Kept in a member because the success step has no captures; it reads the product back to find
  // array index 0 or 1. Any pack number other than 2 means the first pack.
  currentStoreProductType = pack == 2 ? P::BigSalePack2 : P::BigSalePack1;
  return BuyFor<PopupBigSalePackage>(this, currentStoreProductType, PopupName(), [](PopupBigSalePackage& p) {
    ++p.shownPurchases;
    const int k = p.currentStoreProductType == P::BigSalePack2 ? 1 : 0;
    const auto& first = p.textRewardCounts[static_cast<size_t>(k)];
    // The coins start from the pack's first reward text, or from no object when that text is not
    // set.
    engine::GameObject* from = first.empty() || !first[0] ? nullptr : first[0]->gameObject();
    engine::Ref<PopupBigSalePackage> self(&p);
    U::FlyCoins(ServerItemIndex::Coin, from, {0, 58}, BigSalePackRewards(k + 1)[0].value, [self] {
      if (PopupBigSalePackage* q = self.Get()) q->OnEventClose();
    });
    OfferLobby::Refresh();
  });
}

void PopupBigSalePackage::OnEventClose() {
  Popup::OnEventClose();
  if (!closeActionRun_ && ActionCloseEvent) {
    closeActionRun_ = true;
    ActionCloseEvent();
  }
}

// ------------------------------------------------------------------ don't give up

void PopupDontGiveUp::Start() {
  Popup::Start();
  // What the coins were for is this offer's own question, not a shortfall's before it.
  AppEventManager::m_TempBox.coinCategory = CoinCategory::Null;
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(true);
  PlayerDataManager* pd = PlayerDataManager::Existing();
  U::SetActive(removeAdsNotice, !pd || !pd->IsPayUser());
  U::SetText(textPrice, U::PriceText(P::DontGiveUp));
  AppEventManager::SendAppEventPurchaseFunnelPopupShown(PurchaseTypeOfPopup::DontGiveUp);
  AddRecord(*this, P::DontGiveUp);
}

bool PopupDontGiveUp::OnPressButtonBuy() {
  // isBuy covers the time between the purchase and the landing of the coins, finished_ the time
  // after the popup has ended.
  if (isBuy || finished_) return false;
  return BuyFor<PopupDontGiveUp>(this, P::DontGiveUp, PopupName(), [](PopupDontGiveUp& p) {
    // Set before the coins fly, so a close pressed during the flight already counts as bought and
    // goes to Finish.
    p.isBuy = true;
    engine::Ref<PopupDontGiveUp> self(&p);
    U::FlyCoins(ServerItemIndex::Coin, p.coinTransform.Get(), {0, 58}, kDontGiveUpCoins, [self] {
      if (PopupDontGiveUp* q = self.Get()) q->Finish();
    });
  });
}

void PopupDontGiveUp::OnEventClose() {
  // The level must continue once the pack is paid for, so this close reports true through Finish
  // instead of false.
  if (isBuy) {
    Finish();
    return;
  }
  // Shared with Finish, so the level flow hears a single answer, either true or false.
  if (finished_) return;
  finished_ = true;
  if (UIManager* ui = UIManager::Existing()) ui->HideCoinCurrencyMenuLayer(true);
  if (PlayerDataManager* pd = PlayerDataManager::Existing()) pd->CloseDontGiveUpPackPopup(false);
  Popup::OnEventClose();
  if (ActionCloseEvent) ActionCloseEvent(false);
}

void PopupDontGiveUp::Finish() {
  // Reached from the landing coins and from an early close; whichever comes second stops here, and
  // the level is not continued twice.
  if (finished_) return;
  finished_ = true;
  if (UIManager* ui = UIManager::Existing()) ui->HideCoinCurrencyMenuLayer(true);
  // The wait after a purchase was stored with the goods; this only keeps it.
  if (PlayerDataManager* pd = PlayerDataManager::Existing()) pd->CloseDontGiveUpPackPopup(true);
  // Ends through the OK path, unlike the unbought close, and only then tells the level flow that
  // the pack was bought.
  OnEventOK();
  if (ActionCloseEvent) ActionCloseEvent(true);
}

// ------------------------------------------------------------------ event-episode coin pack

void PopupEventEpisodeCoinPack::Start() {
  Popup::Start();
  // Showing the offer is what marks it, whether or not it is bought. The flag goes into both the
  // live player data and the preferences.
  if (PlayerDataManager* pd = PlayerDataManager::Existing()) pd->IsShowedEventCoinPack = true;
  engine::ObscuredPrefs::SetBool("IsShowedEventCoinPack", true);
  U::SetText(textSoftCoin, ui::FormatNumber(kEventCoinPackSoftCoins));
  U::SetText(textPrice, U::PriceText(P::EventEpisodeCoinPack));
  AppEventManager::SendAppEventPurchaseFunnelPopupShown(PurchaseTypeOfPopup::EventCoinPack);
  AddRecord(*this, P::EventEpisodeCoinPack);
}

bool PopupEventEpisodeCoinPack::OnEventPressBuy() {
  if (isBuyed) return false;
  return BuyFor<PopupEventEpisodeCoinPack>(
      this, P::EventEpisodeCoinPack, PopupName(), [](PopupEventEpisodeCoinPack& p) {
        // From here OnEventClose closes without a question, even while the coins are still flying.
        p.isBuyed = true;
        engine::Ref<PopupEventEpisodeCoinPack> self(&p);
        U::FlyCoins(ServerItemIndex::SoftCoin, p.SoftCoinPosition.Get(), {0, 0}, kEventCoinPackSoftCoins, [self] {
          if (auto* q = self.Get()) q->CloseWithoutAsking();
        });
      });
}

void PopupEventEpisodeCoinPack::OnEventClose() {
  if (isBuyed) {
    Popup::OnEventClose();
    return;
  }
  PopupManager* pm = PopupManager::Instance();
  engine::Ref<PopupCommonYesNo> ask = pm ? pm->Create<PopupCommonYesNo>(PopupType::PopupCommonYesNo) : nullptr;
  // If the question cannot be created, the popup closes directly; otherwise the player could not
  // leave it.
  if (!ask) {
    Popup::OnEventClose();
    return;
  }
  engine::Ref<PopupEventEpisodeCoinPack> self(this);
  // Confirming goes to CloseWithoutAsking, because OnEventClose would find isBuyed still false and
  // ask again.
  ask->SetOKEvent([self] {
    if (auto* p = self.Get()) p->CloseWithoutAsking();
  });
  ask->Open(LocalizingStringManager::Lang("EVENT_SPECIAL_PACK_CLOSE_POP_UP_TITLE"),
            LocalizingStringManager::Lang("EVENT_SPECIAL_PACK_CLOSE_POP_UP_DESC"),
            LocalizingStringManager::Lang("BUTTON_CLOSE"), LocalizingStringManager::Lang("BUTTON_SPECIAL_PACK_RETURN"));
}

}  // namespace oak

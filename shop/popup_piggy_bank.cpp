/*
 * Fills the piggy bank when a level is cleared, and shows and sells its current step. The filling
 * applies the result of the offer rules to the player data, saves it and flags the lobby to open
 * the popup. The popup draws itself from the same step, coins and full state, and starts a store
 * purchase whose success handler plays the coin flight and then closes it. A second popup reveals
 * a list of steps and arrows one after the other in a timed task.
 */
#include "shop/popup_piggy_bank.h"

#include "analytics/app_event_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup_manager.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shop/offer_lobby.h"
#include "shop/offer_popup_util.h"
#include "shop/offer_products.h"
#include "shop/offer_rules.h"

namespace oak {

namespace U = offer_ui;
using P = IAPManager::StoreProductType;

// The offer rules work out the new amount and whether to ask; this method stores the result.
// Clearing a First flag before the save is what keeps its question from being asked again at the
// next clear.
int FillPiggyBankOnClear(PlayerDataManager& pd) {
  if (!pd.IsEnablePiggyBank()) return 0;
  const offer_rules::PiggyFill f =
      offer_rules::FillPiggyBank(pd.PiggyBankStep, pd.PiggyBankJewel, pd.FirstPiggyBank, pd.FirstPiggyBankFull);
  pd.PiggyBankJewel = f.jewelAfter;
  if (f.askOpenNotFull) pd.FirstPiggyBank = false;
  if (f.askOpenFull) pd.FirstPiggyBankFull = false;
  pd.SavePiggyBank();
  if (f.askOpenNotFull || f.askOpenFull) OfferLobby::piggyBankAskedByClear = true;
  return f.added;
}

void PopupPiggyBank::Start() {
  Popup::Start();
  Refresh();
  const PlayerDataManager* pd = PlayerDataManager::Existing();
  // The step counts from 0 and is added to PiggyBankStep1, so step 2 reports the third value. This
  // needs consecutive enum values, and the row test keeps a finished bank from being cast to an
  // unrelated one.
  if (pd && offer_rules::PiggyBankStep(pd->PiggyBankStep))
    AppEventManager::SendAppEventPurchaseFunnelPopupShown(
        static_cast<PurchaseTypeOfPopup>(static_cast<int>(PurchaseTypeOfPopup::PiggyBankStep1) + pd->PiggyBankStep));
}

void PopupPiggyBank::Refresh() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // Without player data the step is -1 and the test below returns before anything is drawn.
  const int step = pd ? pd->PiggyBankStep : -1;
  const offer_rules::PiggyBankStepRow* row = offer_rules::PiggyBankStep(step);
  if (!pd || !row) {
    engine::Log::Warning("[Offers] the piggy bank is over; nothing to show");
    return;
  }
  currentStoreProductType = static_cast<P>(static_cast<int>(P::PiggyBankStep1) + step);
  const bool full = pd->IsPiggyBankFull();
  U::SetActive(ObjPiggyBankFull, full);
  U::SetActive(ObjPiggyBankNormal, !full);
  U::SetActive(ObjSaleTag, full);
  if (ButtonBuy) ButtonBuy->SetInteractable(full);
  U::SetText(TextDesc, LocalizingStringManager::Lang(full ? "PIGGY_BANK_POP_UP_DESC_2" : "PIGGY_BANK_POP_UP_DESC_1"));
  U::SetText(TextSaleRate, std::to_string(row->saleRate) + "% off");
  U::SetText(TextPrice, U::PriceText(currentStoreProductType));
  U::SetText(TextJewelCount, std::to_string(pd->PiggyBankJewel) + "/" + std::to_string(row->capacity));
  // Emptied first so that repeated refreshes leave one entry, for the product now on sale.
  iapAppEventDataList.clear();
  iapAppEventDataList.push_back({PopupTypeForIAPAppEvent::HasInAppPurchase, U::ImageNameHash(gameObject()),
                                 IAPManager::GetProductId(static_cast<int>(currentStoreProductType))});
}

bool PopupPiggyBank::OnPressButtonBuy() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  PlayerDataManager* pd = PlayerDataManager::Existing();
  // A bank that is not full (or is over) is not sold, whatever the button shows.
  if (!pd || !offer_rules::PiggyBankStep(pd->PiggyBankStep) || !pd->IsPiggyBankFull()) {
    engine::Log::Info("[Offers] the piggy bank is not full; not sold");
    return false;
  }
  IAPManager* iap = IAPManager::Instance();
  if (!iap) return false;
  // Kept before the purchase starts, because the bank has moved to its next step by the time the
  // success handler shows the flight.
  collectedAtBuy_ = pd->PiggyBankJewel;
  const int index = static_cast<int>(currentStoreProductType);
  const std::string at = "PopupPiggyBank_PiggyBankStep" + std::to_string(pd->PiggyBankStep + 1);
  // The handler may run after the popup is gone, so it holds a Ref and tests it. The loading
  // screen is hidden before that test, so it goes away in either case.
  engine::Ref<PopupPiggyBank> self(this);
  return iap->BuyProduct(
      index, U::PopupPurchaseParams(at, U::RecordedImageNameHash(*this, IAPManager::GetProductId(index))),
      [self](const IAPManager::PurchaseEventArgs&) {
        if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
        PopupPiggyBank* p = self.Get();
        if (!p) return;
        ++p->shownPurchases;
        // The popup closes from the flight's end callback, which looks the Ref up again since the
        // popup may vanish during the flight.
        U::FlyCoins(ServerItemIndex::Coin, p->ObjPiggyBankFull.Get(), {0, 0}, p->collectedAtBuy_, [self] {
          if (PopupPiggyBank* q = self.Get()) q->OnEventClose();
        });
        OfferLobby::Refresh();
      },
      nullptr, U::Alive(engine::Ref<Popup>(this)));
}

void PopupPiggyBank::OnPressPiggyBankInfo() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  if (PopupManager* pm = PopupManager::Instance())
    if (auto info = pm->Create(PopupType::PopupPiggyBankInfo)) info->BaseOpen();
}

void PopupStepsInfo::Start() {
  Popup::Start();
  // Everything is hidden before the task starts, since Play waits before it shows the first step.
  for (auto* list : {&ObjSteps, &ObjArrows})
    for (auto& o : *list) U::SetActive(o, false);
  StartTask(Play(engine::Ref<PopupStepsInfo>(this)));
}

engine::Task<> PopupStepsInfo::Play(engine::Ref<PopupStepsInfo> self) {
  co_await engine::Seconds(0.2);
  for (size_t i = 0;; ++i) {
    PopupStepsInfo* p = self.Get();
    if (!p || i >= p->ObjSteps.size()) co_return;
    if (engine::GameObject* step = p->ObjSteps[i].Get()) {
      step->SetActive(true);
      step->transform()->SetLocalScale({0.5f, 0.5f, 1});
      engine::Tweens::Scale(step->transform(), 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
    }
    // A step without a following arrow is the last one shown, so any steps beyond it stay hidden.
    if (i >= p->ObjArrows.size()) co_return;
    co_await engine::Seconds(0.8);
    if (!(p = self.Get())) co_return;
    if (engine::GameObject* arrow = p->ObjArrows[i].Get()) {
      arrow->SetActive(true);
      if (auto* rt = dynamic_cast<engine::RectTransform*>(arrow->transform())) {
        // The width is read before it is set to 0, as it is the target the arrow grows back to.
        const engine::Vector2 size = rt->sizeDelta();
        rt->SetSizeDelta({0, size.y});
        engine::Tweens::SizeDeltaX(rt, size.x, 0.3f);
      }
    }
    co_await engine::Seconds(0.5);
  }
}

}  // namespace oak

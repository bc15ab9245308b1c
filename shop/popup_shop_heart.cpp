/*
 * Sells a refill of hearts for coins or gives one heart for a watched rewarded advert, and keeps
 * the heart count and countdown current while open. Both paths change the player data inside one
 * preference batch, set isBuyed and then call OnEventClose. That order matters, because the close
 * reads isBuyed to decide whether the cross-promotion popup follows. Start switches the coin menu
 * layer on and the close switches it off again.
 */
#include "shop/popup_shop_heart.h"

#include <cstdio>

#include "analytics/app_event_manager.h"
#include "analytics/zorv_event_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/platform/obscured_prefs.h"
#include "online/tb_cross_promotion.h"
#include "shell/popup_manager.h"
#include "shell/ui_manager.h"
#include "shop/shop_ads.h"

namespace oak {

void PopupShopHeart::Start() {
  Popup::Start();
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(true);
  if (textPrice) textPrice->SetText(std::to_string(itemPrice));
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (ObjViewRewardedAd) ObjViewRewardedAd->SetActive(pd && pd->CanWatchHeartAd() && ShopAds::Current().CanView());
}

void PopupShopHeart::Update() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd) return;
  if (textHeart) textHeart->SetText(std::to_string(pd->HeartCount()));
  if (textTime) {
    // A refill moment already past counts as zero, so no negative time is shown. 125 seconds reads
    // "+1 in 02:05"; minutes are not carried into hours.
    const int sec = std::max(0, pd->GetHeartRemainTimeSec());
    char buf[32];
    std::snprintf(buf, sizeof buf, "+1 in %02d:%02d", sec / 60, sec % 60);
    textTime->SetText(buf);
  }
}

PopupShopHeart::BuyResult PopupShopHeart::OnPressBuyItem() {
  PlayerDataManager* pd = PlayerDataManager::Existing();
  if (!pd) return BuyResult::TooFewCoins;
  // Exactly itemPrice coins are enough, since only a smaller balance is turned away.
  if (pd->Coin() < itemPrice) {
    // The coin shop's analytics say what the coins were for.
    AppEventManager::m_TempBox.coinCategory = CoinCategory::Heart;
    AppEventManager::m_TempBox.adAccessedBy = AdAccessedBy::Coin_Store_Automatic_Popup;
    if (PopupManager* pm = PopupManager::Existing()) pm->OpenPopupShopCoin();
    return BuyResult::TooFewCoins;
  }
  if (pd->HeartCount() >= PlayerDataManager::MaxHeartCount) {
    engine::Log::Info("[Shop] hearts are full; the heart refill is not sold");
    return BuyResult::HeartsFull;
  }
  // The coins and the hearts reach the file together.
  engine::PrefStore& store = engine::ObscuredPrefs::Store();
  store.BeginBatch();
  // Taken before the spend because the analytics event reports both balances: 200 coins at a price
  // of 90 go out as 200 and 110.
  const int before = pd->Coin();
  pd->DecreaseCoin(itemPrice);
  pd->IncreaseHeart(PlayerDataManager::MaxHeartCount, ItemEarnedBy::Purchased_with_Coins, "RewardByJewel", PopupName(),
                    false);
  store.EndBatch();
  AppEventManager::SendAppEventCoinConsumed(itemPrice, -1, before, pd->Coin(), CoinCategory::Heart, "Heart", 0);
  ZorvEventManager::SendAppEventHardCurrencyConsumed(itemPrice, PopupName(), PopupName());
  isBuyed = true;
  OnEventClose();
  return BuyResult::Bought;
}

bool PopupShopHeart::OnPressViewRewardedAd() {
  ZorvEventManager::SendAppEventADStartButtonClicked(5);
  PlayerDataManager* pd = PlayerDataManager::Existing();
  ShopAds& ads = ShopAds::Current();
  // Start decided the button's visibility once, so the allowance and the advert are checked again
  // at the press. An empty showRewardAVIAd counts as no advert.
  if (!pd || !pd->CanWatchHeartAd() || !ads.CanView() || !ads.showRewardAVIAd) return false;
  ZorvEventManager::SendAppEventRewardADStart(5);
  // The heart does not depend on this popup: the callback looks the player up afresh, and only the
  // flag and the close need self.
  engine::Ref<PopupShopHeart> self = this;
  ads.showRewardAVIAd([self](bool rewarded) {
    PlayerDataManager* player = PlayerDataManager::Existing();
    if (!rewarded || !player) return;
    AppEventManager::SendAppEventAdCompleteSimple(AdAccessedBy::Refill1Heart);
    // The allowance may have run out while the advert played; the completion is still reported,
    // but no heart is given.
    if (!player->CanWatchHeartAd()) return;
    engine::PrefStore& store = engine::ObscuredPrefs::Store();
    store.BeginBatch();
    player->IncreaseHeart(1, ItemEarnedBy::AD_Watching_Reward, "RewardByRV", "PopupShopHeart", false);
    // Counted in the same batch as the heart, so the reward and its use of the allowance are
    // stored together.
    player->WatchHeartAd();
    store.EndBatch();
    if (PopupShopHeart* me = self.Get()) {
      me->isBuyed = true;
      me->OnEventClose();
    }
  });
  return true;
}

void PopupShopHeart::OnEventClose() {
  Popup::OnEventClose();
  if (UIManager* ui = UIManager::Existing()) ui->SetCoinCurrencyMenuLayer(false);
  const TbCrossPromotion* promotion = TbCrossPromotion::Existing();
  if (!isBuyed && promotion && promotion->IsEnable)
    if (PopupManager* pm = PopupManager::Instance())
      if (engine::Ref<Popup> p = pm->Create(PopupType::PopupCrossPromotion); Popup* popup = p.Get()) popup->BaseOpen();
}

}  // namespace oak

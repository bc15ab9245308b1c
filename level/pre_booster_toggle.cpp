/*
 * Drives one booster button from two flag vectors in the player data: markPreBooster holds the
 * choice and runPreBooster says whether the slot is armed. Presses and refreshes change the flags,
 * mostly through MarkBooster and UnMarkBooster, and then Show redraws the button from the data.
 * Refresh runs at Start, after a purchase and when the start popup asks for it, so it works from
 * the stored data alone.
 */
#include "level/pre_booster_toggle.h"

#include <string>

#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "pieces/booster.h"
#include "shell/simple_alert.h"
#include "shell/sound_sfx.h"
#include "shop/iap_manager.h"

namespace oak {

namespace {

// The size is cast to int so that a negative index compares as negative and is not turned into a
// huge unsigned number.
bool InRange(const std::vector<bool>& v, int i) { return i >= 0 && i < static_cast<int>(v.size()); }

}  // namespace

bool PreBoosterToggle::IsLocked() const { return Booster::IsLocked(boosterType); }

bool PreBoosterToggle::IsInfinite() const { return Booster::IsInfinite(boosterType); }

bool PreBoosterToggle::IsMarked() const {
  PlayerDataManager* p = PlayerDataManager::Existing();
  return p && InRange(p->markPreBooster, slot) && p->markPreBooster[static_cast<size_t>(slot)];
}

void PreBoosterToggle::MarkBooster() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  // Both vectors are checked before either is written, so a slot is never marked without being
  // armed as well.
  if (!p || !InRange(p->markPreBooster, slot) || !InRange(p->runPreBooster, slot)) return;
  p->markPreBooster[static_cast<size_t>(slot)] = true;
  p->runPreBooster[static_cast<size_t>(slot)] = true;
  Show();
}

void PreBoosterToggle::UnMarkBooster(bool isOnDisable) {
  PlayerDataManager* p = PlayerDataManager::Instance();
  // With isOnDisable set, or a slot out of range, no flag changes and the button is only redrawn.
  if (!isOnDisable && p && InRange(p->markPreBooster, slot) && InRange(p->runPreBooster, slot)) {
    p->markPreBooster[static_cast<size_t>(slot)] = false;
    p->runPreBooster[static_cast<size_t>(slot)] = false;
  }
  Show();
}

void PreBoosterToggle::OnPress() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return;
  if (IsLocked()) {
    if (SimpleAlert* alert = SimpleAlert::Instance())
      alert->ShowAlert(transform(), LocalizingStringManager::Lang("TOOLTIP_BOOSTERS_LOCK"), 20);
    return;
  }
  if (IsInfinite()) return;  // always chosen
  // The stock is tested but not lowered: choosing a booster here uses none up.
  if (p->BoosterStock(boosterType) > 0) {
    if (IsMarked()) {
      UnMarkBooster(false);
    } else {
      SoundSFX::Play(SFXIndex::GameItemButtonClickCandyBomb);
      MarkBooster();
    }
    return;
  }
  if (onBuy) {
    onBuy(*this);
    return;
  }
  engine::Log::Info("[Start] no pre-game booster " + std::to_string(static_cast<int>(boosterType)) +
                    " owned and no booster store to buy one");
}

void PreBoosterToggle::Refresh() {
  PlayerDataManager* p = PlayerDataManager::Existing();
  if (!p || IsLocked()) {
    Show();
    return;
  }
  // A mark alone is not enough. If the last one was used, the mark may still be true with a stock
  // of 0, and the slot is then disarmed below.
  if (IsInfinite() || (IsMarked() && p->BoosterStock(boosterType) > 0)) {
    MarkBooster();
    return;
  }
  // Shown unchosen: the remembered choice stays, the slot is not armed.
  if (InRange(p->runPreBooster, slot)) p->runPreBooster[static_cast<size_t>(slot)] = false;
  // This call only redraws, so the slot must be disarmed before it, or Show would still draw the
  // tick.
  UnMarkBooster(true);
}

void PreBoosterToggle::Show() {
  PlayerDataManager* p = PlayerDataManager::Existing();
  const int owned = p ? p->BoosterStock(boosterType) : 0;
  const bool locked = IsLocked();
  const bool free = !locked && IsInfinite();
  // The tick follows the armed flag and not the mark. Of tick, count, buy button and lock at most
  // one is visible; a free booster that is not armed shows none of them.
  const bool armed = !locked && p && InRange(p->runPreBooster, slot) && p->runPreBooster[static_cast<size_t>(slot)];
  if (engine::GameObject* c = objCheck.Get()) c->SetActive(armed);
  if (engine::GameObject* c = objCount.Get()) c->SetActive(!locked && !armed && !free && owned > 0);
  if (engine::GameObject* b = objBuy.Get()) b->SetActive(!locked && !armed && !free && owned <= 0);
  if (engine::GameObject* l = objLock.Get()) l->SetActive(locked);
  if (engine::Image* i = icon.Get()) i->SetColor({1, 1, 1, locked ? 0.5f : 1.0f});
  if (engine::Text* t = textCount.Get()) t->SetText(free ? "\u221e" : std::to_string(owned));
}

void PreBoosterToggle::Start() {
  Refresh();
  engine::Ref<PreBoosterToggle> self(this);
  if (IAPManager* iap = IAPManager::Existing()) {
    purchaseToken_ = iap->AddPurchaseSuccessHandler([self](int, double) {
      if (PreBoosterToggle* t = self.Get()) t->Refresh();
    });
  }
}

void PreBoosterToggle::OnDestroy() {
  // Zero means that no handler was registered, which is the case when Start found no IAPManager.
  if (purchaseToken_ == 0) return;
  if (IAPManager* iap = IAPManager::Existing()) iap->RemovePurchaseSuccessHandler(purchaseToken_);
  purchaseToken_ = 0;
}

}  // namespace oak

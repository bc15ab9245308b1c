/*
 * Arms the shuffle, waits for a tap and has the level mix its pieces, counting the booster off
 * only when the mix reports back. A press goes through CheckEnableBoosterForShuffle, while the two
 * purchase paths arm directly; all of them reach StartUse, which runs the single Use task.
 * usingBooster marks a running task and onSelect the armed state. Both have to be cleared when a
 * use ends, or later presses are refused or taken as a cancel.
 */
#include "pieces/booster_shuffle.h"

#include <functional>

#include "analytics/zorv_event_manager.h"
#include "data/player_data_manager.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "shell/irv_manager.h"
#include "shell/popup_manager.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"
#include "shop/popup_in_game_item_store.h"

namespace oak {

void BoosterShuffle::ForceStart() {
  boosterType = BoosterType::Shuffle;
  Booster::ForceStart();
}

bool BoosterShuffle::CheckEnableBoosterForShuffle(bool isTutorial) {
  GameMain* gm = GameMain::main.Get();
  // A tutorial press skips the turn and play checks, but the panel, lock and stock checks below
  // still apply to it.
  if (!isTutorial) {
    if (!gm || !gm->CanINextTurn() || !gm->life.isPlaying || !gm->CanIWait() || gm->life.isGameResult ||
        gm->CurrentTurn() == VSTurn::CPU || gm->life.isConnectedMarigrove || usingBooster)
      return false;
  }
  CPanelGameUI* hud = CPanelGameUI::Instance();
  if (hud && hud->isPlayingBoosterItem) return false;
  if (IsLocked()) return CheckEnableBooster(isTutorial);  // the tooltip and false
  // With none left the press opens a popup and still answers false, so nothing is armed by this
  // call.
  if (!IsInfinite() && Count() <= 0) {
    PopupManager* pm = PopupManager::Instance();
    if (!pm) return false;
    if (IRVManager::IsOnline()) {
      if (auto* store = pm->Create<PopupInGameItemStoreNew>(PopupType::PopupInGameItemStore).Get())
        store->Open(BoosterType::Shuffle);
    } else if (Popup* lost = pm->Create(PopupType::PopupConnectionLost).Get()) {
      lost->BaseOpen();
    }
    return false;
  }
  // The use task is started once, by the press that passed this check.
  return true;
}

void BoosterShuffle::UseBooster(bool isTutorial) {
  // A second press while armed disarms the booster instead of starting another use.
  if (onSelect) {
    CancelBooster();
    return;
  }
  if (!CheckEnableBoosterForShuffle(isTutorial)) return;
  BaseUseBooster(isTutorial);
  SoundSFX::Play(SFXIndex::GameItemButtonClickCandyBomb);
  StartUse();
}

void BoosterShuffle::StartUse() {
  if (usingBooster) return;
  // Leftover tasks are stopped first, so two Use loops cannot wait for the same tap.
  StopAllTasks();
  ++useTasksStarted;
  StartTask(Use());
}

void BoosterShuffle::CancelBooster() {
  BaseCancelBooster();
  StopAllTasks();
  // StopAllTasks can end Use before it clears this flag itself; left true, it would make StartUse
  // return at once.
  usingBooster = false;
  UpdateTextBoosterCount();
}

bool BoosterShuffle::OnPressBuyItem() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return false;
  // At the default price of 10, a player with 9 coins is sent to the coin shop and one with 10
  // goes on to the purchase.
  if (p->Coin() < itemPrice) {
    if (PopupManager* pm = PopupManager::Instance()) pm->OpenPopupShopCoin();
    return false;
  }
  // The coins and the shuffle in one save, then its use.
  if (!BuyBoosterWithCoins(BoosterType::Shuffle, itemCount, itemPrice, "PurchaseByJewel")) return false;
  ZorvEventManager::SendAppEventHardCurrencyConsumed(itemPrice, "IngameItem", "Shuffle");
  SoundSFX::Play(SFXIndex::Shuffle);
  // If a use is already armed or running, the bought shuffle starts no second task, and the
  // purchase still reports true.
  if (!usingBooster && !onSelect) {
    BaseUseBooster(false);
    StartUse();
  }
  return true;
}

void BoosterShuffle::Run() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p || !p->IncreaseBoosterData(BoosterType::Shuffle, itemCount, ItemEarnedBy::Purchased_with_Coins,
                                    "PurchaseByJewel", "Game"))
    return;
  SoundSFX::Play(SFXIndex::Shuffle);
  if (usingBooster || onSelect) return;
  BaseUseBooster(false);
  StartUse();
}

std::function<void()> BoosterShuffle::MixedHandler(engine::Ref<BoosterShuffle> self) {
  // The handler holds a Ref instead of this, so a call that comes after the booster is gone finds
  // null and does nothing. mixed_ is how Use learns that the mix took place.
  return [self] {
    if (BoosterShuffle* b = self.Get()) {
      b->mixed_ = true;
      b->CompleteUseBooster();
    }
  };
}

engine::Task<> BoosterShuffle::Use() {
  usingBooster = true;
  UpdateTextBoosterCount();
  ShowSelectEffect(true);
  onSelect = true;
  // A missing level also ends this wait; the first check in the loop below then cancels the use.
  co_await Utils::WaitFor(
      [] {
        GameMain* gm = GameMain::main.Get();
        return !gm || gm->CanIWait();
      },
      0.1f);
  while (onSelect) {
    GameMain* gm = GameMain::main.Get();
    // Checked again each frame, because the turn can pass to the CPU or the board become busy
    // between arming and the tap.
    if (!gm || !gm->CanIWait() || gm->CurrentTurn() == VSTurn::CPU || !gm->CanIShuffle()) {
      CancelBooster();
      co_return;
    }
    if (TappedCell()) {
      gm->life.isPlaying = true;
      SoundSFX::Play(SFXIndex::Shuffle);
      // Counted off in the frame the board is mixed.
      mixed_ = false;
      // mixed_ is reset first so that an earlier success cannot pass for this one. If the handler
      // has not run by the time this returns, the use is cancelled and nothing is counted off.
      co_await gm->ShuffleBooster(MixedHandler(engine::Ref<BoosterShuffle>(this)));
      if (!mixed_) {
        CancelBooster();
        co_return;
      }
      ShowSelectEffect(false);
      UpdateTextBoosterCount();
      onSelect = false;
      ReleasePressedChip();
      usingBooster = false;
      co_return;
    }
    co_await engine::NextFrame();
  }
  ReleasePressedChip();
  usingBooster = false;
}

}  // namespace oak

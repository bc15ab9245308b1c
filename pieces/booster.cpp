/*
 * Runs a booster button from the press to the spent item. ButtonBooster puts the behaviour for a
 * type on the button's object and passes presses to UseBooster. For a cell booster, ArmCellBooster
 * checks that it may be used and BaseUseBooster raises the HUD's in-use flag and the dim; the
 * derived class's task then waits in WaitForTarget, applies its effect and calls
 * CompleteUseBooster. CompleteUseBooster and BaseCancelBooster are the two ways to close an
 * arming: both lower the shared HUD flag, drop the subscriptions and return to the low frame rate.
 * What ClearCellForEffect keeps must be handed to PutBack.
 */
#include "pieces/booster.h"

#include <algorithm>
#include <string>

#include "analytics/app_event_manager.h"
#include "analytics/zorv_event_manager.h"
#include "board/board_manager.h"
#include "board/chip.h"
#include "board/control_assistant.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "data/localizing_string_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "engine/ui/image.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/in_game_booster_button.h"
#include "pieces/block_interface.h"
#include "pieces/booster_candy_pack.h"
#include "pieces/booster_line_bomb.h"
#include "pieces/booster_magic_hammer.h"
#include "pieces/booster_shuffle.h"
#include "shell/global_setting.h"
#include "shell/popup_manager.h"
#include "shell/simple_alert.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/utils.h"
#include "shop/popup_in_game_item_store.h"

namespace oak {

// ---------------------------------------------------------------- the types' fixed answers

int Booster::UnlockLevel(BoosterType type) {
  switch (type) {
    case BoosterType::Hammer: return 13;
    case BoosterType::CandyPack: return 6;
    case BoosterType::Shuffle: return 26;
    case BoosterType::HBomb: return 16;
    case BoosterType::VBomb: return 18;
    default: return 6;
  }
}

const char* Booster::LockTooltipKey(BoosterType type) {
  // Null means the type has no tooltip: CheckEnableBooster then refuses a locked press without an
  // alert.
  switch (type) {
    case BoosterType::Hammer: return "TOOLTIP_HAMMER_LOCK";
    case BoosterType::CandyPack: return nullptr;
    case BoosterType::Shuffle: return "TOOLTIP_PINWHEEL_LOCK";
    case BoosterType::HBomb: return "TOOLTIP_HBOMB_LOCK";
    case BoosterType::VBomb: return "TOOLTIP_VBOMB_LOCK";
    default: return "TOOLTIP_BOOSTERS_LOCK";
  }
}

bool Booster::IsLocked(BoosterType type) {
  PlayerDataManager* p = PlayerDataManager::Existing();
  // The unlock level itself is open: with the hammer's 13, level 12 is locked and level 13 is not.
  // Without player data every type counts as locked.
  return !p || p->CurrentLevelNo < UnlockLevel(type);
}

bool Booster::IsInfinite(BoosterType type) {
  PlayerDataManager* p = PlayerDataManager::Existing();
  return p && p->IsBoosterInfinite(type);
}

bool Booster::KindTakesHammer(int blockType) {
  // The listed kinds and None refuse the hammer and every other value takes it, so a newly added
  // block kind is accepted unless it is listed here.
  const auto t = static_cast<IBlockType>(blockType);
  switch (t) {
    case IBlockType::FruitsBox:
    case IBlockType::RescueFriend:
    case IBlockType::Pocket:
    case IBlockType::DiggingBlank:
    case IBlockType::NumberChocolate:
    case IBlockType::NumberChocolate_1:
    case IBlockType::NumberChocolate_2:
    case IBlockType::NumberChocolate_3:
    case IBlockType::NumberChocolate_4:
    case IBlockType::NumberChocolate_5:
    case IBlockType::NumberChocolate_6: return false;
    default: return t != IBlockType::None;
  }
}

int Booster::Count() const {
  PlayerDataManager* p = PlayerDataManager::Existing();
  return p ? p->BoosterStock(boosterType) : 0;
}

// ---------------------------------------------------------------- set-up

void Booster::ForceStart() {
  // boosterType must be set before this runs, because the icon is chosen from it below.
  view = gameObject()->Get<InGameBoosterButton>();
  if (InGameBoosterButton* v = view.Get()) {
    uiIndex = v->uiIndex;
    if (engine::Image* icon = v->itemImage.Get()) {
      const char* sprite = InGameBoosterButton::IconSprite(boosterType);
      // An empty sprite name leaves the picture the button already has.
      if (*sprite) icon->SetSprite(sprite);
    }
  }
  // The ring is made once and stays hidden until ShowSelectEffect; a repeated ForceStart reuses
  // it.
  if (!selectEffect && engine::Templates::Has(kSelectEffect)) {
    engine::Ref<engine::GameObject> ring = engine::Templates::Instantiate(kSelectEffect, gameObject());
    if (engine::GameObject* r = ring.Get()) {
      r->transform()->SetLocalPosition({});
      r->transform()->SetAsFirstSibling();  // behind the disc and the count: a band round the button
      r->SetActive(false);
      selectEffect = ring;
    }
  }
  UpdateTextBoosterCount();
}

void Booster::UpdateTextBoosterCount() {
  if (InGameBoosterButton* v = view.Get()) v->UpdateTextBoosterCount();
}

void Booster::ShowSelectEffect(bool on) {
  if (engine::GameObject* r = selectEffect.Get()) r->SetActive(on);
}

// ---------------------------------------------------------------- arming

bool Booster::CheckEnableBooster(bool isTutorial) {
  GameMain* gm = GameMain::main.Get();
  // A tutorial press skips the board and turn checks only. The HUD flag, the lock and the stock
  // below still apply to it.
  if (!isTutorial) {
    if (!gm || !gm->life.isPlaying || !gm->CanIWait() || gm->life.isGameResult || gm->CurrentTurn() == VSTurn::CPU ||
        gm->life.isConnectedMarigrove)
      return false;
  }
  CPanelGameUI* hud = CPanelGameUI::Instance();
  // The flag is shared by all booster buttons, so one booster at a time can be armed.
  if (hud && hud->isPlayingBoosterItem) return false;
  if (IsLocked()) {
    if (const char* key = LockTooltipKey(boosterType)) {
      if (SimpleAlert* alert = SimpleAlert::Instance())
        alert->ShowAlert(transform(), LocalizingStringManager::Lang(key), 20);
    }
    return false;
  }
  // An infinite booster passes with an empty stock. Otherwise an empty stock opens the store and
  // still returns false, so the player has to press again after buying.
  if (IsInfinite() || Count() > 0) return true;
  if (PopupManager* pm = PopupManager::Instance()) {
    if (auto* store = pm->Create<PopupInGameItemStoreNew>(PopupType::PopupInGameItemStore).Get())
      store->Open(boosterType);
  }
  return false;
}

void Booster::UseBooster(bool isTutorial) { BaseUseBooster(isTutorial); }

bool Booster::ArmCellBooster(bool isTutorial, SFXIndex clickSound) {
  // This comes before the check because the booster's own arming has raised the HUD flag:
  // CheckEnableBooster would refuse the second press and the booster could not be cancelled by its
  // button.
  if (onSelect) {
    CancelBooster();
    return false;
  }
  if (!CheckEnableBooster(isTutorial)) return false;
  BaseUseBooster(isTutorial);
  ShowSelectEffect(true);
  SoundSFX::Play(clickSound);
  // Must run before the caller starts its new use task, which would otherwise be stopped along
  // with the old one.
  StopAllTasks();
  return true;
}

void Booster::BaseUseBooster(bool isTutorial) {
  mIsTutorial = isTutorial;
  engine::Time::SetTargetFrameRate(GlobalSetting::FPS);
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->isPlayingBoosterItem = true;
  // Marks this booster as the holder of the HUD flag, so that BaseCancelBooster knows it may lower
  // it.
  armedFlag_ = true;
  if (isTutorial) onSelect = false;
  Subscribe();
  if (!GameMain::IsEditorTestPlay()) ZorvEventManager::SendAppEventIngameItemClick(boosterType);
  if (GameMain* gm = GameMain::main.Get()) gm->ActivateBoosterDim(boosterType, gameObject());
}

void Booster::CancelBooster() { BaseCancelBooster(); }

void Booster::BaseCancelBooster() {
  // Read before the flags are cleared. A booster that was not armed returns below without touching
  // the HUD flag, the dim or the frame rate, which may belong to another booster's arming.
  const bool wasArmed = armedFlag_ || onSelect;
  onSelect = false;
  chosenCell_.reset();
  ShowSelectEffect(false);
  ReleasePressedChip();
  Unsubscribe();
  if (!wasArmed) return;
  armedFlag_ = false;
  engine::Time::SetTargetFrameRate(GlobalSetting::LOW_FPS);
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) {
    hud->isPlayingBoosterItem = false;
    hud->UpdateTextBoosterCount();
  }
  if (GameMain* gm = GameMain::main.Get()) gm->DeactivateBoosterDim();
}

void Booster::CompleteUseBooster() {
  GameMain* gm = GameMain::main.Get();
  const int type = static_cast<int>(boosterType);
  if (gm) {
    gm->life.IsGettingItem = true;
    gm->life.IsUseBooster = true;
    if (type >= 0 && type <= 2) gm->tally.UsedBoosterCount[static_cast<size_t>(type)] += 1;
  }
  AppEventManager::m_TempBox.listUsedBoosterOrder.push_back(boosterType);
  // With both flags down, a later OnDisable or OnDestroy no longer treats the booster as armed and
  // has nothing to cancel.
  onSelect = false;
  armedFlag_ = false;
  Unsubscribe();
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->isPlayingBoosterItem = false;
  PlayerDataManager* p = PlayerDataManager::Instance();
  // Read once, so the stock change here and the reported count below follow the same answer.
  const bool infinite = IsInfinite();
  if (p && !infinite) p->UpdateBoosterData(boosterType, std::max(0, p->BoosterStock(boosterType) - 1));  // saves
  if (HasBoosterStock(boosterType)) usedCount[static_cast<size_t>(type)] += 1;
  UpdateTextBoosterCount();
  if (gm) {
    gm->DeactivateBoosterDim();
    gm->EventCounter();
  }
  engine::Time::SetTargetFrameRate(GlobalSetting::LOW_FPS);
  // A designer's test play from the editor is not a player's use.
  if (GameMain::IsEditorTestPlay()) return;
  const int gid = MapData::main ? MapData::main->gid : 0;
  // The stock has already been lowered, so one is added back to report the count before use: 3
  // becomes 2 above and is reported as 3. An infinite booster was not lowered and gets nothing
  // added.
  const int before = p ? p->BoosterStock(boosterType) + (infinite ? 0 : 1) : 0;
  const std::array<int, kCollectBlockTypeCount> none{};
  AppEventManager::SendAppEventInGameItemUsed(gid, before, boosterType, MapData::main ? MapData::main->moveCount : 0,
                                              gm ? gm->tally.moveCount : 0,
                                              gm ? gm->goals.countOfEachTargetCount : none);
  if (gm) ZorvEventManager::SendAppEventIngameItemUse(GameMain::LevelEndStateOf(*gm), boosterType);
}

void Booster::OrientationChange(int) {
  if (onSelect || armedFlag_) CancelBooster();
}

void Booster::Subscribe() {
  // Guards against a second pair of handlers, whose tokens would overwrite the first and leave
  // those handlers impossible to remove.
  if (subscribed_) return;
  subscribed_ = true;
  // The handlers hold a Ref and look the booster up on each event, so an event that finds it gone
  // does nothing.
  engine::Ref<Booster> self(this);
  if (UIManager* ui = UIManager::Instance()) {
    cancelToken_ = ui->eventCancelBooster.Add([self] {
      if (Booster* b = self.Get()) b->CancelBooster();
    });
  }
  orientationToken_ = engine::Screen::orientationChanged().Add([self](engine::ScreenOrientation o) {
    if (Booster* b = self.Get()) b->OrientationChange(static_cast<int>(o));
  });
}

void Booster::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (UIManager* ui = UIManager::Existing()) ui->eventCancelBooster.Remove(cancelToken_);
  engine::Screen::orientationChanged().Remove(orientationToken_);
}

void Booster::Update() {
  // Both flags are tested because a tutorial arming sets armedFlag_ while onSelect is false until
  // WaitForTarget raises it.
  if (!(onSelect || armedFlag_)) return;
  if (engine::Input::BackKeyUp()) {
    engine::Input::UseBackKey();
    CancelBooster();
  }
}

// A scene change (or the button going) ends an arming: nothing is counted off, and the HUD's
// flag, the dim and the frame rate are given back.
void Booster::OnDisable() {
  if (onSelect || armedFlag_) BaseCancelBooster();
  // Does nothing when the cancel above has already unsubscribed.
  Unsubscribe();
}

void Booster::OnDestroy() {
  if (onSelect || armedFlag_) BaseCancelBooster();
  Unsubscribe();
}

// ---------------------------------------------------------------- targeting

void Booster::ReleasePressedChip() {
  if (ControlAssistant* c = ControlAssistant::main.Get()) c->ReleasePressedChip();
}

Slot* Booster::TappedCell() {
  // A chosen cell goes before real input and is cleared on reading, so it counts for one frame
  // only. Coordinates without a slot give the same result as no tap.
  if (chosenCell_) {
    const auto [x, y] = *chosenCell_;
    chosenCell_.reset();
    BoardManager* bm = BoardManager::main.Get();
    return bm ? bm->GetSlot(x, y) : nullptr;
  }
  ControlAssistant* control = ControlAssistant::main.Get();
  if (!control) return nullptr;
  // A mouse press counts when it goes down, a touch when the first finger lifts.
  bool tapped = engine::Input::GetMouseButtonDown(0);
  if (!tapped && engine::Input::touchCount() > 0)
    tapped = engine::Input::GetTouch(0).phase == engine::TouchPhase::Ended;
  return tapped ? control->GetSlotFromTouch() : nullptr;
}

engine::Task<> Booster::WaitForTarget(engine::Ref<Slot>* out) {
  *out = nullptr;
  onSelect = true;
  // Drops a cell chosen before this point; one chosen during the wait for the board below is kept
  // for the loop.
  chosenCell_.reset();
  co_await Utils::WaitFor(
      [] {
        GameMain* gm = GameMain::main.Get();
        // A missing GameMain also ends the wait; the loop then sees it and cancels instead of
        // waiting for good.
        return !gm || gm->CanIWait();
      },
      0.1f);
  // A cancel from outside clears onSelect, which ends the loop with `out` still empty. Callers
  // must take an empty `out` as disarmed.
  while (onSelect) {
    GameMain* gm = GameMain::main.Get();
    if (!gm || !gm->CanIWait() || gm->CurrentTurn() == VSTurn::CPU) {
      CancelBooster();
      break;
    }
    if (Slot* cell = TappedCell()) {
      *out = cell;
      // onSelect stays true on this path: the booster is still armed, and can be cancelled, until
      // the caller completes the use.
      co_return;
    }
    co_await engine::NextFrame();
  }
  ReleasePressedChip();
}

void Booster::EffectSelectFail(engine::Transform* targetPos) {
  if (!targetPos || !engine::Templates::Has(kSelectFail)) return;
  engine::Ref<engine::GameObject> mark = engine::Templates::Instantiate(kSelectFail);
  if (engine::GameObject* m = mark.Get()) {
    const engine::Vector3 at = targetPos->position();
    m->transform()->SetPosition({at.x, at.y, 0});
    engine::GameObject::Destroy(m, 0.5f);
  }
}

// ---------------------------------------------------------------- the cell under a booster's piece

engine::Ref<Chip> Booster::ClearCellForEffect(Slot& cell, int& colour) {
  // The result is the piece taken out of the cell alive, or empty. When it is not empty the cell's
  // gravity is paused, and only PutBack resumes it, so each caller must pass the result on.
  colour = 0;
  engine::Ref<Chip> kept;
  Chip* piece = cell.GetChip();
  if (cell.GetBlock()) {
    if (BoardManager* bm = BoardManager::main.Get()) bm->BlockCrush(cell.x, cell.y, false, -1, -1);
    // Read again because the hit on the block may have changed what the cell holds.
    piece = cell.GetChip();
    if (piece) {
      kept = piece;
      piece->ParentRemove();
      cell.PauseGravity(0);
    }
    return kept;
  }
  if (!piece) return kept;
  // Negative ids become 0: an id of -1 gives colour 0, an id of 3 gives 3.
  colour = std::max(0, piece->id);
  if (piece->chipType == ChipType::BringDown) {
    kept = piece;
    piece->ParentRemove();
    cell.PauseGravity(0);
  } else {
    piece->DestroyChip(-1, Side::Null, false, false);
    // A piece that cannot go (an effect) stays: the booster's piece takes the cell only when free.
    if (cell.GetChip() == piece && !piece->destroing) {
      kept = piece;
      piece->ParentRemove();
      cell.PauseGravity(0);
    } else if (cell.GetChip() == piece) {
      // The piece is already being destroyed but still sits in the cell. Detaching it frees the
      // cell for the booster's piece, and nothing is kept.
      piece->ParentRemove();
    }
  }
  return kept;
}

namespace {

// The kept piece goes back once the booster's own piece has left the cell; the cell does not
// refill meanwhile.
engine::Task<> PutBackWhenFree(engine::Ref<Slot> cell, engine::Ref<Chip> kept) {
  // Tries for at most 600 frames; how long that lasts depends on the frame rate. The first try
  // comes before any wait, so a cell that is already free gets its piece back at once.
  for (int frame = 0; frame < 60 * 10; ++frame) {
    Slot* c = cell.Get();
    SlotForChip* holder = c ? c->slotForChip.Get() : nullptr;
    if (!holder || !kept) break;
    if (!holder->GetChip()) {
      holder->SetChip(kept.Get());
      kept->transform()->SetLocalPosition({});
      break;
    }
    co_await engine::NextFrame();
  }
  // Reached from every exit of the loop, so the pause made in ClearCellForEffect never outlives
  // this task.
  if (Slot* c = cell.Get()) c->ResumeGravity();
  // Nowhere to go (the cell is gone or never freed): back to its pool rather than left floating.
  if (Chip* k = kept.Get(); k && !k->parentSlot) engine::Pools::Despawn(k->gameObject());
}

}  // namespace

void Booster::PutBack(Slot& cell, engine::Ref<Chip> kept) {
  if (!kept) return;
  GameMain* gm = GameMain::main.Get();
  if (!gm) {
    // Without a GameMain there is nothing to run the wait, so the piece goes to its pool and the
    // cell is released now.
    if (Chip* k = kept.Get()) engine::Pools::Despawn(k->gameObject());
    cell.ResumeGravity();
    return;
  }
  // Runs on GameMain rather than on the booster: the booster's StopAllTasks, at a cancel or the
  // next arming, would cut the wait short and leave the cell paused.
  gm->StartTask(PutBackWhenFree(engine::Ref<Slot>(&cell), kept));
}

// ---------------------------------------------------------------- the host

Booster* ButtonBooster::ForceStart(BoosterType type) {
  engine::GameObject* go = gameObject();
  Booster* b = nullptr;
  switch (type) {
    case BoosterType::CandyPack: b = go->Add<BoosterCandyPack>(); break;
    case BoosterType::Shuffle: b = go->Add<BoosterShuffle>(); break;
    case BoosterType::HBomb: b = go->Add<BoosterHBomb>(); break;
    case BoosterType::VBomb: b = go->Add<BoosterVBomb>(); break;
    default: b = go->Add<BoosterMagicHammer>(); break;
  }
  // Stored so that Of finds it and does not add a second behaviour to the button.
  booster = b;
  b->ForceStart();
  return b;
}

void ButtonBooster::UseBoosterInterface() {
  if (UIManager* ui = UIManager::Existing()) ui->shakeSelectedBooster = false;
  if (Booster* b = booster.Get()) b->UseBooster(false);
}

ButtonBooster* ButtonBooster::Of(InGameBoosterButton& button) {
  engine::GameObject* go = button.gameObject();
  if (!go) return nullptr;
  ButtonBooster* host = go->Get<ButtonBooster>();
  if (!host) host = go->Add<ButtonBooster>();
  // The type is read from the button once, when the behaviour is made; changing the button's type
  // afterwards does not replace it.
  if (!host->booster) host->ForceStart(button.boosterType);
  return host;
}

}  // namespace oak

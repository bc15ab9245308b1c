// The start of play and the items the player is owed on the board: the pre-game boosters chosen
// in the start popup, the winning streak's rewards, three moves earned by an advert and the
// rainbow bomb after ten failed tries, each on a random plain piece; and the dim over the game
// while an in-game booster is armed.
#include <algorithm>
#include <string>
#include <vector>

#include "analytics/app_event_manager.h"
#include "board/board_manager.h"
#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "data/localizing_string_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/pool/templates.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_orientation_variable.h"
#include "level/popup_game_message.h"
#include "pieces/block_interface.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_effect.h"
#include "shell/global_setting.h"
#include "shell/sound_sfx.h"
#include "shell/utils.h"

namespace oak {

namespace {

// The upper bound on random draws in PickBuffCandidate, so a board whose plain pieces are nearly
// all unsuitable cannot hold the game in that loop.
constexpr int kPickAttempts = 200;
// This id adds moves through the HUD and places no piece. PowerupOf gives None for it, so the item
// coroutines must test for it before they test for None.
constexpr int kBuffMoves3 = 12;

// The special piece an item id places; None for the ids that place nothing on the board.
Powerup PowerupOf(int buffID) {
  switch (buffID) {
    case 3: return Powerup::ColorHBomb;
    case 4: return Powerup::ColorVBomb;
    case 5: return Powerup::SimpleBomb;
    case 6: return Powerup::RainbowBomb;
    case 13: return Powerup::Chip2x2;
    default: return Powerup::None;
  }
}

// The items of a pre-game booster, placed one after the other.
std::vector<int> PreBoosterItems(BoosterType type) {
  // A type outside these three yields an empty list: the placing loop then runs zero times and the
  // caller's `made` stays false.
  switch (type) {
    case BoosterType::PreHBomb: return {3, 4};
    case BoosterType::PreSimpleBomb: return {5, 5};
    case BoosterType::PreRainbow: return {6};
    default: return {};
  }
}

// Shows a one-off effect and hands it to Destroy with a delay of `life` seconds, so callers keep
// no handle. A template that isn't registered is skipped silently.
void ShowEffect(const char* templateName, engine::Vector3 at, float life) {
  if (!engine::Templates::Has(templateName)) return;
  engine::Ref<engine::GameObject> fx = engine::Templates::Instantiate(templateName);
  if (engine::GameObject* go = fx.Get()) {
    go->transform()->SetPosition(at);
    engine::GameObject::Destroy(go, life);
  }
}

}  // namespace

// ---------------------------------------------------------------- start of play

engine::Task<> GameMain::firstDyanmicBoard(float delayTime) {
  // The flag stays true through the board's arrival, the milk and the placed items, and drops only
  // after the turn is marked as ended. The steps run strictly one after another, because items
  // need resting pieces to land on.
  life.isFirstBoardSetting = true;
  co_await engine::NextFrame();
  co_await waitDynamicBoard(true, delayTime);
  co_await FlowRoadMilk();
  if (PopupGameMessageStart::GetMoveCountByAD) co_await playWithBuffItems(kBuffMoves3, 3, 1, nullptr);
  co_await activatePreBoosters();
  // The player data is fetched again because the waits above may outlast an earlier pointer. The
  // test is for exactly 10: a count of 9 or 11 gives no bomb.
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (p && p->lastLevelStreakFailCount == 10) co_await playWithBuffItems(6, 1, 1, nullptr);
  turn.isTurnResultEnd = true;
  engine::Time::SetTargetFrameRate(GlobalSetting::LOW_FPS);
  life.isFirstBoardSetting = false;
  // The boosters that are free on this level are armed at once.
  CPanelGameUI* hud = CPanelGameUI::Instance();
  // The portrait layout's button list is walked. The hook is tested first, since it may have
  // nothing installed, and then there is nothing to arm with.
  InGameUIOrientationPortrait* layout = hud ? hud->varPortrait.Get() : nullptr;
  if (layout && InGameBoosterButton::useBooster) {
    for (auto& ref : layout->boosterUI) {
      if (InGameBoosterButton* b = ref.Get(); b && b->IsInfinite()) InGameBoosterButton::useBooster(*b, false);
    }
  }
}

// Works in two stages: first the pre-game boosters the player armed, paid from stock as they are
// placed, then the winning streak's outstanding rewards. Both report success through a callback,
// so a board with no room for an item costs the player nothing.
engine::Task<> GameMain::activatePreBoosters() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) co_return;
  const int gid = MapData::main ? MapData::main->gid : 0;
  bool changed = false;
  const bool anyArmed = std::any_of(p->runPreBooster.begin(), p->runPreBooster.end(), [](bool b) { return b; });
  if (anyArmed) {
    // The slots are handled in the order 1, 2, 0. The instance is read anew on each turn of the
    // loop because placing an item suspends this coroutine.
    for (int slot : {1, 2, 0}) {
      p = PlayerDataManager::Instance();
      if (!p || slot >= static_cast<int>(p->runPreBooster.size()) || !p->runPreBooster[static_cast<size_t>(slot)])
        continue;
      const BoosterType type = p->enablePreBoosterIndexes[static_cast<size_t>(slot)];
      // None owned (spent since it was chosen) and not free here: nothing to place, none to take.
      if (!p->IsBoosterInfinite(type) && p->BoosterStock(type) <= 0) {
        engine::Log::Info("[Level] pre-game booster " + std::to_string(static_cast<int>(type)) +
                          " chosen but none owned; not placed");
        p->runPreBooster[static_cast<size_t>(slot)] = false;
        continue;
      }
      // One placed item is enough to set `made`, and a booster costs one unit however many items
      // it has. PreHBomb runs id 3, then id 4, and a stock of 2 becomes 1. Capturing the local by
      // reference is sound because the call is awaited before `made` leaves scope.
      bool made = false;
      for (int id : PreBoosterItems(type)) co_await playWithBuffItems(id, 0, 1, [&made] { made = true; });
      p = PlayerDataManager::Instance();
      if (!p || !made) continue;  // nothing could be placed: the slot stays armed for the next turn
      // A booster that is free on this level is neither reported as used nor taken from the stock,
      // though its armed flag is still cleared below.
      if (!p->IsBoosterInfinite(type)) {
        AppEventManager::SendAppEventPreBoosterUsed(gid, slot);
        p->UpdateBoosterData(type, std::max(0, p->BoosterStock(type) - 1));
      }
      const int index = PlayerDataManager::GetPreBoosterIndex(type);
      if (index >= 0 && index < static_cast<int>(p->runPreBooster.size()))
        p->runPreBooster[static_cast<size_t>(index)] = false;
      changed = true;
    }
  }
  // One save covers all the slots consumed above, and none is made when nothing was consumed.
  if (changed) {
    if (PlayerDataManager* now = PlayerDataManager::Instance()) now->SaveBoosterData();
  }
  p = PlayerDataManager::Instance();
  // Leaves unless a reward is still owed and a piece can take it. With a streak of 2, an index of
  // 0 or 1 goes on and an index of 2 returns, so rewards already given are not repeated.
  if (!p || !p->IsEnableWinningStreakEvent() || p->winningStreakCount <= 0 ||
      life.WinningStreakingRewardedIndex >= p->winningStreakCount || !HasSwappableChipForBuffItem())
    co_return;
  ShowEffect("Box", {0, 0, 0}, 2.0f);
  co_await engine::Seconds(0.95);
  life.WinningStreaking = true;
  for (;;) {
    p = PlayerDataManager::Instance();
    if (!p || life.WinningStreakingRewardedIndex >= p->winningStreakCount) break;
    // The clamp keeps the index inside the first three table entries: a streak of 5 uses entries
    // 0, 1, 2, 2, 2.
    const size_t k = static_cast<size_t>(std::clamp(life.WinningStreakingRewardedIndex, 0, 2));
    bool made = false;
    co_await playWithWinningStreakItems(PlayerDataManager::WinningStreakRewardBuffId[k], [&made] { made = true; });
    // Without this exit the loop would retry the same reward endlessly, since the index moves on
    // only after a placement. The index is kept, so a later call resumes at the reward that
    // failed.
    if (!made) {
      co_await engine::Seconds(0.3);
      co_return;
    }
    life.WinningStreakingRewardedIndex += 1;
  }
  co_await engine::Seconds(0.3);
}

// ---------------------------------------------------------------- placing one item

bool GameMain::PickBuffCandidate(engine::Ref<Chip>& out) {
  // Draws plain pieces at random, with repeats, until one is not under a block whose type includes
  // the chip. It may fail by bad luck even when a suitable piece exists, and `out` is then left
  // untouched. A piece without a cell passes the block test, which is why callers also check
  // parentSlot.
  std::vector<SimpleChip*> chips;
  BoardManager::OnBoard(chips);
  if (chips.empty()) return false;
  engine::Ref<Chip> held;
  for (int attempt = 0; attempt < kPickAttempts && !held; ++attempt) {
    SimpleChip* c = chips[static_cast<size_t>(engine::Random::Global().Next(static_cast<int>(chips.size())))];
    Slot* cell = c->GetSlot();
    BlockInterface* block = cell ? cell->GetBlock() : nullptr;
    if (block && MapData::IsBlockTypeIncludingChip(block->blockType)) continue;
    // The draw of the last attempt is never used.
    if (attempt < kPickAttempts - 1) held = c;
  }
  if (!held) return false;
  out = held;
  return true;
}

// Only probes: the piece found is dropped and the real placement draws again, so true does not
// promise which piece will be replaced.
bool GameMain::HasSwappableChipForBuffItem() {
  engine::Ref<Chip> c;
  return PickBuffCandidate(c) && c->parentSlot;
}

// Expects an id that PowerupOf maps to a piece; both callers filter out None first. Nothing
// happens when the chip, its cell or the board is missing. The effect's position comes from the
// cell, so it doesn't depend on the chip once the power-up has been added.
void GameMain::PlaceBuffItem(Chip* chip, int buffID) {
  Slot* cell = chip ? chip->GetSlot() : nullptr;
  BoardManager* bm = BoardManager::main.Get();
  if (!cell || !bm) return;
  const engine::Vector3 at = cell->transform()->position();
  bm->AddPowerup(cell->x, cell->y, PowerupOf(buffID), -1);
  SoundSFX::Play(SFXIndex::MakeDailyRewardBuffItem);
  ShowEffect("Eff_DB_booster", at, 2.0f);
}

// Waits on CanIWait, then either sends the moves effect to the HUD or turns a random plain piece
// into the item. The second parameter is unnamed and has no influence. `madeCallback` runs only
// once a piece has been picked, not for the moves item or an unknown id.
engine::Task<> GameMain::playWithBuffItems(int buffID, int, float delay, std::function<void()> madeCallback) {
  co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
  if (buffID == kBuffMoves3) {
    if (CPanelGameUI* hud = CPanelGameUI::Instance())
      hud->ThrowPurchasedItemEffect(SpawnStringEffectType::SuccessBuy3Move, 3, false);
    co_return;
  }
  if (PowerupOf(buffID) == Powerup::None) co_return;
  engine::Ref<Chip> chip;
  if (!PickBuffCandidate(chip) || !chip->parentSlot) co_return;
  if (madeCallback) madeCallback();
  PlaceBuffItem(chip.Get(), buffID);
  // Holding the coroutine here spaces out items awaited in a row, such as the two of one pre-game
  // booster.
  if (delay > 0) co_await engine::Seconds(delay);
}

// Picks like playWithBuffItems, but sends an effect from the world origin to the cell before
// placing the item. The chip is held in a Ref because that flight is a wait during which it can
// disappear.
engine::Task<> GameMain::playWithWinningStreakItems(int buffID, std::function<void()> madeCallback) {
  co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
  if (buffID == kBuffMoves3) {
    if (CPanelGameUI* hud = CPanelGameUI::Instance())
      hud->ThrowPurchasedItemEffect(SpawnStringEffectType::SuccessBuy3Move, 3, false);
    co_return;
  }
  if (PowerupOf(buffID) == Powerup::None) co_return;
  engine::Ref<Chip> chip;
  if (!PickBuffCandidate(chip) || !chip->parentSlot) co_return;
  if (madeCallback) madeCallback();
  Slot* cell = chip->GetSlot();
  const engine::Vector3 to = cell ? cell->transform()->position() : engine::Vector3{};
  const float time = CalculateThrowingTime({0, 0, 0}, to);
  if (engine::Templates::Has("Eff_Collect_White")) {
    engine::Ref<engine::GameObject> fx = engine::Templates::Instantiate("Eff_Collect_White");
    if (engine::GameObject* go = fx.Get()) {
      go->transform()->SetPosition({0, 0, 0});
      engine::Tweens::Move(go->transform(), to, time).SetEase(engine::Ease::OutCubic);
      engine::GameObject::Destroy(go, time);
    }
  }
  // The item appears 0.2 seconds before the effect lands, but after at least 0.1: a flight of 0.8
  // waits 0.6, and one of 0.25 waits 0.1.
  co_await engine::Seconds(std::max(0.1f, time - 0.2f));
  // The piece may have gone while the lead-in flew.
  if (Chip* c = chip.Get(); c && c->parentSlot) PlaceBuffItem(c, buffID);
}

// ---------------------------------------------------------------- booster dim

void GameMain::ActivateBoosterDim(BoosterType boosterType, engine::GameObject* booster) {
  CPanelGameUI* hud = CPanelGameUI::Instance();
  if (!hud) return;
  // A fade-out still running belongs to the last arming: it must not hide this one.
  ++dimGeneration_;
  // Ties a booster type to its text keys and icon. A type without a row leaves the labels as they
  // are, yet the dim below still comes up.
  struct Row {
    BoosterType type;
    const char* title;
    const char* desc;
    const char* icon;
  };
  static constexpr Row kRows[] = {
      {BoosterType::Hammer, "POPUP_BOOSTER_STORE_HAMMER_TITLE", "HAMMER_DESC", "icon_booster_hammer"},
      {BoosterType::Shuffle, "ITEM_TITLE_PINWHEEL", "PINWHEEL_DESC", "icon_booster_shuffle"},
      {BoosterType::HBomb, "POPUP_BOOSTER_STORE_HBOMB_TITLE", "HBOMB_DESC", "icon_booster_hbomb"},
      {BoosterType::VBomb, "POPUP_BOOSTER_STORE_VBOMB_TITLE", "VBOMB_DESC", "icon_booster_vbomb"},
  };
  const char* title = nullptr;
  const char* desc = nullptr;
  const char* icon = nullptr;
  for (const Row& r : kRows) {
    if (r.type != boosterType) continue;
    title = r.title;
    desc = r.desc;
    icon = r.icon;
  }
  if (title) {
    if (engine::Text* t = hud->boosterTitle.Get()) {
      t->SetText(LocalizingStringManager::Lang(title));
      t->gameObject()->SetActive(true);
    }
    if (engine::Text* t = hud->boosterDesc.Get()) {
      t->SetText(LocalizingStringManager::Lang(desc));
      t->gameObject()->SetActive(true);
    }
    if (engine::Image* i = hud->boosterIcon.Get()) {
      i->SetSprite(icon);
      i->gameObject()->SetActive(true);
    }
  }
  if (engine::Image* dim = hud->boosterDimLayer.Get()) {
    // Ends a fade-out in progress so that two tweens don't pull the same image's alpha in opposite
    // directions.
    engine::Tweens::Kill(dim);
    dim->gameObject()->SetActive(true);
    engine::Tweens::Fade(dim, 0.8f, 0.25f);
  }
  // The armed button keeps its place above the dim, drawn and hit on a canvas of its own.
  if (engine::Component* old = dimRaycaster_.Get()) engine::GameObject::Destroy(old);
  if (engine::Component* old = dimCanvas_.Get()) engine::GameObject::Destroy(old);
  // Cleared even when no new button is given, so the members don't go on referring to components
  // of the previous button.
  dimRaycaster_.Reset();
  dimCanvas_.Reset();
  if (booster) {
    auto* canvas = booster->Add<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    engine::Canvas* root = hud->Canvas();
    // One above the HUD's own canvas: a root order of 10 gives 11, and with no root canvas the
    // order is 1.
    canvas->SetSortingOrder((root ? root->sortingOrder() : 0) + 1);
    dimCanvas_ = canvas;
    dimRaycaster_ = booster->Add<engine::GraphicRaycaster>();
  }
}

// Labels and the button's raycaster go at once, while the dim and the button's canvas last until
// the fade ends, so the button isn't covered by a dim that is still visible. With no dim to fade,
// the canvas is removed immediately.
void GameMain::DeactivateBoosterDim() {
  CPanelGameUI* hud = CPanelGameUI::Instance();
  if (hud) {
    if (engine::Text* t = hud->boosterTitle.Get()) t->gameObject()->SetActive(false);
    if (engine::Text* t = hud->boosterDesc.Get()) t->gameObject()->SetActive(false);
    if (engine::Image* i = hud->boosterIcon.Get()) i->gameObject()->SetActive(false);
  }
  if (engine::Component* r = dimRaycaster_.Get()) engine::GameObject::Destroy(r);
  dimRaycaster_.Reset();
  engine::Image* dim = hud ? hud->boosterDimLayer.Get() : nullptr;
  if (!dim) {
    if (engine::Component* c = dimCanvas_.Get()) engine::GameObject::Destroy(c);
    dimCanvas_.Reset();
    return;
  }
  // The callback compares this copy with the current value. If the dim was lowered at 4 and armed
  // again, the member is 5 and the old callback leaves dim and canvas alone. Refs are captured
  // because the game or the image may be gone by then.
  const int generation = dimGeneration_;
  engine::Ref<GameMain> self(this);
  engine::Ref<engine::Image> dimRef(dim);
  engine::Tweens::Kill(dim);
  engine::Tweens::Fade(dim, 0.0f, 0.25f).OnComplete([self, dimRef, generation] {
    GameMain* gm = self.Get();
    // Armed again meanwhile: the dim stays.
    if (!gm || gm->dimGeneration_ != generation) return;
    if (engine::Image* d = dimRef.Get()) d->gameObject()->SetActive(false);
    if (engine::Component* c = gm->dimCanvas_.Get()) engine::GameObject::Destroy(c);
    gm->dimCanvas_.Reset();
  });
}

}  // namespace oak

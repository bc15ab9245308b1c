/*
 * Shows a booster button's lock, count and buy state, and passes taps to the installed hook. The
 * display is worked out from the player's stock, the lock and `held` whenever
 * UpdateTextBoosterCount runs; nothing here calls it, so whoever changes one of those must do so.
 * A tap does not check the lock or the stock itself, which leaves that to the hook.
 */
#include "level/in_game_booster_button.h"

#include <algorithm>
#include <string>

#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "pieces/booster.h"
#include "shell/sound_sfx.h"

namespace oak {

bool InGameBoosterButton::IsInfinite() const {
  // With no player data yet, the booster counts as not free.
  PlayerDataManager* p = PlayerDataManager::Existing();
  return p && p->IsBoosterInfinite(boosterType);
}

void InGameBoosterButton::UpdateTextBoosterCount() {
  locked = Booster::IsLocked(boosterType);
  if (engine::Image* i = itemImage.Get()) i->SetColor({1, 1, 1, locked ? 0.5f : 1.0f});
  // Both badges are switched off first, so a locked or free button ends up with neither.
  if (engine::GameObject* b = objBuy.Get()) b->SetActive(false);
  if (engine::GameObject* c = objCount.Get()) c->SetActive(false);
  if (engine::GameObject* l = objLock.Get()) l->SetActive(locked);
  PlayerDataManager* p = PlayerDataManager::Existing();
  // A stock of 3 with 2 still flying shows 1; a stock of 1 with 2 held shows 0, not -1.
  const int owned = std::max(0, (p ? p->BoosterStock(boosterType) : 0) - held);
  if (!locked && !IsInfinite()) {
    engine::GameObject* shown = owned >= 1 ? objCount.Get() : objBuy.Get();
    if (shown) shown->SetActive(true);
  }
  if (engine::Text* t = textCount.Get()) t->SetText(std::to_string(owned));
}

Booster* InGameBoosterButton::Behaviour() const {
  engine::GameObject* go = gameObject();
  return go ? go->Get<Booster>() : nullptr;
}

void InGameBoosterButton::OnPress() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  if (useBooster) {
    useBooster(*this, false);
    return;
  }
  engine::Log::Info("[HUD] booster button " + std::to_string(static_cast<int>(boosterType)) +
                    " tapped; no booster behaviour is installed");
}

const char* InGameBoosterButton::IconSprite(BoosterType type) {
  switch (type) {
    case BoosterType::Hammer: return "icon_booster_hammer";
    case BoosterType::CandyPack: return "icon_booster_candy_pack";
    case BoosterType::Shuffle: return "icon_booster_shuffle";
    case BoosterType::HBomb: return "icon_booster_hbomb";
    case BoosterType::VBomb: return "icon_booster_vbomb";
    case BoosterType::PreRainbow: return "icon_preboost_rainbow";
    case BoosterType::PreHBomb: return "icon_preboost_hbomb";
    case BoosterType::PreSimpleBomb: return "icon_preboost_bomb";
    default: return "";
  }
}

}  // namespace oak

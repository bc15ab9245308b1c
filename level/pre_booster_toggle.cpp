#include "level/pre_booster_toggle.h"

#include <string>

#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {

bool InRange(const std::vector<bool>& v, int i) { return i >= 0 && i < static_cast<int>(v.size()); }

}  // namespace

bool PreBoosterToggle::IsMarked() const {
  PlayerDataManager* p = PlayerDataManager::Existing();
  return p && InRange(p->markPreBooster, slot) && p->markPreBooster[static_cast<size_t>(slot)];
}

void PreBoosterToggle::MarkBooster() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p || !InRange(p->markPreBooster, slot) || !InRange(p->runPreBooster, slot)) return;
  p->markPreBooster[static_cast<size_t>(slot)] = true;
  p->runPreBooster[static_cast<size_t>(slot)] = true;
  Refresh();
}

void PreBoosterToggle::UnMarkBooster(bool isOnDisable) {
  if (isOnDisable) return;
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p || !InRange(p->markPreBooster, slot) || !InRange(p->runPreBooster, slot)) return;
  p->markPreBooster[static_cast<size_t>(slot)] = false;
  p->runPreBooster[static_cast<size_t>(slot)] = false;
  Refresh();
}

void PreBoosterToggle::OnPress() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return;
  if (IsMarked()) {
    UnMarkBooster(false);
    return;
  }
  if (p->BoosterStock(boosterType) > 0 || p->IsBoosterInfinite(boosterType)) {
    MarkBooster();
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
  const int owned = p ? p->BoosterStock(boosterType) : 0;
  const bool free = p && p->IsBoosterInfinite(boosterType);
  const bool marked = IsMarked();
  if (engine::GameObject* c = objCheck.Get()) c->SetActive(marked);
  if (engine::GameObject* c = objCount.Get()) c->SetActive(!marked && !free && owned > 0);
  if (engine::GameObject* b = objBuy.Get()) b->SetActive(!marked && !free && owned <= 0);
  if (engine::Text* t = textCount.Get()) t->SetText(std::to_string(owned));
}

}  // namespace oak

// The UI manager's main characters: taken from the character pool by the name the season gives
// (a costume while an event runs), placed where a popup or the lobby wants them, and animated by
// expression.
#include "data/season_event_data.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/pool/pool.h"
#include "engine/render/skeleton_animation.h"
#include "engine/ui/rect_transform.h"
#include "shell/game_pools.h"
#include "shell/ui_manager.h"

namespace oak {

engine::Ref<engine::GameObject> UIManager::GetSpawnedMainChar(int charNo) {
  engine::Pool* pool = PoolChar();
  std::optional<std::string> name = SeasonEventData::GetSpawnedMainCharName(charNo);
  if (!pool || !name) return {};
  return pool->Spawn(*name);
}

engine::Transform* UIManager::SetMainChar(int charNo, engine::Transform* parent, const std::string& expression) {
  engine::Ref<engine::GameObject> ch = GetSpawnedMainChar(charNo);
  engine::GameObject* go = ch.Get();
  if (!go || !parent) return nullptr;
  go->SetParent(parent->gameObject(), false);
  go->SetSiblingIndex(0);
  if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) rt->SetAnchoredPosition({0, 0});
  go->transform()->SetLocalScale({1, 1, 1});
  if (auto* skel = go->Get<engine::SkeletonAnimation>())
    SetMainCharAnimation(charNo, skel, expression.empty() ? "STATIC" : expression);
  return go->transform();
}

void UIManager::SetMainCharAnimation(int charNo, engine::SkeletonAnimation* view, const std::string& expression) {
  if (!view || (charNo != 1 && charNo != 2) || expression.empty()) return;
  std::string anim;
  if (expression == "STATIC") {
    anim = "Normal";
  } else if (expression == "NORMAL") {
    anim = "Idle";
  } else if (expression == "HAPPY") {
    anim = "Smile0" + std::to_string(engine::Random::Global().Range(1, 4));
  } else if (expression == "AMAZING") {
    anim = charNo == 2 && engine::Random::Global().Range(0, 2) == 1 ? "Surprised02" : "Surprised";
  } else {
    return;
  }
  view->SetAnimation(0, anim, true);
}

}  // namespace oak

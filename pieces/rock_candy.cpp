#include "pieces/rock_candy.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "level/game_main.h"

namespace oak {

void RockCandy::Show() {
  targetLevel = level;
  auto* r = gameObject()->Get<engine::SpriteRenderer>();
  if (!r) return;
  r->SetEnabled(level > 0);
  if (level > 0) r->SetSprite(level >= 2 ? "rock_candy_2" : "rock_candy_1");
}

void RockCandy::InitLevel(int lv) {
  level = std::max(0, lv);
  Show();
}

bool RockCandy::Crush() {
  if (level <= 0) return false;
  --level;
  Show();
  if (level != 0) return false;
  // A crushed candy never flies to the HUD: its pending count drops with it.
  if (GameMain* gm = GameMain::main.Get()) gm->DecreaseCollect(CollectBlockType::RockCandy, true);
  return true;
}

void RockCandy::Remove() {
  if (level <= 0) return;
  level = 0;
  Show();
}

}  // namespace oak

/*
 * Places a main character under a UI object and gives it back to the character pool. Place and
 * Return share the MainChar reference; MainCharInPopup adds an entrance in which the character
 * appears as its holder slides to its resting height.
 */
#include "shell/main_char.h"

#include "engine/core/game_object.h"
#include "engine/pool/pool.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "shell/game_pools.h"
#include "shell/ui_manager.h"

namespace oak {

void MainCharBase::Place() {
  UIManager* ui = UIManager::Instance();
  // A character already placed is kept, so a second call does not fetch another.
  if (!ui || MainChar) return;
  engine::Transform* t = ui->SetMainChar(MainCharNo, transform(), Expression);
  MainChar = t ? t->gameObject() : nullptr;
}

void MainCharBase::Return() {
  engine::GameObject* ch = MainChar.Get();
  MainChar.Reset();
  engine::Pool* pool = PoolChar();
  // The spawned check keeps a character that the pool has already taken back from being despawned
  // twice.
  if (ch && pool && pool->IsSpawned(ch)) pool->Despawn(ch);
}

void MainCharInPopup::Start() {
  Place();
  if (engine::GameObject* ch = MainChar.Get()) ch->SetActive(false);
  StartTask(SlideIn(engine::Ref<MainCharInPopup>(this)));
}

engine::Task<> MainCharInPopup::SlideIn(engine::Ref<MainCharInPopup> self) {
  MainCharInPopup* m = self.Get();
  if (!m) co_return;
  auto* rt = engine::EnsureRectTransform(m->gameObject());
  // Read before the move to kFromY, or the slide would have no resting height to return to.
  const float restY = rt->anchoredPosition().y;
  rt->SetAnchoredPositionY(kFromY);
  co_await engine::RealSeconds(0.2);
  // The popup may be destroyed during the pause, so the pointer is fetched again.
  if (!(m = self.Get())) co_return;
  if (engine::GameObject* ch = m->MainChar.Get()) ch->SetActive(true);
  engine::Tweens::AnchorPosY(engine::EnsureRectTransform(m->gameObject()), restY, 0.5f)
      .SetEase(engine::Ease::OutBack)
      .SetUnscaled();
}

}  // namespace oak

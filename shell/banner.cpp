/*
 * Runs a banner's life as one task begun in Start: slide in, show, slide out, report the closing
 * and destroy the object. With the default times that takes 0.4 + 2 + 0.45 = 2.85 seconds.
 */
#include "shell/banner.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "shell/banner_manager.h"
#include "shell/sound_sfx.h"

namespace oak {

void Banner::Start() { StartTask(Life(engine::Ref<Banner>(this))); }

void Banner::CloseBanner() {
  if (BannerManager* m = BannerManager::Existing()) m->Close();
}

engine::Task<> Banner::Life(engine::Ref<Banner> self) {
  Banner* b = self.Get();
  if (!b) co_return;
  b->fromY = 65;
  engine::EnsureRectTransform(b->gameObject())->SetAnchoredPosition({0, 0});
  engine::GameObject* view = b->ObjectMainView.Get();
  if (view) {
    view->transform()->SetLocalPosition({0, 65, 0});
    engine::Tweens::LocalMoveY(view->transform(), -65, b->tweenValueInTime)
        .SetEase(engine::Ease::OutCubic)
        .SetUnscaled();
  }
  SoundSFX::Play(SFXIndex::SlidePopupShow);
  co_await engine::RealSeconds(b->tweenValueInTime);
  // The banner may be destroyed during any wait, so the pointer is fetched again before its next
  // use.
  if (!(b = self.Get())) co_return;
  b->isShowing = true;
  co_await engine::RealSeconds(b->tweenValueShowingTime);
  if (!(b = self.Get())) co_return;
  b->isShowing = false;
  // The task ends here with the banner still open; CloseBanner above only lowers the manager's
  // count and does not destroy the object.
  if (b->stopShowDelay) co_return;
  // Copied, as the waits below use it without fetching the banner again.
  const float out = b->tweenValueOutTime;
  if ((view = b->ObjectMainView.Get()))
    engine::Tweens::LocalMoveY(view->transform(), 65, out).SetEase(engine::Ease::InCubic).SetUnscaled();
  co_await engine::RealSeconds(out * 0.25f);
  SoundSFX::Play(SFXIndex::SlidePopupHide);
  co_await engine::RealSeconds(out * 0.75f);
  if (!(b = self.Get())) co_return;
  b->CloseBanner();
  engine::GameObject::Destroy(b->gameObject());
}

}  // namespace oak

/*
 * Plays one show or hide clip at a time and keeps the shared count of running panel animations
 * matched to it. SetActive picks the clip, adds one to the count and takes the first step;
 * PanelStep then moves the clip on each frame, and a hidden panel's object is switched off once
 * its clip has ended. Wherever a clip in progress is cleared, one is taken off the count.
 */
#include "level/c_panel.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/animation.h"

namespace oak {

void CPanel::SetActive(bool a) {
  engine::GameObject* go = gameObject();
  if (go->activeSelf() == a) return;
  const bool wasAnimating = !currentClip.empty();
  currentClip.clear();
  if (wasAnimating) UiAnimation() = std::max(0, UiAnimation() - 1);
  auto* anim = go->Get<engine::Animation>();
  if (a) {
    go->SetActive(true);
    if (show.empty() || !anim || !anim->GetClip(show)) return;
    currentClip = show;
  } else {
    if (hide.empty() || !anim || !anim->GetClip(hide)) {
      go->SetActive(false);
      return;
    }
    currentClip = hide;
  }
  clipTime_ = 0;
  ++UiAnimation();
  PanelStep();
}

void CPanel::Update() { PanelStep(); }

void CPanel::PanelStep() {
  if (currentClip.empty()) return;
  auto* anim = gameObject()->Get<engine::Animation>();
  const engine::AnimationClip* clip = anim ? anim->GetClip(currentClip) : nullptr;
  if (!clip) {
    currentClip.clear();
    UiAnimation() = std::max(0, UiAnimation() - 1);
    return;
  }
  clipTime_ += std::min(engine::Time::unscaledDeltaTime(), engine::Time::maximumDeltaTime());
  anim->Sample(currentClip, std::min(clipTime_, clip->length));
  if (clipTime_ < clip->length) return;
  // Taken before the clear, which would lose the name that tells a hide from a show.
  const bool hiding = currentClip == hide;
  currentClip.clear();
  UiAnimation() = std::max(0, UiAnimation() - 1);
  if (hiding) gameObject()->SetActive(false);
}

void CPanel::OnDestroy() {
  // A panel destroyed mid-clip must not hold the page switcher for ever.
  if (!currentClip.empty()) UiAnimation() = std::max(0, UiAnimation() - 1);
  currentClip.clear();
}

}  // namespace oak

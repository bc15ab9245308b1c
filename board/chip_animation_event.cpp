/*
 * Cross-fades the object's animation player to a named clip, looking the player up again while
 * none is found.
 */
#include "board/chip_animation_event.h"

#include "engine/core/game_object.h"

namespace oak {

void ChipAnimationEvent::PlayAnimation(std::string_view name) {
  if (!aniComponent) aniComponent = gameObject()->Get<engine::Animation>();
  if (engine::Animation* a = aniComponent.Get()) a->CrossFade(name, kFadeSeconds);
}

}  // namespace oak

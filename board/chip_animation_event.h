#pragma once
// The target of a piece's animation events: an event names a clip, and the piece's animation
// player cross-fades to it.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/animation.h"

namespace oak {

class ChipAnimationEvent : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.2f;
  // Found on the same object on first use.
  engine::Ref<engine::Animation> aniComponent;

  // Nothing without an animation player.
  void PlayAnimation(std::string_view name);
};

}  // namespace oak

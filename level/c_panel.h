#pragma once
// A HUD panel shown and hidden by named animation clips (on an engine Animation of its object),
// stepped by hand in unscaled time so panels move while the game is paused. `uiAnimation` counts
// the panel animations running; the page switcher changes no page while it is above 0.
#include <string>

#include "engine/core/component.h"

namespace oak {

class CPanel : public engine::Component {
 public:
  static inline int uiAnimation = 0;

  std::string currentClip;
  std::string hide;
  std::string show;

  // Shows or hides the panel with its clip; nothing when its own active state is already `a`.
  void SetActive(bool a);
  void Update() override;
  // The per-frame panel step.
  virtual void PanelStep();
  void OnDestroy() override;

 private:
  float clipTime_ = 0;
};

}  // namespace oak

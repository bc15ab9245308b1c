#pragma once
// A HUD panel shown and hidden by named animation clips (on an engine Animation of its object),
// stepped by hand in unscaled time so panels move while the game is paused. `UiAnimation()` counts
// the panel animations running; the page switcher changes no page while it is above 0.
#include <string>

#include "data/run_state.h"
#include "engine/core/component.h"

namespace oak {

class CPanel : public engine::Component {
 public:
  // Panel animations running in this run.
  static int& UiAnimation() {
    struct Count {
      int running = 0;
    };
    return RunState::Of<Count>().running;
  }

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

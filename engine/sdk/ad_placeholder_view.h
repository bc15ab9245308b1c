#pragma once
// The stand-in ad on screen: a full-screen card above every other canvas with the kind of ad, a
// countdown and a close button. Closing before the countdown ends is an early close (a rewarded
// video then grants nothing). It takes every tap, so nothing under it reacts while it plays.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Button;
class GameObject;
class Text;

class AdPlaceholderView : public Component {
 public:
  // Above popups, the loading indicator and the scene-change cover.
  static constexpr int kSortingOrder = 30000;

  // Its own persistent root object, drawn at once. `rewarded` picks the texts.
  static AdPlaceholderView* Create(bool rewarded, std::function<void()> onClose, std::function<void()> onClick);

  // Shows the whole seconds left (the text changes only when that number does).
  void SetRemaining(double seconds, bool rewardEarned);

  Ref<Text> title;
  Ref<Text> countdown;
  Ref<Button> closeButton;
  Ref<Button> body;

 private:
  bool rewarded_ = false;
  int shownSeconds_ = -1;
  bool shownEarned_ = false;
};

}  // namespace engine

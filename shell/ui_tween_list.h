#pragma once
// Lists of UI tweens that a popup or a screen plays together when it opens or closes.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/ui_tweener.h"

namespace oak {

class UITweenList : public engine::Component {
 public:
  std::vector<engine::Ref<engine::UITweener>> m_listTweenOpen;
  std::vector<engine::Ref<engine::UITweener>> m_listTweenClose;
  const std::vector<engine::Ref<engine::UITweener>>& listTweenOpen() const { return m_listTweenOpen; }

  // Sorts both lists by start delay, longest first, and switches every tween off at its
  // beginning (the close list first).
  void Awake() override;
  // Every tween of the list, in list order, reset to its beginning and switched on.
  void PlayTweenListOpen();
  void PlayTweenListClose();
};

class UITweenListPlayer : public engine::Component {
 public:
  std::vector<engine::Ref<UITweenList>> arrUITweenList;
  void PlayTweenListOpen();
  void PlayTweenListClose();
};

}  // namespace oak

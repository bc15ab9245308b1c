#pragma once
// The modal loading indicator: a dim over the whole screen that takes every tap, with a spinner.
// It fades in and out on unscaled time, so it also works while the game is paused.
#include <functional>

#include "engine/core/component.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace oak {

class UIModalLoading : public engine::Component {
 public:
  enum class FadeState : int { None = 0, FadeIn = 1, FadeOut = 2 };
  // Above popups and the currency bar, under the scene-change cover.
  static constexpr int kSortingOrder = 20000;

  float FadeInTimes = 0.4f;
  float FadeOutTimes = 0.4f;
  FadeState CurFadeState = FadeState::None;
  float fadeDeltaTime = 0;
  std::function<void()> OnCompleteFadeIn;
  std::function<void()> OnCompleteFadeOut;
  engine::Ref<engine::CanvasGroup> PanelObject;
  engine::Ref<engine::GameObject> spinner;

  // The indicator's object (switched off) under `parent`.
  static UIModalLoading* Create(engine::GameObject* parent);

  void FadeIn(std::function<void()> onEventFadeInEnd);
  void FadeOut(std::function<void()> onEventFadeOutEnd);
  float alpha() const;

  void Update() override;

 private:
  float spin_ = 0;
};

}  // namespace oak
